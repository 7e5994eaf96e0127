/**
 * The Keyboard Shortcuts page: one recorder button per rebindable action. A click starts
 * recording for that action; the keys pressed then follow the recording rules, and losing
 * the focus ends the recording. Escape is the dialog's, which ends the recording first.
 */
import { t } from '../../../locales';
import { isMac } from '../../platform';
import { recordShortcutKey } from '../../menus/shortcutRecorder';
import { SHORTCUT_ACTIONS, SHORTCUT_LABEL_KEYS, displayShortcut, type ShortcutAction } from '../../menus/shortcuts';
import { shortcutStore, useShortcutMap } from '../../menus/shortcutStore';

/** The page's view state, kept by the dialog so Escape can end a recording. */
export interface RecordingState {
  recording: ShortcutAction | null;
  message: string;
  setRecording(action: ShortcutAction | null): void;
  setMessage(message: string): void;
}

export function ShortcutsPage({ state, mac = isMac() }: { state: RecordingState; mac?: boolean }) {
  const map = useShortcutMap(shortcutStore);

  function onKeyDown(action: ShortcutAction, event: KeyboardEvent): void {
    if (state.recording !== action || event.key === 'Escape') return;
    // The keys belong to the recording, not to the editor's shortcuts or the menus.
    event.preventDefault();
    event.stopPropagation();
    const step = recordShortcutKey(shortcutStore.get(), action, event, mac);
    switch (step.kind) {
      case 'cancel':
        state.setRecording(null);
        break;
      case 'wait':
        break;
      case 'invalid':
        state.setMessage(t(step.messageKey));
        break;
      case 'conflict':
        state.setMessage(t(step.messageKey, { action: t(step.actionKey) }));
        break;
      case 'accept':
        shortcutStore.set(step.map);
        state.setMessage('');
        state.setRecording(null);
        break;
    }
  }

  return (
    <>
      <p class="settings-page__desc">{t('settings.shortcutsDesc')}</p>
      <div class="settings-shortcuts__bar">
        <button
          type="button"
          class="button"
          onClick={() => {
            shortcutStore.restoreDefaults();
            state.setRecording(null);
            state.setMessage('');
          }}
        >
          {t('settings.shortcutsReset')}
        </button>
        <span class="settings-shortcuts__message" role="status" aria-live="polite">
          {state.message}
        </span>
      </div>
      {SHORTCUT_ACTIONS.map((action) => {
        const recording = state.recording === action;
        return (
          <div key={action} class="settings-row" data-action={action}>
            <div class="settings-row__label">{t(SHORTCUT_LABEL_KEYS[action])}</div>
            <button
              type="button"
              class={recording ? 'settings-recorder settings-recorder--recording' : 'settings-recorder'}
              aria-pressed={recording}
              onClick={() => {
                state.setMessage('');
                state.setRecording(action);
              }}
              onKeyDown={(event) => onKeyDown(action, event)}
              onBlur={() => {
                if (state.recording === action) state.setRecording(null);
              }}
            >
              {recording ? t('settings.shortcutsRecording') : displayShortcut(map[action], mac)}
            </button>
          </div>
        );
      })}
    </>
  );
}
