/**
 * Images of the document: inline (revealed as text when the cursor enters them) or on a line
 * of their own (a selectable preview block). The source passes the URL policy first, so a
 * refused scheme never reaches `src`; local files load through the web view's local-file URL.
 */
import type { SyntaxNode } from '@lezer/common';
import type { EditorView } from '@codemirror/view';

import { sanitizeUrl } from '../../render/htmlPolicy';
import { resolveImagePath } from '../../render/imagePath';
import { normalizeLabel } from './references';
import type { LocalFileUrl } from './safeHtml';
import { makeSelectable } from './selectableBlock';
import type { Translate, UnitBuilder } from './unitBuilder';
import { placeCursorFromClick, RangedWidget, recordRange, widgetRange } from './widgetPosition';

/** What an image node says. */
export interface ImageSource {
  url: string;
  alt: string;
  title: string;
}

/** The URL, alternative text and title of an image node (reference images through the map). */
export function readImage(builder: UnitBuilder, node: SyntaxNode): ImageSource {
  const doc = builder.doc;
  const marks = node.getChildren('LinkMark');
  const alt = marks.length >= 2 ? doc.sliceString(marks[0].to, marks[1].from) : '';
  const urlNode = node.getChild('URL');
  const titleNode = node.getChild('LinkTitle');
  const title = titleNode ? doc.sliceString(titleNode.from + 1, titleNode.to - 1) : '';
  if (urlNode) {
    let url = doc.sliceString(urlNode.from, urlNode.to);
    if (url.startsWith('<') && url.endsWith('>')) url = url.slice(1, -1);
    return { url, alt, title };
  }
  const label = node.getChild('LinkLabel');
  const name = (label ? doc.sliceString(label.from + 1, label.to - 1) : '') || alt;
  const reference = builder.tables.references.get(normalizeLabel(name));
  return { url: reference?.url ?? '', alt, title: title || reference?.title || '' };
}

/** The display URL of a pasted image not saved yet that a target names, or null. */
export type PendingImageUrl = (target: string) => string | null;

/** Asks for an image's alternative text and path, starting from the given ones; null when cancelled. */
export type PickImage = (alt: string, path: string) => Promise<{ alt: string; path: string } | null>;

/**
 * The text of an image block after its dialog: the chosen alternative text and trimmed path,
 * the old title kept in double quotes; null (nothing changes) without a path.
 */
export function editedImageText(choice: { alt: string; path: string }, title: string): string | null {
  const path = choice.path.trim();
  if (!path) return null;
  // A title read from single quotes or parentheses may hold a bare double quote.
  const kept = title ? ` "${title.replace(/\\?"/g, (quote) => (quote.length === 2 ? quote : '\\"'))}"` : '';
  return `![${choice.alt}](${path}${kept})`;
}

/**
 * The source an image element gets for `url`, or null when it must have none. A pasted
 * image that is not saved yet shows from memory by its display URL.
 */
export function imageElementSource(url: string, resolved: string, pending: string | null = null): { direct: string } | { local: string } | null {
  if (pending !== null) return { direct: pending };
  if (/^data:image\//i.test(url.trim())) return { direct: url.trim() };
  if (sanitizeUrl(url, 'image') === undefined) return null;
  if (/^https?:\/\//i.test(resolved)) return { direct: resolved };
  return { local: resolved };
}

/** An image widget. */
export class ImageWidget extends RangedWidget {
  constructor(
    from: number,
    to: number,
    readonly source: ImageSource,
    readonly resolvedPath: string,
    readonly inline: boolean,
    readonly localFileUrl: LocalFileUrl,
    readonly t: Translate,
    /** The display URL of the pending image it shows, if it shows one. */
    readonly pendingUrl: string | null = null,
    /** The image dialog that edits a block image (none: the block is not editable). */
    readonly pickImage?: PickImage,
  ) {
    super(from, to);
  }

  eq(other: ImageWidget): boolean {
    return (
      other.to - other.from === this.to - this.from &&
      other.source.url === this.source.url &&
      other.source.alt === this.source.alt &&
      other.source.title === this.source.title &&
      other.resolvedPath === this.resolvedPath &&
      other.pendingUrl === this.pendingUrl &&
      other.inline === this.inline
    );
  }

  private picture(view: EditorView, holder: HTMLElement): HTMLImageElement {
    const image = document.createElement('img');
    image.alt = this.source.alt;
    if (this.source.title) image.title = this.source.title;
    image.loading = 'lazy';
    image.setAttribute('draggable', 'false');
    const failed = () => {
      image.style.display = 'none';
      if (!holder.querySelector('.md-image-error')) {
        const error = document.createElement('span');
        error.className = 'md-image-error';
        error.textContent = this.t('editor.image.loadFailed', { path: this.resolvedPath });
        holder.appendChild(error);
      }
      view.requestMeasure();
    };
    image.addEventListener('load', () => view.requestMeasure());
    image.addEventListener('error', failed);
    const source = imageElementSource(this.source.url, this.resolvedPath, this.pendingUrl);
    if (!source) queueMicrotask(failed);
    else if ('direct' in source) image.src = source.direct;
    else {
      const path = source.local;
      void Promise.resolve()
        .then(() => this.localFileUrl(path))
        .then(
          (url) => {
            image.src = url;
          },
          () => {
            image.src = path;
          },
        );
    }
    return image;
  }

  toDOM(view: EditorView): HTMLElement {
    if (this.inline) {
      const span = document.createElement('span');
      span.className = 'md-image-inline';
      recordRange(span, this.from, this.to);
      span.appendChild(this.picture(view, span));
      span.addEventListener('mousedown', (event) => {
        if (placeCursorFromClick(view, span, event)) event.stopPropagation();
      });
      return span;
    }
    const wrapper = document.createElement('div');
    wrapper.className = 'md-image-block';
    const figure = document.createElement('figure');
    figure.className = 'md-image-widget';
    recordRange(wrapper, this.from, this.to);
    figure.appendChild(this.picture(view, figure));
    const hint = document.createElement('span');
    hint.className = 'md-image-path-hint';
    hint.textContent = this.t('editor.image.editHint', { path: this.resolvedPath });
    wrapper.append(figure, hint);
    makeSelectable(view, wrapper, this.pickImage && (() => void this.edit(view, wrapper)));
    return wrapper;
  }

  /** Opens the image dialog on the block; a confirmed path rewrites the block's text. */
  private async edit(view: EditorView, element: HTMLElement): Promise<void> {
    const choice = await this.pickImage!(this.source.alt, this.source.url);
    const range = widgetRange(view, element);
    const text = choice && editedImageText(choice, this.source.title);
    if (!range || text === null || !text || view.state.readOnly) return;
    view.dispatch({ changes: { from: range.from, to: range.to, insert: text }, userEvent: 'input.block' });
  }

  updateDOM(element: HTMLElement): boolean {
    recordRange(element, this.from, this.to);
    return true;
  }
}

/** Decorates an image node: a block when it covers whole lines, else inline. */
export function decorateImage(
  builder: UnitBuilder,
  node: SyntaxNode,
  localFileUrl: LocalFileUrl,
  pendingImageUrl: PendingImageUrl = () => null,
  pickImage?: PickImage,
): void {
  const source = readImage(builder, node);
  const resolved = resolveImagePath(builder.tables.filePath, source.url);
  const block = builder.coversWholeLines(node.from, node.to);
  const pending = source.url === '' ? null : pendingImageUrl(source.url);
  const widget = new ImageWidget(node.from, node.to, source, resolved, !block, localFileUrl, builder.tables.t, pending, block ? pickImage : undefined);
  if (block) builder.block(node.from, node.to, widget);
  else builder.inlineWidget(node.from, node.to, widget, 'own');
}
