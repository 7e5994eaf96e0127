import { describe, expect, it } from 'vitest';

import { t } from '../../locales';
import { createDocumentStore } from '../documents/documentStore';
import { createSessionShell, type SessionShellDeps } from './sessionShell';
import type { SessionSnapshot } from './snapshot';

function setup(stored: unknown, restoreOn = true) {
  const store = createDocumentStore(() => 'source');
  const errors: unknown[] = [];
  const loaded: Array<[string, unknown]> = [];
  const written: Array<SessionSnapshot | null> = [];
  const deps: SessionShellDeps = {
    store,
    async loadFile(path, options) {
      loaded.push([path, options]);
      return store.openTab(path, 'last', { name: 'UTF-8', bom: false });
    },
    currentEpoch: () => 0,
    readTextFile: async () => ({ content: 'disk', encoding: { name: 'UTF-8', bom: false } }),
    isMissingFile: () => false,
    saveMarkdownDialog: async () => null,
    saveRecoveredDraft: async () => {
      throw new Error('not asked');
    },
    images: { copiesOf: () => [], replaceOwner: () => undefined },
    viewState: () => null,
    loadBackup: async () => stored,
    saveBackup: async (snapshot) => void written.push(snapshot),
    settings: { restoreLastFile: { get: () => restoreOn }, lastFile: { get: () => '/last.md' } },
    notices: { info: () => undefined, success: () => undefined, error: (failure) => errors.push(failure) },
    delayMs: 0,
  };
  return { store, shell: createSessionShell(deps), errors, loaded, written };
}

const savedFile = {
  path: '/kept.md',
  content: 'disk',
  diskContent: 'disk',
  dirty: false,
  mode: 'source',
  encoding: { name: 'UTF-8', bom: false },
  externalDocument: false,
  documentEditable: true,
  sampleDocument: false,
  welcomeDismissed: true,
  pendingImages: [],
};

describe('the session steps of start-up', () => {
  it.each([
    ['nothing stored and nothing handed over: the last file opens', null, [], true, true],
    ['a file was handed over: the last file stays closed', null, ['/given.md'], true, false],
    ['a session came back: the last file stays closed', { version: 1, activeIndex: 0, tabs: [savedFile] }, [], true, false],
    ['the restore setting is off: nothing opens', null, [], false, false],
  ])('%s', async (_case, stored, handedOver, restoreOn, opensLast) => {
    const { shell, loaded } = setup(stored, restoreOn);
    await shell.start(handedOver);
    expect(loaded).toEqual(opensLast ? [['/last.md', { restore: true }]] : []);
  });

  it('reports a snapshot of another version, restores nothing and writes over it', async () => {
    const { shell, errors, written, store } = setup({ version: 2, activeIndex: 0, tabs: [savedFile] });
    await shell.start([]);
    expect(errors).toEqual([t('session.invalidBackup')]);
    expect(store.tabWithPath('/kept.md')).toBeUndefined();
    await shell.flushBeforeClose();
    expect(written[written.length - 1]).toMatchObject({ version: 1 });
  });

  it('refuses to let the window close before the backup runs while the setting is on', async () => {
    const on = setup(null, true);
    await expect(on.shell.flushBeforeClose()).rejects.toThrow(t('error.sessionBackupUnavailable'));
    const off = setup(null, false);
    await expect(off.shell.flushBeforeClose()).resolves.toBeUndefined();
  });

  it('stops restoring and starts no backup once the shell went away', async () => {
    const { shell, written } = setup({ version: 1, activeIndex: 0, tabs: [savedFile] });
    const starting = shell.start([]);
    shell.dispose();
    await starting;
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(written).toEqual([]);
  });
});
