import { describe, expect, it } from 'vitest';

import { createPendingImageRegistry } from './pendingImages';

function registry() {
  const released: string[] = [];
  let n = 0;
  const images = createPendingImageRegistry({ create: () => `blob:${++n}`, release: (url) => released.push(url) });
  return { images, released };
}

const bytes = (...values: number[]) => new Uint8Array(values);

describe('pending image registry', () => {
  it('replaces an entry of the same path and releases the old URL', () => {
    const { images, released } = registry();
    expect(images.register('.marlune-assets/a.png', bytes(1), 'image/png', 'd1')).toBe('blob:1');
    expect(images.register('.marlune-assets/a.png', bytes(2), 'image/png', 'd1')).toBe('blob:2');
    expect(released).toEqual(['blob:1']);
    expect(images.displayUrl('.marlune-assets/a.png')).toBe('blob:2');
  });

  it('finds an entry by any spelling of its reference', () => {
    const { images } = registry();
    images.register('.marlune-assets/image-x.png', bytes(1), 'image/png', 'd1');
    for (const target of ['./.marlune-assets/image-x.png', '.Marlune-Assets\\image-X.png']) {
      expect(images.displayUrl(target)).toBe('blob:1');
    }
    expect(images.displayUrl('.marlune-assets/other.png')).toBeNull();
    expect(images.displayUrl('elsewhere/image-x.png')).toBeNull();
  });

  it('drops, copies and replaces the entries of one owner only', () => {
    const { images, released } = registry();
    images.register('.marlune-assets/a.png', bytes(1), 'image/png', 'd1');
    images.register('.marlune-assets/b.gif', bytes(2), 'image/gif', 'd2');
    const copies = images.copiesOf('d1');
    expect(copies).toEqual([{ relPath: '.marlune-assets/a.png', bytes: bytes(1), mime: 'image/png' }]);
    images.dropOwner('d1');
    expect(released).toEqual(['blob:1']);
    expect(images.displayUrl('.marlune-assets/a.png')).toBeNull();
    images.replaceOwner('d3', copies);
    expect(images.entriesOf('d3').map(([path]) => path)).toEqual(['.marlune-assets/a.png']);
    expect(images.entriesOf('d2').map(([path]) => path)).toEqual(['.marlune-assets/b.gif']);
  });

  it('hands the export data URLs by relative path', () => {
    const { images } = registry();
    images.register('.marlune-assets/a.png', bytes(137, 80, 78, 71), 'image/png', 'd1');
    expect(images.dataUrls()).toEqual(new Map([['.marlune-assets/a.png', 'data:image/png;base64,iVBORw==']]));
  });
});
