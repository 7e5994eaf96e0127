/**
 * The workspace tree in the real program, on a generated workspace of 5,000 notes of about
 * 20 KB in three folder levels (one folder holds 500 notes): opening the folder to the first
 * painted tree rows, expanding the 500-note folder to its painted rows, and filtering the
 * tree as the user types, each keystroke timed from its input event to the frame that shows
 * the filtered rows. The baseline, measured in the same run, is the bare `list_dir` of the
 * same folders through the command bridge.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { startEditor, TestHome, type Editor } from '../../e2e/harness';
import { median } from '../median';

const RUNS = Number(process.env.TREE_RUNS ?? 9);
const NOTE_BYTES = 20 * 1024;

/** Writes the workspace; answers its root and the folder of 500 notes. */
function generateWorkspace(root: string): { root: string; big: string; files: string[] } {
  const files: string[] = [];
  const body = (n: number) => {
    const line = `Note ${n}: a paragraph of ordinary prose about topic ${n % 97} with some words.\n`;
    return `# Note ${n}\n\n${line.repeat(Math.ceil(NOTE_BYTES / line.length))}`;
  };
  let n = 0;
  const note = (folder: string) => {
    const path = join(folder, `note-${String(n).padStart(4, '0')}.md`);
    writeFileSync(path, body(n++));
    files.push(path);
  };
  const big = join(root, 'archive');
  mkdirSync(big, { recursive: true });
  for (let i = 0; i < 500; i++) note(big);
  for (let a = 0; a < 10; a++) {
    for (let b = 0; b < 10; b++) {
      const folder = join(root, `area-${a}`, `topic-${a}${b}`);
      mkdirSync(folder, { recursive: true });
      for (let i = 0; i < 45; i++) note(folder);
    }
  }
  return { root, big, files };
}

type Workspace = { addFolders(paths: string[]): void; removeRoot(path: string): void };

/** Milliseconds from adding the folder to the workspace to the painted frame showing its first rows. */
async function timeOpen(e: Editor, root: string): Promise<number> {
  return e.browser.executeAsync((path: string, done: (ms: number) => void) => {
    const hooks = (window as unknown as { __marluneTest: { loadWorkspace(): Promise<{ workspace: Workspace }> } }).__marluneTest;
    void hooks.loadWorkspace().then(({ workspace }) => {
      workspace.removeRoot(path);
      requestAnimationFrame(() =>
        setTimeout(() => {
          const started = performance.now();
          workspace.addFolders([path]);
          const check = () => {
            if (document.querySelectorAll('.file-tree .tree-row').length > 1) setTimeout(() => done(performance.now() - started), 0);
            else requestAnimationFrame(check);
          };
          requestAnimationFrame(check);
        }, 0),
      );
    });
  }, root);
}

/** Milliseconds from a click on the folder's chevron to the painted frame showing its 500 rows (cold). */
async function timeExpand(e: Editor, root: string, folder: string): Promise<number> {
  await timeOpen(e, root);
  return e.browser.executeAsync((path: string, done: (ms: number) => void) => {
    const chevron = document.querySelector<HTMLElement>(`.tree-row[data-path="${path}"] .tree-chevron`)!;
    const started = performance.now();
    chevron.click();
    const check = () => {
      // The tree draws the rows in view; it counts them all.
      const tree = document.querySelector<HTMLElement>('.file-tree');
      if (Number(tree?.dataset.rowCount) > 500 && tree?.querySelector('.tree-row[data-path$="note-0000.md"]'))
        setTimeout(() => done(performance.now() - started), 0);
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }, folder);
}

/**
 * How a keystroke reaches the filter box: `key` runs the editing command a key press runs
 * (insert the character); `script` sets the box's value and sends the input event, which
 * WebKit pays for with a repaint of the whole window when the box has the focus.
 */
type Typing = 'key' | 'script';

/** Empties the filter box: select all and delete, as a user does, or by script. */
async function clearFilter(e: Editor, typing: Typing): Promise<void> {
  await e.browser.execute((how: Typing) => {
    const box = document.querySelector<HTMLInputElement>('.tree-filter')!;
    box.focus();
    if (how === 'key') {
      box.select();
      document.execCommand('delete');
    } else {
      box.value = '';
      box.dispatchEvent(new InputEvent('input', { bubbles: true }));
    }
  }, typing);
}

/**
 * Types `text` into the filter box one character at a time; each keystroke is timed from its
 * input event to the painted frame whose tree shows the rows expected for it.
 */
async function timeFilter(e: Editor, text: string, expectedRows: number[], typing: Typing): Promise<number[]> {
  return e.browser.executeAsync(
    (typed: string, expected: number[], how: Typing, done: (times: number[]) => void) => {
      const box = document.querySelector<HTMLInputElement>('.tree-filter')!;
      box.focus();
      const times: number[] = [];
      const step = (i: number) => {
        if (i === typed.length) {
          done(times);
          return;
        }
        const started = performance.now();
        if (how === 'key') {
          document.execCommand('insertText', false, typed[i]);
        } else {
          box.value = typed.slice(0, i + 1);
          box.dispatchEvent(new InputEvent('input', { bubbles: true, data: typed[i], inputType: 'insertText' }));
        }
        const check = () => {
          if (Number(document.querySelector<HTMLElement>('.file-tree')?.dataset.rowCount) === expected[i])
            setTimeout(() => {
              times.push(performance.now() - started);
              step(i + 1);
            }, 0);
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      };
      step(0);
    },
    text,
    expectedRows,
    typing,
  );
}

/** Rows the filtered tree shows: the root, the folders on the way to kept files, the kept files. */
function filteredRowCount(root: string, files: string[], filter: string): number {
  const kept = files.filter((f) => f.slice(root.length + 1).toLowerCase().includes(filter.toLowerCase()));
  if (kept.length === 0) return 1;
  const folders = new Set<string>();
  for (const f of kept) {
    const parts = f.slice(root.length + 1).split('/');
    for (let i = 1; i < parts.length; i++) folders.add(parts.slice(0, i).join('/'));
  }
  return 1 + folders.size + kept.length;
}

/** Milliseconds from now to the end of the next painted frame with nothing to do: the floor under every figure. */
async function timeIdleFrame(e: Editor): Promise<number> {
  return e.browser.executeAsync((done: (ms: number) => void) => {
    const started = performance.now();
    requestAnimationFrame(() => setTimeout(() => done(performance.now() - started), 0));
  });
}

/** Milliseconds of a bare `list_dir` of `path` through the bridge. */
async function timeListDir(e: Editor, path: string): Promise<number> {
  return e.browser.executeAsync((p: string, done: (ms: number) => void) => {
    const started = performance.now();
    void window.__marlune!.invoke('list_dir', { path: p }).then(() => done(performance.now() - started));
  }, path);
}

const home = new TestHome();
const { root, big, files } = generateWorkspace(join(home.root, 'notes'));
const e = await startEditor({ home });
try {
  await e.browser.setTimeout({ script: 10 * 60 * 1000 });
  const open: number[] = [];
  const expand: number[] = [];
  const listRoot: number[] = [];
  const listBig: number[] = [];
  const idle: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    idle.push(await timeIdleFrame(e));
    listRoot.push(await timeListDir(e, root));
    open.push(await timeOpen(e, root));
    listBig.push(await timeListDir(e, big));
    expand.push(await timeExpand(e, root, big));
  }
  // Typing starts on a fresh tree, so the first keystroke gathers the notes' list.
  await timeOpen(e, root);
  const typed = 'note-12';
  const expected = [...typed].map((_, i) => filteredRowCount(root, files, typed.slice(0, i + 1)));
  // Rounds alternate typed keys with values set by script, so both meet the same machine.
  const rounds: { typing: Typing; times: number[] }[] = [];
  for (let i = 0; i < 6; i++) {
    const typing: Typing = i % 2 === 0 ? 'key' : 'script';
    await clearFilter(e, typing);
    await e.browser.pause(i === 0 ? 0 : 5500); // past the candidate cache, so each round gathers anew
    rounds.push({ typing, times: await timeFilter(e, typed, expected, typing) });
  }
  const fmt = (n: number) => n.toFixed(1).padStart(7);
  const ratio = (a: number, b: number) => (a / b).toFixed(1);
  console.log(`workspace tree: ${files.length} notes of ~${NOTE_BYTES / 1024} KiB, medians over ${RUNS} runs (ms)`);
  console.log(`  an idle frame (baseline)                  ${fmt(median(idle))}   worst ${fmt(Math.max(...idle))}`);
  console.log(`  list_dir of the root (baseline)           ${fmt(median(listRoot))}`);
  console.log(`  open the folder → first rows painted      ${fmt(median(open))}   ×${ratio(median(open), median(listRoot))} baseline, worst ${fmt(Math.max(...open))}   goal ≤ 150`);
  console.log(`  list_dir of the 500-note folder (baseline) ${fmt(median(listBig))}`);
  console.log(`  expand it → 500 rows painted              ${fmt(median(expand))}   ×${ratio(median(expand), median(listBig))} baseline, worst ${fmt(Math.max(...expand))}   goal ≤ 50`);
  for (const [round, { typing, times }] of rounds.entries()) {
    console.log(
      `  filter "${typed}" round ${round + 1} (${typing === 'key' ? 'typed' : 'value by script'}), per keystroke: ` +
        `${times.map((t) => t.toFixed(1)).join(' ')}   ` +
        `median ×${ratio(median(times), median(idle))} idle frame, worst ${fmt(Math.max(...times))}   goal ≤ 50`,
    );
  }
  console.log(`  rows shown per keystroke: ${expected.join(' ')}`);
} finally {
  await e.close();
  home.dispose();
}
