import { render } from 'preact';

import { exposeForAutomation } from './shell/automationHooks';
import { installDragRegions } from './shell/dragRegions';
import { BOOT_START, SETTINGS_READY, mark, markRenderedNextFrame } from './shell/bootMarks';
import { applyPlatformClasses, resolvePlatform } from './shell/platform';
import { applyBootstrapTheme } from './shell/settings/colorTheme';
import { applySettingsToPage } from './shell/settings/startup';
import { loadSettings } from './shell/settings/store';

async function boot(): Promise<void> {
  mark(BOOT_START);
  applyPlatformClasses();
  applyBootstrapTheme();
  // The interface shows its own menus.
  window.addEventListener('contextmenu', (e) => e.preventDefault());
  installDragRegions();

  if (new URLSearchParams(location.search).get('visual-preview') === '1') return;

  // The shell's code, the settings and the shell's platform name load side by side.
  const [{ App }, , platform] = await Promise.all([import('./shell/App'), loadSettings(), resolvePlatform()]);
  mark(SETTINGS_READY);
  applyPlatformClasses(document.documentElement, platform);
  applySettingsToPage();
  const root = document.getElementById('root')!;
  root.textContent = '';
  render(<App />, root);
  markRenderedNextFrame();
  exposeForAutomation();
}

void boot();
