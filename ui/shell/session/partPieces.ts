/**
 * A large part of a session snapshot sent in pieces, one after another. One request with
 * tens of megabytes in its body holds up the page's frames while the web view hands it
 * over; pieces of about a megabyte each cost it little, with the page's other work in
 * between. A text is encoded as UTF-8 a piece at a time (so never all at once either), and
 * its pieces never split a character: each is valid UTF-8 on its own.
 */

/** Characters of a text per piece (at most three times as many bytes). */
export const TEXT_PIECE_LENGTH = 512 * 1024;
/** Bytes of an image per piece. */
export const BYTES_PIECE_LENGTH = 1024 * 1024;

/** Sends piece `index` of `count`; resolves once the host has it. */
export type SendPiece = (piece: Uint8Array, index: number, count: number) => Promise<void>;

const isHigh = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLow = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

/** Where the text's pieces end: every `length` characters, never inside a surrogate pair. */
export function textPieceEnds(text: string, length: number = TEXT_PIECE_LENGTH): number[] {
  const ends: number[] = [];
  for (let from = 0; from < text.length || ends.length === 0; ) {
    let end = Math.min(text.length, from + length);
    // A pair cut in two: the piece ends before it, or (when the pair starts the piece) after it.
    if (isHigh(text.charCodeAt(end - 1)) && isLow(text.charCodeAt(end))) end += end - 1 > from ? -1 : 1;
    ends.push(end);
    from = end;
  }
  return ends;
}

/** Sends `value` (a text as UTF-8) through `send`, piece after piece, in order. */
export async function sendInPieces(
  value: string | Uint8Array,
  send: SendPiece,
  { textLength = TEXT_PIECE_LENGTH, bytesLength = BYTES_PIECE_LENGTH } = {},
): Promise<void> {
  if (typeof value !== 'string') {
    const count = Math.max(1, Math.ceil(value.length / bytesLength));
    for (let i = 0; i < count; i++) await send(value.subarray(i * bytesLength, (i + 1) * bytesLength), i, count);
    return;
  }
  const encoder = new TextEncoder();
  const ends = textPieceEnds(value, textLength);
  let from = 0;
  for (let i = 0; i < ends.length; i++) {
    await send(encoder.encode(value.slice(from, ends[i])), i, ends.length);
    from = ends[i];
  }
}
