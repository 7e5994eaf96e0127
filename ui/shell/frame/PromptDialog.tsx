/** The prompt dialog: one labelled text field; Enter or OK confirms its text, Escape cancels. */
import { useEffect, useRef } from 'preact/hooks';

import { confirmOnEnter, DialogButtons } from './DialogButtons';
import { Modal } from './Modal';

/** What a prompt asks. */
export interface PromptOptions {
  title: string;
  label: string;
  defaultValue?: string;
  placeholder?: string;
}

/** Props of `PromptDialog`. */
export interface PromptDialogProps extends PromptOptions {
  /** The field's text on confirm, null on cancel. */
  onClose: (value: string | null) => void;
}

export function PromptDialog({ title, label, defaultValue = '', placeholder, onClose }: PromptDialogProps) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const input = field.current;
    if (!input) return;
    // Set once: the field is the user's from here on.
    input.value = defaultValue;
    input.focus();
    input.select();
  }, []);
  const confirm = () => onClose(field.current?.value ?? defaultValue);

  return (
    <Modal class="prompt-dialog" labelledBy="prompt-dialog-title" onCancel={() => onClose(null)}>
      <h2 id="prompt-dialog-title" class="modal__title">
        {title}
      </h2>
      <label class="prompt-dialog__row">
        <span class="prompt-dialog__label">{label}</span>
        <input
          ref={field}
          class="prompt-dialog__field"
          type="text"
          placeholder={placeholder}
          onKeyDown={confirmOnEnter(confirm)}
        />
      </label>
      <DialogButtons onCancel={() => onClose(null)} onConfirm={confirm} />
    </Modal>
  );
}
