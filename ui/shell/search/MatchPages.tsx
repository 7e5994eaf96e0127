/**
 * The match pager of the find dialog: shown only past one page, with the range shown and
 * buttons to the previous and next page (each makes the first result of that page active).
 */
import { t } from '../../locales';

/** Results a page shows. */
export const RESULTS_PER_PAGE = 100;

/** The start of the page holding result `index`. */
export function pageStartOf(index: number): number {
  return Math.floor(Math.max(0, index) / RESULTS_PER_PAGE) * RESULTS_PER_PAGE;
}

/** The range text of a page: "101–200 / 250". */
export function pageRangeText(pageStart: number, total: number): string {
  return `${pageStart + 1}–${Math.min(pageStart + RESULTS_PER_PAGE, total)} / ${total}`;
}

/** Props of `MatchPages`. */
export interface MatchPagesProps {
  pageStart: number;
  total: number;
  /** Makes result `index` (the first of a page) the active one. */
  onPage: (index: number) => void;
}

export function MatchPages({ pageStart, total, onPage }: MatchPagesProps) {
  if (total <= RESULTS_PER_PAGE) return null;
  return (
    <div class="search-pages">
      <button
        type="button"
        class="search-pages__button"
        disabled={pageStart === 0}
        onClick={() => onPage(pageStart - RESULTS_PER_PAGE)}
      >
        {t('search.previousPage')}
      </button>
      <span class="search-pages__range">{pageRangeText(pageStart, total)}</span>
      <button
        type="button"
        class="search-pages__button"
        disabled={pageStart + RESULTS_PER_PAGE >= total}
        onClick={() => onPage(pageStart + RESULTS_PER_PAGE)}
      >
        {t('search.nextPage')}
      </button>
    </div>
  );
}
