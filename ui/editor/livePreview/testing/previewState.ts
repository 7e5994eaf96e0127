/**
 * Preview states for tests: a document with the Markdown language, the pending fences and the
 * live-preview field, and ways to read what the preview shows.
 */
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { ensureSyntaxTree, language } from '@codemirror/language';
import type { EditorState, Extension, Range, Text } from '@codemirror/state';
import type { Decoration } from '@codemirror/view';

import { refreshPreview } from '../../editorMode';
import { longLineParagraphs, withLongLineReuse } from '../../longLines';
import { stateOf } from '../../testing/cursorDoc';
import { decorateDocument, type PreviewWidgets } from '../decorateUnit';
import { decorationList, livePreviewField, type LivePreviewValue } from '../livePreviewField';
import { pendingFenceField, pendingFences } from '../pendingFences';
import { defaultPreviewEnvironment } from '../previewEnvironment';
import { previewWidgets } from '../previewWidgets';
import { numberFootnotes, readReferenceMap } from '../references';
import { readFrontMatter } from '../frontMatter';
import type { RevealSpec } from '../revealRule';

/** The widgets of the default environment. */
export const testWidgets: PreviewWidgets = previewWidgets(defaultPreviewEnvironment);

/** The field used by test states. */
export const testField = livePreviewField(testWidgets);

/** The extensions of a preview state. */
export function previewExtensions(extra: Extension = []): Extension {
  return [withLongLineReuse(markdown({ base: markdownLanguage, extensions: [longLineParagraphs] })), pendingFences(), testField, extra];
}

/**
 * A preview state of a marked document, built over a complete tree (a loaded machine may not
 * finish the first parse within the field's budget; the view would build on when it has).
 */
export function previewState(marked: string, extra: Extension = []): EditorState {
  const state = stateOf(marked, previewExtensions(extra));
  if (state.field(testField).complete) return state;
  ensureSyntaxTree(state, state.doc.length, 60000);
  return state.update({ effects: refreshPreview.of(null) }).state;
}

/** The field's value. */
export function previewValue(state: EditorState): LivePreviewValue {
  return state.field(testField);
}

/** A short description of a decoration: range, kind, classes, widget content (not its recorded position) and reveal range. */
export function describeDecoration(range: Range<Decoration>): string {
  const spec = range.value.spec as RevealSpec & { class?: string; attributes?: Record<string, string>; widget?: object; block?: boolean };
  const widget = spec.widget
    ? `${spec.widget.constructor.name}${JSON.stringify(spec.widget, (key, value) =>
        // A widget's position is where it was built; identity leaves it out.
        typeof value === 'function' || key === 'from' || key === 'to' ? undefined : value,
      )}`
    : '';
  const reveal = spec.revealNever ? 'never' : spec.revealStart !== undefined ? `${spec.revealStart}..${spec.revealEnd}` : 'own';
  return `${range.from}-${range.to} ${spec.class ?? ''} ${JSON.stringify(spec.attributes ?? {})} ${widget} ${spec.block ? 'block' : ''} ${reveal}`;
}

/** The text of `doc` with every pending fence line blanked: the reference for the preview's masked parse. */
function maskedText(doc: Text, starts: readonly number[]): string {
  let text = doc.toString();
  for (const pos of [...starts].sort((a, b) => b - a)) {
    const line = doc.lineAt(pos);
    text = text.slice(0, line.from) + ' '.repeat(line.length) + text.slice(line.to);
  }
  return text;
}

/** The decorations of a full build of `state`, as descriptions, sorted. */
export function fullBuild(state: EditorState): { statics: string[]; lines: string[]; blocks: string[] } {
  const pending = state.field(pendingFenceField, false) ?? [];
  // While a fence is pending the preview reads the text with that line blanked.
  const parser = state.facet(language)?.parser ?? markdownLanguage.parser;
  const tree = pending.length > 0 ? parser.parse(maskedText(state.doc, pending)) : ensureSyntaxTree(state, state.doc.length, 60000)!;
  const text = state.doc.toString();
  const end = state.doc.lineAt(Math.min(state.doc.length, 8192)).to;
  const tables = {
    frontMatter: readFrontMatter(state.doc.sliceString(0, end)),
    references: readReferenceMap(text),
    footnotes: numberFootnotes(text),
    filePath: null,
    t: defaultPreviewEnvironment.t,
  };
  const built = decorateDocument(state.doc, tree, tables, testWidgets);
  return {
    statics: built.statics.map(describeDecoration).sort(),
    lines: built.lines.map(describeDecoration).sort(),
    blocks: built.blocks.map((block) => `${block.from}-${block.to}`).sort(),
  };
}

/**
 * The document as the preview shows it: hidden text left out, widgets as `⟦Name⟧`, the cursor
 * as `|` (on the line decorations see `lineClasses`).
 */
export function shown(state: EditorState): string {
  const doc = state.doc.toString();
  const cursor = state.selection.main.head;
  const replacements = decorationList(previewValue(state).visible).filter((range) => range.value.spec.class === undefined);
  let out = '';
  let pos = 0;
  let printed = false;
  const emit = (from: number, to: number) => {
    if (!printed && cursor >= from && cursor <= to) {
      out += doc.slice(from, cursor) + '|' + doc.slice(cursor, to);
      printed = true;
    } else out += doc.slice(from, to);
  };
  for (const range of replacements) {
    if (range.from < pos) continue;
    emit(pos, range.from);
    if (!printed && cursor > range.from && cursor < range.to) {
      out += '|';
      printed = true;
    }
    const widget = range.value.spec.widget as object | undefined;
    if (widget) out += `⟦${widget.constructor.name}⟧`;
    pos = range.to;
  }
  emit(pos, doc.length);
  return out;
}

/** The classes of the line decorations of each line that has some, as "line: classes". */
export function lineClasses(state: EditorState): string[] {
  return decorationList(previewValue(state).lines).map((range) => {
    const line = state.doc.lineAt(range.from).number;
    return `${line}: ${(range.value.spec.attributes as Record<string, string>).class}`;
  });
}

/** The marks (class over text) the preview shows. */
export function marks(state: EditorState): string[] {
  return decorationList(previewValue(state).visible)
    .filter((range) => typeof range.value.spec.class === 'string')
    .map((range) => `${range.value.spec.class}:${state.doc.sliceString(range.from, range.to)}`);
}

