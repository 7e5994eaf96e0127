/**
 * The sanitising schema of the export pipeline: rehype-sanitize's GitHub-style
 * default, widened and narrowed only by the lists of the HTML policy.
 */
import { defaultSchema } from 'rehype-sanitize';
import type { Options as SanitizeSchema } from 'rehype-sanitize';
import {
  BLOCK_HTML_TAGS,
  DROPPED_HTML_TAGS,
  HTML_DIMENSION_PATTERN,
  IMAGE_PROTOCOLS,
  INLINE_HTML_TAGS,
  LINK_PROTOCOLS,
} from './htmlPolicy';

type AttributeDefinitions = NonNullable<SanitizeSchema['attributes']>;
type PropertyDefinition = AttributeDefinitions[string][number];

const DIMENSIONS = ['width', 'height'];

function union(...lists: ReadonlyArray<readonly string[] | null | undefined>): string[] {
  return [...new Set(lists.flatMap((list) => list ?? []))];
}

function definitionName(definition: PropertyDefinition): string {
  return typeof definition === 'string' ? definition : definition[0];
}

function buildAttributes(tagNames: readonly string[]): AttributeDefinitions {
  const defaults = defaultSchema.attributes ?? {};
  const attributes: AttributeDefinitions = {};
  for (const [tag, definitions] of Object.entries(defaults)) {
    attributes[tag] = [...definitions];
  }

  // The sanitiser falls back to the '*' rules when a tag's own rule rejects a
  // value, so an image width refused by the pattern would come back through
  // the general allowance. Dimensions therefore move from '*' onto every
  // other allowed tag, keeping their acceptance everywhere but on `img`.
  attributes['*'] = (defaults['*'] ?? []).filter(
    (definition) => !DIMENSIONS.includes(definitionName(definition)),
  );
  for (const tag of tagNames) {
    if (tag === 'img') continue;
    attributes[tag] = [...(attributes[tag] ?? []), ...DIMENSIONS];
  }
  attributes.img = [
    ...(defaults.img ?? []),
    ...DIMENSIONS.map((name): PropertyDefinition => [name, HTML_DIMENSION_PATTERN]),
  ];
  attributes.details = [...(attributes.details ?? []), 'open'];
  return attributes;
}

function buildSchema(): SanitizeSchema {
  const tagNames = union(defaultSchema.tagNames, INLINE_HTML_TAGS, BLOCK_HTML_TAGS);
  return {
    ...defaultSchema,
    tagNames,
    strip: union(defaultSchema.strip, DROPPED_HTML_TAGS),
    protocols: {
      ...defaultSchema.protocols,
      href: [...LINK_PROTOCOLS],
      src: [...IMAGE_PROTOCOLS],
      // Picture sources are image sources too; the default leaves them unchecked.
      srcSet: [...IMAGE_PROTOCOLS],
    },
    attributes: buildAttributes(tagNames),
  };
}

/** The schema given to rehype-sanitize by the export pipeline. */
export const exportSanitizeSchema: SanitizeSchema = buildSchema();
