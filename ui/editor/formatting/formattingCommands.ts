/**
 * The formatting commands as editor action handlers: inline marks, line kinds, inserted
 * blocks, the table of contents, links, images and Copy as HTML. Every command focuses the
 * editor afterwards; the asynchronous ones report the key handled at once.
 */
import type { Extension, TransactionSpec } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

import { editorActionHandlers, type EditorActionHandler, type EditorActionHandlerMap } from '../editorActions';
import { enterBlockSoon } from '../livePreview/previewKeys';
import { BLOCK_TEMPLATES, blockStartOf, insertBlock, insertTableOfContents, type BlockTemplateId } from './blockInsertion';
import { INLINE_MARKS, toggleMarks, type InlineMarkId } from './inlineMarks';
import { imageMarkdown, insertInPlace, linkMarkdown, type ImageChoice, type LinkChoice } from './insertions';
import { LINE_MARKERS, setHeading, setLineMarker, type LineMarkerId } from './lineKinds';

/** What the formatting commands borrow from the shell. A command whose service is missing is not offered. */
export interface FormattingServices {
  /** Asks for a link, the selected text as its default text; null when cancelled. */
  pickLink?: (defaultText: string) => Promise<LinkChoice | null>;
  /** Asks for an image, the selected text as its default alternative text; null when cancelled. */
  pickImage?: (defaultAlt: string) => Promise<ImageChoice | null>;
  /** Puts HTML with its Markdown source as the plain text on the clipboard. */
  writeClipboardHtml?: (html: string, markdown: string) => Promise<void>;
  /** Converts Markdown to the body HTML of the rendering pipeline. Default: the export module, loaded on first use. */
  markdownToHtml?: (markdown: string) => Promise<string>;
  /** Shows a notice by locale key. */
  info: (key: 'toast.noHeadings' | 'toast.copiedHtml') => void;
  /** Shows a failure. */
  error: (failure: unknown) => void;
}

function applying(make: (view: EditorView) => TransactionSpec | null): EditorActionHandler {
  return (view) => {
    const spec = make(view);
    if (spec) view.dispatch(spec);
    view.focus();
    return true;
  };
}

/** Runs `task` after the key is reported handled; the editor takes focus when it ends. */
function later(task: (view: EditorView) => Promise<void>): EditorActionHandler {
  return (view) => {
    void task(view).finally(() => view.focus());
    return true;
  };
}

function entries<K extends string, V>(record: Record<K, V>): [K, V][] {
  return Object.entries(record) as [K, V][];
}

async function defaultMarkdownToHtml(markdown: string): Promise<string> {
  const { markdownToBodyHtml } = await import('../../render/export');
  return markdownToBodyHtml(markdown);
}

/** The action handlers of the formatting commands. */
export function formattingHandlers(services: FormattingServices): EditorActionHandlerMap {
  const handlers: EditorActionHandlerMap = {};
  for (const [id, [before, after]] of entries<InlineMarkId, readonly [string, string]>(INLINE_MARKS)) {
    handlers[id] = applying((view) => toggleMarks(view.state, before, after));
  }
  for (const level of [1, 2, 3, 4, 5, 6] as const) {
    handlers[`heading${level}`] = applying((view) => setHeading(view.state, level));
  }
  handlers.paragraph = applying((view) => setHeading(view.state, 0));
  for (const [id, marker] of entries<LineMarkerId, (typeof LINE_MARKERS)[LineMarkerId]>(LINE_MARKERS)) {
    handlers[id] = applying((view) => setLineMarker(view.state, marker));
  }
  for (const [id, template] of entries<BlockTemplateId, (typeof BLOCK_TEMPLATES)[BlockTemplateId]>(BLOCK_TEMPLATES)) {
    handlers[id] = (view) => {
      const spec = insertBlock(view.state, template);
      view.dispatch(spec);
      view.focus();
      // In preview mode the new block shows as its block: its source takes the caret.
      if (id !== 'hr') enterBlockSoon(view, blockStartOf(view.state, template), true);
      return true;
    };
  }
  handlers.toc = applying((view) => {
    const spec = insertTableOfContents(view.state);
    if (!spec) services.info('toast.noHeadings');
    return spec;
  });

  const { pickLink, pickImage, writeClipboardHtml } = services;
  /** Asks a dialog with the selected text, then puts its Markdown where the selection was. */
  const fromDialog = <T>(ask: (selected: string) => Promise<T | null>, toMarkdown: (choice: T) => string | null) =>
    later(async (view) => {
      const { from, to } = view.state.selection.main;
      const choice = await ask(view.state.sliceDoc(from, to));
      const markdown = choice && toMarkdown(choice);
      if (markdown) view.dispatch(insertInPlace(view.state, { from, to }, markdown));
    });
  if (pickLink) handlers.link = fromDialog(pickLink, linkMarkdown);
  if (pickImage) handlers.image = fromDialog(pickImage, imageMarkdown);
  if (writeClipboardHtml) {
    const toHtml = services.markdownToHtml ?? defaultMarkdownToHtml;
    handlers.copyHtml = later(async (view) => {
      const { from, to } = view.state.selection.main;
      const source = from === to ? view.state.doc.toString() : view.state.sliceDoc(from, to);
      try {
        await writeClipboardHtml(await toHtml(source), source);
        services.info('toast.copiedHtml');
      } catch (failure) {
        services.error(failure);
      }
    });
  }
  return handlers;
}

/** The formatting commands of an editor. */
export function formattingCommands(services: FormattingServices): Extension {
  return editorActionHandlers.of(formattingHandlers(services));
}
