/**
 * The settings dialog: a search box, the categories on the left and the page of one category
 * on the right. Every control stores its setting at once; the dialog keeps only its view
 * state (search text, chosen category, the action being recorded and the message line).
 */
import { useLayoutEffect, useRef, useState } from 'preact/hooks';

import '../../../styles/settings.css';

import { t } from '../../../locales';
import { AiSettingsPage } from '../../ai/AiSettingsPage';
import { Modal } from '../../frame/Modal';
import type { ShortcutAction } from '../../menus/shortcuts';
import { AboutPage } from './AboutPage';
import { AppearancePage } from './AppearancePage';
import { DocumentPage } from './DocumentPage';
import { EditorPage } from './EditorPage';
import { GeneralPage } from './GeneralPage';
import { listedCategories, shownCategory, type SettingsCategoryId } from './settingsCategories';
import { ShortcutsPage, type RecordingState } from './ShortcutsPage';
import { hostSystemServices, useSystemActions, type SystemServices } from './useSystemActions';
import { WorkspacePage } from './WorkspacePage';

/** Props of `SettingsDialog`. */
export interface SettingsDialogProps {
  initialCategory: SettingsCategoryId;
  onClose: () => void;
  services?: SystemServices;
}

export function SettingsDialog({ initialCategory, onClose, services = hostSystemServices }: SettingsDialogProps) {
  const [query, setQuery] = useState('');
  const [chosen, setChosen] = useState<SettingsCategoryId>(initialCategory);
  const [recording, setRecording] = useState<ShortcutAction | null>(null);
  const [message, setMessage] = useState('');
  const system = useSystemActions(services);
  const search = useRef<HTMLInputElement>(null);
  // At once, not after the next frame: keys typed right after the shortcut belong to the search.
  useLayoutEffect(() => search.current?.focus(), []);

  const listed = listedCategories(query, (key) => t(key));
  const shown = shownCategory(chosen, listed);
  const recordingState: RecordingState = { recording, message, setRecording, setMessage };

  function page(id: SettingsCategoryId) {
    switch (id) {
      case 'general':
        return <GeneralPage system={system} />;
      case 'workspace':
        return <WorkspacePage />;
      case 'editor':
        return <EditorPage />;
      case 'shortcuts':
        return <ShortcutsPage state={recordingState} />;
      case 'appearance':
        return <AppearancePage />;
      case 'document':
        return <DocumentPage />;
      case 'ai':
        return <AiSettingsPage />;
      case 'about':
        return <AboutPage />;
    }
  }

  return (
    <Modal
      class="settings-dialog"
      labelledBy="settings-dialog-title"
      onCancel={onClose}
      // Keys typed right after the shortcut go to the search: no fading backdrop to repaint.
      instant
      // Escape first ends a running recording; only then does it close the dialog.
      onEscape={() => {
        if (recording) setRecording(null);
        else onClose();
        return true;
      }}
    >
      <header class="settings-dialog__header">
        <h2 id="settings-dialog-title" class="modal__title">
          {t('settings.title')}
        </h2>
        <input
          ref={search}
          type="search"
          class="settings-field settings-dialog__search"
          placeholder={t('settings.search')}
          aria-label={t('settings.search')}
          value={query}
          onInput={(event) => setQuery(event.currentTarget.value)}
        />
        <button type="button" class="button" onClick={onClose}>
          {t('dialog.close')}
        </button>
      </header>
      <div class="settings-dialog__body">
        <nav class="settings-dialog__categories" aria-label={t('settings.title')}>
          {listed.map((id) => (
            <button
              key={id}
              type="button"
              class="settings-dialog__category"
              data-category={id}
              aria-current={id === shown ? 'page' : undefined}
              onClick={() => setChosen(id)}
            >
              {t(`settings.category.${id}`)}
            </button>
          ))}
        </nav>
        {/* Keyed by the page, so another page starts at its top. */}
        <section key={shown ?? 'none'} class="settings-dialog__page" data-page={shown ?? 'none'}>
          {shown ? (
            <>
              <h3 class="settings-page__title">{t(`settings.section.${shown}`)}</h3>
              {page(shown)}
            </>
          ) : (
            <p class="settings-dialog__empty">{t('settings.noResults')}</p>
          )}
        </section>
      </div>
    </Modal>
  );
}
