/**
 * Workspace search: finds text in every Markdown file of the workspace folders, shows the
 * hits a page at a time and opens a hit at its line.
 */
import { useEffect, useMemo, useState } from 'preact/hooks';

import { t } from '../../locales';
import { Modal } from '../frame/Modal';
import { fileNameOf, folderOf } from './quickOpenRanking';
import { HITS_PER_PAGE, pageGroups, pageOf, snippetOf, type SearchHit } from './searchHits';
import { createSearchRunner, type SearchRunnerDeps, type SearchView } from './searchRunner';
import { SearchBar } from './SearchBar';
import { SearchResultPages } from './SearchResultPages';
import { useDialogFocus } from './useDialogFocus';
import { useListHighlight } from './useListHighlight';

export interface GlobalSearchDialogProps {
  folders: readonly string[];
  /** The host's search and its cancellation. */
  engine: Pick<SearchRunnerDeps, 'search' | 'cancel'>;
  /** Opens a hit (the dialog closes itself). */
  onOpenHit: (hit: SearchHit) => void;
  /** Opens a workspace folder; without it the button is shown disabled. */
  onOpenFolder?: () => void;
  onClose: () => void;
}

/**
 * Hits past the first page change little on screen (the pager's count, or a later page being
 * read): they are shown a few times a second rather than at every frame, so a long search
 * leaves most frames with nothing to draw.
 */
const LATER_HITS_MS = 200;

const EMPTY_VIEW: SearchView = { hits: [], revision: 0, searching: false, invalid: false, finished: false, files: 0 };

function HitSnippet({ hit }: { hit: SearchHit }) {
  const { before, match, after } = snippetOf(hit);
  return (
    <span class="global-search__snippet">
      {before}
      <mark>{match}</mark>
      {after}
    </span>
  );
}

export function GlobalSearchDialog({ folders, engine, onOpenHit, onOpenFolder, onClose }: GlobalSearchDialogProps) {
  const [query, setQuery] = useState('');
  const [filenameOnly, setFilenameOnly] = useState(false);
  const [useRegex, setUseRegex] = useState(false);
  const [view, setView] = useState<SearchView>(EMPTY_VIEW);
  const input = useDialogFocus();
  const runner = useMemo(
    () =>
      createSearchRunner({
        ...engine,
        onChange: setView,
        nextFrame: (callback) => setTimeout(() => requestAnimationFrame(callback), LATER_HITS_MS),
      }),
    [],
  );
  const hits = view.hits;
  const highlight = useListHighlight(hits.length);
  const scoped = folders.length > 0;

  useEffect(() => {
    return () => runner.dispose();
  }, []);
  useEffect(() => {
    runner.update({ query, filenameOnly, useRegex, folders });
    highlight.set(0);
  }, [query, filenameOnly, useRegex, folders.join('\n')]);

  const page = pageOf(highlight.index);
  // Hits only ever append to `hits` (a new search brings a new array), so the page shown
  // changes only while it fills; batches past it leave its rows alone.
  const filled = Math.min(hits.length, (page + 1) * HITS_PER_PAGE);
  const groups = useMemo(() => pageGroups(hits, page), [hits, page, filled]);

  const open = (hit: SearchHit | undefined) => {
    if (!hit) return;
    onClose();
    onOpenHit(hit);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (highlight.move(event.key)) event.preventDefault();
    else if (event.key === 'Enter' && !(event.target instanceof HTMLButtonElement)) {
      event.preventDefault();
      open(hits[highlight.index]);
    }
  };

  // The same element while the page's hits and highlight stay, so a render for a batch
  // past the page (the pager's total) does not diff its rows again.
  const rows = useMemo(
    () => (
      <div class="search-dialog__list global-search__hits" ref={highlight.list}>
        {groups.map((group) => (
          <section key={`${page}:${group.path}`} class="global-search__group">
            <div class="global-search__file" title={group.path}>
              <span class="global-search__name">{fileNameOf(group.path)}</span>
              <span class="search-dialog__folder">{folderOf(group.path)}</span>
            </div>
            {group.hits.map(({ hit, index }) => (
              <div
                key={index}
                class="search-dialog__row global-search__hit"
                data-hit-index={index}
                data-highlighted={index === highlight.index ? 'true' : undefined}
                onMouseMove={() => index !== highlight.index && highlight.set(index)}
                onClick={() => open(hit)}
              >
                <span class="global-search__line">{t('status.line', { n: hit.line })}</span>
                <HitSnippet hit={hit} />
              </div>
            ))}
          </section>
        ))}
      </div>
    ),
    [groups, highlight.index],
  );

  const trimmed = query.trim();
  let message: string | null = null;
  if (!scoped) message = null;
  else if (view.invalid) message = t('globalSearch.invalidRegex');
  else if (trimmed === '') message = t('globalSearch.hint', { n: view.files });
  else if (view.finished && hits.length === 0) message = t('globalSearch.noResults');

  return (
    <Modal class="search-dialog global-search" onCancel={onClose} instant>
      <div class="global-search__body" onKeyDown={onKeyDown}>
        <SearchBar
          inputRef={input}
          value={query}
          placeholder={t('globalSearch.placeholder')}
          onInput={setQuery}
          searching={view.searching}
          spinner
        />
        <div class="global-search__options">
          <label>
            <input type="checkbox" checked={filenameOnly} onChange={(e) => setFilenameOnly(e.currentTarget.checked)} />
            {t('globalSearch.filenameOnly')}
          </label>
          <label>
            <input type="checkbox" checked={useRegex} onChange={(e) => setUseRegex(e.currentTarget.checked)} />
            {t('globalSearch.regex')}
          </label>
        </div>
        {!scoped && (
          <div class="search-dialog__empty global-search__no-scope">
            <p>{t('globalSearch.noScope')}</p>
            <button type="button" class="button" disabled={!onOpenFolder} onClick={onOpenFolder}>
              {t('globalSearch.openFolder')}
            </button>
          </div>
        )}
        {message !== null && <div class="search-dialog__empty">{message}</div>}
        {scoped && hits.length > 0 && rows}
        <SearchResultPages page={page} total={hits.length} onPage={(next) => highlight.set(next * HITS_PER_PAGE)} />
      </div>
    </Modal>
  );
}
