/**
 * Text that grows while an answer streams in. Each new piece is appended as a text node of
 * its own, so the page lays out only what was added; setting a text box's whole value on
 * every frame costs time in proportion to all the text so far. Any other change rewrites
 * only what follows the part the old and new text share (the finished answer is the
 * streamed one trimmed, so it costs no new layout of the rest).
 *
 * While `follow` is set and the user has not scrolled away from the end, the newest text
 * stays in view. The scroll happens once the page has laid the text out (a ResizeObserver
 * on it), so appending never forces a layout of its own, and whether the user is at the
 * end is read when the box scrolls, when the layout is already done.
 */
import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';

import { caretOffsetAtPoint, showText } from './streamedText';

/** Where the user went into the text to edit it. */
export interface TextActivation {
  /** The caret's offset in the text (0 when reached by keyboard). */
  caret: number;
  /** How far the box was scrolled. */
  scrollTop: number;
}

/** Props of `StreamingText`. */
export interface StreamingTextProps {
  text: string;
  class: string;
  label?: string;
  /** Keep the newest text in view while the user stays at the end. */
  follow?: boolean;
  /** The user clicked into the text or moved the focus to it: it is to be edited. */
  onActivate?: (at: TextActivation) => void;
}

/** How close to the end (px) still counts as at the end. */
const END_SLACK = 4;

export function StreamingText({ text, class: className, label, follow = false, onActivate }: StreamingTextProps) {
  const box = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const shown = useRef('');
  const atEnd = useRef(true);
  const following = useRef(follow);
  following.current = follow;

  useLayoutEffect(() => {
    showText(content.current!, shown.current, text);
    shown.current = text;
  }, [text]);

  useEffect(() => {
    const element = box.current!;
    const onScroll = () => {
      atEnd.current = element.scrollTop + element.clientHeight >= element.scrollHeight - END_SLACK;
    };
    element.addEventListener('scroll', onScroll, { passive: true });
    const grown = new ResizeObserver(() => {
      if (following.current && atEnd.current) element.scrollTop = element.scrollHeight;
    });
    grown.observe(content.current!);
    return () => {
      element.removeEventListener('scroll', onScroll);
      grown.disconnect();
    };
  }, []);

  const activate = (caret: number) => onActivate?.({ caret, scrollTop: box.current!.scrollTop });
  // Focused while it could not be edited yet: it can now.
  useEffect(() => {
    if (onActivate && document.activeElement === box.current) activate(0);
  }, [!onActivate]);
  const onMouseDown = (event: MouseEvent) => {
    const element = box.current!;
    if (!onActivate || event.button !== 0 || !insideText(element, event)) return;
    event.preventDefault();
    activate(caretOffsetAtPoint(content.current!, event.clientX, event.clientY));
  };

  // Preact leaves the text alone: it is this component's own.
  return (
    <div
      ref={box}
      class={className}
      role="textbox"
      aria-multiline="true"
      aria-readonly={onActivate ? 'false' : 'true'}
      aria-label={label}
      tabIndex={0}
      onMouseDown={onMouseDown}
      onFocus={onActivate ? () => activate(0) : undefined}
    >
      <div ref={content} />
    </div>
  );
}

/** Whether the pointer is over the text area of `element`, not its scroll bar or resize grip. */
function insideText(element: HTMLElement, event: MouseEvent): boolean {
  const bounds = element.getBoundingClientRect();
  const x = event.clientX - bounds.left - element.clientLeft;
  const y = event.clientY - bounds.top - element.clientTop;
  return x >= 0 && y >= 0 && x < element.clientWidth && y < element.clientHeight;
}
