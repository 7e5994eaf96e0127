/**
 * Inline widgets of the live preview: character references, footnote references, inline
 * formulas and the `br` and `img` tags of inline HTML. Each compares equal to a new one for the
 * same construct (same length and content), so rebuilding keeps its DOM.
 */
import type { EditorView } from '@codemirror/view';

import { attachVisualActions } from '../../shell/visualPreview/visualActions';
import { renderFormula } from './mathRender';
import { cleanImage } from './safeHtml';
import { placeCursorFromClick, RangedWidget, recordRange } from './widgetPosition';

/** A widget that records its range and puts the cursor into its source on a click. */
abstract class InlineWidget extends RangedWidget {
  protected abstract render(view: EditorView): HTMLElement;

  toDOM(view: EditorView): HTMLElement {
    const element = this.render(view);
    recordRange(element, this.from, this.to);
    element.addEventListener('mousedown', (event) => {
      if (placeCursorFromClick(view, element, event)) event.stopPropagation();
    });
    return element;
  }

  updateDOM(element: HTMLElement): boolean {
    recordRange(element, this.from, this.to);
    return true;
  }
}

const decoder = typeof DOMParser === 'undefined' ? null : new DOMParser();

/** The character a reference such as `&amp;` or `&#x41;` stands for (the text itself when unknown). */
export function decodeEntity(text: string): string {
  if (!decoder) return text;
  return decoder.parseFromString(`<!doctype html><body>${text}`, 'text/html').body.textContent ?? text;
}

/** A character reference, shown as its character. */
export class EntityWidget extends InlineWidget {
  constructor(
    from: number,
    to: number,
    readonly text: string,
  ) {
    super(from, to);
  }
  eq(other: EntityWidget): boolean {
    return other.length === this.length && other.text === this.text;
  }
  protected render(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'md-entity';
    span.textContent = decodeEntity(this.text);
    return span;
  }
}

/** A footnote reference, shown as its number raised. */
export class FootnoteWidget extends InlineWidget {
  constructor(
    from: number,
    to: number,
    readonly text: string,
  ) {
    super(from, to);
  }
  eq(other: FootnoteWidget): boolean {
    return other.length === this.length && other.text === this.text;
  }
  protected render(): HTMLElement {
    const sup = document.createElement('sup');
    sup.className = 'cm-md-footnote';
    sup.textContent = this.text;
    return sup;
  }
}

/** An inline formula rendered by KaTeX. */
export class InlineMathWidget extends InlineWidget {
  constructor(
    from: number,
    to: number,
    readonly tex: string,
  ) {
    super(from, to);
  }
  eq(other: InlineMathWidget): boolean {
    return other.length === this.length && other.tex === this.tex;
  }
  protected render(view: EditorView): HTMLElement {
    const host = document.createElement('span');
    host.className = 'md-math-inline';
    const target = document.createElement('span');
    host.appendChild(target);
    renderFormula(target, this.tex, false, () => view.requestMeasure());
    attachVisualActions(host, target, () => this.tex, 'math', true);
    return host;
  }
}

/** A `br` or `img` tag of inline HTML. */
export class InlineHtmlWidget extends InlineWidget {
  constructor(
    from: number,
    to: number,
    readonly raw: string,
    readonly filePath: string | null,
    readonly localFileUrl: (path: string) => Promise<string> | string,
  ) {
    super(from, to);
  }
  eq(other: InlineHtmlWidget): boolean {
    return other.length === this.length && other.raw === this.raw && other.filePath === this.filePath;
  }
  protected render(view: EditorView): HTMLElement {
    if (/^<br/i.test(this.raw)) {
      const br = document.createElement('br');
      br.className = 'md-html-break';
      return br;
    }
    const span = document.createElement('span');
    span.className = 'md-image-inline';
    const image = cleanImage(this.raw, this.filePath, this.localFileUrl);
    if (image) {
      image.addEventListener('load', () => view.requestMeasure());
      span.appendChild(image);
    }
    return span;
  }
  get lineBreaks(): number {
    return /^<br/i.test(this.raw) ? 1 : 0;
  }
}
