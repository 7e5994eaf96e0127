/**
 * The diagram and formula viewer: a modal dialog showing one picture with zoom (buttons,
 * wheel, keys), panning by dragging and fitting to the window. In the editor it opens over
 * the page; in a preview window it fills the window and the window actions come from outside.
 */
import { pageLanguage, pageText } from './pageLanguage';
import { snapshotArea } from './snapshot';
import { BUTTON_STEP, clampZoom, fitZoom, viewerKey, wheelZoom, zoomLabel } from './zoom';

/** What a preview window lends the viewer. */
export interface NativeViewerOptions {
  /** "en" or anything else for Chinese; default: the page's language. */
  locale?: string;
  close(): Promise<void> | void;
  toggleFullscreen(): Promise<void> | void;
  escape(): Promise<void> | void;
}

/** The viewer shown now; there is at most one. */
export interface VisualViewer {
  readonly dialog: HTMLDialogElement;
  zoom(): number;
  setZoom(zoom: number): void;
  fit(): void;
  close(): void;
}

let open: VisualViewer | null = null;

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function button(className: string, text: string, onClick: () => void): HTMLButtonElement {
  const b = element('button', className, text);
  b.type = 'button';
  b.title = text;
  b.addEventListener('click', (event) => {
    event.stopPropagation();
    onClick();
  });
  return b;
}

/** Opens the viewer on `area`'s picture; throws when the area is not ready. */
export function openVisualViewer(area: HTMLElement, native?: NativeViewerOptions): VisualViewer {
  const { clone, width, height } = snapshotArea(area);
  open?.close();
  const returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const language = native?.locale !== undefined ? (native.locale === 'en' ? 'en' : 'zh') : pageLanguage();
  const t = (key: string) => pageText(language, key);

  const dialog = document.createElement('dialog');
  dialog.className = native ? 'visual-viewer visual-viewer--native' : 'visual-viewer';
  dialog.setAttribute('aria-label', t('visual.viewer'));

  const title = element('span', 'visual-viewer-title', t('visual.viewer'));
  const zoomText = element('span', 'visual-viewer-zoom');
  const controls = element('div', 'visual-viewer-controls');
  const header = element('header', 'visual-viewer-header');
  header.append(title, controls);

  clone.style.transformOrigin = '0 0';
  const plane = element('div', 'visual-viewer-plane');
  plane.appendChild(clone);
  const centre = element('div', 'visual-viewer-centre');
  centre.appendChild(plane);
  const viewport = element('div', 'visual-viewer-viewport');
  viewport.appendChild(centre);
  const hint = element('p', 'visual-viewer-hint', t(native ? 'visual.nativeHint' : 'visual.hint'));
  dialog.append(header, viewport, hint);

  let zoom = 1;
  const setZoom = (next: number) => {
    zoom = clampZoom(next);
    plane.style.width = `${width * zoom}px`;
    plane.style.height = `${height * zoom}px`;
    clone.style.transform = `scale(${zoom})`;
    zoomText.textContent = zoomLabel(zoom);
  };
  // Zooms keeping the picture's point under (x, y) of the viewport where it is.
  const zoomAround = (next: number, x = viewport.clientWidth / 2, y = viewport.clientHeight / 2) => {
    const before = plane.getBoundingClientRect();
    const port = viewport.getBoundingClientRect();
    const px = (port.left + x - before.left) / zoom;
    const py = (port.top + y - before.top) / zoom;
    setZoom(next);
    const after = plane.getBoundingClientRect();
    viewport.scrollLeft += after.left + px * zoom - (port.left + x);
    viewport.scrollTop += after.top + py * zoom - (port.top + y);
  };
  const fit = () => {
    setZoom(fitZoom(viewport.clientWidth, viewport.clientHeight, width, height));
    viewport.scrollLeft = 0;
    viewport.scrollTop = 0;
  };

  const windowAction = async (action: () => Promise<void> | void) => {
    try {
      await action();
    } catch {
      hint.textContent = t('visual.failed');
    }
  };

  const stops: Array<() => void> = [];
  const listen = <K extends keyof HTMLElementEventMap>(
    target: HTMLElement | Window,
    type: K,
    handler: (event: HTMLElementEventMap[K]) => void,
    options?: AddEventListenerOptions,
  ) => {
    target.addEventListener(type, handler as EventListener, options);
    stops.push(() => target.removeEventListener(type, handler as EventListener, options));
  };

  const close = () => {
    if (native) {
      void windowAction(native.close);
      return;
    }
    if (open !== viewer) return;
    open = null;
    for (const stop of stops.splice(0)) stop();
    if (dialog.open) dialog.close();
    dialog.remove();
    if (returnFocus?.isConnected) returnFocus.focus();
  };

  controls.append(
    button('visual-viewer-zoom-out', t('visual.zoomOut'), () => zoomAround(zoom / BUTTON_STEP)),
    zoomText,
    button('visual-viewer-zoom-in', t('visual.zoomIn'), () => zoomAround(zoom * BUTTON_STEP)),
  );
  if (!native) {
    controls.append(
      button('visual-viewer-actual', '100%', () => zoomAround(1)),
      button('visual-viewer-fit', t('visual.fit'), fit),
      button('visual-viewer-close', t('dialog.close'), close),
    );
  }

  listen(viewport, 'wheel', (event) => {
    event.preventDefault();
    const port = viewport.getBoundingClientRect();
    zoomAround(wheelZoom(zoom, event.deltaY), event.clientX - port.left, event.clientY - port.top);
  }, { passive: false });

  let drag: { x: number; y: number; left: number; top: number } | null = null;
  listen(viewport, 'mousedown', (event) => {
    if (event.button !== 0) return;
    event.preventDefault();
    drag = { x: event.clientX, y: event.clientY, left: viewport.scrollLeft, top: viewport.scrollTop };
    viewport.classList.add('is-dragging');
  });
  listen(window, 'mousemove', (event) => {
    if (!drag) return;
    viewport.scrollLeft = drag.left - (event.clientX - drag.x);
    viewport.scrollTop = drag.top - (event.clientY - drag.y);
  });
  listen(window, 'mouseup', () => {
    drag = null;
    viewport.classList.remove('is-dragging');
  });
  listen(viewport, 'click', (event) => event.stopPropagation());

  listen(dialog, 'keydown', (event) => {
    event.stopPropagation();
    const key = viewerKey(event, native !== undefined);
    if (!key) return;
    event.preventDefault();
    if (key === 'escape') {
      if (native) void windowAction(native.escape);
      else close();
    } else if (key === 'fullscreen' && native) void windowAction(native.toggleFullscreen);
    else if (key === 'zoomIn') zoomAround(zoom * BUTTON_STEP);
    else if (key === 'zoomOut') zoomAround(zoom / BUTTON_STEP);
    else if (key === 'actualSize') zoomAround(1);
  });
  listen(dialog, 'keyup', (event) => event.stopPropagation());
  // The dialog's own Escape handling would close it without our bookkeeping.
  listen(dialog, 'cancel', (event) => event.preventDefault());
  // A click on the backdrop lands on the dialog itself.
  listen(dialog, 'click', (event) => {
    if (event.target === dialog && !native) close();
  });
  listen(window, 'resize', fit);

  const viewer: VisualViewer = { dialog, zoom: () => zoom, setZoom, fit, close };
  open = viewer;

  if (!native) {
    const watcher = new MutationObserver(() => {
      if (!area.isConnected) close();
    });
    watcher.observe(document.body, { childList: true, subtree: true });
    stops.push(() => watcher.disconnect());
  }

  document.body.appendChild(dialog);
  if (typeof dialog.showModal === 'function') dialog.showModal();
  else dialog.setAttribute('open', '');
  fit();
  dialog.focus();
  return viewer;
}

/** The viewer shown now, or null. */
export function currentVisualViewer(): VisualViewer | null {
  return open;
}
