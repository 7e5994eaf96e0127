import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => ({
  invoke: vi.fn<(command: string, args?: Record<string, unknown>) => Promise<unknown>>(),
  shell: vi.fn(),
  listen: vi.fn(),
  hasHost: vi.fn(() => false),
}));
vi.mock('../bridge', async (importOriginal) => ({ ...(await importOriginal<object>()), ...bridge }));

const { exportPdf, writeFile } = await import('../host/commands');
const { errorText } = await import('../host/errors');
const { isWritePending } = await import('../host/pendingWrites');
const { t } = await import('../../locales');
const { createExportActions } = await import('./exportActions');
const { createExportProgress } = await import('./exportProgress');
const { settingsStore } = await import('../settings/store');
type ExportDeps = import('./exportActions').ExportDeps;
type ExportSource = import('./exportActions').ExportSource;
type ExportModule = import('./exportActions').ExportModule;

const PENDING = new Map([['.marlune-assets/image-1.png', 'data:image/png;base64,AA==']]);

function setUp(source: ExportSource | null, answers: { html?: string | null; pdf?: string | null } = {}) {
  const notices = { info: vi.fn(), success: vi.fn(), error: vi.fn() };
  const markdownToHtml = vi.fn<ExportModule['markdownToHtml']>(async (text: string) => `<html>${text}</html>`);
  // Shown at once, so a test can press its Cancel.
  const progress = createExportProgress(0);
  const deps: ExportDeps = {
    activeDocument: () => source,
    saveHtmlDialog: vi.fn(async () => answers.html ?? null),
    savePdfDialog: vi.fn(async () => answers.pdf ?? null),
    loadExportModule: vi.fn(async () => ({ markdownToHtml })),
    pendingImages: () => PENDING,
    readLocalImage: async () => undefined,
    colorTheme: () => 'light',
    language: () => 'en',
    markdownTheme: () => 'night',
    writeFile,
    exportPdf,
    notices,
    progress,
  };
  return { actions: createExportActions(deps), deps, notices, markdownToHtml, progress };
}

beforeEach(() => {
  bridge.invoke.mockReset();
  settingsStore.write('marlune.locale', 'en');
});

describe('Export HTML', () => {
  it('writes the export document of the active text to the chosen file as an own write', async () => {
    let sawOwnWrite = false;
    bridge.invoke.mockImplementation(async (command, args) => {
      sawOwnWrite = isWritePending(String(args?.path), String(args?.content));
      return null;
    });
    const { actions, notices, markdownToHtml } = setUp({ content: '# Hi', path: '/d/Notes.md' }, { html: '/out/Notes.html' });

    expect(await actions.exportHtml()).toBe('/out/Notes.html');
    expect(markdownToHtml).toHaveBeenCalledWith('# Hi', expect.objectContaining({
      colorTheme: 'light', language: 'en', documentPath: '/d/Notes.md', embed: true, markdownTheme: 'night', images: PENDING,
    }));
    expect(bridge.invoke).toHaveBeenCalledWith('write_file', { path: '/out/Notes.html', content: '<html># Hi</html>' });
    expect(sawOwnWrite).toBe(true);
    expect(notices.success).toHaveBeenCalledWith(t('toast.exported'));
    expect(notices.error).not.toHaveBeenCalled();
  });

  it.each([
    ['there is no document', null, '/out/x.html'],
    ['the dialog is cancelled', { content: 'x', path: null }, null],
  ])('does nothing when %s', async (_case, source, chosen) => {
    const { actions, deps, notices } = setUp(source, { html: chosen });
    expect(await actions.exportHtml()).toBeNull();
    expect(deps.loadExportModule).not.toHaveBeenCalled();
    expect(bridge.invoke).not.toHaveBeenCalled();
    expect(notices.success).not.toHaveBeenCalled();
    expect(notices.error).not.toHaveBeenCalled();
  });

  it('shows the progress of the conversion and, when cancelled, stops it and writes nothing', async () => {
    const { actions, notices, markdownToHtml, progress } = setUp({ content: 'long', path: null }, { html: '/out/x.html' });
    let stoppedWith: unknown;
    markdownToHtml.mockImplementation((_text, options) => {
      options.onProgress?.(2, 10);
      return new Promise((_resolve, reject) =>
        options.signal?.addEventListener('abort', () => reject((stoppedWith = options.signal!.reason))),
      );
    });
    const running = actions.exportHtml();
    await vi.waitUntil(() => progress.current());
    expect(progress.current()).toMatchObject({ done: 2, total: 10 });

    progress.current()!.cancel();
    expect(await running).toBeNull();
    expect(stoppedWith).toBeDefined();
    expect(bridge.invoke).not.toHaveBeenCalled();
    expect(progress.current()).toBeNull();
    expect(notices.info).toHaveBeenCalledWith(t('export.cancelled'));
    expect(notices.error).not.toHaveBeenCalled();
    expect(notices.success).not.toHaveBeenCalled();
  });

  it('takes the progress away when the export is written', async () => {
    bridge.invoke.mockResolvedValue(null);
    const { actions, markdownToHtml, progress } = setUp({ content: 'x', path: null }, { html: '/out/x.html' });
    const shown: boolean[] = [];
    progress.subscribe((state) => shown.push(state !== null));
    markdownToHtml.mockImplementation(async (text, options) => {
      await vi.waitUntil(() => progress.current());
      options.onProgress?.(1, 1);
      return `<html>${text}</html>`;
    });
    expect(await actions.exportHtml()).toBe('/out/x.html');
    expect(shown).toEqual([true, true, false]);
  });

  it('shows a failed write as an error naming the file, and no success', async () => {
    bridge.invoke.mockRejectedValue('Permission denied (os error 13)');
    const { actions, notices } = setUp({ content: 'x', path: null }, { html: '/ro/x.html' });
    expect(await actions.exportHtml()).toBeNull();
    expect(notices.error).toHaveBeenCalledWith('Could not export “x.html”: Permission denied.');
    expect(notices.success).not.toHaveBeenCalled();
  });

  it.each([
    ['/d/Notes.md', { defaultPath: '/d/Notes.html' }],
    [null, { fileName: 'Untitled.html' }],
  ])('proposes the name and folder for %s', async (path, proposal) => {
    const { actions, deps } = setUp({ content: 'x', path });
    await actions.exportHtml();
    expect(deps.saveHtmlDialog).toHaveBeenCalledWith(proposal);
  });
});

describe('Export PDF', () => {
  it('hands the export document to the host and shows its refusal in words', async () => {
    bridge.invoke.mockRejectedValue('pdf_export_unsupported');
    const { actions, deps, notices } = setUp({ content: '# Hi', path: '/d/Report.markdown' }, { pdf: '/out/Report.pdf' });
    expect(await actions.exportPdf()).toBeNull();
    expect(deps.savePdfDialog).toHaveBeenCalledWith({ defaultPath: '/d/Report.pdf' });
    expect(bridge.invoke).toHaveBeenCalledWith('export_pdf', { path: '/out/Report.pdf', html: '<html># Hi</html>' });
    expect(errorText(notices.error.mock.calls[0][0])).toBe(`Could not export “Report.pdf”: ${t('error.pdfExportUnsupported')}`);
    expect(notices.success).not.toHaveBeenCalled();
  });

  it('reports success when a host prints the file', async () => {
    bridge.invoke.mockResolvedValue(null);
    const { actions, notices } = setUp({ content: 'x', path: '/d/a.md' }, { pdf: '/out/a.pdf' });
    expect(await actions.exportPdf()).toBe('/out/a.pdf');
    expect(notices.success).toHaveBeenCalledWith(t('toast.exported'));
  });

  it('asks nothing without a document', async () => {
    const { actions, deps } = setUp(null, { pdf: '/out/a.pdf' });
    expect(await actions.exportPdf()).toBeNull();
    expect(deps.savePdfDialog).not.toHaveBeenCalled();
  });
});
