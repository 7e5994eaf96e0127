/**
 * Page Down and Page Up that keep up with the keyboard. A page move redraws a new stretch
 * of the document, which can take longer than the key's repeat interval; key events that
 * arrive meanwhile would queue up and go on scrolling for seconds after the key is let go.
 * So a page move makes the next ones wait for the following animation frame: repeats of a
 * held key that arrive before it are dropped, separate presses are kept and made together
 * in that frame. When moves take longer than the repeat interval, the repeats queue up in
 * the browser before the page sees them, and with frames cheap enough the frame has come
 * between two of them: a repeat made before the last move's frame (its time stamp is the key
 * event's own) waited behind that move and is dropped too.
 */
import { cursorPageDown, cursorPageUp, selectPageDown, selectPageUp } from '@codemirror/commands';
import { Prec, type Extension } from '@codemirror/state';
import { type EditorView, ViewPlugin } from '@codemirror/view';

/** Moves the selection one page; `extend` keeps the anchor where it is. */
export type PageMove = (view: EditorView, forward: boolean, extend: boolean) => void;

/** CodeMirror's page commands. */
export const movePage: PageMove = (view, forward, extend) => {
  const command = extend ? (forward ? selectPageDown : selectPageUp) : forward ? cursorPageDown : cursorPageUp;
  command(view);
};

/** The direction of a page key without Ctrl, Alt or Meta (1 down, -1 up), else 0. */
export function pageKeyDirection(event: KeyboardEvent): number {
  if (event.ctrlKey || event.altKey || event.metaKey) return 0;
  if (event.key === 'PageDown') return 1;
  if (event.key === 'PageUp') return -1;
  return 0;
}

class PageMover {
  /** The animation frame the next move waits for, or 0 when a move may run at once. */
  private frame = 0;
  /** Pages to move in that frame: positive down, negative up. */
  private owed = 0;
  private extend = false;
  /** When the frame of the last move came, on the clock of event time stamps. */
  private drawnAt = -Infinity;

  constructor(
    private readonly view: EditorView,
    private readonly move: PageMove,
  ) {}

  private get window(): Window {
    return this.view.dom.ownerDocument.defaultView ?? window;
  }

  /** Handles a page key; answers whether the event was one. */
  keydown(event: KeyboardEvent): boolean {
    const direction = pageKeyDirection(event);
    if (!direction) return false;
    event.preventDefault();
    if (event.repeat && event.timeStamp < this.drawnAt) return true;
    this.extend = event.shiftKey;
    if (!this.frame) {
      this.run(direction);
    } else if (!event.repeat) {
      this.owed += direction;
    }
    return true;
  }

  /** Moves `pages` pages now and makes further moves wait for the next frame. */
  private run(pages: number): void {
    for (let i = 0; i < Math.abs(pages); i++) this.move(this.view, pages > 0, this.extend);
    this.frame = this.window.requestAnimationFrame((time) => {
      this.frame = 0;
      this.drawnAt = time;
      const owed = this.owed;
      this.owed = 0;
      if (owed && this.view.dom.isConnected) this.run(owed);
    });
  }

  destroy(): void {
    if (this.frame) this.window.cancelAnimationFrame(this.frame);
    this.frame = 0;
  }
}

/**
 * Page Down and Page Up (with Shift, extending the selection) at most once per animation
 * frame. Ahead of the keymaps, which would run CodeMirror's page commands for every event.
 */
export function pageMoves(move: PageMove = movePage): Extension {
  return Prec.high(
    ViewPlugin.define((view) => new PageMover(view, move), {
      eventHandlers: {
        keydown(event) {
          return this.keydown(event);
        },
      },
    }),
  );
}
