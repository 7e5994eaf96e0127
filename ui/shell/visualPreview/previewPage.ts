/**
 * The page of a preview window: asks the host what to show, renders it in the window's
 * language and theme, and opens the viewer over it with the window's own actions.
 */
import './visualPreview.css';

import { loadKatex } from '../../editor/livePreview/mathRender';
import { loadMermaid } from '../../render/mermaidLoader';
import { getVisualPreview } from '../host/commands';
import type { PreviewData } from '../host/records';
import { destroyWindow, isWindowFullscreen, setWindowFullscreen } from '../platformServices';
import { pageText } from './pageLanguage';
import { openVisualViewer, type NativeViewerOptions } from './viewer';

/** Performance mark set once the preview window has painted its picture. */
export const VISUAL_PREVIEW_PAINTED = 'marlune:visual-preview-painted';

/** Mermaid refuses longer sources (its `maxTextSize`); the page says so itself. */
export const MAX_DIAGRAM_SOURCE = 50_000;

/** A diagram source over the limit: the window says why it shows nothing. */
class DiagramTooLargeError extends Error {}

/** Fills `area` with the picture; throws when it cannot be drawn. */
async function renderPicture(area: HTMLElement, data: PreviewData): Promise<void> {
  if (data.kind === 'mermaid') {
    if (data.source.length > MAX_DIAGRAM_SOURCE) throw new DiagramTooLargeError();
    const mermaid = await loadMermaid(data.theme === 'dark' ? 'dark' : 'default');
    const { svg } = await mermaid.render('native-diagram', data.source);
    area.innerHTML = svg;
  } else {
    const katex = (await loadKatex()) as unknown as {
      renderToString(tex: string, options: { throwOnError: boolean; displayMode: boolean }): string;
    };
    area.innerHTML = katex.renderToString(data.source, { throwOnError: true, displayMode: true });
  }
}

/** The window's actions for the viewer. */
export function windowActions(locale: string): NativeViewerOptions {
  return {
    locale,
    close: () => destroyWindow(),
    toggleFullscreen: async () => setWindowFullscreen(!(await isWindowFullscreen())),
    escape: async () => {
      if (await isWindowFullscreen()) await setWindowFullscreen(false);
      else await destroyWindow();
    },
  };
}

/** The whole logic of a preview window's page. */
export async function bootstrapVisualPreview(root: HTMLElement = document.getElementById('root')!): Promise<void> {
  const guess = navigator.language.toLowerCase().startsWith('en') ? 'en' : 'zh';
  root.textContent = pageText(guess, 'visual.loading');
  let language: 'en' | 'zh' = guess;
  let rendering = false;
  try {
    const data = await getVisualPreview();
    language = data.locale === 'en' ? 'en' : 'zh';
    document.documentElement.lang = language === 'en' ? 'en' : 'zh-CN';
    document.documentElement.setAttribute('data-theme', data.theme);
    root.textContent = '';
    root.className = 'visual-preview-source';
    const area = document.createElement('div');
    area.className = 'visual-preview-area';
    root.appendChild(area);
    rendering = true;
    await renderPicture(area, data);
    // Laying the picture out starts the loads of its fonts, which `ready` then waits for;
    // its size is only right with them.
    void area.getBoundingClientRect();
    await document.fonts?.ready;
    openVisualViewer(area, windowActions(data.locale));
    // For measurements: the frame showing the picture has been painted.
    requestAnimationFrame(() => setTimeout(() => performance.mark(VISUAL_PREVIEW_PAINTED), 0));
  } catch (failure) {
    console.error(failure);
    root.classList.remove('visual-preview-source');
    root.className = 'visual-preview-error';
    const message = document.createElement('p');
    message.textContent = pageText(language, 'visual.failed');
    root.replaceChildren(message);
    // What the renderer said is the clearest account of a source it refused.
    const reason =
      failure instanceof DiagramTooLargeError
        ? pageText(language, 'visual.tooLarge', { max: MAX_DIAGRAM_SOURCE })
        : rendering && failure instanceof Error
          ? failure.message
          : '';
    // As in the viewer, Escape closes the window.
    window.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') void destroyWindow().catch(() => undefined);
    });
    if (reason) {
      const detail = document.createElement('p');
      detail.className = 'visual-preview-detail';
      detail.textContent = reason;
      root.appendChild(detail);
    }
  }
}
