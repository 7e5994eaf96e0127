import { render } from 'preact';

import { BOOT_START, SETTINGS_READY, mark, markRenderedNextFrame } from './shell/bootMarks';
import { applyPlatformClasses } from './shell/platform';

const BOOTSTRAP_THEME_KEY = 'marlune.bootstrapTheme';

function applyBootstrapTheme(): void {
  try {
    const theme = localStorage.getItem(BOOTSTRAP_THEME_KEY);
    if (theme === 'dark' || theme === 'light') document.documentElement.dataset.theme = theme;
  } catch {
    // Storage may be unavailable; the first frame then uses the light theme.
  }
}

async function boot(): Promise<void> {
  mark(BOOT_START);
  applyPlatformClasses();
  applyBootstrapTheme();
  // The interface shows its own menus.
  window.addEventListener('contextmenu', (e) => e.preventDefault());

  if (new URLSearchParams(location.search).get('visual-preview') === '1') return;

  const { App } = await import('./shell/App');
  mark(SETTINGS_READY);
  applyPlatformClasses();
  const root = document.getElementById('root')!;
  root.textContent = '';
  render(<App />, root);
  markRenderedNextFrame();
}

void boot();
