/**
 * The references of a document's text that point into its asset folder: inline images,
 * reference images through their definitions, and HTML image tags.
 */
import { isAssetFolderName } from './assetPaths';

/** One reference into the asset folder. */
export interface AssetReference {
  /** The target exactly as written in the document. */
  source: string;
  /** The file name inside the asset folder. */
  fileName: string;
}

const INLINE_IMAGE = /!\[[^\]\n]*\]\([ \t]*(?:<([^>\n]*)>|([^\s)"']+))(?:[ \t]+(?:"[^"\n]*"|'[^'\n]*'))?[ \t]*\)/g;
const DEFINITION = /^ {0,3}\[([^\]\n]+)\]:[ \t]*(?:<([^>\n]*)>|([^\s"'<>]+))(?:[ \t]+(?:"[^"\n]*"|'[^'\n]*'|\([^)\n]*\)))?[ \t]*$/gm;
// A second bracket pair must not be followed by "("; a lone alt must be followed by neither "(" nor "[".
const REFERENCE_IMAGE = /!\[([^\]\n]*)\](?:\[([^\]\n]*)\](?!\()|(?![([]))/g;
const HTML_IMAGE = /<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)')/gi;

/** A reference label as definitions and references match it. */
export function normalizeReferenceLabel(label: string): string {
  return label.trim().replace(/\s+/g, ' ').toLowerCase();
}

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** The file name a target names in the asset folder, or null when it points elsewhere. */
export function assetFileNameOf(target: string): string | null {
  const path = decoded(target).trim().replace(/\\/g, '/').replace(/^\.\//, '');
  const segments = path.split('/');
  if (segments.length !== 2 || !isAssetFolderName(segments[0])) return null;
  const name = segments[1];
  return name === '' || name === '.' || name === '..' ? null : name;
}

/** The asset references of `text`, each source once, in the order found. */
export function collectAssetReferences(text: string): AssetReference[] {
  const targets: string[] = [];
  for (const match of text.matchAll(INLINE_IMAGE)) targets.push(match[1] ?? match[2]);

  const definitions = new Map<string, string>();
  for (const match of text.matchAll(DEFINITION)) {
    const label = normalizeReferenceLabel(match[1]);
    if (!definitions.has(label)) definitions.set(label, match[2] ?? match[3]);
  }
  for (const match of text.matchAll(REFERENCE_IMAGE)) {
    const label = normalizeReferenceLabel(match[2] || match[1]);
    const target = definitions.get(label);
    if (target !== undefined) targets.push(target);
  }
  for (const match of text.matchAll(HTML_IMAGE)) targets.push(match[1] ?? match[2]);

  const references: AssetReference[] = [];
  const seen = new Set<string>();
  for (const source of targets) {
    if (seen.has(source)) continue;
    const fileName = assetFileNameOf(source);
    if (fileName === null) continue;
    seen.add(source);
    references.push({ source, fileName });
  }
  return references;
}

/** The file names `text` refers to in its asset folder, lower-cased. */
export function referencedFileNames(text: string): Set<string> {
  return new Set(collectAssetReferences(text).map((reference) => reference.fileName.toLowerCase()));
}
