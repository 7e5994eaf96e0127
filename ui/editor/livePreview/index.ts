/**
 * The live preview: the field, its viewport window, and the editor DOM handlers for task
 * boxes, link opening and the held modifier.
 */
import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

import { livePreviewField, type LivePreviewValue } from './livePreviewField';
import { pressedLinkTarget, trackModifier } from './linkOpening';
import { previewEnvironment, type PreviewEnvironment } from './previewEnvironment';
import { previewViewport } from './previewViewport';
import { previewWidgets } from './previewWidgets';
import { readReferenceMap } from './references';
import { pressTaskBox } from './taskBoxes';
import { tableCursorFilter } from '../tables/tableCursorFilter';
import { documentText } from '../textCache';

import './livePreview.css';

/** The parts of the live preview for one editor. */
export interface LivePreviewExtensions {
  /** Held by the mode compartment in preview mode. */
  preview: Extension;
  /** The DOM event handlers (always installed). */
  domEventHandlers: Extension;
  /** The field, for commands that read it. */
  field: ReturnType<typeof livePreviewField>;
}

/** The live preview of an editor whose services are `env`. */
export function livePreview(env: PreviewEnvironment): LivePreviewExtensions {
  const field = livePreviewField(previewWidgets(env));
  const preview: Extension = [field, previewViewport(field), tableCursorFilter()];
  const domEventHandlers: Extension = [
    previewEnvironment.of(env),
    EditorView.domEventHandlers({
      mousedown(event, view) {
        if (pressTaskBox(view, event)) return true;
        if (event.button !== 0 || !(event.ctrlKey || event.metaKey) || !(event.target instanceof Element)) return false;
        const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
        const value: LivePreviewValue | undefined = view.state.field(field, false);
        const references = value?.tables.references ?? readReferenceMap(documentText(view.state));
        const target = pressedLinkTarget(event.target, view.state, pos, references);
        if (!target) return false;
        event.preventDefault();
        env.openLink(view, target, env.filePath());
        return true;
      },
      keydown(event, view) {
        trackModifier(view, event);
        return false;
      },
      keyup(event, view) {
        trackModifier(view, event);
        return false;
      },
      blur(event, view) {
        trackModifier(view, event);
        return false;
      },
    }),
  ];
  return { preview, domEventHandlers, field };
}

export { previewEnvironment, type PreviewEnvironment };
