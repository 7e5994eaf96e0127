import { describe, expect, it, vi } from 'vitest';

vi.mock('../bridge', () => ({ hasHost: () => false, invoke: vi.fn(), shell: vi.fn(), listen: vi.fn() }));

const { askSaveTarget } = await import('./saveTarget');
type SaveTargetDeps = import('./saveTarget').SaveTargetDeps;

function deps(chosen: string | null, existing: string[] = [], replace = false) {
  return {
    choose: vi.fn<SaveTargetDeps['choose']>(async () => chosen),
    exists: vi.fn<SaveTargetDeps['exists']>(async (path) => existing.includes(path)),
    confirmReplace: vi.fn<SaveTargetDeps['confirmReplace']>(async () => replace),
  };
}

describe('asking for a save target', () => {
  it('passes the proposal to the filter’s dialog and answers a complete name as chosen', async () => {
    const d = deps('/d/a.html', ['/d/a.html']);
    expect(await askSaveTarget('HTML', { defaultPath: '/d/a.html' }, d)).toBe('/d/a.html');
    expect(d.choose).toHaveBeenCalledWith('HTML', { defaultPath: '/d/a.html' });
    // The dialog itself asked about replacing the name as typed.
    expect(d.exists).not.toHaveBeenCalled();
  });

  it('adds the extension to a name typed without one', async () => {
    const d = deps('/d/report');
    expect(await askSaveTarget('HTML', {}, d)).toBe('/d/report.html');
    expect(d.exists).toHaveBeenCalledWith('/d/report.html');
    expect(d.confirmReplace).not.toHaveBeenCalled();
  });

  it.each([
    [true, '/d/report.md'],
    [false, null],
  ])('asks before replacing a file under the completed name (replace %s)', async (replace, answer) => {
    const d = deps('/d/report', ['/d/report.md'], replace);
    expect(await askSaveTarget('Markdown', { fileName: 'Untitled.md' }, d)).toBe(answer);
    expect(d.confirmReplace).toHaveBeenCalledWith('report.md');
  });

  it('answers null when the dialog is cancelled', async () => {
    const d = deps(null);
    expect(await askSaveTarget('PDF', { fileName: 'a.pdf' }, d)).toBeNull();
    expect(d.exists).not.toHaveBeenCalled();
  });
});
