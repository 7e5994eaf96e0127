/**
 * The Appearance page: the colour theme cards, each with a small window painted in its
 * theme; the Markdown theme cards by group, each with a light and a dark preview; the status
 * bar; and the user's style sheet.
 */
import { t } from '../../../locales';
import { toasts } from '../../frame/toastService';
import { fileNameOf } from '../../frame/windowTitle';
import { pickStylesheetDialog } from '../../platformServices';
import { resolveColorTheme, setColorTheme } from '../colorTheme';
import { getCustomCssPath, setCustomCssPath } from '../customTheme';
import { setMarkdownTheme } from '../markdownTheme';
import { MARKDOWN_THEME_GROUPS, type MarkdownThemeId } from '../markdownThemes';
import { COLOR_THEME_PREFERENCES, settings } from '../settingsTable';
import { useSettings } from '../useSetting';
import { SettingRow, Switch } from './controls';
import { themePreviewColours, type PreviewColours } from './themePreviewColours';

const SHOWN = [settings.theme, settings.markdownTheme, settings.showStatusBar, settings.customCss];

/** The card colours as the variables the card's style sheet reads. */
function paint(colours: PreviewColours): Record<string, string> {
  return {
    '--card-bg': colours.bg,
    '--card-fg': colours.fg,
    '--card-muted': colours.muted,
    '--card-accent': colours.accent,
    '--card-code': colours.code,
  };
}

/** A small window: title bar dots, a heading, a line of text and a word of code. */
function MockWindow({ colours }: { colours: PreviewColours }) {
  return (
    <span class="theme-mock" style={paint(colours)} aria-hidden="true">
      <span class="theme-mock__bar">
        <i />
        <i />
        <i />
      </span>
      <span class="theme-mock__heading">{t('themePreview.heading')}</span>
      <span class="theme-mock__body">{t('themePreview.body')}</span>
      <code class="theme-mock__code">code</code>
    </span>
  );
}

/** A small page of a Markdown theme: a heading, two lines and a code bar. */
function MiniPreview({ colours }: { colours: PreviewColours }) {
  return (
    <span class="md-mini" style={paint(colours)} aria-hidden="true">
      <span class="md-mini__heading" />
      <span class="md-mini__line" />
      <span class="md-mini__line md-mini__line--short" />
      <span class="md-mini__code" />
    </span>
  );
}

function MarkdownThemeCard({ id, chosen }: { id: MarkdownThemeId; chosen: boolean }) {
  const colours = themePreviewColours()[id];
  return (
    <button type="button" class="md-theme-card" data-md-theme-card={id} aria-pressed={chosen} onClick={() => setMarkdownTheme(id)}>
      <span class="md-theme-card__previews">
        <MiniPreview colours={colours.light} />
        <MiniPreview colours={colours.dark} />
      </span>
      <span class="md-theme-card__name">{t(`settings.markdownTheme.${id}`)}</span>
      <span class="md-theme-card__desc">{t(`settings.markdownTheme.${id}.desc`)}</span>
    </button>
  );
}

async function chooseStylesheet(): Promise<void> {
  try {
    const path = await pickStylesheetDialog();
    if (path) setCustomCssPath(path);
  } catch (failure) {
    toasts.showError(failure);
  }
}

export function AppearancePage() {
  useSettings(SHOWN);
  const preference = settings.theme.get();
  const markdownTheme = settings.markdownTheme.get();
  const windowColours = themePreviewColours()[markdownTheme];
  const cssPath = getCustomCssPath();
  return (
    <>
      <SettingRow label="settings.theme" describe stacked>
        <div class="color-theme-cards">
          {COLOR_THEME_PREFERENCES.map((choice) => (
            <button
              key={choice}
              type="button"
              class="color-theme-card"
              data-color-theme-card={choice}
              aria-pressed={preference === choice}
              onClick={() => setColorTheme(choice)}
            >
              <MockWindow colours={windowColours[resolveColorTheme(choice)]} />
              <span class="color-theme-card__name">{t(`settings.theme.${choice}`)}</span>
            </button>
          ))}
        </div>
      </SettingRow>
      <SettingRow label="settings.markdownTheme" describe stacked>
        {MARKDOWN_THEME_GROUPS.map((group) => (
          <section key={group.id} class="md-theme-group">
            <h4 class="md-theme-group__title">{t(`settings.markdownTheme.group.${group.id}`)}</h4>
            <div class="md-theme-cards">
              {group.themes.map((id) => (
                <MarkdownThemeCard key={id} id={id} chosen={id === markdownTheme} />
              ))}
            </div>
          </section>
        ))}
      </SettingRow>
      <SettingRow label="settings.showStatusBar" describe>
        <Switch label="settings.showStatusBar" checked={settings.showStatusBar.get()} onChange={(on) => settings.showStatusBar.set(on)} />
      </SettingRow>
      <SettingRow label="settings.customCss" describe>
        <div class="settings-css">
          {cssPath && (
            <span class="settings-css__name" title={cssPath}>
              {fileNameOf(cssPath)}
            </span>
          )}
          <button type="button" class="button" onClick={() => void chooseStylesheet()}>
            {t('settings.pickCss')}
          </button>
          {cssPath && (
            <button type="button" class="button" onClick={() => setCustomCssPath(undefined)}>
              {t('settings.clearCss')}
            </button>
          )}
        </div>
      </SettingRow>
    </>
  );
}
