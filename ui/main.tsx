import { render } from 'preact';

// The colours and the Markdown themes are in the page's first style sheet, before any loaded
// later: a theme overrides the palette's defaults only while it comes after them.
import './styles/palette.css';
import './styles/themes/index.css';

import { exposeForAutomation } from './shell/automationHooks';
import { installDragRegions } from './shell/dragRegions';
import { BOOT_START, FIRST_SCREEN_ASSETS, SETTINGS_READY, START_FILES_OPEN, mark, markRenderedOnScreen } from './shell/bootMarks';
import { applyPlatformClasses, resolvePlatform } from './shell/platform';
import { desktopLocale } from './shell/platformServices';
import { applyBootstrapTheme } from './shell/settings/colorTheme';
import { applySettingsToPage, followSettingChanges } from './shell/settings/startup';
import { loadSettings } from './shell/settings/store';

async function boot(): Promise<void> {
  mark(BOOT_START);
  applyPlatformClasses();
  applyBootstrapTheme();
  // The interface shows its own menus.
  window.addEventListener('contextmenu', (e) => e.preventDefault());
  installDragRegions();

  if (new URLSearchParams(location.search).get('visual-preview') === '1') {
    const { bootstrapVisualPreview } = await import('./shell/visualPreview/previewPage');
    await bootstrapVisualPreview();
    return;
  }

  // The shell's code, the settings, the shell's platform name and the desktop's language
  // (for a first start) load side by side.
  const [{ App }, { documentStore, openStartFiles }, { loadFirstScreenAssets }, , platform, locale] = await Promise.all([
    import('./shell/App'),
    import('./shell/documents/documentShell'),
    import('./editor/livePreview/firstScreenAssets'),
    loadSettings(),
    resolvePlatform(),
    desktopLocale(),
  ]);
  mark(SETTINGS_READY);
  applyPlatformClasses(document.documentElement, platform);
  applySettingsToPage(document.documentElement, locale);
  followSettingChanges();
  // The first screen shows the start file's tab, not the placeholder it replaces. A start file
  // that fails to open says so once the shell is on screen.
  await openStartFiles().catch(() => undefined);
  mark(START_FILES_OPEN);
  // Its preview paints complete at once: formulas and code come with it, not a moment later.
  const first = documentStore.getActive();
  if (first.mode === 'preview') await loadFirstScreenAssets(first.content);
  mark(FIRST_SCREEN_ASSETS);
  const root = document.getElementById('root')!;
  root.textContent = '';
  render(<App />, root);
  markRenderedOnScreen();
  exposeForAutomation();
}

void boot();
