/**
 * Pending fences: an opening code fence whose language the user is still typing. While a fence
 * is pending, the preview parses the text with that line blanked, so the rest of the document
 * does not turn into code; Enter closes the fence (see `previewKeys`), and completions offer the
 * languages of the code block menu.
 */
import { autocompletion, completionStatus, startCompletion, type CompletionContext, type CompletionResult } from '@codemirror/autocomplete';
import { invertedEffects } from '@codemirror/commands';
import { markdownLanguage } from '@codemirror/lang-markdown';
import { language, syntaxTree } from '@codemirror/language';
import { StateEffect, StateField, type EditorState, type Extension, type Text, type Transaction } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { TreeFragment, type Input, type Tree } from '@lezer/common';

import { CODE_BLOCK_LANGUAGES } from './codeBlockLanguages';

/** A fence line: three or more backticks or tildes and an info word being typed. */
export const FENCE_LINE = /^(`{3,}|~{3,})([^\s`~]*)\s*$/;

/** Sets the pending fence line starts (positions map through changes). */
export const setPendingFences = StateEffect.define<readonly number[]>({
  map: (starts, changes) => starts.map((pos) => changes.mapPos(pos, -1)),
});

function stillPending(doc: Text, starts: readonly number[]): number[] {
  return starts.filter((pos) => {
    if (pos > doc.length) return false;
    const line = doc.lineAt(pos);
    return line.from === pos && FENCE_LINE.test(line.text);
  });
}

/** Characters parsed past the wanted end of a masked parse, so the last block there is whole. */
const MASKED_SLACK = 4000;

/** A document read with some ranges blanked (each character a space), for the parser. */
class MaskedInput implements Input {
  readonly lineChunks = true;

  constructor(
    private readonly doc: Text,
    private readonly masked: readonly { from: number; to: number }[],
    readonly length: number,
  ) {}

  private blank(from: number, text: string): string {
    let result = text;
    for (const range of this.masked) {
      const start = Math.max(range.from, from);
      const end = Math.min(range.to, from + text.length);
      if (start < end) result = result.slice(0, start - from) + ' '.repeat(end - start) + result.slice(end - from);
    }
    return result;
  }

  chunk(from: number): string {
    if (from >= this.length) return '';
    const line = this.doc.lineAt(from);
    if (from === line.to) return '\n';
    const end = Math.min(line.to, this.length);
    return this.blank(from, this.doc.sliceString(from, end));
  }

  read(from: number, to: number): string {
    return this.blank(from, this.doc.sliceString(from, Math.min(to, this.length)));
  }
}

/**
 * The tree of `state`'s text with its pending fences blanked, parsed a little past `upto` (the
 * tree's length tells how far; blocks that reach its end may be cut). The editor's tree is
 * reused up to the first pending fence, so the work is the stretch from there, not the document.
 */
export function maskedTree(state: EditorState, starts: readonly number[], upto: number): Tree {
  const doc = state.doc;
  // Past the line break, so that a block ending on that line (a long one, say) is not taken for cut.
  const end = Math.min(doc.length, doc.lineAt(Math.min(doc.length, Math.max(0, upto) + MASKED_SLACK)).to + 1);
  const masked = starts.filter((pos) => pos < end).map((pos) => doc.lineAt(pos)).map((line) => ({ from: line.from, to: line.to }));
  const fragments = TreeFragment.applyChanges(
    TreeFragment.addTree(syntaxTree(state)),
    masked.map((range) => ({ fromA: range.from, toA: range.to, fromB: range.from, toB: range.to })),
  );
  // The editor's own parser (front matter, long lines): its tree's fragments are reused.
  const parser = state.facet(language)?.parser ?? markdownLanguage.parser;
  const parse = parser.startParse(new MaskedInput(doc, masked, end), fragments);
  for (;;) {
    const tree = parse.advance();
    if (tree) return tree;
  }
}

function insideCode(tree: Tree, pos: number): boolean {
  for (let node: ReturnType<Tree['resolveInner']> | null = tree.resolveInner(pos, 1); node; node = node.parent) {
    if (node.name === 'FencedCode' || node.name === 'CodeBlock') return true;
  }
  return false;
}

/** Whether typing in `tr` makes the cursor's line a new pending fence. */
function becomesPending(tr: Transaction, pending: readonly number[]): number | null {
  if (tr.startState.readOnly || !tr.isUserEvent('input.type')) return null;
  const { main } = tr.state.selection;
  if (!main.empty) return null;
  const line = tr.state.doc.lineAt(main.head);
  if (main.head !== line.to || !FENCE_LINE.test(line.text) || pending.includes(line.from)) return null;
  const oldStart = tr.changes.invertedDesc.mapPos(line.from, -1);
  const oldPending = tr.startState.field(pendingFenceField, false) ?? [];
  const oldTree = oldPending.length > 0 ? maskedTree(tr.startState, oldPending, oldStart + 1) : syntaxTree(tr.startState);
  return insideCode(oldTree, oldStart) ? null : line.from;
}

/** The line starts of the pending fences. */
export const pendingFenceField = StateField.define<readonly number[]>({
  create: () => [],
  update(starts, tr) {
    let next = starts;
    let set = false;
    for (const effect of tr.effects) {
      if (effect.is(setPendingFences)) {
        next = effect.value;
        set = true;
      }
    }
    if (!tr.docChanged) return next;
    // Effects sent with a change already speak of the new document.
    if (!set) next = next.map((pos) => tr.changes.mapPos(pos, -1));
    next = stillPending(tr.state.doc, next);
    const added = becomesPending(tr, next);
    if (added !== null) next = [...next, added].sort((a, b) => a - b);
    return next.length === starts.length && next.every((pos, i) => pos === starts[i]) ? starts : next;
  },
});

/** Undo and redo restore the pending fences of before the change. */
const pendingUndo = invertedEffects.of((tr) => {
  const before = tr.startState.field(pendingFenceField, false);
  const after = tr.state.field(pendingFenceField, false);
  if (!before || before === after) return [];
  return [setPendingFences.of(before)];
});

/** Language completions after the fence characters of a pending fence line. */
export function fenceLanguageCompletions(context: CompletionContext): CompletionResult | null {
  const { state, pos } = context;
  if (state.readOnly) return null;
  const pending = state.field(pendingFenceField, false) ?? [];
  const line = state.doc.lineAt(pos);
  if (!pending.includes(line.from)) return null;
  const fence = /^(`{3,}|~{3,})/.exec(line.text);
  if (!fence) return null;
  const from = line.from + fence[1].length;
  if (pos < from || !/^[\w+-]*$/.test(state.sliceDoc(from, pos))) return null;
  return {
    from,
    options: CODE_BLOCK_LANGUAGES.map(([value, label]) => ({ label: value, detail: label, type: 'type' })),
    validFor: /^[\w+-]*$/,
  };
}

/** Whether typing left the cursor on a pending fence line with no completion open. */
function typedOnPendingFence(state: EditorState, typed: boolean): boolean {
  if (!typed || completionStatus(state) !== null) return false;
  const pending = state.field(pendingFenceField, false) ?? [];
  return pending.length > 0 && pending.includes(state.doc.lineAt(state.selection.main.head).from);
}

/**
 * Opens the language completions when typing on a pending fence line. Completion on every
 * typed character would run a query and a transaction of its own for each key in the whole
 * document, for a list that only ever shows on a fence line.
 */
const completeOnFenceLines = EditorView.updateListener.of((update) => {
  const typed = update.transactions.some((tr) => tr.isUserEvent('input.type'));
  if (!typedOnPendingFence(update.state, typed)) return;
  // Not from inside the update: the completion starts with a transaction of its own.
  queueMicrotask(() => {
    if (typedOnPendingFence(update.view.state, true)) startCompletion(update.view);
  });
});

/** The pending-fence extension: the field, its undo recording and the completion. */
export function pendingFences(): Extension {
  return [
    pendingFenceField,
    pendingUndo,
    completeOnFenceLines,
    autocompletion({
      override: [fenceLanguageCompletions],
      activateOnTyping: false,
      interactionDelay: 0,
      defaultKeymap: false,
      icons: false,
    }),
  ];
}
