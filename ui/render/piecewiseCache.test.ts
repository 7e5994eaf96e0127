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
    // Two steps a piece: cutting (and parsing) it, then converting it.
    expect(progress).toEqual(Array.from({ length: 80 }, (_, index) => [index + 1, 80]));
  });

  it('let a document with footnotes be converted again in the pieces an edit touched', async () => {
    const cited = Array.from({ length: 20 }, (_, index) => `Paragraph ${index} cites[^n${index % 5}].`);
    const notes = Array.from({ length: 5 }, (_, index) => `[^n${index}]: Note ${index}.`);
    const withNotes = [...cited, ...notes].join('\n\n');
    const converter = createPiecewiseConverter(FINEST);
    await converter.convert(withNotes);

    made.parses = 0;
    const reworded = withNotes.replace('Paragraph 12 cites', 'Paragraph 12, reworded, cites');
    expect(await converter.convert(reworded)).toBe(await convertToBodyHtml(reworded));
    // Only the piece touched, parsed once: the labels it calls from elsewhere already known.
    expect(made.parses).toBe(1);

    // A new first call renumbers every later call: those pieces are converted again.
    made.parses = 0;
    const renumbered = reworded.replace('Paragraph 0 cites[^n0]', 'Paragraph 0 cites[^n3][^n0]');
    expect(await converter.convert(renumbered)).toBe(await convertToBodyHtml(renumbered));
    expect(made.parses).toBeGreaterThan(1);
    expect(converter.wholeConversions()).toBe(0);

    // A footnote reworded in an earlier piece changes the section the last piece builds.
    const noteEdited = `${renumbered.replace('Note 2.', 'Note two, reworded.')}\n\nThe end.\n`;
    await converter.convert(`${renumbered}\n\nThe end.\n`);
    expect(await converter.convert(noteEdited)).toBe(await convertToBodyHtml(noteEdited));
  });

  it('stop being converted once the conversion is cancelled', async () => {
    const converter = createPiecewiseConverter(FINEST);
    const cancel = new AbortController();
    made.parses = 0;
    const reports: number[] = [];
    const stopped = converter.convert(document, (done) => {
      reports.push(done);
      if (done === 3) cancel.abort(new Error('cancelled'));
    }, cancel.signal);
    await expect(stopped).rejects.toThrow('cancelled');
    expect(reports).toEqual([1, 2, 3]);
    expect(made.parses).toBe(3);
    // The converter is whole afterwards: the next conversion is complete and right.
    expect(await converter.convert(document)).toBe(await convertToBodyHtml(document));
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
