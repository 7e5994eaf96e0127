/**
 * The one loader of the diagram library, shared by the export, the preview
 * windows and the editor's diagram blocks. Mermaid is large, so it is
 * fetched on the first call only; importing this module costs nothing.
 */

/** The part of Mermaid's API the interface uses. */
export interface MermaidLibrary {
  initialize(config: { startOnLoad: boolean; theme: string; securityLevel: string }): void;
  render(id: string, text: string): Promise<{ svg: string }>;
}

/** Loads a diagram library already configured for a Mermaid theme name. */
export type MermaidLoader = (theme: string) => Promise<MermaidLibrary>;

/**
 * Builds a loader around `importLibrary`: one pending load shared by every
 * call, and a re-initialisation whenever a call asks for another theme than
 * the last one initialised.
 */
export function createMermaidLoader(importLibrary: () => Promise<MermaidLibrary>): MermaidLoader {
  let pending: Promise<MermaidLibrary> | undefined;
  let initialisedTheme: string | undefined;

  return async (theme: string) => {
    if (!pending) {
      pending = importLibrary();
      // A failed load is not kept: the next call tries again.
      pending.catch(() => {
        pending = undefined;
      });
    }
    const library = await pending;
    if (theme !== initialisedTheme) {
      library.initialize({ startOnLoad: false, theme, securityLevel: 'strict' });
      initialisedTheme = theme;
    }
    return library;
  };
}

/**
 * The initialised Mermaid library for `theme` ("dark", "neutral", "default",
 * ...), loaded on first use.
 */
export const loadMermaid: MermaidLoader = createMermaidLoader(async () => {
  const module = await import('mermaid');
  return module.default as unknown as MermaidLibrary;
});
