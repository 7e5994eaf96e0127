/**
 * Text that grows while an answer streams in. Each new piece is appended as a text node of
 * its own, so the page lays out only what was added; setting a text box's whole value on
 * every frame costs time in proportion to all the text so far. While `follow` is set the
 * view stays scrolled to the newest text.
 */
import { useLayoutEffect, useRef } from 'preact/hooks';

/** Props of `StreamingText`. */
export interface StreamingTextProps {
  text: string;
  class: string;
  label?: string;
  /** Keep the newest text in view. */
  follow?: boolean;
}

export function StreamingText({ text, class: className, label, follow = false }: StreamingTextProps) {
  const box = useRef<HTMLDivElement>(null);
  const shown = useRef('');
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    if (text.startsWith(shown.current)) {
      if (text.length > shown.current.length) element.appendChild(document.createTextNode(text.slice(shown.current.length)));
    } else {
      element.textContent = text;
    }
    shown.current = text;
    if (follow) element.scrollTop = element.scrollHeight;
  }, [text, follow]);
  // Preact leaves the children alone: they are this component's own.
  return <div ref={box} class={className} role="textbox" aria-readonly="true" aria-label={label} tabIndex={0} />;
}
