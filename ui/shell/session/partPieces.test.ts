import { describe, expect, it } from 'vitest';

import { sendInPieces, textPieceEnds } from './partPieces';

/** Sends `value` in pieces of `length` characters or bytes and answers what arrived. */
async function received(value: string | Uint8Array, length: number) {
  const pieces: Array<{ bytes: Uint8Array; index: number; count: number }> = [];
  await sendInPieces(value, async (piece, index, count) => void pieces.push({ bytes: piece.slice(), index, count }), {
    textLength: length,
    bytesLength: length,
  });
  const joined = new Uint8Array(pieces.reduce((sum, p) => sum + p.bytes.length, 0));
  let at = 0;
  for (const p of pieces) {
    joined.set(p.bytes, at);
    at += p.bytes.length;
  }
  return { pieces, joined };
}

describe('a part sent in pieces', () => {
  const emoji = '\u{1F600}';
  const texts: Array<[string, string]> = [
    ['ASCII', 'plain text, "quoted"\n'.repeat(7)],
    ['CJK', '中文段落，'.repeat(11)],
    ['a pair of surrogates across each boundary', `ab${emoji}cd${emoji}${emoji}e${emoji}`.repeat(5)],
    ['lone surrogates', 'a\ud800b\udc00c\ud83d'],
    ['empty', ''],
  ];

  it.each(texts)('%s: the pieces are the text as UTF-8, in order, each whole characters', async (_name, text) => {
    for (const length of [1, 2, 3, 4, 7, 64]) {
      const { pieces, joined } = await received(text, length);
      expect(joined).toEqual(new TextEncoder().encode(text));
      expect(pieces.map((p) => p.index)).toEqual(pieces.map((_, i) => i));
      expect(new Set(pieces.map((p) => p.count))).toEqual(new Set([pieces.length]));
      const strict = new TextDecoder('utf-8', { fatal: true });
      for (const p of pieces) expect(() => strict.decode(p.bytes)).not.toThrow();
      // No piece is longer than asked, but for a pair kept whole in a piece of one character.
      for (const p of pieces) expect(new TextDecoder().decode(p.bytes).length).toBeLessThanOrEqual(Math.max(length, 2));
    }
  });

  it('cuts bytes into pieces of the given length; no bytes still make one piece', async () => {
    const bytes = Uint8Array.from({ length: 10 }, (_, i) => i * 25);
    const { pieces, joined } = await received(bytes, 4);
    expect(joined).toEqual(bytes);
    expect(pieces.map((p) => [p.bytes.length, p.index, p.count])).toEqual([
      [4, 0, 3],
      [4, 1, 3],
      [2, 2, 3],
    ]);
    expect((await received(new Uint8Array(0), 4)).pieces.map((p) => [p.bytes.length, p.index, p.count])).toEqual([[0, 0, 1]]);
  });

  it('sends a piece only after the one before it arrived', async () => {
    const order: string[] = [];
    await sendInPieces('abcdef', async (_piece, index) => {
      order.push(`start ${index}`);
      await new Promise((resolve) => setTimeout(resolve, 1));
      order.push(`end ${index}`);
    }, { textLength: 3 });
    expect(order).toEqual(['start 0', 'end 0', 'start 1', 'end 1']);
  });

  it('ends a text piece before a pair of surrogates it would split', () => {
    expect(textPieceEnds(`ab${emoji}c`, 3)).toEqual([2, 5]);
    expect(textPieceEnds(`${emoji}c`, 1)).toEqual([2, 3]);
    expect(textPieceEnds('', 3)).toEqual([0]);
  });
});
