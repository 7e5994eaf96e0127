/**
 * Host error codes turned into localised messages. A mapped failure is a `HostError` that
 * keeps its code, so a caller can still respond to one code; everything the table does not
 * know (host sentences, system texts) passes on unchanged and is shown as it is.
 */
import { translate, type LocaleKey } from '../../locales/translate';
import { currentLanguage } from '../settings/language';

/** The host error codes the interface translates, with their locale keys. */
export const ERROR_CODE_KEYS = {
  invalid_source_file: 'error.invalidSourceFile',
  invalid_file_name: 'error.invalidFileName',
  directory_exists: 'error.directoryExists',
  parent_directory_missing: 'error.parentDirectoryMissing',
  file_exists: 'error.fileExists',
  pdf_export_unsupported: 'error.pdfExportUnsupported',
  text_encoding_invalid: 'error.textEncodingInvalid',
  text_encoding_unrepresentable: 'error.textEncodingUnrepresentable',
  file_not_found: 'error.externalFileMissing',
  file_changed: 'error.externalConflict',
  not_a_regular_file: 'error.notARegularFile',
  link_target_missing: 'error.linkTargetMissing',
} as const satisfies Record<string, LocaleKey>;

export type HostErrorCode = keyof typeof ERROR_CODE_KEYS;

function isHostErrorCode(text: string): text is HostErrorCode {
  return Object.hasOwn(ERROR_CODE_KEYS, text);
}

/** A host failure with a known code; its message is the code's text in the interface language. */
export class HostError extends Error {
  constructor(readonly code: HostErrorCode) {
    super(translate(currentLanguage(), ERROR_CODE_KEYS[code]));
    this.name = 'HostError';
  }
}

/**
 * The file to read is gone (moved, deleted or unreadable as a file). Only the
 * `read_text_file` wrappers produce it; callers test for this kind, never for its text.
 */
export class MissingFileError extends HostError {
  constructor() {
    super('file_not_found');
    this.name = 'MissingFileError';
  }
}

export function isMissingFileError(failure: unknown): failure is MissingFileError {
  return failure instanceof MissingFileError;
}

/** The code of a mapped failure, or undefined. */
export function hostErrorCode(failure: unknown): HostErrorCode | undefined {
  return failure instanceof HostError ? failure.code : undefined;
}

/** Maps a failure through the table; anything else comes back unchanged. */
export function mapHostFailure(failure: unknown): unknown {
  const text = String(failure);
  return isHostErrorCode(text) ? new HostError(text) : failure;
}

/** As `mapHostFailure`, except that `file_not_found` becomes the missing-file error. */
export function mapReadFailure(failure: unknown): unknown {
  return String(failure) === 'file_not_found' ? new MissingFileError() : mapHostFailure(failure);
}

/** The text shown for a failure: a string as it is, an error's message, else its string form. */
export function errorText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error && failure.message !== '') return failure.message;
  return String(failure);
}
