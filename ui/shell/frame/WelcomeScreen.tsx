/** The welcome screen shown in place of an empty placeholder tab. */
import { t } from '../../locales';
import { fileNameOf } from './windowTitle';

/** How many recent files the welcome screen lists. */
export const WELCOME_RECENT_LIMIT = 5;

/**
 * Props of `WelcomeScreen`: what each button does and the recent files, newest first. A
 * feature the program does not have yet gets no handler, and its button shows disabled.
 */
export interface WelcomeScreenProps {
  recentFiles: readonly string[];
  onNewFile: () => void;
  onOpenFile: () => void;
  onOpenFolder?: () => void;
  onOpenSample: () => void;
  onOpenRecent: (path: string) => void;
  onOpenSettings?: () => void;
}

export function WelcomeScreen(props: WelcomeScreenProps) {
  const recent = props.recentFiles.slice(0, WELCOME_RECENT_LIMIT);
  return (
    <section class="welcome">
      <div class="welcome__orb welcome__orb--one" aria-hidden="true" />
      <div class="welcome__orb welcome__orb--two" aria-hidden="true" />
      <div class="welcome__content">
        <h1 class="welcome__title welcome__step">{t('welcome.title')}</h1>
        <p class="welcome__desc welcome__step">{t('welcome.desc')}</p>
        <div class="welcome__actions welcome__step">
          <button type="button" class="button button--primary" onClick={props.onNewFile}>
            {t('welcome.new')}
          </button>
          <button type="button" class="button" onClick={props.onOpenFile}>
            {t('welcome.open')}
          </button>
          <button type="button" class="button" disabled={!props.onOpenFolder} onClick={props.onOpenFolder}>
            {t('welcome.openFolder')}
          </button>
          <button type="button" class="button" onClick={props.onOpenSample}>
            {t('welcome.sample')}
          </button>
        </div>
        {recent.length > 0 && (
          <div class="welcome__recent welcome__step">
            <h2 class="welcome__recent-title">{t('welcome.recent')}</h2>
            <ul>
              {recent.map((path) => (
                <li key={path}>
                  <button type="button" class="welcome__recent-item" title={path} onClick={() => props.onOpenRecent(path)}>
                    <span class="welcome__recent-name">{fileNameOf(path)}</span>
                    <span class="welcome__recent-path">{path}</span>
                  </button>
                </li>
              ))}
            </ul>
          </div>
        )}
        <button
          type="button"
          class="link-button welcome__settings welcome__step"
          disabled={!props.onOpenSettings}
          onClick={props.onOpenSettings}
        >
          {t('welcome.settings')}
        </button>
      </div>
    </section>
  );
}
