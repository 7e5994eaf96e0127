/** The about dialog: what the program is, its version once known, and the source repository. */
import { useEffect, useRef, useState } from 'preact/hooks';

import { t } from '../../locales';
import { appVersion, openWithDefaultHandler } from '../platformServices';
import { Modal } from './Modal';

/** The project's source repository, shown and opened by the about dialog. */
export const REPOSITORY_URL = 'https://github.com/marlune/marlune';

/** Props of `AboutDialog`. */
export interface AboutDialogProps {
  onClose: () => void;
  /** Asks the shell for the version; replaceable in tests. */
  loadVersion?: () => Promise<string>;
  /** Opens an address with the system's handler; replaceable in tests. */
  openUrl?: (url: string) => Promise<void>;
}

export function AboutDialog({ onClose, loadVersion = appVersion, openUrl = openWithDefaultHandler }: AboutDialogProps) {
  const [version, setVersion] = useState<string | null>(null);
  const ok = useRef<HTMLButtonElement>(null);
  useEffect(() => ok.current?.focus(), []);
  useEffect(() => {
    let live = true;
    loadVersion().then(
      (v) => live && typeof v === 'string' && v !== '' && setVersion(v),
      () => undefined, // no version line when the shell cannot tell
    );
    return () => {
      live = false;
    };
  }, [loadVersion]);

  return (
    <Modal class="about-dialog" labelledBy="about-dialog-title" onCancel={onClose}>
      <h2 id="about-dialog-title" class="modal__title">
        {t('about.title')}
      </h2>
      <p class="modal__message">{t('about.body')}</p>
      {version !== null && <p class="about-dialog__version">{t('about.version', { v: version })}</p>}
      <p class="about-dialog__tech">{t('about.tech')}</p>
      <button type="button" class="link-button" onClick={() => void openUrl(REPOSITORY_URL).catch(() => undefined)}>
        {t('about.github')} · {REPOSITORY_URL}
      </button>
      <div class="modal__buttons">
        <button type="button" class="button button--primary" ref={ok} onClick={onClose}>
          {t('dialog.ok')}
        </button>
      </div>
    </Modal>
  );
}
