/** Which tab asked for the AI dialog and what it handed over; at most one dialog at a time. */
import type { AiSelection } from '../../editor/aiSelection';

/** An open AI dialog: the asking tab's document and its selection. */
export interface AiDialogRequest {
  documentId: string;
  selection: AiSelection;
  /** Grows with every opening, so a new request starts the dialog anew. */
  opening: number;
}

type Listener = () => void;

export interface AiDialogState {
  open(documentId: string, selection: AiSelection): void;
  close(): void;
  current(): AiDialogRequest | null;
  subscribe(listener: Listener): () => void;
}

export function createAiDialogState(): AiDialogState {
  let request: AiDialogRequest | null = null;
  let openings = 0;
  const listeners = new Set<Listener>();
  const publish = () => [...listeners].forEach((listener) => listener());
  return {
    open(documentId, selection) {
      request = { documentId, selection, opening: ++openings };
      publish();
    },
    close() {
      if (!request) return;
      request = null;
      publish();
    },
    current: () => request,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The page's AI dialog. */
export const aiDialog: AiDialogState = createAiDialogState();
