/**
 * Keeps the window's title on the active document: set whenever the path or the interface
 * language changes. Callers that show a new, sample or reopened document with the same
 * path pass a changing `revision` to set it again.
 */
import { useEffect } from 'preact/hooks';

import { setWindowTitle } from '../platformServices';
import { useLanguage } from './useLanguage';
import { windowTitle } from './windowTitle';

export function useWindowTitle(
  path: string | null | undefined,
  revision: unknown = undefined,
  setTitle: (title: string) => Promise<void> = setWindowTitle,
): void {
  const language = useLanguage();
  useEffect(() => {
    const title = windowTitle(path, language);
    document.title = title;
    setTitle(title).catch(() => undefined); // outside the program there is no window to name
  }, [path, language, revision, setTitle]);
}
