/**
 * Host error codes turned into localised messages. A mapped failure is a `HostError` that
 * keeps its code, so a caller can still respond to one code. The common system failures,
 * which the host reports as the system's text and number ("Permission denied (os error
 * 13)", in whatever language the system speaks), are shown in the interface's language by
 * their number; everything else (host sentences, other system texts) is shown as it is.
 */
import { translate, type LocaleKey } from '../../locales/translate';
import { currentLanguage } from '../settings/language';
import { fileNameOf } from '../frame/windowTitle';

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
  // The updater's failures
  update_not_configured: 'update.notConfigured',
  update_address_invalid: 'update.addressInvalid',
  update_address_insecure: 'update.addressInsecure',
  update_unreachable: 'update.unreachable',
  update_timed_out: 'update.timedOut',
  update_manifest_invalid: 'update.manifestInvalid',
  update_platform_missing: 'update.platformMissing',
  update_download_incomplete: 'update.downloadIncomplete',
  update_signature_invalid: 'update.signatureInvalid',
  update_key_invalid: 'update.keyInvalid',
  update_not_found: 'update.notFound',
  update_unsupported_package: 'update.unsupportedPackage',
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

/** The system error numbers the interface explains in its own words, with their locale keys. */
export const SYSTEM_ERROR_KEYS: Readonly<Record<number, LocaleKey>> = {
  1: 'error.permissionDenied', // EPERM
  2: 'error.pathNotFound', // ENOENT
  13: 'error.permissionDenied', // EACCES
  21: 'error.isFolder', // EISDIR
  27: 'error.fileTooLarge', // EFBIG
  28: 'error.noSpace', // ENOSPC
  30: 'error.readOnlyFileSystem', // EROFS
  36: 'error.nameTooLong', // ENAMETOOLONG
  122: 'error.noSpace', // EDQUOT: the user's share of the disk is used up
};

/** The system error number at the end of a host's system text, or undefined. */
export function systemErrorNumber(text: string): number | undefined {
  const match = /\(os error (\d+)\)$/.exec(text);
  return match ? Number(match[1]) : undefined;
}

function rawText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error && failure.message !== '') return failure.message;
  return String(failure);
}

/**
 * The text shown for a failure: a string as it is, an error's message, else its string
 * form; a known system failure in the interface's language instead of the system's text.
 */
export function errorText(failure: unknown): string {
  const text = rawText(failure);
  const number = systemErrorNumber(text);
  const key = number === undefined ? undefined : SYSTEM_ERROR_KEYS[number];
  return key ? translate(currentLanguage(), key) : text;
}

/** What failed on a file, for the notice that names it. */
export type FileTask = 'open' | 'save' | 'export';

const FILE_TASK_KEYS: Readonly<Record<FileTask, LocaleKey>> = {
  open: 'error.openFailed',
  save: 'error.saveFailed',
  export: 'error.exportFailed',
};

/** The notice for a failed open, save or export: the file's name and why it failed. */
export function fileFailureText(task: FileTask, path: string, failure: unknown): string {
  return translate(currentLanguage(), FILE_TASK_KEYS[task], { name: fileNameOf(path), message: errorText(failure) });
}
