/**
 * The extensions that features of the editing surface plug into its fixed slots: the live
 * preview (held by the mode compartment), their key bindings, their DOM event handlers and
 * their state fields and action handlers. Each feature adds its part here; the lists below
 * hold what is built so far.
 */
import type { Extension } from '@codemirror/state';
import type { KeyBinding } from '@codemirror/view';

/** The feature extensions of one editor. */
export interface EditorFeatures {
  /** Held by the mode compartment in preview mode: live preview, pending fences, table cursor filter. */
  preview: Extension;
  /** Preview-block Enter and arrow keys, table Tab and Backspace keys. */
  featureBindings: readonly KeyBinding[];
  /** DOM event handlers for paste, drop, mouse down, key down, key up and blur. */
  domEventHandlers: Extension;
  /** Action handlers (`editorActionHandlers`), the table inserter and other state. */
  features: Extension;
}

/** The features of a new editor. */
export function editorFeatures(): EditorFeatures {
  return { preview: [], featureBindings: [], domEventHandlers: [], features: [] };
}
