/**
 * Rich text from the clipboard as Markdown: the body of the parsed HTML converted node by
 * node. Text is taken as it stands (no escaping; no-break spaces as spaces); unknown elements
 * give their content. The conversion reads the tree through `HtmlTree`, so the page's own
 * parser and a parser that runs in a worker give the same Markdown.
 */

/** What the conversion reads of a parsed HTML tree, whichever parser built it. */
export interface HtmlTree<N> {
  /** The text of a text node; null for any other node. */
  text(node: N): string | null;
  /** The lower-case tag name of an element; null for any other node. */
  tag(node: N): string | null;
  /** The value of the attribute with this qualified name, or null. */
  attribute(element: N, name: string): string | null;
  /** The child nodes, in order. */
  childNodes(node: N): readonly N[];
  /** The parent node, or null. */
  parent(node: N): N | null;
}

/** The longest run of backticks in `text`. */
function longestBacktickRun(text: string): number {
  let longest = 0;
  for (const run of text.match(/`+/g) ?? []) longest = Math.max(longest, run.length);
  return longest;
}

function inlineCode(text: string): string {
  const fence = '`'.repeat(longestBacktickRun(text) + 1);
  const pad = /^[`\s]|[`\s]$/.test(text) ? ' ' : '';
  return `${fence}${pad}${text}${pad}${fence}`;
}

/** Every run of ASCII white space separates two class names. */
const CLASS_SEPARATOR = /[\t\n\f\r ]+/;

/** The Markdown of `body`'s content, trimmed. */
export function bodyToMarkdown<N>(tree: HtmlTree<N>, body: N): string {
  const children = (node: N) => tree.childNodes(node).filter((child) => tree.tag(child) !== null);

  function textContent(node: N): string {
    const text = tree.text(node);
    if (text !== null) return text;
    let out = '';
    for (const child of tree.childNodes(node)) out += tree.tag(child) !== null || tree.text(child) !== null ? textContent(child) : '';
    return out;
  }

  /** The elements below `node` in document order that `match` accepts. */
  function descendants(node: N, match: (element: N) => boolean, found: N[] = []): N[] {
    for (const child of children(node)) {
      if (match(child)) found.push(child);
      descendants(child, match, found);
    }
    return found;
  }

  function codeBlock(pre: N): string {
    const text = textContent(pre);
    const fence = '`'.repeat(Math.max(3, longestBacktickRun(text) + 1));
    const code = children(pre).find((child) => tree.tag(child) === 'code');
    const classes = code ? (tree.attribute(code, 'class') ?? '').split(CLASS_SEPARATOR) : [];
    const languageClass = classes.find((name) => name.startsWith('language-'));
    const language = languageClass ? languageClass.slice('language-'.length) : '';
    return `${fence}${language}\n${text.replace(/\n+$/, '')}\n${fence}\n\n`;
  }

  const isList = (node: N) => tree.tag(node) === 'ul' || tree.tag(node) === 'ol';

  /** The check box of an item that is not inside one of its nested lists, if any. */
  function taskBox(item: N): N | undefined {
    const boxes = descendants(item, (element) => tree.tag(element) === 'input' && /^checkbox$/i.test(tree.attribute(element, 'type') ?? ''));
    return boxes.find((box) => {
      for (let parent = tree.parent(box); parent !== null && parent !== item; parent = tree.parent(parent)) {
        if (isList(parent)) return false;
      }
      return true;
    });
  }

  function list(element: N, depth: number): string {
    const ordered = tree.tag(element) === 'ol';
    const start = Number(tree.attribute(element, 'start'));
    let number = ordered && Number.isFinite(start) && start !== 0 ? start : 1;
    const indent = '  '.repeat(depth);
    let out = '';
    for (const item of children(element)) {
      if (tree.tag(item) !== 'li') continue;
      const marker = ordered ? `${number++}. ` : '- ';
      const box = taskBox(item);
      // A parsed check box is checked exactly when it carries the attribute.
      const task = box ? (tree.attribute(box, 'checked') !== null ? '[x] ' : '[ ] ') : '';
      const items = tree.childNodes(item);
      const content = items
        .filter((child) => !isList(child))
        .map((child) => convert(child, depth))
        .join('')
        .trim();
      const continuation = `\n${indent}${' '.repeat(marker.length)}`;
      out += `${indent}${marker}${task}${content.split('\n').join(continuation)}\n`;
      for (const nested of items.filter(isList)) out += list(nested, depth + 1);
    }
    return out;
  }

  function table(element: N, depth: number): string {
    const rows = descendants(element, (row) => tree.tag(row) === 'tr')
      .map((row) =>
        children(row)
          .filter((cell) => tree.tag(cell) === 'th' || tree.tag(cell) === 'td')
          .map((cell) => inner(cell, depth).trim().replace(/\n+/g, '<br>').replace(/\|/g, '\\|')),
      )
      .filter((cells) => cells.length > 0);
    if (rows.length === 0) return '';
    const width = Math.max(...rows.map((cells) => cells.length));
    const line = (cells: string[]) => `| ${[...cells, ...Array(width - cells.length).fill('')].join(' | ')} |`;
    const [header, ...body] = rows;
    return [line(header), line(Array(width).fill('---')), ...body.map(line)].join('\n') + '\n\n';
  }

  function blockquote(element: N, depth: number): string {
    const lines = inner(element, depth)
      .split('\n')
      .filter((line) => line.trim() !== '');
    return `${lines.map((line) => `> ${line}`).join('\n')}\n\n`;
  }

  function inner(element: N, depth: number): string {
    let out = '';
    for (const child of tree.childNodes(element)) out += convert(child, depth);
    return out;
  }

  function element(node: N, tag: string, depth: number): string {
    const content = () => inner(node, depth);
    switch (tag) {
      case 'br':
        return '\n';
      case 'p':
      case 'div':
        return `${content()}\n\n`;
      case 'h1':
      case 'h2':
      case 'h3':
      case 'h4':
      case 'h5':
      case 'h6':
        return `${'#'.repeat(Number(tag[1]))} ${content().trim()}\n\n`;
      case 'strong':
      case 'b':
        return `**${content()}**`;
      case 'em':
      case 'i':
        return `*${content()}*`;
      case 'del':
      case 's':
        return `~~${content()}~~`;
      case 'mark':
        return `==${content()}==`;
      case 'u':
      case 'sup':
      case 'sub':
      case 'kbd':
        return `<${tag}>${content()}</${tag}>`;
      case 'code': {
        const parent = tree.parent(node);
        return parent !== null && tree.tag(parent) === 'pre' ? textContent(node) : inlineCode(textContent(node));
      }
      case 'pre':
        return codeBlock(node);
      case 'a': {
        const href = tree.attribute(node, 'href') ?? '';
        return href !== '' ? `[${content()}](${href})` : content();
      }
      case 'img': {
        const src = tree.attribute(node, 'src') ?? '';
        return src !== '' ? `![${tree.attribute(node, 'alt') ?? ''}](${src})` : '';
      }
      case 'ul':
      case 'ol':
        return list(node, depth);
      case 'table':
        return table(node, depth);
      case 'blockquote':
        return blockquote(node, depth);
      case 'hr':
        return '---\n\n';
      case 'input':
      case 'script':
      case 'style':
        return '';
      default:
        return content();
    }
  }

  function convert(node: N, depth: number): string {
    // The web view serialises copied markup with no-break spaces beside inline elements;
    // in Markdown they would be invisible characters the user never typed.
    const text = tree.text(node);
    if (text !== null) return text.replace(/\u00a0/g, ' ');
    const tag = tree.tag(node);
    return tag !== null ? element(node, tag, depth) : '';
  }

  return inner(body, 0).trim();
}

const ELEMENT_NODE = 1;
const TEXT_NODE = 3;

/** The page's DOM as an `HtmlTree`. */
export const domTree: HtmlTree<Node> = {
  text: (node) => (node.nodeType === TEXT_NODE ? (node.textContent ?? '') : null),
  tag: (node) => (node.nodeType === ELEMENT_NODE ? (node as Element).tagName.toLowerCase() : null),
  attribute: (element, name) => (element as Element).getAttribute(name),
  childNodes: (node) => Array.from(node.childNodes),
  parent: (node) => node.parentNode,
};

/** The Markdown of an HTML text, trimmed, parsed by the page's own parser. */
export function htmlToMarkdown(html: string, parser: DOMParser = new DOMParser()): string {
  const body = parser.parseFromString(html, 'text/html').body;
  return body ? bodyToMarkdown(domTree, body) : '';
}

/** Every run of white space as one space, trimmed. */
export function collapseSpace(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}
