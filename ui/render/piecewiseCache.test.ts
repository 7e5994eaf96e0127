import { describe, expect, it, vi } from 'vitest';

// Counts the pieces parsed.
const made = vi.hoisted(() => ({ parses: 0 }));
vi.mock('./exportProcessor', async (importOriginal) => {
  const original = await importOriginal<typeof import('./exportProcessor')>();
  return {
    ...original,
    exportProcessorFor: (markdown: string) => {
      const processor = original.exportProcessorFor(markdown);
      return {
        parse: (text: string) => {
          made.parses += 1;
          return processor.parse(text);
        },
        run: processor.run.bind(processor),
        stringify: processor.stringify.bind(processor),
      };
    },
  };
});

const { convertToBodyHtml } = await import('./exportProcessor');
const { createPiecewiseConverter } = await import('./piecewiseConversion');

// Cut wherever the document allows: the most cuts put to the test.
const FINEST = { pieceChars: 0 };

const paragraphs = Array.from({ length: 40 }, (_, index) => `Paragraph ${index} with $x_${index}$ and *text*.`);
const document = paragraphs.join('\n\n');

describe('the pieces kept', () => {
  it('let a conversion after an edit convert only the piece it touched', async () => {
    const converter = createPiecewiseConverter(FINEST);
    await converter.convert(document);
    const edited = document.replace('Paragraph 17 with', 'Paragraph 17, edited, with');
    made.parses = 0;
    const progress: Array<[number, number]> = [];
    const html = await converter.convert(edited, (done, total) => progress.push([done, total]));
    expect(made.parses).toBe(1);
    expect(html).toBe(await convertToBodyHtml(edited));
    expect(progress).toEqual(Array.from({ length: 40 }, (_, index) => [index + 1, 40]));
  });

  it('are let go, oldest first, beyond their limit', async () => {
    const converter = createPiecewiseConverter({ ...FINEST, keptChars: 2000 });
    await converter.convert(document);
    made.parses = 0;
    expect(await converter.convert(document)).toBe(await convertToBodyHtml(document));
    // Only the last pieces still fit; the document is converted front to back, so each
    // early piece pushes out a later one before it is reached: all are converted again.
    expect(made.parses).toBe(40);
  });
});
