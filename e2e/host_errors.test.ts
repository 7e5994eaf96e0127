import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { type Editor, startEditor } from './harness';

let editor: Editor;
beforeAll(async () => {
  editor = await startEditor();
});
afterAll(async () => {
  await editor?.close();
});

/** Runs one interface wrapper in the page in the given language; answers how it failed. */
async function failureIn(language: 'zh' | 'en', run: string, arg: string) {
  return editor.browser.execute(
    (lang: string, which: string, a: string) => {
      const t = (window as any).__marluneTest;
      t.setLanguage(lang);
      const call: Promise<unknown> =
        which === 'createFile' ? t.commands.createFile(a, 'taken.md', '') : t.commands.readTextFile(a);
      return call.then(
        () => ({ failed: false }),
        (e: unknown) => ({ failed: true, text: t.errorText(e), missing: t.isMissingFileError(e) }),
      );
    },
    language,
    run,
    arg,
  );
}

describe('host failures as the interface shows them', () => {
  it.each([
    ['zh', '文件已存在'],
    ['en', 'The file already exists'],
  ] as const)('create_file refused with file_exists reads "%s"', async (language, text) => {
    const dir = editor.home.root;
    writeFileSync(join(dir, 'taken.md'), 'x');
    expect(await failureIn(language, 'createFile', dir)).toEqual({ failed: true, text, missing: false });
  });

  it.each(['zh', 'en'] as const)('reading a deleted file is the missing-file failure (%s)', async (language) => {
    const path = join(editor.home.root, `gone-${language}.md`);
    writeFileSync(path, 'soon gone');
    rmSync(path);
    const failure = (await failureIn(language, 'readTextFile', path)) as { failed: boolean; missing: boolean; text: string };
    expect(failure.failed).toBe(true);
    expect(failure.missing).toBe(true);
    expect(failure.text).toMatch(language === 'zh' ? /[\u4e00-\u9fff]/ : /^The current file was moved, deleted, or cannot be read/);
  });
});
