/** Quick open: finds a Markdown file of the workspace or the recent files by name and opens it. */
import { useEffect, useMemo, useState } from 'preact/hooks';

import { t } from '../../locales';
import { Modal } from '../frame/Modal';
import type { CandidateCache } from './candidateCache';
import { fileNameOf, folderOf, prepareCandidates, rankCandidates } from './quickOpenRanking';
import { SearchBar } from './SearchBar';
import { useDialogFocus } from './useDialogFocus';
import { useListHighlight } from './useListHighlight';

export interface QuickOpenDialogProps {
  folders: readonly string[];
  recent: readonly string[];
  /** The active document's path; its row carries the "current" tag. */
  activePath: string | null;
  candidates: CandidateCache;
  /** Opens the chosen file (the dialog closes itself). */
  onOpen: (path: string) => void;
  onClose: () => void;
}

export function QuickOpenDialog({ folders, recent, activePath, candidates, onOpen, onClose }: QuickOpenDialogProps) {
  const [files, setFiles] = useState<string[] | null>(null);
  const [query, setQuery] = useState('');
  const input = useDialogFocus();

  useEffect(() => {
    let live = true;
    candidates.get(folders, recent).then(
      (list) => live && setFiles(list),
      () => live && setFiles([]),
    );
    return () => void (live = false);
  }, []);

  const prepared = useMemo(() => (files ? prepareCandidates(files) : null), [files]);
  const rows = useMemo(() => (prepared ? rankCandidates(query, prepared) : []), [prepared, query]);
  const highlight = useListHighlight(rows.length);

  const choose = (path: string | undefined) => {
    if (path === undefined) return;
    onClose();
    onOpen(path);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (highlight.move(event.key)) event.preventDefault();
    else if (event.key === 'Enter') {
      event.preventDefault();
      choose(rows[highlight.index]);
    }
  };

  const searching = files === null;
  return (
    <Modal class="search-dialog quick-open" onCancel={onClose} instant>
      <SearchBar
        inputRef={input}
        value={query}
        placeholder={t('quickOpen.placeholder')}
        onInput={(value) => {
          setQuery(value);
          highlight.set(0);
        }}
        onKeyDown={onKeyDown}
        searching={searching}
      />
      <div class="search-dialog__list" ref={highlight.list} role="listbox">
        {rows.map((path, index) => (
          <div
            key={path}
            role="option"
            class="search-dialog__row quick-open__row"
            aria-selected={index === highlight.index}
            data-highlighted={index === highlight.index ? 'true' : undefined}
            onMouseMove={() => index !== highlight.index && highlight.set(index)}
            onClick={() => choose(path)}
          >
            <span class="quick-open__name">{fileNameOf(path)}</span>
            {path === activePath && <span class="quick-open__current">{t('quickOpen.current')}</span>}
            <span class="search-dialog__folder">{folderOf(path)}</span>
          </div>
        ))}
        {rows.length === 0 && (
          <div class="search-dialog__empty">{searching ? t('globalSearch.searching') : t('quickOpen.noResults')}</div>
        )}
      </div>
    </Modal>
  );
}
