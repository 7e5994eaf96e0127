/**
 * In-app updates: the update state the title bar's control shows, checks (asked for or
 * automatic) and the install with its progress. Fetching, verifying and installing belong to
 * the desktop shell's updater; this module keeps the rules: one check and one install at a
 * time, unsaved documents never dropped (the install stops instead), every failure ending in
 * a defined state.
 */
import { t } from '../../locales';
import type { AvailableUpdate, UpdateProgressEvent } from '../platformServices';

export type UpdatePhase = 'checking' | 'available' | 'downloading' | 'installing';

export interface UpdateState {
  phase: UpdatePhase;
  /** The new version (absent while checking). */
  version?: string;
  percent: number;
  downloaded: number;
  /** 0 when unknown. */
  total: number;
}

/** How long the updater may take to answer a check. */
export const CHECK_TIMEOUT_MS = 30000;
/** The first automatic check after the shell starts, then one every six hours. */
export const FIRST_CHECK_DELAY_MS = 8000;
export const CHECK_INTERVAL_MS = 360 * 60 * 1000;

export interface UpdateDeps {
  supportsInAppUpdate(): Promise<boolean>;
  check(timeoutMs: number): Promise<AvailableUpdate | null>;
  downloadAndInstall(onEvent: (event: UpdateProgressEvent) => void): Promise<void>;
  restart(): Promise<void>;
  /** Saves what must be saved before the program leaves; false when something is left unsaved. */
  prepareToLeave(): Promise<boolean>;
  notices: { info(text: string): void; success(text: string): void; error(failure: unknown): void };
  log(text: string): void;
}

/**
 * The percent shown during a download: the downloaded share of the total, rounded, within
 * 0…100 and never below `previous`; unchanged while either count is unknown.
 */
export function downloadPercent(previous: number, downloaded: number, total: number): number {
  if (!Number.isFinite(downloaded) || !Number.isFinite(total) || total <= 0) return previous;
  const share = Math.min(100, Math.max(0, Math.round((downloaded / total) * 100)));
  return Math.max(previous, share);
}

const UNITS = ['B', 'KB', 'MB', 'GB'];

/** A byte count in readable units ("3 MB", "1.5 KB"), formatted for the interface language. */
export function readableBytes(bytes: number, language: 'zh' | 'en'): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit++;
  }
  const format = new Intl.NumberFormat(language === 'zh' ? 'zh-CN' : 'en-US', { maximumFractionDigits: unit === 0 ? 0 : 1 });
  return `${format.format(value)} ${UNITS[unit]}`;
}

export function createUpdateController(deps: UpdateDeps) {
  let state: UpdateState | null = null;
  let checking = false;
  let installing = false;
  let found: AvailableUpdate | null = null;
  const listeners = new Set<() => void>();

  function setState(next: UpdateState | null): void {
    state = next;
    listeners.forEach((listener) => listener());
  }

  const available = (version: string): UpdateState => ({ phase: 'available', version, percent: 0, downloaded: 0, total: 0 });

  async function check(interactive: boolean): Promise<void> {
    if (checking || installing) {
      if (interactive) deps.notices.info(t('update.inProgress'));
      return;
    }
    if (found) {
      setState(available(found.version));
      if (interactive) deps.notices.info(t('update.ready', { v: found.version }));
      return;
    }
    checking = true;
    try {
      if (!(await deps.supportsInAppUpdate())) {
        setState(null);
        if (interactive) deps.notices.info(t('update.unsupportedPackage'));
        return;
      }
      if (interactive) setState({ phase: 'checking', percent: 0, downloaded: 0, total: 0 });
      const update = await deps.check(CHECK_TIMEOUT_MS);
      if (!update) {
        setState(null);
        if (interactive) deps.notices.success(t('update.latest'));
        return;
      }
      found = update;
      setState(available(update.version));
      if (interactive) deps.notices.info(t('update.ready', { v: update.version }));
    } catch (failure) {
      setState(null);
      if (interactive) deps.notices.error(failure);
      else deps.log('Automatic update check failed');
    } finally {
      checking = false;
    }
  }

  function follow(event: UpdateProgressEvent): void {
    if (!state) return;
    if (event.event === 'Started') {
      const total = event.data.contentLength ?? 0;
      setState({ ...state, downloaded: 0, total: Number.isFinite(total) && total > 0 ? total : 0, percent: 0 });
    } else if (event.event === 'Progress') {
      const downloaded = state.downloaded + event.data.chunkLength;
      setState({ ...state, downloaded, percent: downloadPercent(state.percent, downloaded, state.total) });
    } else {
      setState({ ...state, phase: 'installing', percent: 100 });
    }
  }

  async function install(): Promise<void> {
    if (installing) {
      deps.notices.info(t('update.inProgress'));
      return;
    }
    const update = found;
    if (!update) {
      await check(true);
      return;
    }
    installing = true;
    let installed = false;
    try {
      if (!(await deps.prepareToLeave())) return;
      setState({ phase: 'downloading', version: update.version, percent: 0, downloaded: 0, total: 0 });
      await deps.downloadAndInstall(follow);
      installed = true;
      found = null;
      setState({ phase: 'installing', version: update.version, percent: 100, downloaded: state?.downloaded ?? 0, total: state?.total ?? 0 });
      deps.notices.success(t('update.installed'));
      if (!(await deps.prepareToLeave())) {
        setState(null);
        return;
      }
      await deps.restart();
    } catch (failure) {
      setState(installed ? null : available(update.version));
      deps.notices.error(failure);
    } finally {
      installing = false;
    }
  }

  return {
    getState: () => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    check,
    install,
  };
}

export type UpdateController = ReturnType<typeof createUpdateController>;
