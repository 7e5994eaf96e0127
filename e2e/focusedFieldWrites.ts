/**
 * Script writes to the text of the focused field. WebKit repaints the whole window when a
 * script replaces the text of the field that has the focus (a typed key repaints only the
 * field), so a controlled input whose rendering writes the value back while the user types
 * makes every keystroke a whole-window repaint. Tests type real keys and then check that
 * nothing wrote to the field.
 */
import type { Editor } from './harness';

/**
 * Starts recording every script write to `value` of an `<input>` or `<textarea>` while it has
 * the focus (the values written, in order), and empties the record. The editing commands that
 * key presses run do not go through these setters, so typing records nothing.
 */
export async function recordFocusedFieldWrites(editor: Editor): Promise<void> {
  await editor.browser.execute(() => {
    const w = window as unknown as { __focusedFieldWrites?: string[] };
    if (!w.__focusedFieldWrites) {
      for (const proto of [HTMLInputElement.prototype, HTMLTextAreaElement.prototype]) {
        const value = Object.getOwnPropertyDescriptor(proto, 'value')!;
        Object.defineProperty(proto, 'value', {
          ...value,
          set(this: HTMLInputElement, text: string) {
            if (this === document.activeElement) w.__focusedFieldWrites!.push(String(text));
            value.set!.call(this, text);
          },
        });
      }
    }
    w.__focusedFieldWrites = [];
  });
}

/** The values scripts wrote to the focused field since `recordFocusedFieldWrites`. */
export function focusedFieldWrites(editor: Editor): Promise<string[]> {
  return editor.browser.execute(() => (window as unknown as { __focusedFieldWrites?: string[] }).__focusedFieldWrites ?? []);
}
