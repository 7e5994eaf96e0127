/** The row that shows how far a long export is, with the button that stops it. */
import { useEffect, useState } from 'preact/hooks';

import { t } from '../../locales';
import { exportProgress as pageProgress, type ExportProgress, type ExportProgressState } from './exportProgress';
import './exportProgress.css';

export interface ExportProgressRowProps {
  /** The progress to show; the page's own by default. */
  progress?: ExportProgress;
}

export function ExportProgressRow({ progress = pageProgress }: ExportProgressRowProps) {
  const [state, setState] = useState<ExportProgressState | null>(progress.current());
  useEffect(() => {
    setState(progress.current());
    return progress.subscribe(setState);
  }, [progress]);
  if (!state) return null;
  const { done, total, cancel } = state;
  return (
    <div class="export-progress" role="status" aria-live="polite">
      <span class="export-progress__text">{total > 0 ? t('export.progress', { done, total }) : t('export.starting')}</span>
      <progress class="export-progress__bar" max={Math.max(total, 1)} value={done} />
      <button type="button" class="export-progress__cancel" onClick={cancel}>
        {t('export.cancel')}
      </button>
    </div>
  );
}
