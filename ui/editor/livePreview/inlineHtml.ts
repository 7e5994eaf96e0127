/**
 * Inline HTML tags: `br` and `img` become widgets; pairs of known tags on one line hide their
 * tags and give the text between them a class (a link only when its target is accepted).
 */
import type { SyntaxNode } from '@lezer/common';

import { sanitizeUrl } from '../../render/htmlPolicy';
import type { UnitBuilder } from './unitBuilder';

/** The class each pairable tag gives its content. */
export const INLINE_TAG_CLASSES: Readonly<Record<string, string>> = {
  u: 'md-underline',
  ins: 'md-underline',
  sup: 'md-sup',
  sub: 'md-sub',
  mark: 'md-highlight',
  b: 'md-strong',
  strong: 'md-strong',
  i: 'md-em',
  em: 'md-em',
  s: 'md-del',
  del: 'md-del',
  kbd: 'md-kbd',
  code: 'cm-md-code',
  span: 'md-html-span',
  a: 'cm-md-link',
};

const TAG_NAME = /^<(\/?)([a-z]+)(?=[\s/>])/i;
const HREF = /\shref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/i;

/** Decorates the inline HTML tags of a unit; `widget` makes the `br` and `img` widgets. */
export function decorateInlineHtml(
  builder: UnitBuilder,
  tags: readonly SyntaxNode[],
  widget: (builder: UnitBuilder, from: number, to: number, raw: string) => void,
): void {
  const doc = builder.doc;
  const open = new Map<string, { from: number; to: number; raw: string }[]>();
  let line = -1;
  for (const tag of tags) {
    const raw = doc.sliceString(tag.from, tag.to);
    const match = TAG_NAME.exec(raw);
    if (!match) continue;
    const closing = match[1] === '/';
    const name = match[2].toLowerCase();
    const tagLine = doc.lineAt(tag.from).number;
    if (tagLine !== line) open.clear();
    line = tagLine;
    if (!closing && (name === 'br' || name === 'img')) {
      widget(builder, tag.from, tag.to, raw);
      continue;
    }
    const className = INLINE_TAG_CLASSES[name];
    if (!className) continue;
    if (!closing) {
      if (raw.endsWith('/>') || doc.lineAt(tag.to).number !== tagLine) continue;
      const stack = open.get(name) ?? [];
      stack.push({ from: tag.from, to: tag.to, raw });
      open.set(name, stack);
      continue;
    }
    const opening = open.get(name)?.pop();
    if (!opening) continue;
    const whole = { from: opening.from, to: tag.to };
    builder.hide(opening.from, opening.to, whole);
    builder.hide(tag.from, tag.to, whole);
    if (tag.from <= opening.to) continue;
    if (name === 'a') {
      const href = HREF.exec(opening.raw);
      const target = href ? sanitizeUrl(href[1] ?? href[2] ?? href[3] ?? '', 'link') : undefined;
      if (target !== undefined) builder.mark(opening.to, tag.from, className, 'own', { 'data-html-href': target });
    } else {
      builder.mark(opening.to, tag.from, className, 'own');
    }
  }
}
