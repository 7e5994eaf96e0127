/** Follows the document store in a component. */
import { useEffect, useState } from 'preact/hooks';

import type { DocumentState, DocumentStore } from './documentStore';

export function useDocumentState(store: DocumentStore): DocumentState {
  const [state, setState] = useState(store.getState());
  useEffect(() => {
    setState(store.getState());
    return store.subscribe(setState);
  }, [store]);
  return state;
}
