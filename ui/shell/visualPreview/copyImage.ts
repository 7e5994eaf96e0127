/**
 * Copy as picture: the diagram or formula is drawn off-screen at its natural size, with a
 * margin, onto a canvas whose pixels go to the clipboard as an image.
 */
import { mathStylesheets } from '../../render/mathStylesheet';
import { snapshotArea } from './snapshot';

/** The margin around the picture, in page pixels. */
export const PICTURE_PADDING = 16;
/** No side of the picture may exceed this many pixels… */
export const MAX_PICTURE_SIDE = 8192;
/** …nor the picture more than this many pixels in all. */
export const MAX_PICTURE_PIXELS = 16_000_000;

/**
 * Pixels per page pixel for a picture of `width` × `height` (margins included): 2 for
 * sharpness, less when a side or the pixel count would pass its limit.
 */
export function picturePixelRatio(width: number, height: number): number {
  return Math.min(2, MAX_PICTURE_SIDE / width, MAX_PICTURE_SIDE / height, Math.sqrt(MAX_PICTURE_PIXELS / (width * height)));
}

/** Writes RGBA pixels (rows top to bottom) to the clipboard as an image. */
export type ImageWriter = (rgba: Uint8ClampedArray, width: number, height: number) => Promise<void>;

/** The page's background colour, which the picture is drawn on. */
function pageBackground(): string {
  return getComputedStyle(document.documentElement).getPropertyValue('--bg').trim() || '#ffffff';
}

/** The `@font-face` rules of a style sheet. */
export function fontFaceRules(css: string): string {
  return (css.match(/@font-face\s*\{[^}]*\}/g) ?? []).join('\n');
}

/**
 * The fonts a formula's picture needs, embedded: KaTeX's own, as the export embeds them (left
 * to html-to-image, the picture fell back to other fonts). Diagrams use the system's fonts.
 */
async function embeddedFonts(clone: HTMLElement): Promise<string | undefined> {
  if (!clone.querySelector('.katex')) return undefined;
  return fontFaceRules(await mathStylesheets.embedded());
}

/** Draws `area`'s picture and hands its pixels to `write`. */
export async function copyAreaAsImage(area: HTMLElement, write: ImageWriter): Promise<void> {
  void area.getBoundingClientRect();
  await document.fonts?.ready;
  const { clone, width, height } = snapshotArea(area);
  const frame = document.createElement('div');
  frame.className = 'visual-export';
  Object.assign(frame.style, {
    position: 'fixed',
    left: '-100000px',
    top: '0',
    padding: `${PICTURE_PADDING}px`,
    width: `${width}px`,
    boxSizing: 'content-box',
  });
  frame.appendChild(clone);
  document.body.appendChild(frame);
  try {
    const outerWidth = width + 2 * PICTURE_PADDING;
    const outerHeight = height + 2 * PICTURE_PADDING;
    const { toCanvas } = await import('html-to-image');
    const canvas = await toCanvas(frame, {
      width: outerWidth,
      height: outerHeight,
      pixelRatio: picturePixelRatio(outerWidth, outerHeight),
      backgroundColor: pageBackground(),
      preferredFontFormat: 'woff2',
      fontEmbedCSS: await embeddedFonts(clone),
      skipAutoScale: true,
      // The frame sits off-screen; the picture is drawn where it starts.
      style: { left: '0', top: '0', position: 'static' },
    });
    const context = canvas.getContext('2d');
    if (!context) throw new Error('canvas unavailable');
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height);
    await write(pixels.data, canvas.width, canvas.height);
  } finally {
    frame.remove();
  }
}
