/** The top row of a search dialog: its input and, while it searches, "Searching…". */
import type { Ref } from 'preact';

import { t } from '../../locales';

export interface SearchBarProps {
  inputRef: Ref<HTMLInputElement>;
  value: string;
  placeholder: string;
  onInput: (value: string) => void;
  onKeyDown?: (event: KeyboardEvent) => void;
  searching: boolean;
  /** Show a spinner beside the text. */
  spinner?: boolean;
}

export function SearchBar({ inputRef, value, placeholder, onInput, onKeyDown, searching, spinner }: SearchBarProps) {
  return (
    <div class="search-dialog__bar">
      <input
        ref={inputRef}
        class="search-dialog__input"
        type="text"
        value={value}
        placeholder={placeholder}
        aria-label={placeholder}
        onInput={(event) => onInput(event.currentTarget.value)}
        onKeyDown={onKeyDown}
      />
      {searching && (
        <span class="search-dialog__status">
          {spinner && <span class="search-dialog__spinner" aria-hidden="true" />}
          {t('globalSearch.searching')}
        </span>
      )}
    </div>
  );
}
