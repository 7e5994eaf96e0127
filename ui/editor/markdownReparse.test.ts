import { ensureSyntaxTree } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { IterMode, NodeProp, Tree } from '@lezer/common';
import { describe, expect, test, vi } from 'vitest';

import { LONG_LINE_LENGTH } from './longLines';
import { markdownSupport } from './markdownSupport';

/** A deterministic sequence in [0, 1). */
function seeded(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 0x100000000;
  };
}

/** Blocks of every kind the editor parses, including those whose end depends on what follows. */
const BLOCKS = [
  '# Heading with *emphasis*',
  'Setext heading\n===',
  'A paragraph with **strong**, `code`, [a link](https://example.com) and <span class="x">inline HTML</span>.',
  'A paragraph\nover two lines with ~~struck~~ and ==marked== text and $x^2$.',
  '- item\n- item with `code`\n  - nested item\n\n  continued item',
  '1. first\n2. second\n\n3. loose third',
  '- [ ] task\n- [x] done',
  '> quoted\n> more *quoted*\nlazy continuation',
  '```js\nconst a = 1;\n\nconst b = 2;\n```',
  '~~~\nunclosed fence',
  '    indented code\n\n    after a blank line',
  '<div class="box">\n<p>HTML block</p>\n</div>',
  '<!-- a comment\nover lines -->',
  '| a | b |\n| - | - |\n| 1 | *2* |',
  '---',
  '[ref]: https://example.com "title"',
  'Text with a footnote[^1].\n\n[^1]: The note.',
  `${'w'.repeat(LONG_LINE_LENGTH + 10)} *not parsed*`,
];

/** Blocks that can go on past a blank line, so that where a re-parse may stop matters. */
const OPEN_BLOCKS = ['- item', '- item\n\n  more', '1. item', '    code', 'para', '> quote'];

/** Insertions that open, close or change blocks and inline elements. */
const INSERTS = ['x', ' ', '\n', '\n\n', '`', '```', '*', '**', '- ', '1. ', '# ', '> ', '<div>', '</div>', '|', '[', '](u)', '$', '---\n', '    ', '~~~\n', '<!--', '-->'];

/** A document of `blocks` random blocks, with front matter now and then. */
function randomDocument(random: () => number, blocks: number, kinds = BLOCKS): string {
  const parts: string[] = random() < 0.3 ? ['---\ntitle: t\n---'] : [];
  for (let i = 0; i < blocks; i += 1) {
    parts.push(kinds[Math.floor(random() * kinds.length)]);
    parts.push(random() < 0.8 ? '\n\n' : '\n');
  }
  return parts.join('');
}

/** Markers that make a line join, start or leave a list, a quote or indented code. */
const LINE_STARTS = ['- ', '1. ', '    ', '  ', '> '];

/** A random insertion, deletion or replacement in `doc`; a third of them put a marker at a line's start. */
function randomChange(random: () => number, doc: string): { from: number; to: number; insert: string } {
  if (random() < 0.33) {
    const lineStarts = [0, ...[...doc.matchAll(/\n/g)].map((m) => m.index + 1)];
    const from = lineStarts[Math.floor(random() * lineStarts.length)];
    return { from, to: from, insert: LINE_STARTS[Math.floor(random() * LINE_STARTS.length)] };
  }
  const from = Math.floor(random() * (doc.length + 1));
  const roll = random();
  const to = roll < 0.5 ? from : Math.min(doc.length, from + 1 + Math.floor(random() * 40));
  const insert = roll < 0.75 ? INSERTS[Math.floor(random() * INSERTS.length)] : '';
  return { from, to, insert };
}

function newState(doc: string): EditorState {
  return EditorState.create({ doc, extensions: [markdownSupport()] });
}

/** Every named node with its range, nested languages (HTML) included. */
function nodeList(tree: Tree): string {
  const out: string[] = [];
  tree.iterate({
    enter: (node) => {
      if (!node.type.isAnonymous) out.push(`${node.name}:${node.from}-${node.to}`);
    },
  });
  return out.join(' ');
}

/** The whole tree of `state`, parsed from the previous trees the state keeps. */
function incrementalTree(state: EditorState): Tree {
  const tree = ensureSyntaxTree(state, state.doc.length, 60_000);
  if (!tree) throw new Error('the parse did not finish');
  return tree;
}

describe('incremental parse after edits', () => {
  test.each([
    ...[1, 2, 3, 4, 5, 6].map((seed) => ({ seed, kinds: BLOCKS, name: 'blocks of every kind' })),
    ...[7, 8, 9, 10].map((seed) => ({ seed, kinds: OPEN_BLOCKS, name: 'lists and code' })),
  ])('$name, document $seed: the tree after each edit is that of a full parse', ({ seed, kinds }) => {
    const random = seeded(seed * 7919);
    let state = newState(randomDocument(random, 60 + Math.floor(random() * 200), kinds));
    incrementalTree(state);
    const parser = markdownSupport().language.parser;
    for (let step = 0; step < 40; step += 1) {
      state = state.update({ changes: randomChange(random, state.doc.toString()) }).state;
      // Now and then only the part up to a viewport is parsed before the next edit, as in the editor.
      const roll = random();
      if (roll < 0.4) ensureSyntaxTree(state, Math.floor(random() * state.doc.length), 60_000);
      else if (roll < 0.8) incrementalTree(state);
      if (step % 2 !== 1) continue;
      const doc = state.doc.toString();
      expect(nodeList(incrementalTree(state)), `seed ${seed}, step ${step}`).toBe(nodeList(parser.parse(doc)));
    }
  });
});

const FILLER = 'A paragraph of *filler* text.\n\n'.repeat(60);

describe('front matter decided by a line far below it', () => {
  test.each([
    ['a closing fence typed below a rule makes front matter', `---\na: 1\n\n${FILLER}`, 'end', '---\n'],
    ['dots typed below a rule make front matter', `---\na: 1\n\n${FILLER}`, 'end', '...\n'],
    ['dashes typed below a dots fence move the end of front matter', `---\na: 1\n...\n\n${FILLER}`, 'end', '---\n'],
    ['deleting the dashes below a dots fence moves it back', `---\na: 1\n...\n\n${FILLER}---\n`, 'delete last line', ''],
  ])('%s', (_name, doc, where, insert) => {
    const start = newState(doc);
    incrementalTree(start);
    const change = where === 'end' ? { from: doc.length, insert } : { from: doc.length - 4, to: doc.length };
    const state = start.update({ changes: change }).state;
    const expected = markdownSupport().language.parser.parse(state.doc.toString());
    expect(nodeList(incrementalTree(state))).toBe(nodeList(expected));
  });
});

/** The anonymous nodes of `tree` (the groups of blocks the parser builds). */
function groups(tree: Tree, into = new Set<Tree>()): Set<Tree> {
  for (const child of tree.children) {
    if (child instanceof Tree && child.type.isAnonymous) {
      into.add(child);
      groups(child, into);
    }
  }
  return into;
}

/** How many characters of `tree` lie in groups of blocks taken over whole from `previous`. */
function reusedLength(tree: Tree, previous: Set<Tree>): number {
  let length = 0;
  for (const child of tree.children) {
    if (!(child instanceof Tree) || !child.type.isAnonymous) continue;
    length += previous.has(child) ? child.length : reusedLength(child, previous);
  }
  return length;
}

describe('reuse of the previous tree', () => {
  // A re-parse that took over the blocks before an edit one by one, and rebuilt every group
  // of them, cost as much as the document had blocks, on every keystroke.
  test.each([0.05, 0.5, 0.95])('after an edit at %f of a long document, the blocks around it are taken over in whole groups', (at) => {
    const start = newState(randomDocument(seeded(99), 4000));
    const before = groups(incrementalTree(start));
    const pos = Math.floor(start.doc.length * at);
    const line = start.doc.lineAt(pos);
    const state = start.update({ changes: { from: line.to, insert: 'x' } }).state;
    const tree = incrementalTree(state);
    expect(reusedLength(tree, before)).toBeGreaterThan(0.9 * state.doc.length);
  });
});

/** The trees of the nested (HTML) parses mounted in `tree`. */
function nestedTrees(tree: Tree): Set<Tree> {
  const found = new Set<Tree>();
  const cursor = tree.cursor(IterMode.IgnoreMounts);
  do {
    const mounted = cursor.tree?.prop(NodeProp.mounted);
    if (mounted) found.add(mounted.tree);
  } while (cursor.next());
  return found;
}

describe('reuse of nested parses', () => {
  // A parse broken off when a transaction's parse time ran out could cover most of the document
  // with blocks taken over from the previous tree while the HTML in them counted as not parsed:
  // the next parse re-parsed every HTML tag there.
  const doc = randomDocument(seeded(5), 3000, BLOCKS.slice(0, -1));
  const start = newState(doc);
  const before = nestedTrees(incrementalTree(start));

  test.each([1, 2, 3, 4, 5, 6, 8, 10, 12, 16])(
    'after a parse broken off for time at its reading %i of the clock, the HTML of the untouched text is not parsed again',
    (readings) => {
      const line = start.doc.lineAt(Math.floor(doc.length * 0.5));
      // A clock that stands still for `readings` readings, then jumps ahead at each one.
      let now = Date.now();
      let count = 0;
      const clock = vi.spyOn(Date, 'now').mockImplementation(() => (++count > readings ? (now += 1000) : now));
      let state: EditorState;
      try {
        state = start.update({ changes: { from: line.to, insert: 'x' } }).state;
      } finally {
        clock.mockRestore();
      }
      const after = nestedTrees(incrementalTree(state));
      const kept = [...after].filter((tree) => before.has(tree)).length;
      expect(after.size).toBeGreaterThan(300);
      expect(kept / after.size).toBeGreaterThan(0.95);
    },
  );
});
