/**
 * Snapshots of a rendered diagram or formula: a detached copy of its render area at the
 * picture's natural size, for the viewer and for copying as an image.
 */

/** The render area is still rendering: the user should wait and try again. */
export class VisualNotReadyError extends Error {
  constructor() {
    super('the rendering is not finished');
  }
}

/** The render area shows no picture (its rendering failed). */
export class VisualRenderFailedError extends Error {
  constructor() {
    super('the rendering shows no diagram or formula');
  }
}

/** A copy of a render area and the size it is drawn at. */
export interface VisualSnapshot {
  clone: HTMLElement;
  width: number;
  height: number;
}

/** Whether the area has finished rendering and holds a diagram or a formula. */
export function isVisualReady(area: Element): boolean {
  return area.getAttribute('data-visual-ready') !== 'false' && hasPicture(area);
}

function hasPicture(area: Element): boolean {
  return area.querySelector('svg, .katex') !== null;
}

function directSvg(area: Element): SVGSVGElement | null {
  for (const child of Array.from(area.children)) if (child.tagName.toLowerCase() === 'svg') return child as SVGSVGElement;
  return null;
}

/** The width and height of an SVG's view box, or null when it has none. */
export function viewBoxSize(svg: Element | null): { width: number; height: number } | null {
  const parts = svg?.getAttribute('viewBox')?.trim().split(/[\s,]+/).map(Number);
  if (!parts || parts.length !== 4 || !parts.every(Number.isFinite)) return null;
  return { width: parts[2], height: parts[3] };
}

/**
 * The width of a formula's own content: in display mode its `.katex` box spans the whole
 * line, so the content is measured instead. 0 without a formula (or a layout).
 */
function formulaInkWidth(area: HTMLElement): number {
  const formula = area.querySelector('.katex-html') ?? area.querySelector('.katex');
  if (!formula || typeof document.createRange !== 'function') return 0;
  const range = document.createRange();
  range.selectNodeContents(formula);
  const width = range.getBoundingClientRect?.().width ?? 0;
  return Number.isFinite(width) ? Math.ceil(width) : 0;
}

/**
 * The size a picture is drawn at: a diagram's view box; else, for a formula, the width of
 * its own box (a display formula's area spans the whole column) and the area's height;
 * else the area's scroll size, else its size on screen. Each at least 1.
 */
export function naturalSize(area: HTMLElement): { width: number; height: number } {
  const box = viewBoxSize(directSvg(area));
  const rect = area.getBoundingClientRect();
  const formulaWidth = formulaInkWidth(area);
  const width = (box && box.width > 0 ? box.width : 0) || formulaWidth || area.scrollWidth || rect.width;
  const height = (box && box.height > 0 ? box.height : 0) || area.scrollHeight || rect.height;
  return { width: Math.max(1, Math.ceil(width)), height: Math.max(1, Math.ceil(height)) };
}

/** Copies `area` at its natural size; throws when it is not ready to be copied. */
export function snapshotArea(area: HTMLElement): VisualSnapshot {
  if (area.getAttribute('data-visual-ready') === 'false') throw new VisualNotReadyError();
  if (!hasPicture(area)) throw new VisualRenderFailedError();
  const { width, height } = naturalSize(area);
  const clone = area.cloneNode(true) as HTMLElement;
  clone.removeAttribute('id');
  const svg = directSvg(clone);
  if (svg && viewBoxSize(svg)?.width) {
    svg.setAttribute('width', String(width));
    svg.setAttribute('height', String(height));
    svg.style.width = `${width}px`;
    svg.style.height = `${height}px`;
    svg.style.maxWidth = 'none';
  }
  const style = getComputedStyle(area);
  Object.assign(clone.style, {
    width: `${width}px`,
    height: `${height}px`,
    maxWidth: 'none',
    margin: '0',
    padding: '0',
    font: style.font,
    color: style.color,
    overflow: 'visible',
    boxSizing: 'border-box',
  });
  return { clone, width, height };
}
