/**
 * Finds what must never reach a rendered or exported document: script-capable
 * elements, event-handler attributes and URLs with a refused scheme, judged
 * on the tree an HTML parser builds from the output (as a browser would).
 */
import type { Element, Nodes, Root } from 'hast';

const FORBIDDEN_ELEMENTS = new Set([
  'script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'base', 'link', 'meta',
  'style', 'template', 'noscript', 'form', 'button', 'textarea', 'select', 'isindex', 'portal',
]);

const LINK_SCHEMES = new Set(['http', 'https', 'mailto']);
const IMAGE_SCHEMES = new Set(['http', 'https']);

// URL-valued properties (hast names) and the schemes they may use.
const URL_PROPERTIES: Readonly<Record<string, ReadonlySet<string>>> = {
  href: LINK_SCHEMES,
  xLinkHref: LINK_SCHEMES,
  src: IMAGE_SCHEMES,
  srcSet: IMAGE_SCHEMES,
  poster: IMAGE_SCHEMES,
  data: IMAGE_SCHEMES,
  background: IMAGE_SCHEMES,
  longDesc: IMAGE_SCHEMES,
  cite: IMAGE_SCHEMES,
  ping: IMAGE_SCHEMES,
  formAction: IMAGE_SCHEMES,
};

/** The scheme a browser would read from `value`, lower-cased, if any. */
export function effectiveScheme(value: string): string | undefined {
  const cleaned = value.replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
  return /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(cleaned)?.[1].toLowerCase();
}

function urlValues(name: string, value: unknown): string[] {
  const values = Array.isArray(value) ? value.map(String) : [String(value)];
  // A srcset candidate is a URL followed by a descriptor.
  return name === 'srcSet' ? values.map((candidate) => candidate.trim().split(/\s+/)[0]) : values;
}

function classesOf(element: Element): string[] {
  const value = element.properties.className;
  return Array.isArray(value) ? value.map(String) : [];
}

export interface HazardOptions {
  /** Accept `data:image/png;base64,` image sources (embedded images of an export). */
  allowEmbeddedImages?: boolean;
}

/** Descriptions of every hazard in `tree`; empty when the output is safe. */
export function findHazards(tree: Root, options: HazardOptions = {}): string[] {
  const hazards: string[] = [];

  const check = (element: Element, inKatex: boolean, inMathMl: boolean): void => {
    const name = element.tagName.toLowerCase();
    if (FORBIDDEN_ELEMENTS.has(name)) hazards.push(`<${name}> element`);
    if (name === 'input' && element.properties.type !== 'checkbox') hazards.push('non-checkbox input');
    if (name === 'svg' && !inKatex) hazards.push('<svg> outside math');
    if (name === 'math' && !inMathMl) hazards.push('<math> outside KaTeX output');

    for (const [property, value] of Object.entries(element.properties)) {
      if (value === undefined || value === null || value === false) continue;
      if (/^on/i.test(property)) hazards.push(`${property} handler on <${name}>`);
      if (property === 'style' && (!inKatex || /url\s*\(|expression|behavior/i.test(String(value)))) {
        hazards.push(`style attribute on <${name}>: ${String(value)}`);
      }
      if (/^(?:srcDoc|action)$/.test(property)) hazards.push(`${property} on <${name}>`);
      const allowed = URL_PROPERTIES[property];
      if (!allowed) continue;
      for (const url of urlValues(property, value)) {
        const scheme = effectiveScheme(url);
        if (scheme === undefined || allowed.has(scheme)) continue;
        const embedded = options.allowEmbeddedImages && name === 'img' && property === 'src' && url.startsWith('data:image/png;base64,');
        if (!embedded) hazards.push(`${scheme}: URL in ${property} of <${name}>`);
      }
    }
  };

  const walk = (node: Nodes, inKatex: boolean, inMathMl: boolean): void => {
    if (node.type === 'element') {
      const classes = classesOf(node);
      const katex = inKatex || classes.some((name) => name === 'katex' || name === 'katex-display' || name === 'katex-error');
      const mathMl = inMathMl || (inKatex && classes.includes('katex-mathml'));
      check(node, inKatex, mathMl);
      if (node.content) walk(node.content, katex, mathMl);
      node.children.forEach((child) => walk(child, katex, mathMl));
      return;
    }
    if ('children' in node) node.children.forEach((child) => walk(child as Nodes, inKatex, inMathMl));
  };

  walk(tree, false, false);
  return hazards;
}
