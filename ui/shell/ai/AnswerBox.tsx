/**
 * The dialog's answer. While it streams, and once complete until the user goes to edit it,
 * it is the streamed text itself, already laid out piece by piece. Clicking into it or
 * moving the focus to it puts the twelve-line text box in its place, with the caret where
 * the click was and scrolled as it was. A long answer takes one long frame to lay out in a
 * fresh text box: paid the moment a stream completes it would stall the dialog as the
 * answer arrives; paid on the user's click it is part of the answer to that click.
 */
import { useLayoutEffect, useRef, useState } from 'preact/hooks';

import { StreamingText, type TextActivation } from './StreamingText';

/** Props of `AnswerBox`. */
export interface AnswerBoxProps {
  text: string;
  /** The answer is still streaming: it cannot be edited yet. */
  busy: boolean;
  label: string;
  /** The user edited the answer. */
  onEdit: (text: string) => void;
}

export function AnswerBox({ text, busy, label, onEdit }: AnswerBoxProps) {
  const [editing, setEditing] = useState<TextActivation | null>(null);
  const field = useRef<HTMLTextAreaElement>(null);
  const editable = editing !== null && !busy;

  useLayoutEffect(() => {
    const area = field.current;
    if (!area || !editing) return;
    area.focus();
    area.setSelectionRange(editing.caret, editing.caret);
    area.scrollTop = editing.scrollTop;
  }, [editable]);

  if (editable)
    return (
      <textarea
        ref={field}
        class="text-field ai-dialog__result"
        rows={12}
        value={text}
        onInput={(event) => onEdit(event.currentTarget.value)}
      />
    );
  return (
    <StreamingText
      class="text-field ai-dialog__result ai-dialog__result--live"
      text={text}
      label={label}
      follow={busy}
      onActivate={busy ? undefined : setEditing}
    />
  );
}
