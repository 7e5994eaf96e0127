/**
 * Mermaid diagrams. Rendering is asynchronous; every render takes a token from a counter shared
 * by all diagram blocks, and a result is dropped when a newer render started or the block left
 * the page. Errors are shown as text inside the block.
 */
import type { EditorView } from '@codemirror/view';

import { loadMermaid, type MermaidLoader } from '../../render/mermaidLoader';
import { attachVisualActions } from '../../shell/visualPreview/visualActions';
import { handleMarginClicks, PreviewBlockWidget } from './previewBlockWidget';
import { bindSource, createSourceElement, editOnPress } from './sourceBlock';
import { readSource } from './sourceText';
import type { Translate } from './unitBuilder';


let renderCounter = 0;
const kept = new WeakMap<HTMLElement, { source: HTMLElement; render: (text: string) => void; rendered: string }>();
/** Delay of re-rendering while the source is typed. */
export const DIAGRAM_TYPING_DELAY_MS = 400;

/** The diagram theme for the page's colour theme. */
export function diagramTheme(): string {
  return typeof document !== 'undefined' && document.documentElement.getAttribute('data-theme') === 'dark' ? 'dark' : 'default';
}

/** Renders diagram `text` into `area`; `loader` gives the library. */
export async function renderDiagram(
  area: HTMLElement,
  text: string,
  t: Translate,
  loader: MermaidLoader = loadMermaid,
  done: () => void = () => {},
): Promise<void> {
  const token = String(++renderCounter);
  area.setAttribute('data-render-token', token);
  area.setAttribute('data-visual-ready', 'false');
  const current = () => area.getAttribute('data-render-token') === token && area.isConnected;
  try {
    const library = await loader(diagramTheme());
    if (!current()) return;
    if (text.trim() === '') {
      area.textContent = t('editor.mermaid.empty');
      area.classList.add('md-mermaid-error');
      return;
    }
    const { svg } = await library.render(`mmd-${token}`, text);
    if (!current()) return;
    area.innerHTML = svg;
    area.setAttribute('data-visual-ready', 'true');
    area.classList.remove('md-mermaid-error');
  } catch (error) {
    if (!current()) return;
    const message = error instanceof Error ? error.message : String(error);
    area.textContent = t('editor.mermaid.error', { message });
    area.classList.add('md-mermaid-error');
  } finally {
    done();
  }
}

/** A diagram block. */
export class DiagramBlockWidget extends PreviewBlockWidget {
  constructor(
    from: number,
    to: number,
    readonly code: string,
    readonly t: Translate,
    /** The colour theme it is drawn for: a refresh after a theme change draws it again. */
    readonly theme: string = diagramTheme(),
  ) {
    super(from, to);
  }
  protected sameContent(other: DiagramBlockWidget): boolean {
    return other.code === this.code && other.theme === this.theme;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-mermaid-widget';
    const box = document.createElement('div');
    box.className = 'md-mermaid-box';
    const source = createSourceElement(this.code, view.state.readOnly);
    const area = document.createElement('div');
    area.className = 'md-mermaid-inner';
    box.append(source, area);
    block.appendChild(box);
    attachVisualActions(box, area, () => readSource(source).text, 'mermaid');
    const render = (text: string) => void renderDiagram(area, text, this.t, loadMermaid, () => view.requestMeasure());
    kept.set(block, { source, render, rendered: this.code });
    block.setAttribute('data-diagram-theme', this.theme);
    let timer: ReturnType<typeof setTimeout> | null = null;
    bindSource(view, block, {
      source,
      rebuild: (text) => '```mermaid\n' + text.replace(/\n+$/, '') + '\n```',
      onInput: () => {
        if (timer) clearTimeout(timer);
        timer = setTimeout(() => render(readSource(source).text), DIAGRAM_TYPING_DELAY_MS);
      },
      tabIndents: true,
      isCode: false,
    });
    editOnPress(view, block, box, source);
    handleMarginClicks(view, block, box);
    // The area must be in the page before a render counts; start after the view placed it.
    queueMicrotask(() => render(this.code));
    return block;
  }
  protected refresh(element: HTMLElement): boolean {
    const entry = kept.get(element);
    if (!entry) return false;
    const themeChanged = element.getAttribute('data-diagram-theme') !== this.theme;
    element.setAttribute('data-diagram-theme', this.theme);
    if (document.activeElement === entry.source) return true;
    if (readSource(entry.source).text !== this.code) entry.source.textContent = this.code;
    if (themeChanged || entry.rendered !== this.code) {
      entry.rendered = this.code;
      entry.render(this.code);
    }
    return true;
  }
}
