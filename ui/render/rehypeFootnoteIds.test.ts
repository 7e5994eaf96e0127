import type { Element, Root } from 'hast';
import { describe, expect, it } from 'vitest';
import { rehypeFootnoteIds } from './rehypeFootnoteIds';

const element = (tagName: string, properties: Element['properties'], children: Element[] = []): Element => ({
  type: 'element',
  tagName,
  properties,
  children,
});

describe('rehypeFootnoteIds', () => {
  it('takes the doubled prefix off footnote references and definitions only', () => {
    const reference = element('a', { href: '#user-content-fn-1', id: 'user-content-user-content-fnref-1', dataFootnoteRef: true });
    const definition = element('li', { id: 'user-content-user-content-fn-1' });
    const userDiv = element('div', { id: 'user-content-user-content-x' });
    const listItemOutside = element('li', { id: 'user-content-user-content-y' });
    const tree: Root = {
      type: 'root',
      children: [
        element('p', {}, [reference]),
        userDiv,
        element('ul', {}, [listItemOutside]),
        element('section', { dataFootnotes: true, className: ['footnotes'] }, [element('ol', {}, [definition])]),
      ],
    };
    rehypeFootnoteIds()(tree);
    expect([reference, definition, userDiv, listItemOutside].map((e) => e.properties.id)).toEqual([
      'user-content-fnref-1',
      'user-content-fn-1',
      'user-content-user-content-x',
      'user-content-user-content-y',
    ]);
  });

  it('leaves ids with a single prefix as they are', () => {
    const reference = element('a', { id: 'user-content-fnref-1', dataFootnoteRef: true });
    rehypeFootnoteIds()({ type: 'root', children: [reference] });
    expect(reference.properties.id).toBe('user-content-fnref-1');
  });
});
