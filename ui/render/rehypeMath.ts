/**
 * Typesets the math of the Markdown chain with the program's own KaTeX, the one whose
 * style sheet the export embeds: markup and style sheet must come from one KaTeX
 * version, or the class names differ (`.katex-base` against `.base`) and exported
 * formulas lose their layout. Behaves as rehype-katex does: `math-inline` and
 * `math-display` elements and fenced `math` code, errors reported on the file and
 * shown as KaTeX shows them.
 */
import type { Element, ElementContent, Parents, Root } from 'hast';
import { fromHtmlIsomorphic } from 'hast-util-from-html-isomorphic';
import { toText } from 'hast-util-to-text';
import katex from 'katex';
import { SKIP, visitParents } from 'unist-util-visit-parents';
import type { VFile } from 'vfile';

const ERROR_COLOUR = '#cc0000';

function classesOf(element: Element): readonly unknown[] {
  const { className } = element.properties;
  return Array.isArray(className) ? className : [];
}

// Formulas recur (a document repeats its symbols), and typesetting is a large part of a
// conversion: the markup of formulas KaTeX accepted is kept, by mode and source, for the
// life of the page or worker. Each use gets its own copy of the nodes.
const typesetFormulas = new Map<string, ElementContent[]>();
const TYPESET_FORMULAS_KEPT = 5000;

/** KaTeX's markup for `tex`; with an error, KaTeX's lenient rendering or an error span. */
function typeset(tex: string, displayMode: boolean, report: (cause: Error) => void): ElementContent[] {
  const key = `${displayMode ? 'display' : 'inline'}:${tex}`;
  const known = typesetFormulas.get(key);
  if (known) return structuredClone(known);
  try {
    const markup = fragment(katex.renderToString(tex, { displayMode, throwOnError: true }));
    if (typesetFormulas.size >= TYPESET_FORMULAS_KEPT) typesetFormulas.clear();
    typesetFormulas.set(key, structuredClone(markup));
    return markup;
  } catch (error) {
    const cause = error as Error;
    report(cause);
    try {
      return fragment(katex.renderToString(tex, { displayMode, strict: 'ignore', throwOnError: false }));
    } catch {
      return [
        {
          type: 'element',
          tagName: 'span',
          properties: { className: ['katex-error'], style: `color:${ERROR_COLOUR}`, title: String(error) },
          children: [{ type: 'text', value: tex }],
        },
      ];
    }
  }
}

function fragment(html: string): ElementContent[] {
  return fromHtmlIsomorphic(html, { fragment: true }).children as ElementContent[];
}

/** The rehype step that replaces every math element of the tree by its typeset form. */
export function rehypeMath() {
  return (tree: Root, file: VFile): undefined => {
    visitParents(tree, 'element', (element, ancestors) => {
      const classes = classesOf(element);
      const fencedMath = classes.includes('language-math');
      const display = classes.includes('math-display');
      if (!fencedMath && !display && !classes.includes('math-inline')) return;

      let parent: Parents | undefined = ancestors[ancestors.length - 1];
      let scope: Element = element;
      let displayMode = display;
      // ```math fences arrive as <pre><code class="language-math">: the whole <pre> goes.
      if (element.tagName === 'code' && fencedMath && parent?.type === 'element' && parent.tagName === 'pre') {
        scope = parent;
        parent = ancestors[ancestors.length - 2];
        displayMode = true;
      }
      if (!parent) return;

      const result = typeset(toText(scope, { whitespace: 'pre' }), displayMode, (cause) => {
        file.message('Could not render math with KaTeX', {
          ancestors: [...ancestors, element],
          cause,
          place: element.position,
          ruleId: cause.name.toLowerCase(),
          source: 'rehype-katex',
        });
      });
      parent.children.splice(parent.children.indexOf(scope), 1, ...result);
      return SKIP;
    });
  };
}
