/**
 * Preview blocks whose source is a text shown beside (or instead of) a rendering: display math,
 * raw HTML, front matter and link or footnote definitions.
 */
import type { EditorView } from '@codemirror/view';

import { attachVisualActions } from '../../shell/visualPreview/visualActions';
import { renderFormula } from './mathRender';
import { handleMarginClicks, PreviewBlockWidget } from './previewBlockWidget';
import { renderMarkdownInside } from './detailsRender';
import { safeHtmlFragment, type LocalFileUrl } from './safeHtml';
import type { Translate } from './unitBuilder';
import { bindSource, createSourceElement, editOnPress, enterSource } from './sourceBlock';
import { readSource } from './sourceText';


const sources = new WeakMap<HTMLElement, { source: HTMLElement; render: (text: string) => void }>();

function sourceElement(text: string, view: EditorView, extraClass = ''): HTMLElement {
  return createSourceElement(text, view.state.readOnly, extraClass);
}

/** Refreshes a kept block: its source text unless it is being edited, then its rendering. */
function refreshSource(element: HTMLElement, text: string): boolean {
  const entry = sources.get(element);
  if (!entry) return false;
  if (document.activeElement !== entry.source && readSource(entry.source).text !== text) entry.source.textContent = text;
  entry.render(readSource(entry.source).text);
  return true;
}

const withoutTrailingBreaks = (text: string) => text.replace(/\n+$/, '');

/** Display math on lines of its own. */
export class MathBlockWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly tex: string,
    readonly t: Translate,
  ) {
    super(from, to);
  }
  protected sameContent(other: MathBlockWidget): boolean {
    return other.tex === this.tex;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-math-block';
    const source = sourceElement(this.tex, view);
    const area = document.createElement('div');
    area.className = 'md-math-render';
    const render = (text: string) => {
      const tex = text.trim();
      area.classList.toggle('md-math-empty', tex === '');
      if (tex === '') {
        area.textContent = this.t('editor.math.empty');
        return;
      }
      renderFormula(area, tex, true, () => view.requestMeasure());
    };
    block.append(source, area);
    attachVisualActions(block, area, () => readSource(source).text.trim(), 'math');
    sources.set(block, { source, render });
    render(this.tex);
    bindSource(view, block, {
      source,
      rebuild: (text) => '$$\n' + text.trim() + '\n$$',
      onInput: () => render(readSource(source).text),
      tabIndents: false,
      isCode: false,
    });
    editOnPress(view, block, area, null);
    handleMarginClicks(view, block, area);
    return block;
  }
  protected refresh(element: HTMLElement): boolean {
    return refreshSource(element, this.tex);
  }
}

/** A block of raw HTML, shown through the safe DOM builder. */
export class HtmlBlockWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly html: string,
    readonly filePath: string | null,
    readonly localFileUrl: LocalFileUrl,
    readonly openLink: (view: EditorView, target: string) => void,
  ) {
    super(from, to);
  }
  protected sameContent(other: HtmlBlockWidget): boolean {
    return other.html === this.html && other.filePath === this.filePath;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-html-widget';
    const source = sourceElement(this.html, view);
    const preview = document.createElement('div');
    preview.className = 'md-html-preview';
    const render = (text: string) => {
      preview.replaceChildren(safeHtmlFragment(text, this.filePath, this.localFileUrl));
      view.requestMeasure();
      renderMarkdownInside(preview, text, this.filePath, this.localFileUrl, () => view.requestMeasure());
    };
    block.append(source, preview);
    sources.set(block, { source, render });
    render(this.html);
    bindSource(view, block, {
      source,
      rebuild: withoutTrailingBreaks,
      onInput: () => render(readSource(source).text),
      tabIndents: true,
      isCode: false,
    });
    preview.addEventListener('mousedown', (event) => {
      if (event.button !== 0) return;
      const link = (event.target as Element).closest?.('[data-html-href]');
      if (link && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        this.openLink(view, link.getAttribute('data-html-href')!);
        return;
      }
      if (view.state.readOnly || (event.target as Element).closest?.('summary')) return;
      event.preventDefault();
      enterSource(view, block, true);
    });
    preview.addEventListener('keydown', (event) => {
      const link = (event.target as Element).closest?.('[data-html-href]');
      if (event.key === 'Enter' && link) this.openLink(view, link.getAttribute('data-html-href')!);
    });
    preview.addEventListener('toggle', () => view.requestMeasure(), true);
    preview.addEventListener('load', () => view.requestMeasure(), true);
    handleMarginClicks(view, block, preview);
    return block;
  }
  protected refresh(element: HTMLElement): boolean {
    return refreshSource(element, this.html);
  }
}

/** The YAML front matter, its source always shown. */
export class FrontMatterWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly body: string,
  ) {
    super(from, to);
  }
  protected sameContent(other: FrontMatterWidget): boolean {
    return other.body === this.body;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-frontmatter-widget';
    const box = document.createElement('div');
    box.className = 'md-frontmatter-box';
    const label = document.createElement('div');
    label.className = 'md-frontmatter-label';
    label.contentEditable = 'false';
    label.textContent = 'YAML Front Matter';
    const source = sourceElement(this.body, view, 'md-frontmatter-source');
    box.append(label, source);
    block.appendChild(box);
    sources.set(block, { source, render: () => {} });
    bindSource(view, block, {
      source,
      rebuild: (text) => '---\n' + withoutTrailingBreaks(text) + '\n---',
      tabIndents: true,
      isCode: false,
    });
    editOnPress(view, block, box, source);
    handleMarginClicks(view, block, box);
    return block;
  }
  protected refresh(element: HTMLElement): boolean {
    return refreshSource(element, this.body);
  }
}

/** A link reference or footnote definition line. */
export class MetadataWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly kind: 'reference' | 'footnote',
    readonly text: string,
    readonly preview: string,
  ) {
    super(from, to);
  }
  protected sameContent(other: MetadataWidget): boolean {
    return other.kind === this.kind && other.text === this.text && other.preview === this.preview;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = `md-metadata-widget md-metadata-${this.kind}`;
    const source = sourceElement(this.text, view);
    const preview = document.createElement('div');
    preview.className = 'md-metadata-preview';
    preview.textContent = this.preview;
    block.append(source, preview);
    sources.set(block, { source, render: () => {} });
    bindSource(view, block, { source, rebuild: withoutTrailingBreaks, tabIndents: false, isCode: false });
    editOnPress(view, block, preview, null, true);
    handleMarginClicks(view, block, preview);
    return block;
  }
  protected refresh(element: HTMLElement): boolean {
    const preview = element.querySelector('.md-metadata-preview');
    if (preview) preview.textContent = this.preview;
    return refreshSource(element, this.text);
  }
}

