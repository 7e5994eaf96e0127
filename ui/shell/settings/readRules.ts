/**
 * How stored texts read as typed values. A value of the wrong kind never fails a read: it
 * falls back to the setting's default.
 */

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** "on" is true, "off" is false, anything else (or nothing) the default. */
export function readBoolean(raw: string | undefined, fallback: boolean): boolean {
  if (raw === 'on') return true;
  if (raw === 'off') return false;
  return fallback;
}

/** A decimal number within [min, max]; text that is no number, or out of range, is the default. */
export function readNumberInRange(raw: string | undefined, min: number, max: number, fallback: number): number {
  if (raw === undefined) return fallback;
  const text = raw.trim();
  if (!DECIMAL.test(text)) return fallback;
  const value = Number(text);
  return Number.isFinite(value) && value >= min && value <= max ? value : fallback;
}

/** One of the allowed texts as stored, else the default. */
export function readChoice<T extends string>(raw: string | undefined, choices: readonly T[], fallback: T): T {
  return raw !== undefined && (choices as readonly string[]).includes(raw) ? (raw as T) : fallback;
}

/** The stored form of a boolean. */
export function writeBoolean(value: boolean): string {
  return value ? 'on' : 'off';
}

/** The stored form of a number: decimal text. */
export function writeNumber(value: number): string {
  return String(value);
}

/** Limits a number to [min, max]. */
export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** Parses JSON text; undefined for nothing or text that does not parse. */
export function parseJsonText(raw: string | undefined): unknown {
  if (raw === undefined) return undefined;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined;
  }
}
