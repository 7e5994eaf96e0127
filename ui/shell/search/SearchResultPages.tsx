/** The pager of the workspace search: shown only with more hits than one page holds. */
import { t } from '../../locales';
import { HITS_PER_PAGE, pageCount, pageRangeText } from './searchHits';

export interface SearchResultPagesProps {
  /** The page shown (from 0). */
  page: number;
  total: number;
  /** Moves the highlight to the first hit of a page. */
  onPage: (page: number) => void;
}

export function SearchResultPages({ page, total, onPage }: SearchResultPagesProps) {
  if (total <= HITS_PER_PAGE) return null;
  const last = pageCount(total) - 1;
  return (
    <div class="search-pages">
      <button type="button" class="button search-pages__button" disabled={page === 0} onClick={() => onPage(page - 1)}>
        {t('search.previousPage')}
      </button>
      <span class="search-pages__range">{pageRangeText(page, total)}</span>
      <button type="button" class="button search-pages__button" disabled={page >= last} onClick={() => onPage(page + 1)}>
        {t('search.nextPage')}
      </button>
    </div>
  );
}
