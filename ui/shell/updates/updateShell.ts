/**
 * The program's update controller, wired to the host and the desktop shell's updater, with the
 * automatic checks: one shortly after start, then every six hours.
 */
import { supportsInAppUpdate } from '../host/commands';
import { checkForUpdate, downloadAndInstallUpdate, restartApp } from '../platformServices';
import { toastNotices } from '../documents/notices';
import { CHECK_INTERVAL_MS, createUpdateController, FIRST_CHECK_DELAY_MS } from './updateController';
import { prepareToLeave } from './prepareToLeave';

export const updates = createUpdateController({
  supportsInAppUpdate,
  check: checkForUpdate,
  downloadAndInstall: downloadAndInstallUpdate,
  restart: restartApp,
  prepareToLeave,
  notices: toastNotices,
  log: (text) => console.warn(text),
});

let started = false;

/** Starts the automatic checks (once). */
export function startAutomaticUpdateChecks(): void {
  if (started) return;
  started = true;
  setTimeout(() => {
    void updates.check(false);
    setInterval(() => void updates.check(false), CHECK_INTERVAL_MS);
  }, FIRST_CHECK_DELAY_MS);
}
