/**
 * The toolbar on rendered diagrams and formulas: enlarge (a preview window in the desktop
 * program, the in-page viewer elsewhere), copy as picture and copy the source.
 */
import { hasHost } from '../bridge';
import { requestToast } from '../frame/toastService';
import { openVisualPreview } from '../host/commands';
import { writeClipboardImage, writeClipboardText } from '../platformServices';
import { copyAreaAsImage, type ImageWriter } from './copyImage';
import { pageLanguage, pageText } from './pageLanguage';
import { snapshotArea, VisualNotReadyError, VisualRenderFailedError } from './snapshot';
import { openVisualViewer } from './viewer';
import './visualPreview.css';

export type VisualKind = 'mermaid' | 'math';

/** The Markdown of a diagram: its fence, with no blank line before the closing one. */
export function diagramMarkdown(source: string): string {
  return '```mermaid\n' + source.replace(/\n+$/, '') + '\n```';
}

/** The page's colour theme, as preview windows take it. */
function pageTheme(): 'dark' | 'light' {
  return document.documentElement.getAttribute('data-theme') === 'dark' ? 'dark' : 'light';
}

const writeText = (text: string): Promise<void> =>
  hasHost() ? writeClipboardText(text) : navigator.clipboard.writeText(text);

const writeImage: ImageWriter = async (rgba, width, height) => {
  if (hasHost()) return writeClipboardImage(rgba, width, height);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('canvas unavailable');
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
  const blob = await new Promise<Blob | null>((done) => canvas.toBlob(done, 'image/png'));
  if (!blob) throw new Error('canvas unavailable');
  await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
};

/** Enlarges `area`: a preview window inside the desktop program, the in-page viewer elsewhere. */
async function enlarge(area: HTMLElement, kind: VisualKind, source: string): Promise<void> {
  if (!hasHost()) {
    openVisualViewer(area);
    return;
  }
  snapshotArea(area); // only to be sure there is something to show
  await openVisualPreview({ kind, source, locale: pageLanguage(), theme: pageTheme() });
}

/**
 * Adds the toolbar to `host`, acting on the picture in `area`; `source` gives the current
 * diagram source or TeX. An inline host (a formula in a line) gets an accessible name.
 */
export function attachVisualActions(
  host: HTMLElement,
  area: HTMLElement,
  source: () => string,
  kind: VisualKind,
  inline = false,
): void {
  const t = (key: string) => pageText(pageLanguage(), key);
  host.classList.add('md-visual-actions-host');
  if (!host.hasAttribute('tabindex')) host.tabIndex = -1;
  if (inline) host.classList.add('md-visual-inline-host');

  const bar = document.createElement('span');
  bar.className = 'md-visual-actions';
  bar.contentEditable = 'false';
  const make = (action: string, key: string, run: () => Promise<unknown>) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.className = `md-visual-action md-visual-action--${action}`;
    b.dataset.visualAction = action;
    b.dataset.labelKey = key;
    b.addEventListener('click', (event) => {
      event.preventDefault();
      event.stopPropagation();
      void perform(run, action !== 'enlarge');
    });
    return b;
  };
  const buttons = [
    make('enlarge', 'visual.enlarge', () => enlarge(area, kind, source())),
    make('copyImage', 'visual.copyImage', () => copyAreaAsImage(area, writeImage)),
    kind === 'mermaid'
      ? make('copySource', 'visual.copyMarkdown', () => writeText(diagramMarkdown(source())))
      : make('copySource', 'visual.copyLatex', () => writeText(source())),
  ];
  // Texts follow the page's language, which may change while the block lives.
  const label = () => {
    if (inline) host.setAttribute('aria-label', t('visual.viewer'));
    for (const b of buttons) b.textContent = b.title = t(b.dataset.labelKey!);
  };
  label();
  host.addEventListener('mouseenter', label);
  host.addEventListener('focusin', label);

  const perform = async (run: () => Promise<unknown>, copies: boolean) => {
    for (const b of buttons) b.disabled = true;
    try {
      await run();
      if (copies) requestToast(t('editor.code.copied'), 'success');
    } catch (failure) {
      requestToast(t(failure instanceof VisualNotReadyError ? 'visual.notReady' : 'visual.failed'), 'error');
      if (!(failure instanceof VisualNotReadyError || failure instanceof VisualRenderFailedError)) console.error(failure);
    } finally {
      for (const b of buttons) b.disabled = false;
    }
  };

  const keep = (event: Event) => {
    event.preventDefault();
    event.stopPropagation();
  };
  bar.addEventListener('mousedown', keep);
  bar.addEventListener('contextmenu', keep);
  for (const type of ['keydown', 'keyup', 'keypress'] as const) bar.addEventListener(type, (e) => e.stopPropagation());
  bar.append(...buttons);
  host.appendChild(bar);
}
