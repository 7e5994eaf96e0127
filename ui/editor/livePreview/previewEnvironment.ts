/**
 * What the live preview borrows from the editor that hosts it: the document's file path, the
 * translation function, the local-file URL conversion and the link opener. Given as a facet
 * whose functions read the editor's current properties, so a changed path or locale needs
 * only a refresh of the preview, not a new configuration.
 */
import { Facet } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { translate } from '../../locales/translate';

/** The live preview's services. */
export interface PreviewEnvironment {
  /** The document's file path, or null for an unsaved document. */
  filePath(): string | null;
  /** Translates a locale key. */
  t(key: string, params?: Record<string, string | number>): string;
  /** The web view's URL of a local file (rejects or throws when it cannot be made). */
  localFileUrl(path: string): Promise<string> | string;
  /** The display URL of a pasted image not saved yet that `target` names, or null. */
  pendingImageUrl(target: string): string | null;
  /** Opens a link target of the document (web, mail, another document, a heading). */
  openLink(view: EditorView, target: string, filePath: string | null): void;
  /** Asks for an image's alternative text and path, starting from the given ones; null when cancelled. */
  pickImage?(alt: string, path: string): Promise<{ alt: string; path: string } | null>;
}

/** The default services: no file, English texts, no local files, links not opened. */
export const defaultPreviewEnvironment: PreviewEnvironment = {
  filePath: () => null,
  t: (key, params) => translate('en', key, params),
  localFileUrl: (path) => Promise.reject(new Error(`no local-file conversion for ${path}`)),
  pendingImageUrl: () => null,
  openLink: () => {},
};

/** The live preview's services (the last one given wins). */
export const previewEnvironment = Facet.define<PreviewEnvironment, PreviewEnvironment>({
  combine: (values) => values[values.length - 1] ?? defaultPreviewEnvironment,
});
