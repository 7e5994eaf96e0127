/**
 * The File menu's export commands: the active document as one stand-alone HTML file, and
 * the PDF command, which hands the same document to the host (the Linux host refuses it
 * with a message that points to the HTML export).
 */
import { t } from '../../locales';
import type { ImageDataUrls, LocalImageReader, markdownToHtml } from '../../render/export';
import type { ExportMode } from '../../render/exportThemes';
import { fileFailureText } from '../host/errors';
import type { Notices } from './documentDeps';
import type { ExportProgress, ExportProgressRun } from './exportProgress';
import { exportProposal, type SaveProposal } from './savePaths';

/** The document being exported: its text and its file, if it has one. */
export interface ExportSource {
  content: string;
  path: string | null;
}

/** The part of the export module the commands use (loaded on first export). */
export interface ExportModule {
  markdownToHtml: typeof markdownToHtml;
}

export interface ExportDeps {
  /** The active document, or null when there is none to export (the welcome screen). */
  activeDocument(): ExportSource | null;
  /** The path to export to, asked with the proposal (null: cancelled). */
  saveHtmlDialog(proposal: SaveProposal): Promise<string | null>;
  savePdfDialog(proposal: SaveProposal): Promise<string | null>;
  loadExportModule(): Promise<ExportModule>;
  /** Data URLs of the document's pasted images that are not saved yet, by relative path. */
  pendingImages(source: ExportSource): ImageDataUrls;
  readLocalImage: LocalImageReader;
  colorTheme(): ExportMode;
  language(): string;
  markdownTheme(): string;
  /** Writes the HTML as the program's own write (the file watcher ignores it). */
  writeFile(path: string, content: string): Promise<void>;
  exportPdf(path: string, html: string): Promise<void>;
  notices: Notices;
  /** Shows how far a long export is, with its Cancel button. */
  progress: ExportProgress;
}

export type ExportActions = ReturnType<typeof createExportActions>;

export function createExportActions(deps: ExportDeps) {
  async function buildDocument(source: ExportSource, progress: ExportProgressRun, signal: AbortSignal): Promise<string> {
    const { markdownToHtml } = await deps.loadExportModule();
    return markdownToHtml(source.content, {
      onProgress: progress.update,
      signal,
      colorTheme: deps.colorTheme(),
      language: deps.language(),
      documentPath: source.path,
      embed: true,
      markdownTheme: deps.markdownTheme(),
      images: deps.pendingImages(source),
      readLocalImage: deps.readLocalImage,
    });
  }

  /**
   * One export of the active document: ask for a target, build the document, hand it on.
   * Answers the target, or null when there was nothing to export, the dialog was cancelled,
   * the export was cancelled from its progress row (nothing is written) or it failed
   * (shown as an error notice).
   */
  async function runExport(
    askTarget: (source: ExportSource) => Promise<string | null>,
    deliver: (target: string, html: string) => Promise<void>,
  ): Promise<string | null> {
    const source = deps.activeDocument();
    if (!source) return null;
    let target: string | null = null;
    const cancelled = new AbortController();
    let progress: ExportProgressRun | undefined;
    try {
      target = await askTarget(source);
      if (!target) return null;
      progress = deps.progress.start(() => cancelled.abort());
      const html = await buildDocument(source, progress, cancelled.signal);
      cancelled.signal.throwIfAborted();
      progress.finish();
      await deliver(target, html);
      deps.notices.success(t('toast.exported'));
      return target;
    } catch (failure) {
      if (cancelled.signal.aborted) deps.notices.info(t('export.cancelled'));
      else deps.notices.error(target ? fileFailureText('export', target, failure) : failure);
      return null;
    } finally {
      progress?.finish();
    }
  }

  const untitled = () => t('tree.untitledFile');

  /** Writes the export document to a file the user chooses (proposed: NAME.html beside the document). */
  const exportHtml = () =>
    runExport((source) => deps.saveHtmlDialog(exportProposal(source.path, 'html', untitled())), deps.writeFile);

  /** Hands the export document to the host to print as PDF (proposed: NAME.pdf beside the document). */
  const exportPdf = () =>
    runExport((source) => deps.savePdfDialog(exportProposal(source.path, 'pdf', untitled())), deps.exportPdf);

  return { exportHtml, exportPdf };
}
