/**
 * The General page's system actions: making the program the default Markdown application
 * and launch at login. The autostart state is asked each time the dialog opens; the two
 * actions exclude each other, and a request while one runs is ignored.
 */
import { useEffect, useRef, useState } from 'preact/hooks';

import { t } from '../../../locales';
import { toasts, type ToastService } from '../../frame/toastService';
import { configureMarkdownDefaultApp } from '../../host/commands';
import { disableLaunchAtLogin, enableLaunchAtLogin, isLaunchAtLoginEnabled } from '../../platformServices';

/** The host services the actions use. */
export interface SystemServices {
  configureDefaultApp(): Promise<string>;
  isAutostartEnabled(): Promise<boolean>;
  setAutostart(enabled: boolean): Promise<void>;
}

export const hostSystemServices: SystemServices = {
  configureDefaultApp: configureMarkdownDefaultApp,
  isAutostartEnabled: isLaunchAtLoginEnabled,
  setAutostart: (enabled) => (enabled ? enableLaunchAtLogin() : disableLaunchAtLogin()),
};

/** What the General page shows and calls. */
export interface SystemActions {
  /** The autostart state last read; undefined while not yet known. */
  launchAtLogin: boolean | undefined;
  /** Whether one of the actions runs. */
  working: boolean;
  makeDefaultApp(): void;
  setLaunchAtLogin(enabled: boolean): void;
}

export function useSystemActions(services: SystemServices = hostSystemServices, notices: ToastService = toasts): SystemActions {
  const [launchAtLogin, setLaunchAtLoginState] = useState<boolean | undefined>(undefined);
  const [working, setWorking] = useState(false);
  const running = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    services.isAutostartEnabled().then(
      (enabled) => mounted.current && setLaunchAtLoginState(enabled),
      (failure: unknown) => notices.showError(failure),
    );
    return () => {
      mounted.current = false;
    };
  }, [services]);

  /** Runs one action unless one is running. */
  function exclusive(action: () => Promise<void>): void {
    if (running.current) return;
    running.current = true;
    setWorking(true);
    action()
      .catch((failure: unknown) => notices.showError(failure))
      .finally(() => {
        running.current = false;
        if (mounted.current) setWorking(false);
      });
  }

  return {
    launchAtLogin,
    working,
    makeDefaultApp: () =>
      exclusive(async () => {
        const answer = await services.configureDefaultApp();
        notices.showSuccess(t(answer === 'opened-settings' ? 'toast.defaultMarkdownSettingsOpened' : 'toast.defaultMarkdownConfigured'));
      }),
    setLaunchAtLogin: (enabled) =>
      exclusive(async () => {
        await services.setAutostart(enabled);
        const now = await services.isAutostartEnabled();
        if (mounted.current) setLaunchAtLoginState(now);
        notices.showSuccess(t(now ? 'toast.launchAtLoginOn' : 'toast.launchAtLoginOff'));
      }),
  };
}
