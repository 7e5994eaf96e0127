/** An observable as component state: the component re-renders whenever it changes. */
import { useEffect, useState } from 'preact/hooks';

import type { Observable } from './observable';

export function useObservable<T>(source: Pick<Observable<T>, 'get' | 'subscribe'>): T {
  const [, setVersion] = useState(0);
  useEffect(() => {
    const stop = source.subscribe(() => setVersion((v) => v + 1));
    setVersion((v) => v + 1);
    return stop;
  }, [source]);
  return source.get();
}
