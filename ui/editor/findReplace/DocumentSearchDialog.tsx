/**
 * The find and replace dialog of the current document: the query and its options, the
 * matches of a background search one page at a time, the active match shown in the editor,
 * and Replace and Replace all, which hand the new full text to the shell.
 */
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';

import './documentSearch.css';

import { t } from '../../locales';
import { MatchPages, pageStartOf, RESULTS_PER_PAGE } from '../../shell/search/MatchPages';
import type { DocumentRange } from '../searchPreview';
import {
  editorTextOf,
  matchSnippet,
  replaceAllEdits,
  replaceMatchEdit,
  searchPattern,
  type SearchMatch,
  type SearchRequest,
  type TextReplacement,
} from './documentSearch';
import { scheduleSearch, type SearchResult, type StartSearchWorker } from './searchRunner';

/** Props of `DocumentSearchDialog`. */
export interface DocumentSearchDialogProps {
  /** The document's text, with its file's line breaks. */
  text: string;
  /** Whether the document may be changed (else replacing is off). */
  editable: boolean;
  /** The query the dialog opens with. */
  initialQuery: string;
  /** Whether the replace row shows on opening. */
  replace: boolean;
  /** Grows each time the shell asks for the replace row again. */
  replaceRequests?: number;
  /** Grows each time the shell asks for the query field's focus again. */
  focusRequests?: number;
  /** Shows and selects a match in the editor; null clears the preview. */
  onPreview: (range: DocumentRange | null) => void;
  /**
   * Stores the replacement, made on the editor's text (`editorTextOf(text)`, whose offsets are
   * document positions); `line` is where the editor should go.
   */
  onReplaceContent: (replacement: TextReplacement, line: number) => void;
  onClose: () => void;
  /** Starts the worker of one search (tests give a stand-in). */
  startWorker?: StartSearchWorker;
}

type Status = 'hint' | 'invalid' | 'failed' | 'searching' | 'none' | 'list';

function statusOf(query: string, valid: boolean, result: SearchResult | null, count: number): Status {
  if (!query) return 'hint';
  if (!valid) return 'invalid';
  if (result && 'failed' in result) return 'failed';
  // The first matches list at once; "no matches" waits for the end of the search.
  if (count > 0) return 'list';
  return result?.complete ? 'none' : 'searching';
}

const STATUS_KEYS = {
  hint: 'documentSearch.hint',
  invalid: 'globalSearch.invalidRegex',
  failed: 'documentSearch.failed',
  none: 'globalSearch.noResults',
} as const;

export function DocumentSearchDialog(props: DocumentSearchDialogProps) {
  const { editable, onPreview, onReplaceContent, onClose, startWorker } = props;
  // Searched and replaced as the editor holds it, so that every offset is a document position.
  const text = useMemo(() => editorTextOf(props.text), [props.text]);
  const [query, setQuery] = useState(props.initialQuery);
  const [replacement, setReplacement] = useState('');
  const [showReplace, setShowReplace] = useState(props.replace);
  const [matchCase, setMatchCase] = useState(false);
  const [regex, setRegex] = useState(false);
  const [active, setActive] = useState(0);
  const [result, setResult] = useState<SearchResult | null>(null);
  const queryField = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLOListElement>(null);
  const latestPreview = useRef(onPreview);
  latestPreview.current = onPreview;

  useEffect(() => {
    if (props.replaceRequests) setShowReplace(true);
  }, [props.replaceRequests]);
  useEffect(() => {
    queryField.current?.focus();
    queryField.current?.select();
  }, [props.focusRequests]);

  const request = useMemo<SearchRequest>(() => ({ text, query, matchCase, regex }), [text, query, matchCase, regex]);
  const valid = !query || searchPattern(query, { matchCase, regex }) !== null;
  useEffect(() => {
    if (!request.query || !valid) return;
    return scheduleSearch(request, setResult, startWorker);
  }, [request]);

  const current = result && result.request === request ? result : null;
  const matches = current && 'matches' in current ? current.matches : null;
  const count = matches?.length ?? 0;
  const status = statusOf(query, valid, current, count);
  const counting = !current || ('complete' in current && !current.complete);

  // A shorter list pulls the active index back to its last match (or 0).
  const index = count === 0 ? 0 : Math.min(active, count - 1);
  useEffect(() => {
    if (index !== active) setActive(index);
  }, [index, active]);
  const activeMatch: SearchMatch | null = matches && count > 0 ? matches.at(index) : null;
  // More matches arriving leave the active one where it is: the editor is not asked again.
  const activeRange = activeMatch ? `${activeMatch.from}:${activeMatch.to}` : '';
  useEffect(() => {
    latestPreview.current(activeMatch ? { from: activeMatch.from, to: activeMatch.to } : null);
    list.current?.querySelector('.document-search__item--active')?.scrollIntoView({ block: 'nearest' });
  }, [activeRange, index]);
  // Closing clears the preview; the editor keeps the selection it made.
  useEffect(() => () => latestPreview.current(null), []);
  // Escape closes the dialog wherever the keyboard is (a replacement gives the editor the focus).
  const latestClose = useRef(onClose);
  latestClose.current = onClose;
  useEffect(() => {
    const onEscape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.isComposing || event.defaultPrevented) return;
      event.preventDefault();
      event.stopPropagation();
      latestClose.current();
    };
    window.addEventListener('keydown', onEscape, true);
    return () => window.removeEventListener('keydown', onEscape, true);
  }, []);

  const resetActive = () => setActive(0);
  const choose = (at: number) => {
    const match = matches?.at(at);
    if (!match) return;
    setActive(at);
    latestPreview.current({ from: match.from, to: match.to });
    onClose();
  };
  const canReplace = editable && count > 0;
  const replaceOne = () => {
    if (!canReplace || !activeMatch) return;
    onReplaceContent(replaceMatchEdit(text, activeMatch, replacement), activeMatch.line);
  };
  const replaceAll = () => {
    if (!canReplace || !query || !matches) return;
    onReplaceContent(replaceAllEdits(text, query, replacement, { matchCase, regex }), matches.at(0).line);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.isComposing) return;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      if (count === 0) return;
      event.preventDefault();
      setActive(Math.max(0, Math.min(count - 1, index + (event.key === 'ArrowDown' ? 1 : -1))));
    } else if (event.key === 'Enter') {
      if (event.target instanceof HTMLButtonElement || !activeMatch) return;
      event.preventDefault();
      choose(index);
    }
  };

  const pageStart = pageStartOf(index);
  const page = matches ? matches.slice(pageStart, pageStart + RESULTS_PER_PAGE) : [];
  // While the rest is counted, the first page shows and the status still reads "Searching…".
  const statusText =
    status === 'searching' || (status === 'list' && counting)
      ? t('globalSearch.searching')
      : status === 'list'
        ? t('documentSearch.count', { n: count })
        : '';

  return (
    <div
      class="document-search-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div class="document-search" role="dialog" aria-label={t('documentSearch.placeholder')} onKeyDown={onKeyDown}>
        <div class="document-search__header">
          <button
            type="button"
            class={showReplace ? 'document-search-toggle document-search-toggle--open' : 'document-search-toggle'}
            title={t('documentSearch.toggleReplace')}
            aria-expanded={showReplace}
            onClick={() => setShowReplace(!showReplace)}
          >
            ›
          </button>
          <input
            ref={queryField}
            class="text-field document-search__query"
            type="text"
            value={query}
            placeholder={t('documentSearch.placeholder')}
            onInput={(event) => {
              setQuery(event.currentTarget.value);
              resetActive();
            }}
          />
          <span class="document-search__status">{statusText}</span>
          <button type="button" class="document-search__close" aria-label={t('dialog.close')} title={t('dialog.close')} onClick={onClose}>
            ×
          </button>
        </div>
        {showReplace && (
          <div class="document-search__replace">
            <input
              class="text-field document-search__replacement"
              type="text"
              value={replacement}
              disabled={!editable}
              placeholder={t('documentSearch.replacePlaceholder')}
              onInput={(event) => setReplacement(event.currentTarget.value)}
            />
            <button type="button" class="button" disabled={!canReplace} onClick={replaceOne}>
              {t('documentSearch.replace')}
            </button>
            <button type="button" class="button" disabled={!canReplace} onClick={replaceAll}>
              {t('documentSearch.replaceAll')}
            </button>
          </div>
        )}
        <div class="document-search__options">
          <label>
            <input
              type="checkbox"
              name="match-case"
              checked={matchCase}
              onChange={(event) => {
                setMatchCase(event.currentTarget.checked);
                resetActive();
              }}
            />
            {t('documentSearch.caseSensitive')}
          </label>
          <label>
            <input
              type="checkbox"
              name="regex"
              checked={regex}
              onChange={(event) => {
                setRegex(event.currentTarget.checked);
                resetActive();
              }}
            />
            {t('globalSearch.regex')}
          </label>
          {!editable && <span class="document-search__note">{t('documentSearch.readOnly')}</span>}
        </div>
        {status === 'list' ? (
          <ol class="document-search__list" ref={list}>
            {page.map((match, offset) => {
              const at = pageStart + offset;
              const snippet = matchSnippet(match);
              return (
                <li
                  key={at}
                  class={at === index ? 'document-search__item document-search__item--active' : 'document-search__item'}
                  onMouseEnter={() => setActive(at)}
                  onClick={() => choose(at)}
                >
                  <span class="document-search__line">{t('status.line', { n: match.line })}</span>
                  <span class="document-search__snippet">
                    {snippet.before}
                    <mark class="global-search-mark">{snippet.match}</mark>
                    {snippet.after}
                  </span>
                </li>
              );
            })}
          </ol>
        ) : (
          status !== 'searching' && <p class="document-search__message">{t(STATUS_KEYS[status as keyof typeof STATUS_KEYS])}</p>
        )}
        {!counting && <MatchPages pageStart={pageStart} total={count} onPage={setActive} />}
      </div>
    </div>
  );
}
