/**
 * Preview blocks with an editable source (code, diagram, math, HTML, front matter, link and
 * footnote definitions). The source is a plain-text editable element inside the block; each
 * input is written back into the document at most once per animation frame, and the keys at the
 * source's edges leave the block.
 */
import { redo, undo } from '@codemirror/commands';
import type { EditorView } from '@codemirror/view';

import { registerBlockUndo } from '../blockUndo';
import { previewBlockElements } from '../previewBlocks';

import { deleteBlock, leaveBlock, type ExitSide } from './blockExit';
import { placeCaret, readSource } from './sourceText';
import { widgetRange } from './widgetPosition';

/** Class of a block whose source is being edited. */
export const EDITING_CLASS = 'md-block--editing';

/** How a block's source is bound. */
export interface SourceBinding {
  /** The editable element. */
  source: HTMLElement;
  /** The document text for a source text. */
  rebuild(sourceText: string): string;
  /** Runs after each input (re-rendering). */
  onInput?(): void;
  /** Whether Tab inserts two spaces. */
  tabIndents: boolean;
  /** Code blocks: Enter rules of their own. */
  isCode: boolean;
}

/** The binding of a block element, for entering it from the editor. */
const bindings = new WeakMap<HTMLElement, SourceBinding>();
/** Write-backs in flight: input events they cause are not taken as typing. */
let writeGuard = false;

/** Makes a source element plain-text editable. */
export function makeSourceElement(source: HTMLElement, readOnly: boolean): void {
  source.setAttribute('data-block-source', '1');
  source.spellcheck = false;
  try {
    source.contentEditable = readOnly ? 'false' : 'plaintext-only';
  } catch {
    source.contentEditable = readOnly ? 'false' : 'true';
  }
  if (!readOnly && source.contentEditable !== 'plaintext-only') source.contentEditable = 'true';
}

/** A source element of class `md-block-source` (plus `extraClass`) holding `text`. */
export function createSourceElement(text: string, readOnly: boolean, extraClass = ''): HTMLElement {
  const source = document.createElement('div');
  source.className = ('md-block-source ' + extraClass).trim();
  source.textContent = text;
  makeSourceElement(source, readOnly);
  return source;
}

/**
 * Starts editing `block` on a left press on `target` (not while read-only, and not for presses
 * inside `source`, which edit it directly).
 */
export function editOnPress(view: EditorView, block: HTMLElement, target: HTMLElement, source: HTMLElement | null, atStart = false): void {
  target.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || view.state.readOnly || (source && source.contains(event.target as Node))) return;
    event.preventDefault();
    enterSource(view, block, atStart);
  });
}

/** Writes a block's source back into the document when it differs. */
export function writeBack(view: EditorView, block: HTMLElement, binding: SourceBinding): void {
  const range = widgetRange(view, block);
  if (!range || view.state.readOnly) return;
  const text = binding.rebuild(readSource(binding.source).text);
  if (view.state.doc.sliceString(range.from, range.to) === text) return;
  writeGuard = true;
  try {
    view.dispatch({ changes: { from: range.from, to: range.to, insert: text }, userEvent: 'input.block' });
  } finally {
    writeGuard = false;
  }
}

/** Starts editing a block's source, the caret at its end or start. */
export function enterSource(view: EditorView, block: HTMLElement, atStart = false): boolean {
  const binding = bindings.get(block);
  if (!binding || view.state.readOnly) return false;
  block.classList.add(EDITING_CLASS);
  binding.source.focus();
  placeCaret(binding.source, atStart ? 0 : Number.MAX_SAFE_INTEGER);
  return true;
}

/** The preview block element whose range starts (or ends) exactly at `pos`, if any. */
export function blockElementAt(view: EditorView, pos: number, edge: 'start' | 'end' = 'start'): HTMLElement | null {
  for (const element of previewBlockElements(view)) {
    const range = widgetRange(view, element);
    if (range && (edge === 'start' ? range.from : range.to) === pos) return element;
  }
  return null;
}

/** Whether `block` has an editable source. */
export function hasSource(block: HTMLElement): boolean {
  return bindings.has(block);
}

/** Inserts `text` at the caret in `source` (at its end when the caret is elsewhere). */
export function insertAtCaret(source: HTMLElement, text: string): void {
  const selection = source.ownerDocument.getSelection();
  const inside = selection && selection.rangeCount > 0 && source.contains(selection.anchorNode);
  if (!inside) placeCaret(source, Number.MAX_SAFE_INTEGER);
  // insertText keeps the web view's own undo inside the source and fires "input".
  if (!source.ownerDocument.execCommand?.('insertText', false, text)) {
    const range = source.ownerDocument.getSelection()!.getRangeAt(0);
    range.deleteContents();
    range.insertNode(source.ownerDocument.createTextNode(text));
    range.collapse(false);
    source.dispatchEvent(new Event('input', { bubbles: true }));
  }
}

/** Binds a block's source: input, write-back, focus and keys. */
export function bindSource(view: EditorView, block: HTMLElement, binding: SourceBinding): void {
  bindings.set(block, binding);
  const { source } = binding;
  let frame: number | null = null;
  let composing = false;
  let armedDoubleEnter = false;

  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    const had = frame !== null;
    frame = null;
    return had;
  };
  const commit = () => {
    const scheduled = cancel();
    if (!binding.isCode || scheduled) writeBack(view, block, binding);
  };
  const changed = () => {
    binding.onInput?.();
    cancel();
    frame = requestAnimationFrame(() => {
      frame = null;
      writeBack(view, block, binding);
    });
  };
  const leave = (side: ExitSide, createLine = false) => {
    commit();
    block.classList.remove(EDITING_CLASS);
    leaveBlock(view, block, side, createLine);
  };

  // Undo in a code block goes through the document's history and comes back into the block.
  const historyStep = (direction: 'undo' | 'redo') => {
    commit();
    const range = widgetRange(view, block);
    source.blur();
    if (direction === 'undo') undo(view);
    else redo(view);
    if (!range) return view.focus();
    requestAnimationFrame(() => {
      const now = blockElementAt(view, range.from) ?? (block.isConnected ? block : null);
      if (!now || !enterSource(view, now)) view.focus();
    });
  };
  if (binding.isCode) registerBlockUndo(source, historyStep);

  source.addEventListener('focus', () => block.classList.add(EDITING_CLASS));
  source.addEventListener('blur', () => {
    commit();
    requestAnimationFrame(() => {
      if (!block.contains(block.ownerDocument.activeElement)) block.classList.remove(EDITING_CLASS);
    });
  });
  source.addEventListener('input', () => {
    if (composing || writeGuard || view.state.readOnly) return;
    changed();
  });
  source.addEventListener('compositionstart', () => {
    composing = true;
    armedDoubleEnter = false;
  });
  source.addEventListener('compositionend', () => {
    composing = false;
    if (!view.state.readOnly) changed();
  });
  source.addEventListener('mousedown', (event) => {
    armedDoubleEnter = false;
    event.stopPropagation();
  });
  source.addEventListener('paste', (event) => {
    event.preventDefault();
    if (view.state.readOnly) return;
    insertAtCaret(source, event.clipboardData?.getData('text/plain') ?? '');
  });
  source.addEventListener('keydown', (event) => {
    event.stopPropagation();
    const mod = event.ctrlKey || event.metaKey;
    const key = event.key;
    const armed = armedDoubleEnter;
    armedDoubleEnter = false;
    if (view.state.readOnly) {
      if (mod && key.toLowerCase() === 'c') return;
      if (mod && key.toLowerCase() === 'a') selectAll(source);
      event.preventDefault();
      return;
    }
    if (event.isComposing || composing) return;
    const { text, caret } = readSource(source);
    const atEnd = caret !== null && caret >= text.length && collapsed(source);
    if (binding.isCode && key === 'Enter' && !event.altKey) {
      event.preventDefault();
      if (mod) return leave('after', true);
      const plain = !event.shiftKey && !event.repeat;
      if (plain && atEnd && text.endsWith('\n') && armed) {
        trimTrailingBreak(source);
        binding.onInput?.();
        cancel();
        writeBack(view, block, binding);
        block.classList.remove(EDITING_CLASS);
        leaveBlock(view, block, 'after', true);
        return;
      }
      insertAtCaret(source, '\n');
      armedDoubleEnter = plain && atEnd;
      return;
    }
    if (mod) {
      const lower = key.toLowerCase();
      if (lower === 'a') {
        event.preventDefault();
        selectAll(source);
      } else if (lower === 'b' || lower === 'i' || lower === 'u') {
        event.preventDefault();
      } else if ((lower === 'z' || lower === 'y') && binding.isCode) {
        event.preventDefault();
        historyStep(lower === 'z' && !event.shiftKey ? 'undo' : 'redo');
      } else if (lower === 'z' || lower === 'y') {
        event.preventDefault();
        commit();
        block.classList.remove(EDITING_CLASS);
        view.focus();
        if (lower === 'z' && !event.shiftKey) undo(view);
        else redo(view);
      }
      return;
    }
    const start = caret === 0 && collapsed(source);
    if (key === 'Escape') {
      event.preventDefault();
      leave('after');
    } else if ((key === 'ArrowUp' || key === 'ArrowLeft') && start) {
      event.preventDefault();
      leave('before');
    } else if ((key === 'ArrowDown' || key === 'ArrowRight') && atEnd) {
      event.preventDefault();
      leave('after');
    } else if (key === 'Backspace' && text === '') {
      event.preventDefault();
      cancel();
      deleteBlock(view, block);
    } else if (key === 'Tab' && binding.tabIndents) {
      event.preventDefault();
      insertAtCaret(source, '  ');
    }
  });
}

function collapsed(source: HTMLElement): boolean {
  const selection = source.ownerDocument.getSelection();
  return !selection || selection.isCollapsed;
}

function selectAll(source: HTMLElement): void {
  const selection = source.ownerDocument.getSelection();
  if (!selection) return;
  const range = source.ownerDocument.createRange();
  range.selectNodeContents(source);
  selection.removeAllRanges();
  selection.addRange(range);
}

/** Removes the source's last line break (the one a first Enter at the end added). */
function trimTrailingBreak(source: HTMLElement): void {
  const nodes: Node[] = [];
  const walker = source.ownerDocument.createTreeWalker(source, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE ? node.textContent : node.nodeName === 'BR' && !(node as Element).hasAttribute('data-code-end')) nodes.push(node);
  }
  const last = nodes[nodes.length - 1];
  if (!last) return;
  if (last.nodeName === 'BR') (last as Element).remove();
  else if (last.textContent!.endsWith('\n')) last.textContent = last.textContent!.slice(0, -1);
}
