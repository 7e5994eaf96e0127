/**
 * Code blocks: line numbers, the highlighted code as the editable source, a copy button and
 * the language menu. highlight.js and the language registry load with the first code block;
 * until then the code shows plain.
 */
import type { EditorView } from '@codemirror/view';

import { blockLanguage, CODE_BLOCK_LANGUAGES, fencedCode, indentedCode, languageLabel } from './codeBlockLanguages';
import { handleMarginClicks, PreviewBlockWidget } from './previewBlockWidget';
import { bindSource, enterSource, makeSourceElement } from './sourceBlock';
import { placeCaret, readSource } from './sourceText';
import { widgetRange } from './widgetPosition';

interface Highlighter {
  getLanguage(name: string): unknown;
  highlight(code: string, options: { language: string; ignoreIllegals: boolean }): { value: string };
}

let highlighter: Highlighter | null = null;
let loadingHighlighter: Promise<Highlighter> | null = null;
const waiting = new Set<() => void>();

/** highlight.js with the language registry, loading it on first use. */
export function loadHighlighter(): Promise<Highlighter> {
  if (!loadingHighlighter) {
    loadingHighlighter = import('../../render/codeLanguages').then((module) => {
      highlighter = module.sharedHighlighter as unknown as Highlighter;
      for (const callback of waiting) callback();
      waiting.clear();
      return highlighter;
    });
    loadingHighlighter.catch(() => {
      loadingHighlighter = null;
    });
  }
  return loadingHighlighter;
}

/** The parts of a code block element. */
interface CodeParts {
  code: HTMLElement;
  gutter: HTMLElement;
  select: HTMLSelectElement;
  label: HTMLElement;
  language: string;
  indented: boolean;
}

const parts = new WeakMap<HTMLElement, CodeParts>();

/** Shows `text` in the code element, highlighted for `language` when that is registered. */
export function showCode(code: HTMLElement, text: string, language: string, keepCaret: boolean): void {
  const caret = keepCaret ? readSource(code).caret : null;
  const registered = highlighter && language && highlighter.getLanguage(language);
  if (registered) {
    code.innerHTML = highlighter!.highlight(text, { language, ignoreIllegals: true }).value;
    code.className = `hljs language-${language}`;
  } else {
    code.textContent = text;
    code.className = 'hljs';
  }
  if (text === '' || text.endsWith('\n')) {
    const end = document.createElement('br');
    end.setAttribute('data-code-end', '');
    code.appendChild(end);
  }
  if (caret !== null) placeCaret(code, caret);
}

function numberLines(gutter: HTMLElement, text: string): void {
  const count = text.split('\n').length;
  const numbers = Array.from({ length: count }, (_, i) => String(i + 1)).join('\n');
  if (gutter.textContent !== numbers) gutter.textContent = numbers;
}

function fillMenu(select: HTMLSelectElement, language: string, plainText: string): void {
  const values = ['', ...CODE_BLOCK_LANGUAGES.map(([value]) => value)];
  if (language && !values.includes(language)) values.push(language);
  if (select.options.length !== values.length) {
    select.replaceChildren(
      ...values.map((value) => {
        const option = document.createElement('option');
        option.value = value;
        option.textContent = languageLabel(value, plainText);
        return option;
      }),
    );
  }
  select.value = language;
}

/** A fenced or indented code block. */
export class CodeBlockWidget extends PreviewBlockWidget {
  readonly language: string;

  constructor(
    from: number,
    to: number,
    info: string,
    readonly code: string,
    readonly indented: boolean,
    readonly t: (key: string, params?: Record<string, string | number>) => string,
  ) {
    super(from, to);
    this.language = blockLanguage(info);
  }

  protected sameContent(other: CodeBlockWidget): boolean {
    return other.code === this.code && other.language === this.language && other.indented === this.indented;
  }

  protected build(view: EditorView): HTMLElement {
    const readOnly = view.state.readOnly;
    const block = document.createElement('div');
    block.className = 'md-codeblock-widget';
    const box = document.createElement('div');
    box.className = 'md-codeblock-box';
    const gutter = document.createElement('div');
    gutter.className = 'md-codeblock-gutter';
    gutter.contentEditable = 'false';
    const pre = document.createElement('pre');
    const code = document.createElement('code');
    pre.appendChild(code);
    const header = document.createElement('div');
    header.className = 'md-codeblock-header';
    header.contentEditable = 'false';
    const copy = document.createElement('button');
    copy.type = 'button';
    copy.className = 'md-codeblock-copy';
    copy.textContent = this.t('editor.code.copy');
    const control = document.createElement('span');
    control.className = 'md-codeblock-language-control';
    const select = document.createElement('select');
    select.className = 'md-codeblock-lang';
    const label = document.createElement('span');
    label.className = 'md-codeblock-language-label';
    control.append(readOnly ? label : select);
    header.append(control, copy);
    box.append(gutter, pre, header);
    block.appendChild(box);

    const state: CodeParts = { code, gutter, select, label, language: this.language, indented: this.indented };
    parts.set(block, state);
    makeSourceElement(code, readOnly);
    this.show(state, view);

    bindSource(view, block, {
      source: code,
      rebuild: (text) =>
        state.indented && state.language === '' ? indentedCode(text) : fencedCode(state.language, text),
      onInput: () => {
        const text = readSource(code).text;
        showCode(code, text, state.language, true);
        numberLines(gutter, text);
      },
      tabIndents: true,
      isCode: true,
    });
    select.addEventListener('mousedown', (event) => event.stopPropagation());
    select.addEventListener('change', () => {
      if (view.state.readOnly) return;
      const range = widgetRange(view, block);
      if (!range) return;
      const text = readSource(code).text;
      const language = select.value;
      const insert = state.indented && language === '' ? indentedCode(text) : fencedCode(language, text);
      view.dispatch({ changes: { from: range.from, to: range.to, insert }, userEvent: 'input.codeblock' });
      view.focus();
    });
    copy.addEventListener('mousedown', (event) => {
      event.preventDefault();
      event.stopPropagation();
    });
    copy.addEventListener('click', () => {
      void navigator.clipboard?.writeText(readSource(code).text).then(() => {
        copy.textContent = this.t('editor.code.copied');
        setTimeout(() => (copy.textContent = this.t('editor.code.copy')), 1200);
      });
    });
    box.addEventListener('mousedown', (event) => {
      if (view.state.readOnly || pre.contains(event.target as Node) || header.contains(event.target as Node)) return;
      event.preventDefault();
      enterSource(view, block);
    });
    handleMarginClicks(view, block, box);
    if (!highlighter) {
      waiting.add(() => {
        if (document.activeElement !== code) showCode(code, this.code, state.language, false);
      });
      void loadHighlighter();
    }
    return block;
  }

  private show(state: CodeParts, view: EditorView): void {
    const plain = this.t('editor.code.plainText');
    fillMenu(state.select, state.language, plain);
    state.label.textContent = languageLabel(state.language, plain);
    showCode(state.code, this.code, state.language, false);
    numberLines(state.gutter, this.code);
    void view;
  }

  protected refresh(element: HTMLElement, view: EditorView): boolean {
    const state = parts.get(element);
    if (!state) return false;
    state.language = this.language;
    state.indented = this.indented;
    const plain = this.t('editor.code.plainText');
    fillMenu(state.select, state.language, plain);
    state.label.textContent = languageLabel(state.language, plain);
    if (document.activeElement !== state.code && readSource(state.code).text !== this.code) {
      showCode(state.code, this.code, state.language, false);
      numberLines(state.gutter, this.code);
    }
    void view;
    return true;
  }
}
