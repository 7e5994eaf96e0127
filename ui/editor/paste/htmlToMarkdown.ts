/**
 * Rich text from the clipboard as Markdown: the body of the parsed HTML converted node by
 * node. Text is taken as it stands (no escaping; no-break spaces as spaces); unknown elements
 * give their content.
 */

const ELEMENT_NODE = 1;
const TEXT_NODE = 3;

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

function codeBlock(pre: Element): string {
  const text = pre.textContent ?? '';
  const fence = '`'.repeat(Math.max(3, longestBacktickRun(text) + 1));
  const code = Array.from(pre.children).find((child) => child.tagName.toLowerCase() === 'code');
  const languageClass = code ? Array.from(code.classList).find((name) => name.startsWith('language-')) : undefined;
  const language = languageClass ? languageClass.slice('language-'.length) : '';
  return `${fence}${language}\n${text.replace(/\n+$/, '')}\n${fence}\n\n`;
}

function isList(node: Node): node is Element {
  if (node.nodeType !== ELEMENT_NODE) return false;
  const tag = (node as Element).tagName.toLowerCase();
  return tag === 'ul' || tag === 'ol';
}

/** The check box of an item that is not inside one of its nested lists, if any. */
function taskBox(item: Element): Element | undefined {
  return Array.from(item.querySelectorAll('input[type="checkbox" i]')).find((box) => {
    for (let parent: Element | null = box.parentElement; parent && parent !== item; parent = parent.parentElement) {
      if (/^[uo]l$/i.test(parent.tagName)) return false;
    }
    return true;
  });
}

function list(element: Element, depth: number): string {
  const ordered = element.tagName.toLowerCase() === 'ol';
  const start = Number(element.getAttribute('start'));
  let number = ordered && Number.isFinite(start) && start !== 0 ? start : 1;
  const indent = '  '.repeat(depth);
  let out = '';
  for (const item of Array.from(element.children)) {
    if (item.tagName.toLowerCase() !== 'li') continue;
    const marker = ordered ? `${number++}. ` : '- ';
    const box = taskBox(item);
    const task = box ? ((box as HTMLInputElement).checked || box.hasAttribute('checked') ? '[x] ' : '[ ] ') : '';
    const children = Array.from(item.childNodes);
    const content = children
      .filter((child) => !isList(child))
      .map((child) => convert(child, depth))
      .join('')
      .trim();
    const continuation = `\n${indent}${' '.repeat(marker.length)}`;
    out += `${indent}${marker}${task}${content.split('\n').join(continuation)}\n`;
    for (const nested of children.filter(isList)) out += list(nested, depth + 1);
  }
  return out;
}

function table(element: Element, depth: number): string {
  const rows = Array.from(element.querySelectorAll('tr'))
    .map((row) =>
      Array.from(row.children)
        .filter((cell) => /^t[hd]$/i.test(cell.tagName))
        .map((cell) => inner(cell, depth).trim().replace(/\n+/g, '<br>').replace(/\|/g, '\\|')),
    )
    .filter((cells) => cells.length > 0);
  if (rows.length === 0) return '';
  const width = Math.max(...rows.map((cells) => cells.length));
  const line = (cells: string[]) => `| ${[...cells, ...Array(width - cells.length).fill('')].join(' | ')} |`;
  const [header, ...body] = rows;
  return [line(header), line(Array(width).fill('---')), ...body.map(line)].join('\n') + '\n\n';
}

function blockquote(element: Element, depth: number): string {
  const lines = inner(element, depth)
    .split('\n')
    .filter((line) => line.trim() !== '');
  return `${lines.map((line) => `> ${line}`).join('\n')}\n\n`;
}

function inner(element: Element, depth: number): string {
  return Array.from(element.childNodes)
    .map((child) => convert(child, depth))
    .join('');
}

function element(node: Element, depth: number): string {
  const tag = node.tagName.toLowerCase();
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
    case 'code':
      return node.parentElement?.tagName.toLowerCase() === 'pre' ? (node.textContent ?? '') : inlineCode(node.textContent ?? '');
    case 'pre':
      return codeBlock(node);
    case 'a': {
      const href = node.getAttribute('href') ?? '';
      return href !== '' ? `[${content()}](${href})` : content();
    }
    case 'img': {
      const src = node.getAttribute('src') ?? '';
      return src !== '' ? `![${node.getAttribute('alt') ?? ''}](${src})` : '';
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

function convert(node: Node, depth: number): string {
  // The web view serialises copied markup with no-break spaces beside inline elements;
  // in Markdown they would be invisible characters the user never typed.
  if (node.nodeType === TEXT_NODE) return (node.textContent ?? '').replace(/\u00a0/g, ' ');
  if (node.nodeType === ELEMENT_NODE) return element(node as Element, depth);
  return '';
}

/** The Markdown of an HTML text, trimmed. */
export function htmlToMarkdown(html: string, parser: DOMParser = new DOMParser()): string {
  const body = parser.parseFromString(html, 'text/html').body;
  return body ? inner(body, 0).trim() : '';
}

/** Every run of white space as one space, trimmed. */
export function collapseSpace(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}
