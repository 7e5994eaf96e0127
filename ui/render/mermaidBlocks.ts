/**
 * Replaces the highlighted `mermaid` code blocks of serialised body HTML by
 * the diagrams Mermaid draws for them. Works on the HTML text because it runs
 * after the processor chain; Mermaid is loaded only when a block exists.
 */
import { loadMermaid, type MermaidLoader } from './mermaidLoader';

const MERMAID_BLOCK = /<pre><code class="[^"]*language-mermaid[^"]*">([\s\S]*?)<\/code><\/pre>/gi;

// The references the serialiser writes into text (it escapes only `<` and `&`,
// as upper-case hexadecimal references) and the common named and decimal forms.
const BASIC_ENTITIES: Readonly<Record<string, string>> = {
  '&#x3C;': '<',
  '&#x26;': '&',
  '&amp;': '&',
  '&lt;': '<',
  '&gt;': '>',
  '&quot;': '"',
  '&#x27;': "'",
  '&#39;': "'",
};
const BASIC_ENTITY_PATTERN = /&#x3C;|&#x26;|&amp;|&lt;|&gt;|&quot;|&#x27;|&#39;/g;

/**
 * Turns the character references of serialised code text back into the
 * characters Mermaid must see (`A & B`, `<<interface>>`). Every other
 * reference stays as written.
 */
export function decodeBasicEntities(text: string): string {
  // One pass, so a decoded "&" never forms a new reference with what follows.
  return text.replace(BASIC_ENTITY_PATTERN, (entity) => BASIC_ENTITIES[entity]);
}

// Diagram ids must stay unique for the whole life of the interface: renders
// of interleaved exports share the page, so the counter is never reset.
let diagramCounter = 0;

function nextDiagramId(): string {
  diagramCounter += 1;
  return `export-mmd-${diagramCounter}`;
}

// Mermaid draws an error picture into a temporary element of the page and
// leaves it there when the text does not parse; the export never shows it.
function removeRenderLeftovers(id: string): void {
  if (typeof document === 'undefined') return;
  for (const leftover of [`d${id}`, `i${id}`, id]) {
    document.getElementById(leftover)?.remove();
  }
}

/**
 * Renders every `mermaid` block of `html` with Mermaid's "dark" theme when
 * `theme` is "dark", else "neutral". A block Mermaid cannot render stays the
 * highlighted code block; the others still render.
 */
export async function renderMermaidBlocks(
  html: string,
  theme: string,
  load: MermaidLoader = loadMermaid,
): Promise<string> {
  const blocks = [...html.matchAll(MERMAID_BLOCK)];
  if (blocks.length === 0) return html;

  const mermaid = await load(theme === 'dark' ? 'dark' : 'neutral');
  let result = html;
  for (const [block, code] of blocks) {
    const id = nextDiagramId();
    let svg: string;
    try {
      ({ svg } = await mermaid.render(id, decodeBasicEntities(code)));
    } catch {
      removeRenderLeftovers(id);
      continue;
    }
    const at = result.indexOf(block);
    if (at < 0) continue;
    // Spliced, not String.replace: an SVG may hold "$&" and similar patterns.
    result = `${result.slice(0, at)}<div class="mermaid">${svg}</div>${result.slice(at + block.length)}`;
  }
  return result;
}
