import { defineConfig } from 'vite';

// The interface is served from the binary under its own origin; paths stay relative
// to the page so the same build also works when opened from disk in tests.
export default defineConfig({
  root: 'ui',
  publicDir: 'public',
  base: './',
  esbuild: { jsx: 'automatic', jsxImportSource: 'preact' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'safari16',
    // No inline module-preload polyfill: the page's script policy allows own-origin files only.
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 4096,
  },
});
