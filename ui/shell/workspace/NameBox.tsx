/** The inline name box of a new or renamed entry: Enter or leaving commits once, Escape cancels. */
import { useEffect, useRef } from 'preact/hooks';

import { initialNameSelection } from './entryNames';

export interface NameBoxProps {
  initial: string;
  /** The trimmed text; called at most once per box. */
  onCommit(name: string): void;
  onCancel(): void;
}

export function NameBox({ initial, onCommit, onCancel }: NameBoxProps) {
  const input = useRef<HTMLInputElement>(null);
  const settled = useRef(false);
  useEffect(() => {
    const box = input.current;
    if (!box) return;
    box.focus();
    const { start, end } = initialNameSelection(initial);
    box.setSelectionRange(start, end);
  }, []);
  const settle = (commit: boolean) => {
    if (settled.current) return;
    settled.current = true;
    const name = input.current?.value.trim() ?? '';
    if (commit && name !== '') onCommit(name);
    else onCancel();
  };
  return (
    <input
      ref={input}
      class="tree-name-box"
      defaultValue={initial}
      spellcheck={false}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') {
          event.preventDefault();
          settle(true);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          settle(false);
        }
      }}
      onBlur={() => settle(true)}
    />
  );
}
