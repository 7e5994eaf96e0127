/**
 * The status bar: the active document's mode and states, the cursor line, the counters,
 * and the path button that copies the path.
 */
import { t } from '../../locales';
import { writeClipboardText } from '../platformServices';
import { useDocumentStatistics } from './useDocumentStatistics';
import { toasts, type ToastService } from './toastService';
import { useLanguage } from './useLanguage';

/** Props of `StatusBar`. */
export interface StatusBarProps {
  /** The active document's mode. */
  mode: 'preview' | 'source';
  /** The active document's text; the counters follow it. */
  text: string;
  /** The active document's path; nothing for an untitled document. */
  path?: string | null;
  dirty: boolean;
  /** The active document is shown read-only. */
  readOnly?: boolean;
  focusMode: boolean;
  typewriterMode: boolean;
  /** The cursor line of the active editor, from 1. */
  cursorLine: number;
  /** Puts text on the clipboard; the shell's clipboard by default. */
  copyText?: (text: string) => Promise<void>;
  toastService?: ToastService;
}

export function StatusBar(props: StatusBarProps) {
  const { path, copyText = writeClipboardText, toastService = toasts } = props;
  const language = useLanguage();
  const stats = useDocumentStatistics(props.text, language);
  const states = [
    props.readOnly && t('status.readOnly'),
    props.dirty && t('status.modified'),
    props.focusMode && t('status.focus'),
    props.typewriterMode && t('status.typewriter'),
  ].filter((state): state is string => typeof state === 'string');

  const copyPath = async () => {
    if (!path) return;
    try {
      await copyText(path);
      toastService.show(t('toast.pathCopied'));
    } catch (failure) {
      toastService.showError(failure);
    }
  };

  return (
    <footer class="statusbar">
      <span class="statusbar__mode">{props.mode === 'source' ? t('status.source') : t('status.preview')}</span>
      {states.length > 0 && (
        <>
          <span class="statusbar__sep" />
          <span class="statusbar__states">{states.join(' · ')}</span>
        </>
      )}
      <span class="statusbar__sep" />
      <span class="statusbar__counters">
        <span>{t('status.line', { n: props.cursorLine })}</span>
        <span>{t('status.words', { n: stats.words })}</span>
        <span>{t('status.chars', { n: stats.chars })}</span>
        <span>{t('status.lines', { n: stats.lines })}</span>
        <span>{t('status.readMin', { n: stats.readMin })}</span>
      </span>
      <button
        type="button"
        class="statusbar__path"
        disabled={!path}
        title={path ? `${path}\n${t('status.clickCopy')}` : t('status.unsaved')}
        onClick={() => void copyPath()}
      >
        {path || t('status.unsaved')}
      </button>
    </footer>
  );
}
