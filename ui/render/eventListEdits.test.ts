/**
 * micromark's batched edits of its event list, as patched at install time
 * (patches/micromark-util-edit-map+1.0.0.patch): the edits come out the same,
 * and the events before the first edit are left where they are, which keeps
 * parsing linear in the number of list items.
 */
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { describe, expect, it } from 'vitest';
import { markdownToBodyHtml } from './markdownPipeline';

type Edit = readonly [at: number, remove: number, add: readonly string[], before?: boolean];
interface EditMapLike {
  add(at: number, remove: number, add: unknown[]): void;
  addBefore(at: number, remove: number, add: unknown[]): void;
  consume(events: unknown[]): void;
}

// Both builds of the package: the plain one and the one the "development" condition picks.
const PACKAGE = 'micromark-util-edit-map';
const entry = createRequire(import.meta.url).resolve(PACKAGE);
const packageDir = entry.slice(0, entry.lastIndexOf(PACKAGE) + PACKAGE.length);
const builds = ['index.js', 'dev/index.js'].map((file) => [file, pathToFileURL(join(packageDir, file)).href] as const);

async function editMapOf(url: string): Promise<EditMapLike> {
  const { EditMap } = (await import(/* @vite-ignore */ url)) as { EditMap: new () => EditMapLike };
  return new EditMap();
}

/** The same edits done one by one from the end, as `Array.prototype.splice` does them. */
function spliced(events: readonly string[], edits: readonly Edit[]): string[] {
  const merged = new Map<number, { remove: number; add: string[] }>();
  for (const [at, remove, add, before] of edits) {
    const change = merged.get(at) ?? { remove: 0, add: [] };
    change.remove += remove;
    change.add = before ? [...add, ...change.add] : [...change.add, ...add];
    merged.set(at, change);
  }
  const result = [...events];
  for (const at of [...merged.keys()].sort((a, b) => b - a)) {
    const { remove, add } = merged.get(at)!;
    result.splice(at, remove, ...add);
  }
  return result;
}

const EVENTS = Array.from({ length: 40 }, (_, index) => `e${index}`);
const CASES: ReadonlyArray<readonly [string, readonly Edit[]]> = [
  ['one insertion', [[30, 0, ['x']]]],
  ['one removal', [[35, 3, []]]],
  ['insert and remove, given out of order', [[38, 2, []], [31, 0, ['x', 'y']]]],
  ['two insertions at one place', [[20, 0, ['x']], [20, 1, ['y']]]],
  ['an insertion before an earlier one', [[20, 0, ['x']], [20, 0, ['y'], true]]],
  ['an insertion at the very end', [[25, 0, ['x']], [40, 0, ['z']]]],
  ['a replacement at the start', [[0, 2, ['x']]]],
];

describe.each(builds)('EditMap.consume (%s)', (_file, url) => {
  it.each(CASES)('%s gives the spliced list', async (_name, edits) => {
    const map = await editMapOf(url);
    for (const [at, remove, add, before] of edits) (before ? map.addBefore : map.add).call(map, at, remove, [...add]);
    const events = [...EVENTS];
    map.consume(events);
    expect(events).toEqual(spliced(EVENTS, edits));
  });

  it('leaves the events before the first edit in place', async () => {
    const map = await editMapOf(url);
    const firstEdit = 30;
    map.add(firstEdit, 0, ['x']);
    map.add(36, 2, []);
    const touched: string[] = [];
    const events = new Proxy([...EVENTS], {
      set(target, key, value) {
        const index = key === 'length' ? Number(value) : Number(key);
        if (Number.isInteger(index) && index < firstEdit) touched.push(`${String(key)}=${String(value)}`);
        return Reflect.set(target, key, value);
      },
    });
    map.consume(events);
    expect(touched).toEqual([]);
    expect([...events]).toEqual(spliced(EVENTS, [[firstEdit, 0, ['x']], [36, 2, []]]));
  });
});

describe('a document of many short lists', () => {
  it('converts each list on its own, whatever the number of lists', async () => {
    const unit = 'para\n\n- a\n- b\n\n';
    const html = await markdownToBodyHtml(unit.repeat(300));
    expect(html).toBe('<p>para</p>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n'.repeat(299) + '<p>para</p>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>');
  });
});
