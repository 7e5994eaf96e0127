/**
 * Markdown to sanitised body HTML, with highlighted code, typeset math and
 * rendered diagrams. Used by the export, "Copy as HTML" and the editor's
 * re-render of raw `details` blocks; loaded on first use only.
 */
import { createBackgroundChain } from './backgroundChain';
import { convertToBodyHtml, createExportProcessor } from './exportProcessor';
import { renderMermaidBlocks } from './mermaidBlocks';

export { createExportProcessor };

const chain = createBackgroundChain(convertToBodyHtml);

/** Where the chain runs in this page: not yet started, in the background worker, or in the page. */
export const markdownChainState = () => chain.state();

/**
 * The body HTML (no document wrapper) of `markdown`. `theme` only chooses the
 * diagram theme: "dark" draws diagrams dark, anything else "neutral".
 */
export async function markdownToBodyHtml(markdown: string, theme = 'light'): Promise<string> {
  return renderMermaidBlocks(await chain.convert(markdown), theme);
}
