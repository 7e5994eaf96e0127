/** The small line icons of the frame (16 by 16, drawn with the current colour). */
import type { JSX } from 'preact';

function Icon({ children, size = 16 }: { children: JSX.Element | JSX.Element[]; size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      stroke-width="2"
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
    >
      {children}
    </svg>
  );
}

export const MinimizeIcon = () => (
  <Icon>
    <path d="M5 12h14" />
  </Icon>
);

export const MaximizeIcon = () => (
  <Icon>
    <rect x="5" y="5" width="14" height="14" rx="1" />
  </Icon>
);

export const RestoreIcon = () => (
  <Icon>
    <rect x="4" y="8" width="12" height="12" rx="1" />
    <path d="M8 8V5a1 1 0 0 1 1-1h10a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1h-3" />
  </Icon>
);

export const CloseIcon = () => (
  <Icon>
    <path d="M6 6l12 12M18 6L6 18" />
  </Icon>
);

/** The program's mark: a page with a wave. */
export const AppIcon = () => (
  <svg class="titlebar__icon" width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
    <rect x="1.5" y="1.5" width="13" height="13" rx="3" fill="#2b6cb0" />
    <path d="M4 10c1.3-1.6 2.7-1.6 4 0s2.7 1.6 4 0" fill="none" stroke="#fff" stroke-width="1.4" stroke-linecap="round" />
    <path d="M4.5 5.5h7" stroke="#fff" stroke-width="1.4" stroke-linecap="round" />
  </svg>
);
