/**
 * The update control of the title bar: an empty slot without an update state, otherwise a
 * button that names the phase, enabled only when an update is available, with the download's
 * progress under its label.
 */
import { useEffect, useState } from 'preact/hooks';

import { t } from '../../locales';
import { useLanguage } from '../frame/useLanguage';
import { readableBytes, type UpdateController, type UpdateState } from './updateController';

function label(state: UpdateState): string {
  switch (state.phase) {
    case 'checking':
      return t('update.checking');
    case 'available':
      return t('update.action', { v: state.version ?? '' });
    case 'installing':
      return t('update.installing');
    case 'downloading':
      return state.total > 0 ? t('update.downloading', { n: state.percent }) : t('update.downloadingUnknown');
  }
}

const strokes = { fill: 'none', stroke: 'currentColor', 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' } as const;

function PhaseIcon({ phase }: { phase: UpdateState['phase'] }) {
  return (
    <svg class={`update-control__icon${phase === 'checking' || phase === 'installing' ? ' update-control__icon--turning' : ''}`} width="14" height="14" viewBox="0 0 24 24" aria-hidden="true" {...strokes}>
      {phase === 'available' && <path d="M3 8l9-5 9 5v8l-9 5-9-5zM3 8l9 5 9-5M12 13v8" />}
      {phase === 'downloading' && <path d="M12 4v11M7 10l5 5 5-5M5 20h14" />}
      {(phase === 'checking' || phase === 'installing') && <path d="M20 12a8 8 0 1 1-2.3-5.7M20 4v4h-4" />}
    </svg>
  );
}

export function UpdateControl({ controller }: { controller: UpdateController }) {
  const [state, setState] = useState(controller.getState());
  const language = useLanguage();
  useEffect(() => controller.subscribe(() => setState(controller.getState())), [controller]);
  if (!state) return <span class="update-slot" />;
  const text = label(state);
  const progress = state.phase === 'downloading' || state.phase === 'installing';
  return (
    <span class="update-slot">
      <button
        type="button"
        class={`update-control update-control--${state.phase}`}
        disabled={state.phase !== 'available'}
        title={text}
        aria-live="polite"
        onClick={() => void controller.install()}
      >
        <PhaseIcon phase={state.phase} />
        <span class="update-control__text">
          <span class="update-control__label">{text}</span>
          {state.phase === 'downloading' && state.total > 0 && (
            <span class="update-control__detail">
              {readableBytes(state.downloaded, language)} / {readableBytes(state.total, language)}
            </span>
          )}
          {progress &&
            (state.total > 0 || state.phase === 'installing' ? (
              <progress class="update-control__bar" max={100} value={state.percent} />
            ) : (
              <span class="update-control__bar update-control__bar--endless" />
            ))}
        </span>
      </button>
    </span>
  );
}
