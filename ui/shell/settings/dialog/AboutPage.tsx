/** The Product page. */
import { t } from '../../../locales';

export function AboutPage() {
  return (
    <>
      <p class="settings-page__text">{t('settings.aboutText')}</p>
      <p class="settings-page__text">{t('settings.aboutPrivacy')}</p>
    </>
  );
}
