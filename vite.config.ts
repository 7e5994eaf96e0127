import { resolve } from 'node:path';
import { defineConfig, type Plugin } from 'vite';

// Packages whose browser build needs the page's DOM; a worker has none, so it takes
// their plain build (the same output, computed without the DOM).
const DOM_FREE_ENTRIES: Readonly<Record<string, string>> = {
  'hast-util-from-html-isomorphic': 'index.js',
  'decode-named-character-reference': 'index.js',
};

function domFreeWorkerDependencies(): Plugin {
  return {
    name: 'marlune-dom-free-worker-dependencies',
    enforce: 'pre',
    resolveId(source) {
      const entry = DOM_FREE_ENTRIES[source];
      return entry ? resolve(__dirname, 'node_modules', source, entry) : null;
    },
  };
}

// The interface is served from the binary under its own origin; paths stay relative
// to the page so the same build also works when opened from disk in tests.
export default defineConfig({
  root: 'ui',
  publicDir: 'public',
  base: './',
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  // The Markdown worker is an ES module like the rest of the interface.
  worker: { format: 'es', plugins: () => [domFreeWorkerDependencies()] },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'safari16',
    // No inline module-preload polyfill: the page's script policy allows own-origin files only.
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 4096,
  },
});
