/**
 * Markdown to sanitised body HTML, with highlighted code, typeset math and
 * rendered diagrams. Used by the export, "Copy as HTML" and the editor's
 * re-render of raw `details` blocks; loaded on first use only.
 */
import { createBackgroundChain } from './backgroundChain';
import { createExportProcessor } from './exportProcessor';
import { renderMermaidBlocks } from './mermaidBlocks';
import { createPiecewiseConverter, type PieceProgress } from './piecewiseConversion';

export { createExportProcessor };

const inPage = createPiecewiseConverter();
const chain = createBackgroundChain(inPage.convert);

/** Where the chain runs in this page: not yet started, in the background worker, or in the page. */
export const markdownChainState = () => chain.state();

/**
 * The body HTML (no document wrapper) of `markdown`. `theme` only chooses the
 * diagram theme: "dark" draws diagrams dark, anything else "neutral". The document is
 * converted in pieces; `onProgress` hears how many are done, of how many. Aborting
 * `signal` stops the conversion and rejects with the abort's reason.
 */
export async function markdownToBodyHtml(markdown: string, theme = 'light', onProgress?: PieceProgress, signal?: AbortSignal): Promise<string> {
  const body = await chain.convert(markdown, onProgress, signal);
  signal?.throwIfAborted();
  return renderMermaidBlocks(body, theme);
}
