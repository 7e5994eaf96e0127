/**
 * The title bar the interface draws itself: icon, menu bar, the document's name in a drag
 * region, the update control and the window buttons.
 */
import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';

import { t } from '../../locales';
import {
  closeWindow,
  isWindowMaximized,
  minimizeWindow,
  onWindowResized,
  toggleMaximizeWindow,
} from '../platformServices';
import { AppIcon, CloseIcon, MaximizeIcon, MinimizeIcon, RestoreIcon } from './icons';
import { useLanguage } from './useLanguage';
import { documentDisplayName } from './windowTitle';

/** The main window's controls the title bar uses; tests replace them. */
export interface WindowControls {
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  isMaximized(): Promise<boolean>;
  /** A close request: the closing flow decides what happens. */
  requestClose(): Promise<void>;
  /** Calls `handler` after every resize or state change; returns the function that stops it. */
  onResized(handler: () => void): () => void;
}

/** The shell's own window controls. */
export const shellWindowControls: WindowControls = {
  minimize: minimizeWindow,
  toggleMaximize: toggleMaximizeWindow,
  isMaximized: isWindowMaximized,
  requestClose: closeWindow,
  onResized: (handler) => onWindowResized(() => handler()),
};

/** Props of `TitleBar`. */
export interface TitleBarProps {
  /** The active document's path; nothing for an untitled document. */
  path?: string | null;
  /** The active document has unsaved changes. */
  dirty: boolean;
  /** The menu bar, placed after the icon. */
  menuBar?: ComponentChildren;
  /** The update control, placed before the window buttons. */
  updateControl?: ComponentChildren;
  controls?: WindowControls;
}

/** Whether the window is maximised: asked at start and after every resize. */
function useMaximized(controls: WindowControls): boolean {
  const [maximized, setMaximized] = useState(false);
  useEffect(() => {
    let live = true;
    const ask = () => {
      controls.isMaximized().then(
        (value) => live && setMaximized(value === true),
        () => undefined, // keep the last known state
      );
    };
    ask();
    const stop = controls.onResized(ask);
    return () => {
      live = false;
      stop();
    };
  }, [controls]);
  return maximized;
}

export function TitleBar({ path, dirty, menuBar, updateControl, controls = shellWindowControls }: TitleBarProps) {
  const language = useLanguage();
  const maximized = useMaximized(controls);
  const name = documentDisplayName(path, language);
  const ignoreFailure = (action: () => Promise<void>) => () => void action().catch(() => undefined);

  return (
    <header class="titlebar">
      <div class="titlebar__left">
        <AppIcon />
        {menuBar}
      </div>
      <div class="titlebar__center" data-drag-region>
        <span class="titlebar__brand">{t('title.brand')}</span>
        <span class="titlebar__dot">·</span>
        <span class="titlebar__file" title={name}>
          {name}
        </span>
        {dirty && (
          <span class="titlebar__unsaved" title={t('title.unsaved')}>
            {t('title.unsaved')}
          </span>
        )}
      </div>
      <div class="titlebar__right">
        {updateControl}
        <button
          type="button"
          class="titlebar__button"
          data-window-button="minimize"
          title={t('win.minimize')}
          aria-label={t('win.minimize')}
          onClick={ignoreFailure(controls.minimize)}
        >
          <MinimizeIcon />
        </button>
        <button
          type="button"
          class="titlebar__button"
          data-window-button="maximize"
          title={maximized ? t('win.restore') : t('win.maximize')}
          aria-label={maximized ? t('win.restore') : t('win.maximize')}
          onClick={ignoreFailure(controls.toggleMaximize)}
        >
          {maximized ? <RestoreIcon /> : <MaximizeIcon />}
        </button>
        <button
          type="button"
          class="titlebar__button titlebar__button--close"
          data-window-button="close"
          title={t('win.close')}
          aria-label={t('win.close')}
          onClick={ignoreFailure(controls.requestClose)}
        >
          <CloseIcon />
        </button>
      </div>
    </header>
  );
}
