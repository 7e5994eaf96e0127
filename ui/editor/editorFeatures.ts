/**
 * The extensions that features of the editing surface plug into its fixed slots: the live
 * preview (held by the mode compartment), their key bindings, their DOM event handlers and
 * their state fields and action handlers. Each feature adds its part here.
 */
import type { Extension } from '@codemirror/state';
import type { KeyBinding } from '@codemirror/view';

import { livePreview } from './livePreview';
import { previewKeyBindings } from './livePreview/previewKeys';
import { tableEntryBindings } from './tables/tableEntry';
import { pendingFences } from './livePreview/pendingFences';
import type { PreviewEnvironment } from './livePreview/previewEnvironment';
import { editorActionHandlers } from './editorActions';
import { clipboardActions, type ClipboardAccess } from './paste/clipboardActions';
import { pasteAndDrop, type PasteDropConfig } from './paste/pasteDrop';
import { tableKeyBindings } from './tables/tableKeys';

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

/** What the features borrow from the editor that hosts them. */
export interface FeatureEnvironment {
  preview: PreviewEnvironment;
  pasteDrop: PasteDropConfig;
  clipboard: ClipboardAccess;
}

/** The features of a new editor in `env`. */
export function editorFeatures(env: FeatureEnvironment): EditorFeatures {
  const preview = livePreview(env.preview);
  return {
    preview: [pendingFences(), preview.preview],
    featureBindings: [...previewKeyBindings(preview.field), ...tableEntryBindings(), ...tableKeyBindings()],
    domEventHandlers: [preview.domEventHandlers, pasteAndDrop(env.pasteDrop)],
    features: [editorActionHandlers.of(clipboardActions(env.clipboard))],
  };
}
