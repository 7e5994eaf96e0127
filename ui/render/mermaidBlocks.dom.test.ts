// @vitest-environment happy-dom
import { expect, it } from 'vitest';
import { renderMermaidBlocks } from './mermaidBlocks';

// The real library in a DOM: an unparsable diagram makes Mermaid draw an error
// picture into the page and throw; the block stays and the page keeps nothing.
it('leaves no error picture in the page after a failed diagram', async () => {
  const bad = '<pre><code class="hljs language-mermaid">this is no diagram (((\n</code></pre>';
  expect(await renderMermaidBlocks(bad, 'light')).toBe(bad);
  expect(document.body.querySelector('[id*="export-mmd-"]')).toBeNull();
  expect(document.body.innerHTML).toBe('');
});
