/**
 * The live-preview field. It holds the decorations of the units built so far (the window
 * around the visible part, plus whatever was built before) and never rescans the whole
 * document on a keystroke: decorations are mapped through each change, the units the change
 * touched (and any later unit whose block structure the change altered) are dropped, and the
 * units of the window that are not built are built. A change of a document-wide table (front
 * matter, link references, footnote numbers) or a refresh drops everything and builds the
 * window again; that costs the window, not the document.
 */
import { ensureSyntaxTree, syntaxTree } from '@codemirror/language';
import {
  RangeSet,
  RangeSetBuilder,
  RangeValue,
  StateEffect,
  StateField,
  type EditorState,
  type Extension,
  type Range,
  type Text,
  type Transaction,
} from '@codemirror/state';
import { Decoration, EditorView, type DecorationSet } from '@codemirror/view';
import type { Tree } from '@lezer/common';

import { LONG_LINE_LENGTH } from '../longLines';

import { refreshPreview } from '../editorMode';
import { searchPreviewRange } from '../searchPreview';
import { documentText } from '../textCache';
import { decorateUnit, type PreviewWidgets } from './decorateUnit';
import { FRONT_MATTER_SCAN_LIMIT, readFrontMatter, type FrontMatter } from './frontMatter';
import { maskedTree, pendingFenceField } from './pendingFences';
import { previewEnvironment } from './previewEnvironment';
import { unitsBetween, type PreviewUnit } from './previewUnits';
import {
  numberFootnotes,
  readReferenceMap,
  sameFootnoteMarks,
  sameReferenceLines,
  touchesFootnotes,
  touchesReferences,
  type ReferenceMap,
} from './references';
import { applyRevealRule } from './revealRule';
import type { PreviewTables, Span } from './unitBuilder';

/** Characters built beyond the viewport on each side. */
export const WINDOW_MARGIN = 6000;
/** The window of a new field, before the view reports its viewport. */
export const INITIAL_WINDOW = 30000;
/** Time budget of one parse while building, in milliseconds. */
const PARSE_BUDGET_MS = 100;
/**
 * Time budget of the parse a new field builds on. Its window is bounded, so the work is too;
 * cut short by a busy machine, it would show the rest of the first screen as Markdown source
 * and repaint it rendered a moment later.
 */
const FIRST_PARSE_BUDGET_MS = 5000;

/** Sets the part of the document the preview keeps built (the viewport with a margin). */
export const setPreviewWindow = StateEffect.define<Span>({
  map: (span, changes) => ({ from: changes.mapPos(span.from, -1), to: changes.mapPos(span.to, 1) }),
});

class UnitMarker extends RangeValue {
  constructor(readonly name: string) {
    super();
  }
  // A unit of one empty line is an empty range; as a point range it survives mapping.
  point = true;
  eq(other: RangeValue): boolean {
    return other instanceof UnitMarker && other.name === this.name;
  }
}

const blockMark = Decoration.mark({});

/** The document-wide tables the decorations depend on. */
interface Tables {
  frontMatter: FrontMatter | null;
  references: ReferenceMap;
  footnotes: ReadonlyMap<string, number>;
}

/** The value of the live-preview field. */
export interface LivePreviewValue {
  /** Line decorations (classes and styles on whole lines). */
  lines: DecorationSet;
  /** Marks and replacements, each with its reveal range. */
  statics: DecorationSet;
  /** The ranges of preview blocks (atomic for the cursor). */
  atomicBlocks: DecorationSet;
  /** `statics` after the reveal rule. */
  visible: DecorationSet;
  /** The units built, by node name. */
  units: RangeSet<UnitMarker>;
  /** The part of the document kept built. */
  window: Span;
  /** Whether every unit of the window is built (false while the parse has not reached its end). */
  complete: boolean;
  tables: Tables;
}

function frontMatterOf(state: EditorState): FrontMatter | null {
  const doc = state.doc;
  const end = doc.lineAt(Math.min(doc.length, FRONT_MATTER_SCAN_LIMIT)).to;
  return readFrontMatter(doc.sliceString(0, end));
}

function readTables(state: EditorState): Tables {
  const text = documentText(state);
  return { frontMatter: frontMatterOf(state), references: readReferenceMap(text), footnotes: numberFootnotes(text) };
}

function sameMap<V>(a: ReadonlyMap<string, V>, b: ReadonlyMap<string, V>, eq: (x: V, y: V) => boolean): boolean {
  if (a.size !== b.size) return false;
  for (const [key, value] of a) {
    const other = b.get(key);
    if (other === undefined || !eq(value, other)) return false;
  }
  return true;
}

function previewTables(state: EditorState, tables: Tables): PreviewTables {
  const env = state.facet(previewEnvironment);
  return { ...tables, filePath: env.filePath(), t: (key, params) => env.t(key, params) };
}

function treeFor(state: EditorState, upto: number, budget = PARSE_BUDGET_MS): Tree {
  const pending = state.field(pendingFenceField, false) ?? [];
  if (pending.length > 0) return maskedTree(state, pending, upto);
  return ensureSyntaxTree(state, Math.min(upto, state.doc.length), budget) ?? syntaxTree(state);
}

function clampWindow(state: EditorState, window: Span): Span {
  const size = state.doc.length;
  const from = Math.max(0, Math.min(size, window.from));
  return { from, to: Math.max(from, Math.min(size, window.to)) };
}

/** Whether a decoration from `from` to `to` touches one of the sorted, disjoint `spans`. */
function touchesAny(spans: readonly Span[], from: number, to: number): boolean {
  let low = 0;
  let high = spans.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const span = spans[middle];
    if (span.to < from) low = middle + 1;
    else if (span.from > to) high = middle - 1;
    else return true;
  }
  return false;
}

function mergeSpans(spans: Span[]): Span[] {
  const sorted = [...spans].sort((a, b) => a.from - b.from);
  const merged: Span[] = [];
  for (const span of sorted) {
    const last = merged[merged.length - 1];
    if (last && span.from <= last.to) last.to = Math.max(last.to, span.to);
    else merged.push({ ...span });
  }
  return merged;
}

/** The sets being changed by one update. */
class Sets {
  constructor(
    public statics: DecorationSet,
    public lines: DecorationSet,
    public atomicBlocks: DecorationSet,
    public units: RangeSet<UnitMarker>,
  ) {}

  static empty(): Sets {
    return new Sets(Decoration.none, Decoration.none, Decoration.none, RangeSet.empty);
  }

  /** Drops the units and decorations that touch any of `spans`. */
  drop(spans: Span[]): void {
    if (spans.length === 0) return;
    const merged = mergeSpans(spans);
    const filterFrom = merged[0].from;
    const filterTo = merged[merged.length - 1].to;
    const keep = (from: number, to: number) => !touchesAny(merged, from, to);
    this.statics = this.statics.update({ filter: keep, filterFrom, filterTo });
    this.lines = this.lines.update({ filter: keep, filterFrom, filterTo });
    this.atomicBlocks = this.atomicBlocks.update({ filter: keep, filterFrom, filterTo });
    this.units = this.units.update({ filter: keep, filterFrom, filterTo });
  }

  /** Adds built units with their decorations (the units must not be built yet). */
  add(built: { unit: PreviewUnit; statics: Range<Decoration>[]; lines: Range<Decoration>[]; blocks: Span[] }[]): void {
    if (built.length === 0) return;
    const statics: Range<Decoration>[] = [];
    const lines: Range<Decoration>[] = [];
    const blocks: Range<Decoration>[] = [];
    const units: Range<UnitMarker>[] = [];
    for (const entry of built) {
      statics.push(...entry.statics);
      lines.push(...entry.lines);
      for (const block of entry.blocks) blocks.push(blockMark.range(block.from, block.to));
      units.push(new UnitMarker(entry.unit.name).range(entry.unit.from, entry.unit.to));
    }
    this.statics = this.statics.update({ add: statics, sort: true });
    this.lines = this.lines.update({ add: lines, sort: true });
    this.atomicBlocks = this.atomicBlocks.update({ add: blocks, sort: true });
    this.units = this.units.update({ add: units, sort: true });
  }

  /** The built unit with exactly this range and name, if any. */
  hasUnit(unit: PreviewUnit): boolean {
    let found = false;
    this.units.between(unit.from, unit.to, (from, to, value) => {
      if (from === unit.from && to === unit.to && value.name === unit.name) {
        found = true;
        return false;
      }
    });
    return found;
  }

  /** The built units that touch `from`…`to`. */
  unitsTouching(from: number, to: number): Span[] {
    const found: Span[] = [];
    this.units.between(from, to, (unitFrom, unitTo) => {
      found.push({ from: unitFrom, to: unitTo });
    });
    return found;
  }

  /** The first built unit that starts after `pos`. */
  unitAfter(pos: number): { from: number; to: number; name: string } | null {
    for (const cursor = this.units.iter(pos + 1); cursor.value; cursor.next()) {
      if (cursor.from > pos) return { from: cursor.from, to: cursor.to, name: cursor.value.name };
    }
    return null;
  }
}

/**
 * Builds every unit of `window` that is not built; returns whether the window is complete
 * (the tree reached its end).
 */
function fillWindow(state: EditorState, sets: Sets, window: Span, tables: Tables, widgets: PreviewWidgets, budget?: number): boolean {
  return fillSpans(state, sets, [window], tables, widgets, treeFor(state, window.to, budget));
}

/**
 * Builds every unit of `spans` (sorted, disjoint) that is not built, from `tree`; returns
 * whether the tree reached the end of each span.
 */
function fillSpans(state: EditorState, sets: Sets, spans: readonly Span[], tables: Tables, widgets: PreviewWidgets, tree: Tree): boolean {
  const frontMatterEnd = tables.frontMatter?.to ?? 0;
  const context = previewTables(state, tables);
  let complete = true;
  for (const span of spans) {
    const units = unitsBetween(state.doc, tree, span.from, span.to, frontMatterEnd);
    const missing = units.filter((unit) => !sets.hasUnit(unit));
    if (missing.length > 0) {
      sets.drop(missing);
      sets.add(missing.map((unit) => ({ unit, ...decorateUnit(state.doc, unit, context, widgets) })));
    }
    const last = units[units.length - 1];
    complete &&= !!last && last.to >= span.to;
  }
  return complete;
}

/** The parts of `spans` inside `window`, merged and sorted. */
function clipSpans(spans: Span[], window: Span): Span[] {
  return mergeSpans(spans)
    .map((span) => ({ from: Math.max(span.from, window.from), to: Math.min(span.to, window.to) }))
    .filter((span) => span.from <= span.to);
}

function finish(state: EditorState, sets: Sets, window: Span, complete: boolean, tables: Tables): LivePreviewValue {
  return {
    statics: sets.statics,
    lines: sets.lines,
    atomicBlocks: sets.atomicBlocks,
    units: sets.units,
    visible: applyRevealRule(state, sets.statics, revealSuspended(state)),
    window,
    complete,
    tables,
  };
}

function revealSuspended(state: EditorState): boolean {
  return state.readOnly || (state.field(searchPreviewRange, false) ?? null) !== null;
}

/** A field built from nothing over `window`, parsing for at most `budget` ms. */
function buildFresh(state: EditorState, window: Span, widgets: PreviewWidgets, tables = readTables(state), budget?: number): LivePreviewValue {
  const sets = Sets.empty();
  const clamped = clampWindow(state, window);
  const complete = fillWindow(state, sets, clamped, tables, widgets, budget);
  return finish(state, sets, clamped, complete, tables);
}

/**
 * Around an edit in a long line, how much of the line can hold a footnote mark the edit made
 * or broke: a mark is at most a label of 999 characters in `[^` and `]`.
 */
const MARK_REACH = 1100;
/** The start of a line that defines a link reference or a footnote. */
const DEFINITION_START = /^ {0,3}\[[^\]\n]+\]:/;

/**
 * The text of the lines from `from` to `to` that an edit may have changed the tables through.
 * Lines of ordinary length are read whole. A long line is read only near the edit (plus its
 * start), unless it starts like a definition, which is a line as a whole: reading megabytes on
 * every keystroke in a long line would cost more than the edit.
 */
function editedLinesText(doc: Text, from: number, to: number): string {
  const first = doc.lineAt(from);
  const last = doc.lineAt(to);
  if (last.to - first.from <= LONG_LINE_LENGTH) return doc.sliceString(first.from, last.to);
  const head = doc.sliceString(first.from, Math.min(first.to, first.from + MARK_REACH));
  if (DEFINITION_START.test(head)) return doc.sliceString(first.from, last.to);
  const start = Math.max(first.from, from - MARK_REACH);
  return (start > first.from ? head + '\n' : '') + doc.sliceString(start, Math.min(last.to, to + MARK_REACH));
}

/** How many characters of the new document the changes of a transaction cover. */
function editedLength(tr: Transaction): number {
  let length = 0;
  tr.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => {
    length += toB - fromB;
  });
  return length;
}

/** The edited range of a transaction in the new document, and the text of the edited lines before and after. */
function editedRange(tr: Transaction): { from: number; to: number; before: string; after: string } {
  let from = Infinity;
  let to = -Infinity;
  let before = '';
  let after = '';
  tr.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    from = Math.min(from, fromB);
    to = Math.max(to, toB);
    before += editedLinesText(tr.startState.doc, fromA, toA) + '\n';
    after += editedLinesText(tr.state.doc, fromB, toB) + '\n';
  });
  return { from, to, before, after };
}

/** The tables after an edit, or null when a table changed (then everything is rebuilt). */
function updatedTables(tr: Transaction, old: Tables, edit: { from: number; before: string; after: string }): Tables | null {
  const state = tr.state;
  let { frontMatter, references, footnotes } = old;
  if (edit.from <= Math.max(FRONT_MATTER_SCAN_LIMIT, old.frontMatter?.to ?? 0) + 1) {
    frontMatter = frontMatterOf(state);
    const same = frontMatter === null ? old.frontMatter === null : old.frontMatter !== null && frontMatter.to === old.frontMatter.to;
    if (!same) return null;
  }
  // The whole text is read again only when the edited lines define or mark something else now.
  if (touchesReferences(edit.before + edit.after) && !sameReferenceLines(edit.before, edit.after)) {
    references = readReferenceMap(documentText(state));
    if (!sameMap(references, old.references, (a, b) => a.url === b.url && a.title === b.title)) return null;
  }
  if (touchesFootnotes(edit.before + edit.after) && !sameFootnoteMarks(edit.before, edit.after)) {
    footnotes = numberFootnotes(documentText(state));
    if (!sameMap(footnotes, old.footnotes, (a, b) => a === b)) return null;
  }
  return { frontMatter, references, footnotes };
}

/**
 * The window after the changes of `tr`: the old one mapped. A change that covers the window
 * would stretch it over all it inserted (Replace All: most of the document); the window then
 * keeps its size from where the change starts, and the view asks for its viewport after the
 * update, before anything is drawn.
 */
function mappedWindow(tr: Transaction, window: Span): Span {
  const from = tr.changes.mapPos(window.from, -1);
  const to = tr.changes.mapPos(window.to, 1);
  const size = Math.max(window.to - window.from, INITIAL_WINDOW);
  return clampWindow(tr.state, { from, to: Math.min(to, from + 2 * size) });
}

/** Applies a document change incrementally. */
function applyEdit(tr: Transaction, value: LivePreviewValue, widgets: PreviewWidgets): LivePreviewValue {
  const state = tr.state;
  const window = mappedWindow(tr, value.window);
  // Comparing the edited lines before and after costs more than reading the tables afresh once
  // they are most of the document (a whole text taken at once, Replace All).
  if (editedLength(tr) > state.doc.length / 2) return buildFresh(state, window, widgets);
  const edit = editedRange(tr);
  const tables = updatedTables(tr, value.tables, edit);
  if (!tables) return buildFresh(state, window, widgets);
  // While a fence is pending the tree is a parse of a masked copy, not the editor's tree that
  // the units were cut from: build the window anew.
  const pendingBefore = tr.startState.field(pendingFenceField, false) ?? [];
  const pendingAfter = state.field(pendingFenceField, false) ?? [];
  if (pendingBefore.length > 0 || pendingAfter.length > 0) return buildFresh(state, window, widgets, tables);

  const sets = new Sets(
    value.statics.map(tr.changes),
    value.lines.map(tr.changes),
    value.atomicBlocks.map(tr.changes),
    value.units.map(tr.changes),
  );
  const tree = treeFor(state, Math.max(edit.to, window.to));
  const frontMatterEnd = tables.frontMatter?.to ?? 0;

  // The units the edit touches, in the new tree and among those built before.
  const touched = unitsBetween(state.doc, tree, edit.from, edit.to, frontMatterEnd);
  const span: Span = {
    from: Math.min(edit.from, touched[0]?.from ?? edit.from),
    to: Math.max(edit.to, touched[touched.length - 1]?.to ?? edit.to),
  };
  for (const old of sets.unitsTouching(span.from, span.to)) {
    span.from = Math.min(span.from, old.from);
    span.to = Math.max(span.to, old.to);
  }
  const dropped: Span[] = [span];

  // Later built units stay only from the first one whose block is unchanged: from there on the
  // tree is the old one, shifted.
  for (let next = sets.unitAfter(span.to); next; next = sets.unitAfter(next.to)) {
    const now = unitsBetween(state.doc, tree, next.from, next.from, frontMatterEnd).find(
      (unit) => unit.from <= next!.from && next!.from <= unit.to,
    );
    if (now && now.from === next.from && now.to === next.to && now.name === next.name) break;
    dropped.push({ from: next.from, to: next.to });
  }
  sets.drop(dropped);
  // A complete window lacks only what was dropped: rebuild that, not a walk over the window.
  const complete = value.complete
    ? fillSpans(state, sets, clipSpans(dropped, window), tables, widgets, tree)
    : fillSpans(state, sets, [window], tables, widgets, tree);
  return finish(state, sets, window, complete, tables);
}

/** The field's update for one transaction. */
function updateValue(value: LivePreviewValue, tr: Transaction, widgets: PreviewWidgets): LivePreviewValue {
  let windowEffect: Span | null = null;
  let refresh = false;
  let searchChanged = false;
  for (const effect of tr.effects) {
    if (effect.is(setPreviewWindow)) windowEffect = effect.value;
    else if (effect.is(refreshPreview)) refresh = true;
  }
  if (tr.startState.field(searchPreviewRange, false) !== tr.state.field(searchPreviewRange, false)) searchChanged = true;

  if (refresh) return buildFresh(tr.state, windowEffect ?? value.window, widgets);
  const pendingChanged = tr.startState.field(pendingFenceField, false) !== tr.state.field(pendingFenceField, false);
  if (pendingChanged && !tr.docChanged) return buildFresh(tr.state, windowEffect ?? value.window, widgets, value.tables);
  let next = value;
  if (tr.docChanged) next = applyEdit(tr, value, widgets);
  if (windowEffect) {
    const sets = new Sets(next.statics, next.lines, next.atomicBlocks, next.units);
    const window = clampWindow(tr.state, windowEffect);
    const complete = fillWindow(tr.state, sets, window, next.tables, widgets);
    return finish(tr.state, sets, window, complete, next.tables);
  }
  if (next !== value) return next;
  if (searchChanged || tr.selection || tr.startState.readOnly !== tr.state.readOnly) {
    return { ...value, visible: applyRevealRule(tr.state, value.statics, revealSuspended(tr.state)) };
  }
  return value;
}

/** The live-preview field, building its widgets with `widgets`. */
export function livePreviewField(widgets: PreviewWidgets): StateField<LivePreviewValue> {
  return StateField.define<LivePreviewValue>({
    create: (state) => buildFresh(state, { from: 0, to: INITIAL_WINDOW }, widgets, readTables(state), FIRST_PARSE_BUDGET_MS),
    update: (value, tr) => updateValue(value, tr, widgets),
    provide: (field) => [
      EditorView.decorations.from(field, (value) => value.lines),
      EditorView.decorations.from(field, (value) => value.visible),
      EditorView.atomicRanges.of((view) => view.state.field(field, false)?.atomicBlocks ?? RangeSet.empty),
    ],
  });
}

/** Every decoration of a set as a list (for tests and comparisons). */
export function decorationList(set: DecorationSet, from = 0, to = Number.MAX_SAFE_INTEGER): Range<Decoration>[] {
  const list: Range<Decoration>[] = [];
  set.between(from, to, (rangeFrom, rangeTo, decoration) => {
    list.push(decoration.range(rangeFrom, rangeTo));
  });
  return list;
}

/** The set of `ranges`, sorted. */
export function decorationSetOf(ranges: Range<Decoration>[]): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  for (const range of [...ranges].sort((a, b) => a.from - b.from || a.value.startSide - b.value.startSide)) {
    builder.add(range.from, range.to, range.value);
  }
  return builder.finish();
}

/** The extension of the field (only the field; the view parts come with `livePreview`). */
export function livePreviewState(widgets: PreviewWidgets): Extension {
  return livePreviewField(widgets);
}
