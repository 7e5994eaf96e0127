/**
 * The export module: Markdown to body HTML and the stand-alone export
 * document. It pulls in the unified chain, KaTeX and highlight.js, so callers
 * load it on first use only:
 *
 *   const { markdownToBodyHtml } = await import('../render/export');
 *
 * Mermaid is loaded later still, by the first document that has a diagram.
 */
export { createExportProcessor, markdownChainState, markdownToBodyHtml } from './markdownPipeline';
export {
  effectiveExportMode,
  exportTitle,
  markdownToHtml,
  type ExportDocumentOptions,
} from './exportDocument';
export {
  createLocalImageReader,
  embedImagesInHtml,
  type ImageDataUrls,
  type LocalImageReader,
} from './embedImages';
export { loadMermaid } from './mermaidLoader';
