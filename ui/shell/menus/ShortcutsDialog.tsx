/** The keyboard shortcuts dialog: every shortcut by group, rebindable ones as currently bound. */
import { t } from '../../locales';
import { Modal } from '../frame/Modal';
import { isMac } from '../platform';
import { shortcutGroups } from './shortcutRows';
import { shortcutStore, useShortcutMap, type ShortcutStore } from './shortcutStore';

/** Props of `ShortcutsDialog`. */
export interface ShortcutsDialogProps {
  onClose: () => void;
  store?: ShortcutStore;
  mac?: boolean;
}

export function ShortcutsDialog({ onClose, store = shortcutStore, mac = isMac() }: ShortcutsDialogProps) {
  const map = useShortcutMap(store);
  return (
    <Modal class="shortcuts-dialog" labelledBy="shortcuts-dialog-title" onCancel={onClose}>
      <div class="shortcuts-dialog__header">
        <h2 id="shortcuts-dialog-title" class="modal__title">
          {t('shortcuts.title')}
        </h2>
        <button type="button" class="button" onClick={onClose}>
          {t('dialog.close')}
        </button>
      </div>
      <div class="shortcuts-dialog__groups">
        {shortcutGroups(map, mac).map((group) => (
          <section key={group.title} class="shortcuts-dialog__group">
            <h3>{t(group.title)}</h3>
            <dl>
              {group.rows.map((row) => (
                <div key={row.label} class="shortcuts-dialog__row">
                  <dt>{t(row.label)}</dt>
                  <dd>
                    <kbd>{row.keys}</kbd>
                  </dd>
                </div>
              ))}
            </dl>
          </section>
        ))}
      </div>
    </Modal>
  );
}
