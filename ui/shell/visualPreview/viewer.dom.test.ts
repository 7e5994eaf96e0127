// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { currentVisualViewer, openVisualViewer } from './viewer';

function renderedArea(): HTMLElement {
  const area = document.createElement('div');
  area.setAttribute('data-visual-ready', 'true');
  area.innerHTML = '<svg viewBox="0 0 400 200"><rect width="400" height="200"/></svg>';
  document.body.appendChild(area);
  return area;
}

const press = (target: Element, key: string, mods: KeyboardEventInit = {}) => {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...mods });
  target.dispatchEvent(event);
  return event;
};

const controlTexts = (dialog: Element) => [...dialog.querySelectorAll('.visual-viewer-controls > *')].map((e) => e.textContent);

beforeEach(() => {
  document.documentElement.lang = 'en';
});

afterEach(() => {
  currentVisualViewer()?.close();
  document.body.replaceChildren();
});

describe('the in-page viewer', () => {
  test('shows a copy of the picture with its controls and zooms by the buttons and the wheel', () => {
    const area = renderedArea();
    const viewer = openVisualViewer(area);
    const { dialog } = viewer;
    expect(dialog.className).toBe('visual-viewer');
    expect(dialog.getAttribute('aria-label')).toBe('Diagram and formula preview');
    expect(dialog.querySelector('.visual-viewer-hint')!.textContent).toBe('Scroll to zoom · Drag to pan · Esc to close');
    expect(dialog.querySelector('.visual-viewer-plane svg')).not.toBeNull();
    expect(area.querySelector('svg')).not.toBeNull(); // the picture in the document stays

    viewer.setZoom(1);
    (dialog.querySelector('.visual-viewer-zoom-in') as HTMLButtonElement).click();
    expect(controlTexts(dialog)).toEqual(['Zoom out', '125%', 'Zoom in', '100%', 'Fit to window', 'Close']);
    const plane = dialog.querySelector<HTMLElement>('.visual-viewer-plane')!;
    expect([plane.style.width, plane.style.height]).toEqual(['500px', '250px']);

    const viewport = dialog.querySelector('.visual-viewer-viewport')!;
    viewport.dispatchEvent(new WheelEvent('wheel', { deltaY: 100, bubbles: true, cancelable: true }));
    expect(viewer.zoom()).toBeCloseTo(1.25 / 1.1, 9);
    press(dialog, '0');
    expect(viewer.zoom()).toBe(1);
  });

  test('Escape closes it and gives the focus back; its keys never reach the page', () => {
    const area = renderedArea();
    const before = document.createElement('button');
    document.body.appendChild(before);
    before.focus();
    const pageKeys = vi.fn();
    document.addEventListener('keydown', pageKeys);
    const { dialog } = openVisualViewer(area);
    press(dialog, '+');
    expect(pageKeys).not.toHaveBeenCalled();
    press(dialog, 'Escape');
    expect(dialog.isConnected).toBe(false);
    expect(currentVisualViewer()).toBeNull();
    expect(document.activeElement).toBe(before);
    document.removeEventListener('keydown', pageKeys);
  });

  test('there is at most one, and it closes when its picture leaves the page', async () => {
    const first = openVisualViewer(renderedArea());
    const area = renderedArea();
    const second = openVisualViewer(area);
    expect(first.dialog.isConnected).toBe(false);
    expect(document.querySelectorAll('dialog.visual-viewer')).toHaveLength(1);
    area.remove();
    await new Promise((done) => setTimeout(done, 0));
    expect(second.dialog.isConnected).toBe(false);
  });

  test('does not open on a picture still rendering', () => {
    const area = renderedArea();
    area.setAttribute('data-visual-ready', 'false');
    expect(() => openVisualViewer(area)).toThrow(/not finished/);
    expect(document.querySelector('dialog')).toBeNull();
  });
});

describe('the viewer of a preview window', () => {
  test('leaves closing, Escape and full screen to the window, and says when they fail', async () => {
    const native = {
      locale: 'zh',
      close: vi.fn(),
      toggleFullscreen: vi.fn(async () => {
        throw new Error('no window manager');
      }),
      escape: vi.fn(),
    };
    const viewer = openVisualViewer(renderedArea(), native);
    const { dialog } = viewer;
    viewer.setZoom(1); // the test page has no room, so opening fitted it to the smallest zoom
    expect(dialog.classList.contains('visual-viewer--native')).toBe(true);
    expect(controlTexts(dialog)).toEqual(['缩小', '100%', '放大']);
    expect(dialog.querySelector('.visual-viewer-hint')!.textContent).toBe('滚轮缩放 · 拖动平移 · F11 全屏 · Esc 退出全屏或关闭');

    press(dialog, 'Escape');
    expect(native.escape).toHaveBeenCalledTimes(1);
    expect(dialog.isConnected).toBe(true);
    press(dialog, 'f', { ctrlKey: true, metaKey: true });
    expect(native.toggleFullscreen).toHaveBeenCalledTimes(1);
    await new Promise((done) => setTimeout(done, 0));
    expect(dialog.querySelector('.visual-viewer-hint')!.textContent).toBe('无法完成操作，请检查渲染结果后重试。');
    press(dialog, 'F11');
    expect(native.toggleFullscreen).toHaveBeenCalledTimes(2);
    expect(native.close).not.toHaveBeenCalled();
  });
});
