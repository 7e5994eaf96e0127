/**
 * The stand-alone export document: the body from the Markdown pipeline,
 * wrapped with the math style sheet and the document's theme so it opens
 * anywhere without network access.
 */
import { embedImagesInHtml, type ImageDataUrls, type LocalImageReader } from './embedImages';
import { BASE_EXPORT_CSS, DARK_EXPORT_CSS } from './exportStyles';
import { exportThemeCss, isAlwaysDarkTheme, type ExportMode } from './exportThemes';
import { frontMatterValue } from './frontMatter';
import { markdownToBodyHtml } from './markdownPipeline';
import { mathStylesheets as defaultMathStylesheets, type MathStylesheets } from './mathStylesheet';
import type { PieceProgress } from './piecewiseConversion';

const CONTENT_SECURITY_POLICY =
  "default-src 'none'; img-src 'self' data: https: http:; style-src 'unsafe-inline'; font-src data:;";

/** What `markdownToHtml` needs besides the Markdown text. */
export interface ExportDocumentOptions {
  /** The interface's resolved colour theme ("system" already resolved). */
  colorTheme: ExportMode;
  /**
   * The interface language, used when the front matter names no language: "zh" (the
   * default) exports `lang="zh-CN"`, anything else "en".
   */
  language?: string;
  /** The document's file path; absent for an unsaved document. */
  documentPath?: string | null;
  /** Embed images and math fonts as data URLs (both export commands set it). */
  embed?: boolean;
  /** The Markdown theme id (default `github`). */
  markdownTheme?: string;
  /** Data URLs of pasted images not saved yet, keyed by their relative paths. */
  images?: ImageDataUrls;
  /** Reads local image files when embedding; without it only `images` are embedded. */
  readLocalImage?: LocalImageReader;
  /** Source of the math style sheet (default: the bundled KaTeX sheet). */
  mathStylesheets?: MathStylesheets;
  /** Hears how far the conversion is: steps done, of how many. */
  onProgress?: PieceProgress;
  /** Stops the export: the conversion ends and `markdownToHtml` rejects with the abort's reason. */
  signal?: AbortSignal;
}

/** "dark" for the `night` theme, else the interface's colour theme. */
export function effectiveExportMode(markdownTheme: string, colorTheme: ExportMode): ExportMode {
  return isAlwaysDarkTheme(markdownTheme) || colorTheme === 'dark' ? 'dark' : 'light';
}

/** Escapes text for an element's content or a double-quoted attribute. */
function escapeHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

/** The document's file name (after the last "/" or "\"), or "Marlune" without a path. */
export function exportTitle(documentPath: string | null | undefined): string {
  if (!documentPath) return 'Marlune';
  const cut = Math.max(documentPath.lastIndexOf('/'), documentPath.lastIndexOf('\\'));
  return documentPath.slice(cut + 1);
}

/**
 * A language tag as BCP 47 writes them: a primary subtag of 2 to 8 letters (or the
 * private-use "x") and further hyphen-separated subtags of 1 to 8 letters or digits.
 */
const LANGUAGE_TAG = /^(?:[A-Za-z]{2,8}(?:-[A-Za-z0-9]{1,8})*|[xX](?:-[A-Za-z0-9]{1,8})+)$/;

/**
 * The language of the exported page: the front matter's `lang` when it is a well-formed
 * language tag (the document knows its own language), else that of the interface.
 */
export function exportLanguage(markdown: string, interfaceLanguage = 'zh'): string {
  const declared = frontMatterValue(markdown, 'lang');
  if (declared !== null && LANGUAGE_TAG.test(declared)) return declared;
  return interfaceLanguage === 'zh' ? 'zh-CN' : 'en';
}

/** The complete export document of `markdown` as UTF-8 text. */
export async function markdownToHtml(markdown: string, options: ExportDocumentOptions): Promise<string> {
  const markdownTheme = options.markdownTheme ?? 'github';
  const mode = effectiveExportMode(markdownTheme, options.colorTheme);
  const stylesheets = options.mathStylesheets ?? defaultMathStylesheets;
  const images = options.images ?? new Map<string, string>();

  let body = await markdownToBodyHtml(markdown, mode, options.onProgress, options.signal);
  let mathCss: string;
  if (options.embed) {
    body = await embedImagesInHtml(body, options.documentPath, images, options.readLocalImage);
    mathCss = await stylesheets.embedded();
  } else {
    mathCss = await stylesheets.shipped();
  }
  options.signal?.throwIfAborted();

  const lang = exportLanguage(markdown, options.language);
  const documentCss =
    BASE_EXPORT_CSS + (mode === 'dark' ? DARK_EXPORT_CSS : '') + exportThemeCss(markdownTheme, mode);
  return [
    '<!DOCTYPE html>',
    `<html lang="${escapeHtml(lang)}">`,
    '<head>',
    '  <meta charset="UTF-8" />',
    '  <meta name="viewport" content="width=device-width, initial-scale=1.0" />',
    `  <meta http-equiv="Content-Security-Policy" content="${CONTENT_SECURITY_POLICY}" />`,
    `  <title>${escapeHtml(exportTitle(options.documentPath))}</title>`,
    `  <style>${mathCss}</style>`,
    `  <style>${documentCss}</style>`,
    '</head>',
    '<body>',
    body,
    '</body>',
    '</html>',
  ].join('\n');
}
