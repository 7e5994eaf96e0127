/**
 * One editor: the CodeMirror view in a host element, its modes and settings, the
 * reference interface for the shell, view-state capture and restore, and the context menu.
 * The Preact component is a thin wrapper around this class, which also makes the editor
 * usable (and testable) without a component tree.
 */
import { EditorState, type StateEffect, type Text, type TransactionSpec } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

import { translate } from '../locales/translate';
import type { EditorActionId } from './actionIds';
import { aiResultTransaction, captureAiSelection, type AiSelection } from './aiSelection';
import { editorContextMenuEntries } from './editorContextMenu';
import { runEditorAction, type EditorActionHandlerMap, type EditorActionOutcome } from './editorActions';
import { editorExtensions } from './editorExtensions';
import { editorFeatures, type EditorFeatures } from './editorFeatures';
import { formattingCommands, type FormattingServices } from './formatting/formattingCommands';
import { tableCommands } from './tables/tableCommands';
import { openPreviewLink } from './livePreview/linkOpener';
import { documentExecCommand } from './paste/clipboardActions';
import type { ImageKeeper } from './paste/imageInsertion';
import type { PreviewEnvironment } from './livePreview/previewEnvironment';
import { refreshPreview, toggledMode, type EditorMode } from './editorMode';
import type { EditorHandle, EditorProps, EditorServices } from './editorProps';
import {
  changedSettingEffects,
  editorCompartments,
  modeContent,
  type CompartmentSettings,
} from './editorSettings';
import type { JumpHighlightVariant } from './jumpHighlight';
import { setJumpHighlight } from './jumpHighlight';
import { contentReplacement, READ_ONLY_BLOCKED_EVENTS, readOnlyFlags } from './readOnly';
import { JUMP_HIGHLIGHT_MS, jumpToLine, nextJumpVariant } from './scrollToLine';
import { clampRange, setSearchPreview, type DocumentRange } from './searchPreview';
import { tableInserter } from './tableInsertion';
import { replacementTransaction } from './textReplacement';
import type { TextReplacement } from './findReplace/documentSearch';
import { changesLineBreaks, lineBreaksField, lineBreaksOf, sameLineBreaks, setLineBreaks, type LineBreaks } from './lineBreaks';
import { documentText, documentTextAfter, rememberDocumentText } from './textCache';
import { cursorLine, viewportLines } from './updateReporting';
import { captureViewState, restoreViewState, type EditorViewState } from './viewState';
import { viewStateProviders } from './viewStateProviders';
import { parseFirstScreen } from './firstScreenParse';

/** Window event: the custom style sheet changed. */
export const CUSTOM_CSS_CHANGED_EVENT = 'pindrel-custom-css-changed';
/** Window event: the colour theme changed (diagrams take the new colours). */
export const VISUAL_THEME_CHANGED_EVENT = 'pindrel-visual-theme-changed';

/** The settings the compartments get from the properties (line numbers only in source mode). */
export function surfaceSettings(props: EditorProps): CompartmentSettings {
  return {
    typewriter: props.typewriter ?? false,
    lineNumbers: (props.lineNumbers ?? false) && (props.mode ?? 'preview') === 'source',
    wordWrap: props.wordWrap ?? true,
    tabSize: props.tabSize ?? 2,
    spellCheck: props.spellCheck ?? false,
  };
}

function guessMac(): boolean {
  if (typeof navigator === 'undefined') return false;
  return /mac/i.test(navigator.platform || navigator.userAgent || '');
}

/** Whether the page selection is non-empty and lies inside `host`; then its text. */
export function pageSelectionTextIn(host: HTMLElement): string | null {
  const selection = host.ownerDocument.getSelection();
  if (!selection || selection.rangeCount === 0 || selection.isCollapsed) return null;
  if (!host.contains(selection.anchorNode) || !host.contains(selection.focusNode)) return null;
  const text = selection.toString();
  return text ? text : null;
}

/** An editor mounted in a host element. */
export class EditorController implements EditorHandle {
  private view: EditorView | null;
  private props: EditorProps;
  private mode: EditorMode;
  private readOnly: boolean;
  private applied: CompartmentSettings;
  /** The last text given by the shell or reported to it. */
  private lastText: string;
  /** The initial view state, until the first activation consumes it. */
  private pendingViewState: EditorViewState | null;
  /** The view state captured while active, answered while hidden. */
  private storedViewState: EditorViewState | null = null;
  private active: boolean;
  private jumpVariant: JumpHighlightVariant = 'b';
  private jumpTimer: ReturnType<typeof setTimeout> | null = null;
  private unregisterProvider: () => void = () => {};
  private readonly cleanups: (() => void)[] = [];
  private readonly features: EditorFeatures;

  constructor(
    private readonly host: HTMLElement,
    props: EditorProps,
  ) {
    this.props = props;
    this.features = editorFeatures({
      preview: this.previewEnvironment(),
      pasteDrop: {
        images: () => this.imageKeeper(),
        openMarkdown: () => this.props.onOpenMarkdown,
        readClipboardImage: () => this.services.readClipboardImage,
        readClipboardHtml: () => this.services.readClipboardHtml,
      },
      clipboard: {
        readText: () => (this.services.readClipboardText ?? (() => navigator.clipboard.readText()))(),
        writeText: (text) => (this.services.writeClipboardText ?? ((t: string) => navigator.clipboard.writeText(t)))(text),
        pageSelectionText: (view) => pageSelectionTextIn(view.contentDOM),
        execCommand: documentExecCommand,
      },
    });
    this.readOnly = props.readOnly ?? false;
    const requested = props.mode ?? 'preview';
    // Read-only documents always show the preview.
    this.mode = this.readOnly ? 'preview' : requested;
    this.applied = surfaceSettings(props);
    this.lastText = props.value;
    this.pendingViewState = props.initialViewState ?? null;
    this.active = props.active ?? true;

    const services = this.services;
    const state = EditorState.create({
      doc: props.value,
      extensions: editorExtensions({
        settings: { ...this.applied, mode: this.mode, readOnly: this.readOnly },
        lineBreaks: lineBreaksOf(props.value),
        isMac: services.isMac ?? guessMac(),
        toggleMode: () => this.toggleMode(),
        callbacks: () => ({
          onChange: ({ startState, changes, state, transactions }) => {
            const breaks = state.field(lineBreaksField);
            const text = transactions.some(changesLineBreaks)
              ? documentText(state, breaks)
              : documentTextAfter(startState.doc, changes, state.doc, startState.field(lineBreaksField), breaks);
            this.lastText = text;
            this.props.onChange?.(text);
          },
          onCursorLine: this.props.onCursorLine,
          onViewportRange: this.props.onViewportRange,
        }),
        actions: this.shellActions(),
        preview: this.features.preview,
        featureBindings: this.features.featureBindings,
        domEventHandlers: this.features.domEventHandlers,
        features: [
          this.features.features,
          formattingCommands(this.formattingServices()),
          tableCommands({
            pickTableSize: this.services.pickTableSize && (() => this.services.pickTableSize!()),
            confirmTableDelete: () => this.services.confirmTableDelete?.() ?? Promise.resolve(true),
          }),
        ],
      }),
    });
    this.view = new EditorView({ state, parent: host });
    parseFirstScreen(this.view);

    this.listen(host, 'contextmenu', (event) => this.openContextMenu(event as MouseEvent));
    for (const type of READ_ONLY_BLOCKED_EVENTS) {
      this.listen(host, type, (event) => this.blockWhileReadOnly(event), true);
    }
    this.listen(this.view.scrollDOM, 'scroll', () => {
      if (this.active && !this.pendingViewState) this.provideViewState();
    });
    this.listen(window, CUSTOM_CSS_CHANGED_EVENT, () => this.services.customStyleSheet?.apply(this.host));
    this.listen(window, VISUAL_THEME_CHANGED_EVENT, () => this.refreshPreview());
    services.customStyleSheet?.apply(host);

    this.registerProvider(props.documentId);
    this.provideViewState();
    if (this.mode !== requested) this.props.onModeChange?.(this.mode);
    if (this.active) this.activate();
  }

  /** The live preview's services, reading the current properties. */
  private previewEnvironment(): PreviewEnvironment {
    return {
      filePath: () => this.props.filePath ?? null,
      t: (key, params) => this.services.translate?.(key, params) ?? translate(this.props.locale ?? 'zh', key, params),
      localFileUrl: (path) => {
        const convert = this.services.localFileUrl;
        return convert ? convert(path) : Promise.reject(new Error('no local-file conversion'));
      },
      openLink: (view, target, filePath) => openPreviewLink(view, target, filePath, this.services.openLink),
      pendingImageUrl: (target) => this.services.pendingImages?.displayUrl(target) ?? null,
      pickImage: this.services.pickImage && ((alt, path) => this.services.pickImage!(alt, path)),
    };
  }

  /** Where this document's pasted images go, or null without a pending-image store. */
  private imageKeeper(): ImageKeeper | null {
    const store = this.services.pendingImages;
    if (!store) return null;
    return {
      register: (relPath, bytes, mime) => store.register(relPath, bytes, mime, this.props.documentId),
      announce: () => this.services.showMessage?.(this.translateKey('toast.imagePending')),
    };
  }

  private translateKey(key: string): string {
    return this.services.translate?.(key) ?? translate(this.props.locale ?? 'zh', key);
  }

  /** The formatting commands' services; each one present at mount is called as it is now. */
  private formattingServices(): FormattingServices {
    const at = this.services;
    const notify = (kind: 'info' | 'error', message: unknown) => {
      if (this.services.notify) this.services.notify(kind, message);
      else console[kind === 'error' ? 'error' : 'info'](message);
    };
    return {
      pickLink: at.pickLink && ((text) => this.services.pickLink!(text)),
      pickImage: at.pickImage && ((alt) => this.services.pickImage!(alt)),
      writeClipboardHtml: at.writeClipboardHtml && ((html, text) => this.services.writeClipboardHtml!(html, text)),
      info: (key) => notify('info', this.previewEnvironment().t(key)),
      error: (failure) => notify('error', failure),
    };
  }

  private get services(): EditorServices {
    return this.props.services ?? {};
  }

  private listen(target: EventTarget, type: string, handler: (event: Event) => void, capture = false): void {
    target.addEventListener(type, handler, capture);
    this.cleanups.push(() => target.removeEventListener(type, handler, capture));
  }

  /**
   * Actions carried out by the shell's services. Registered when the service is there at
   * mount (else the actions count as not available); the newest service is called.
   */
  private shellActions(): EditorActionHandlerMap {
    if (!this.services.requestSearch) return {};
    const search = (replace: boolean) => () => {
      this.services.requestSearch?.(replace);
      return true;
    };
    return { find: search(false), findReplace: search(true) };
  }

  // ---- properties -------------------------------------------------------------------

  /** Applies a new set of properties to the running editor. */
  update(props: EditorProps): void {
    const previous = this.props;
    this.props = props;
    const view = this.view;
    if (!view) return;

    if (props.documentId !== previous.documentId) this.registerProvider(props.documentId);
    this.setReadOnly(props.readOnly ?? false);

    const requested = props.mode ?? 'preview';
    if (requested !== this.mode && !(this.readOnly && requested === 'source')) this.toggleMode();

    const settings = surfaceSettings(props);
    const effects = changedSettingEffects(this.applied, settings);
    this.applied = settings;
    if ((props.filePath ?? null) !== (previous.filePath ?? null) || (props.locale ?? 'zh') !== (previous.locale ?? 'zh')) {
      if (this.mode === 'preview') effects.push(refreshPreview.of(null));
    }
    if (effects.length) view.dispatch({ effects });

    this.setValue(props.value);

    const active = props.active ?? true;
    const becameActive = active && !this.active;
    this.active = active;
    if (becameActive) this.activate();
  }

  private setValue(value: string): void {
    if (value === this.lastText) return;
    this.takeText(value);
  }

  /** Shows `text` (replacing the document only where its lines differ) and keeps its line breaks. */
  private takeText(text: string): void {
    this.lastText = text;
    const view = this.view!;
    const breaks = lineBreaksOf(text);
    if (documentText(view.state) !== text) {
      // Split into lines once: the comparison and the change share the document.
      const lines = view.state.toText(text);
      // The document keeps lines, not line-break characters: CR LF and CR read as LF.
      if (!/\r/.test(text) || !lines.eq(view.state.doc)) return this.replaceContent(lines, breaks, text);
    }
    if (!sameLineBreaks(view.state.field(lineBreaksField), breaks)) view.dispatch({ effects: setLineBreaks.of(breaks) });
  }

  private replaceContent(lines: Text, breaks: LineBreaks, text: string): void {
    const view = this.view!;
    const state = view.state;
    const length = lines.length;
    const { anchor, head } = state.selection.main;
    const changes = state.changes({ from: 0, to: state.doc.length, insert: lines });
    const tr = state.update({
      changes,
      selection: { anchor: Math.min(anchor, length), head: Math.min(head, length) },
      effects: setLineBreaks.of(breaks),
      annotations: contentReplacement.of(true),
    });
    // The new document's string is the text given (unless a filter changed the change): the
    // change report need not build it again.
    if (tr.changes === changes) rememberDocumentText(tr.newDoc, breaks, text);
    view.dispatch(tr);
  }

  // ---- modes ------------------------------------------------------------------------

  /** Flips between preview and source; does nothing while read-only. */
  toggleMode(): void {
    const view = this.view;
    if (!view || this.readOnly) return;
    this.mode = toggledMode(this.mode);
    view.dispatch({ effects: editorCompartments.mode.reconfigure(modeContent(this.mode, this.features.preview)) });
    this.props.onModeChange?.(this.mode);
  }

  private setReadOnly(readOnly: boolean): void {
    const view = this.view;
    if (!view || readOnly === this.readOnly) return;
    const forcePreview = readOnly && this.mode === 'source';
    this.readOnly = readOnly;
    const effects: StateEffect<unknown>[] = [editorCompartments.readOnly.reconfigure(readOnlyFlags(readOnly))];
    if (forcePreview) {
      this.mode = 'preview';
      effects.push(editorCompartments.mode.reconfigure(modeContent('preview', this.features.preview)));
    } else if (this.mode === 'preview') {
      effects.push(refreshPreview.of(null));
    }
    view.dispatch({ effects });
    if (forcePreview) this.props.onModeChange?.('preview');
    if (readOnly) this.leaveBlockEditing(view);
  }

  /** Blocks being edited stop editing, so no source stays editable in a read-only document. */
  private leaveBlockEditing(view: EditorView): void {
    const focused = view.root.activeElement;
    for (const block of Array.from(view.contentDOM.querySelectorAll('.md-block--editing'))) {
      block.classList.remove('md-block--editing');
      const source = block.querySelector('[data-block-source]');
      if (source && focused instanceof HTMLElement && source.contains(focused)) focused.blur();
    }
    view.requestMeasure();
  }

  private blockWhileReadOnly(event: Event): void {
    if (!this.readOnly) return;
    event.preventDefault();
    event.stopPropagation();
  }

  // ---- activation and view state --------------------------------------------------

  private activate(): void {
    const view = this.view!;
    view.requestMeasure();
    view.focus();
    const pending = this.pendingViewState;
    if (pending) {
      this.pendingViewState = null;
      restoreViewState(view, pending);
    }
    this.props.onCursorLine?.(cursorLine(view.state));
    const [first, last] = viewportLines(view);
    this.props.onViewportRange?.(first, last);
  }

  private registerProvider(documentId: string): void {
    this.unregisterProvider();
    const registry = this.services.viewStates ?? viewStateProviders;
    this.unregisterProvider = registry.register(documentId, () => this.provideViewState());
  }

  /** The view-state provider: the waiting initial state, the stored one while hidden, or a fresh capture. */
  private provideViewState(): EditorViewState | null {
    const view = this.view;
    if (!view) return this.pendingViewState ?? this.storedViewState;
    if (this.pendingViewState) return this.pendingViewState;
    if (!this.active && this.storedViewState) {
      const { anchor, head } = view.state.selection.main;
      return { ...this.storedViewState, anchor, head };
    }
    this.storedViewState = captureViewState(view);
    return this.storedViewState;
  }

  getViewState(): EditorViewState | null {
    return this.provideViewState();
  }

  // ---- reference interface ----------------------------------------------------------

  runAction(id: EditorActionId | (string & {})): EditorActionOutcome {
    return this.view ? runEditorAction(this.view, id) : 'unknown';
  }

  insertTable(rows: number, columns: number): boolean {
    const view = this.view;
    if (!view) return false;
    const insert = view.state.facet(tableInserter);
    if (!insert) {
      console.info('editor: table insertion is not available in this build');
      return false;
    }
    return insert(view, rows, columns);
  }

  scrollToLine(line: number): void {
    const view = this.view;
    if (!view) return;
    if (this.jumpTimer !== null) clearTimeout(this.jumpTimer);
    this.jumpVariant = nextJumpVariant(this.jumpVariant);
    view.dispatch(jumpToLine(view.state, line, this.jumpVariant));
    this.jumpTimer = setTimeout(() => {
      this.jumpTimer = null;
      if (view.dom.isConnected) view.dispatch({ effects: setJumpHighlight.of(null) });
    }, JUMP_HIGHLIGHT_MS);
    view.focus();
  }

  previewSearchMatch(range: DocumentRange | null): void {
    const view = this.view;
    if (!view) return;
    if (!range) {
      view.dispatch({ effects: setSearchPreview.of(null) });
      return;
    }
    const match = clampRange(view.state, range);
    view.dispatch({
      selection: { anchor: match.from, head: match.to },
      effects: [setSearchPreview.of(match), EditorView.scrollIntoView(match.from, { y: 'center' })],
    });
  }

  refreshPreview(): void {
    if (this.view && this.mode === 'preview') this.view.dispatch({ effects: refreshPreview.of(null) });
  }

  resetContent(text: string): void {
    if (this.view) this.takeText(text);
  }

  takeReplacement(replacement: TextReplacement): boolean {
    const view = this.view;
    if (!view || this.readOnly) return false;
    const tr = replacementTransaction(view.state, replacement);
    if (!tr) return false;
    view.dispatch(tr);
    return true;
  }

  getSelectedText(): string {
    const view = this.view;
    if (!view) return '';
    const page = pageSelectionTextIn(this.host);
    if (page) return page;
    const main = view.state.selection.main;
    return view.state.sliceDoc(main.from, main.to);
  }

  captureAiSelection(text?: string | null): AiSelection | null {
    const view = this.view;
    if (!view) return null;
    return captureAiSelection(view.state, text ?? pageSelectionTextIn(this.host));
  }

  applyAiResult(selection: AiSelection, text: string, insertBelow: boolean): boolean {
    const view = this.view;
    if (!view || this.readOnly) return false;
    const spec: TransactionSpec | null = aiResultTransaction(view.state, selection, text, insertBelow);
    if (!spec) return false;
    view.dispatch(spec);
    return true;
  }

  getText(): string {
    return this.view ? documentText(this.view.state, this.view.state.field(lineBreaksField)) : '';
  }

  getView(): EditorView | null {
    return this.view;
  }

  focus(): void {
    this.view?.focus();
  }

  getMode(): EditorMode {
    return this.mode;
  }

  // ---- context menu -----------------------------------------------------------------

  private openContextMenu(event: MouseEvent): void {
    event.preventDefault();
    if (!this.view) return;
    // Taken now: the click may collapse the page selection before an entry runs.
    const captured = pageSelectionTextIn(this.host);
    const services = this.services;
    const locale = this.props.locale ?? 'zh';
    const entries = editorContextMenuEntries({
      readOnly: this.readOnly,
      aiEnabled: this.props.aiEnabled ?? false,
      isMac: services.isMac ?? guessMac(),
      t: services.translate ?? ((key) => translate(locale, key)),
      runAction: (id) => void this.runAction(id),
      copy: () => {
        if (captured) void this.copyText(captured);
        else this.runAction('copy');
      },
      requestAi: () => {
        const selection = this.captureAiSelection(captured);
        if (selection) this.props.onAiRequest?.(selection);
      },
    });
    // Without a shell to draw menus (a bare editor) the press shows nothing.
    services.showContextMenu?.({ x: event.clientX, y: event.clientY, entries });
  }

  private async copyText(text: string): Promise<void> {
    try {
      const write = this.services.writeClipboardText ?? ((t: string) => navigator.clipboard.writeText(t));
      await write(text);
    } catch (error) {
      console.warn('editor: copying to the clipboard failed', error);
    }
  }

  // ---- teardown ---------------------------------------------------------------------

  /** Unregisters, stops listening, cancels pending work and destroys the view. */
  destroy(): void {
    const view = this.view;
    if (!view) return;
    this.unregisterProvider();
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    if (this.jumpTimer !== null) clearTimeout(this.jumpTimer);
    this.jumpTimer = null;
    view.destroy();
    this.view = null;
    this.services.customStyleSheet?.remove(this.host);
  }
}
