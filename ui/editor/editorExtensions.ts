/**
 * The extension list of an editor state. The order matters: among handlers of equal
 * precedence the earlier one runs first, so bracket pairs are deleted before the
 * program's Backspace binding, and the program's keys come before the standard keymaps.
 */
import { history } from '@codemirror/commands';
import { highlightSelectionMatches, search } from '@codemirror/search';
import type { Extension } from '@codemirror/state';
import { drawSelection, dropCursor, highlightActiveLine, type EditorView, type KeyBinding } from '@codemirror/view';

import { bracketClosing } from './bracketClosing';
import { documentEdgeScroll } from './documentEdgeScroll';
import type { EditorActionHandlerMap } from './editorActions';
import { editorActionHandlers } from './editorActions';
import { editorKeymap } from './editorKeymap';
import { editorCompartments, modeContent, settingContent, type EditorSurfaceSettings } from './editorSettings';
import { historyActions } from './historyActions';
import { markdownHighlighting } from './highlightStyle';
import { jumpHighlightField } from './jumpHighlight';
import { keptLineBreaks, uniformLineBreaks, type LineBreaks } from './lineBreaks';
import { markdownSupport } from './markdownSupport';
import { pageMoves } from './pageMoves';
import { readOnlyFilter, readOnlyFlags } from './readOnly';
import { searchPreview } from './searchPreview';
import { updateReporting, type UpdateCallbacks } from './updateReporting';

/** Everything an editor state is built from. */
export interface EditorExtensionConfig {
  /** The initial content of the compartments. */
  settings: EditorSurfaceSettings;
  /** The line breaks of the initial text (default: LF throughout). */
  lineBreaks?: LineBreaks;
  /** Whether the platform is macOS (the find-and-replace key). */
  isMac: boolean;
  /** Toggles the display mode (Mod-/). */
  toggleMode: (view: EditorView) => void;
  /** The current callbacks, asked on every update. */
  callbacks: () => UpdateCallbacks;
  /** The live-preview extensions, held by the mode compartment in preview mode. */
  preview?: Extension;
  /** Key bindings of features, placed after the completion keys (see `editorKeymap`). */
  featureBindings?: readonly KeyBinding[];
  /** The editor's DOM event handlers (paste, drop, mouse down, key down, key up, blur). */
  domEventHandlers?: Extension;
  /** Action handlers supplied by the embedding shell (for example `find`). */
  actions?: EditorActionHandlerMap;
  /** Further extensions of features (their action handlers, state fields); added last. */
  features?: Extension;
}

/** The extension list, in order. */
export function editorExtensions(config: EditorExtensionConfig): Extension {
  const { settings } = config;
  const c = editorCompartments;
  return [
    // 1. search preview and jump highlight
    searchPreview(),
    jumpHighlightField,
    // 2. undo history (a new group after 500 ms of pause)
    history(),
    // 3.
    drawSelection(),
    dropCursor(),
    highlightActiveLine(),
    // 4. to 8. the reconfigurable settings
    c.lineNumbers.of(settingContent.lineNumbers(settings.lineNumbers)),
    c.wordWrap.of(settingContent.wordWrap(settings.wordWrap)),
    c.tabSize.of(settingContent.tabSize(settings.tabSize)),
    c.spellCheck.of(settingContent.spellCheck(settings.spellCheck)),
    c.readOnly.of(readOnlyFlags(settings.readOnly)),
    // 9.
    readOnlyFilter(),
    // 10. the Markdown language
    markdownSupport(),
    // 11.
    markdownHighlighting(),
    // 12.
    bracketClosing(),
    // 13. (Page Down and Page Up go ahead of it, at most one move per animation frame)
    pageMoves(),
    editorKeymap({ isMac: config.isMac, toggleMode: config.toggleMode, featureBindings: config.featureBindings }),
    // 14.
    search({ top: true }),
    highlightSelectionMatches(),
    // 15. and 16.
    c.mode.of(modeContent(settings.mode, config.preview ?? [])),
    c.typewriter.of(settingContent.typewriter(settings.typewriter)),
    // 17.
    config.domEventHandlers ?? [],
    // 18.
    updateReporting(config.callbacks),
    // The file's line breaks, for the text the editor gives back.
    keptLineBreaks(config.lineBreaks ?? uniformLineBreaks('\n')),
    // The document's first and last positions scroll into view with the content's padding.
    documentEdgeScroll(),
    // Action handlers: facet values, so their place in the list does not matter.
    historyActions(),
    editorActionHandlers.of(config.actions ?? {}),
    config.features ?? [],
  ];
}
