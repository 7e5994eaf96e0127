/**
 * The assistant's modal dialog: the text it works on, the action, the streamed answer and
 * reasoning, and the ways the answer goes back into the document (or to the clipboard).
 */
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';

import './ai.css';

import { AI_ACTIONS, actionInstruction, actionLabel, type AiAction } from '../../ai/aiActions';
import { generateAi, type AiRequestConfig } from '../../ai/aiClient';
import { aiErrorMessage } from '../../ai/aiErrors';
import type { AiSelection } from '../../editor/aiSelection';
import { t } from '../../locales';
import { Modal } from '../frame/Modal';
import { AiRun, IDLE_VIEW, type AiRunDeps, type AiRunView } from './aiRun';
import { AnswerBox } from './AnswerBox';
import { StreamingText } from './StreamingText';

/** Props of `AiDialog`. */
export interface AiDialogProps {
  /** The configuration of the request, with the provider's key requirement. */
  config: AiRequestConfig;
  /** The provider's display name. */
  providerName: string;
  selection: AiSelection;
  /** The document may not be edited: the answer can only be copied. */
  readOnly: boolean;
  /** Writes the answer into the document; false when it cannot be done safely. */
  onApply: (text: string, insertBelow: boolean) => boolean;
  onClose: () => void;
  /** Puts text on the clipboard. */
  copy: (text: string) => Promise<void>;
  /** The generation (the interface's wrapper unless a test gives another). */
  generate?: AiRunDeps['generate'];
}

const digits = new Intl.NumberFormat();

export function AiDialog(props: AiDialogProps) {
  const { config, selection, readOnly, onClose } = props;
  const [action, setAction] = useState<AiAction>('polish');
  const [customText, setCustomText] = useState('');
  const [view, setView] = useState<AiRunView>(IDLE_VIEW);
  const [copied, setCopied] = useState(false);
  const run = useMemo(
    () =>
      new AiRun(
        {
          generate:
            props.generate ??
            ((instruction, content, options) => generateAi(config, instruction, content, options)),
          describeFailure: (failure) => t('ai.error', { message: aiErrorMessage(failure, t) }),
        },
        setView,
      ),
    [],
  );
  useEffect(() => () => run.close(), [run]);

  const custom = useRef<HTMLTextAreaElement>(null);
  useEffect(() => {
    if (action === 'custom') custom.current?.focus();
  }, [action]);

  const instruction = actionInstruction(action, customText);
  const { busy, result, reasoning } = view;
  const close = () => {
    run.close();
    onClose();
  };
  const copyResult = () => {
    setCopied(false);
    props.copy(result).then(
      () => setCopied(true),
      (failure: unknown) => run.showError(t('ai.copyFailed', { message: String(failure) })),
    );
  };
  const apply = (insertBelow: boolean) => {
    if (!result || busy) return;
    if (props.onApply(result, insertBelow)) close();
    else run.showError(t('ai.documentChanged'));
  };

  return (
    <Modal class="ai-dialog" labelledBy="ai-dialog-title" onCancel={close}>
      <header class="ai-dialog__header">
        <div>
          <h2 id="ai-dialog-title" class="modal__title">
            {t('ai.title')}
          </h2>
          <div class="ai-dialog__model">
            {props.providerName} · {config.model}
          </div>
        </div>
        <button type="button" class="ai-dialog__close" aria-label={t('dialog.close')} onClick={close}>
          ×
        </button>
      </header>

      <p class="ai-dialog__scope">
        <span>{t(selection.wholeDocument ? 'ai.wholeDocument' : 'ai.selection')}</span>
        <span class="ai-dialog__count">{t('ai.charCount', { n: digits.format(selection.text.length) })}</span>
      </p>

      <label class="ai-dialog__field">
        <span>{t('ai.action')}</span>
        <select
          class="text-field ai-dialog__action"
          value={action}
          disabled={busy}
          onChange={(event) => setAction(event.currentTarget.value as AiAction)}
        >
          {AI_ACTIONS.map((id) => (
            <option key={id} value={id}>
              {t(actionLabel(id))}
            </option>
          ))}
        </select>
      </label>

      {action === 'custom' && (
        <textarea
          ref={custom}
          class="text-field ai-dialog__instruction"
          rows={3}
          placeholder={t('ai.customInstruction')}
          aria-label={t('ai.action.custom')}
          value={customText}
          disabled={busy}
          onInput={(event) => setCustomText(event.currentTarget.value)}
        />
      )}

      {!result && (
        <pre class="ai-dialog__source" title={selection.text}>
          {selection.text}
        </pre>
      )}

      {reasoning && (
        <details class="ai-dialog__reasoning" open={busy && !result}>
          <summary>{t('ai.reasoning')}</summary>
          <p class="ai-dialog__hint">{t('ai.reasoningNotice')}</p>
          <StreamingText class="ai-dialog__reasoning-text" text={reasoning} follow={busy} />
        </details>
      )}

      {busy && (
        <p class="ai-dialog__status" role="status">
          {t(result ? 'ai.streaming' : reasoning ? 'ai.thinking' : 'ai.waiting')}
        </p>
      )}
      {view.stopped && <p class="ai-dialog__notice ai-dialog__stopped">{t('ai.stopped')}</p>}

      {result && (
        <label class="ai-dialog__field ai-dialog__field--stacked">
          {/* The caption leads to the answer as a label leads to its field. */}
          <span onClick={(event) => event.currentTarget.parentElement?.querySelector<HTMLElement>('.ai-dialog__result')?.focus()}>
            {t('ai.result')}
          </span>
          <AnswerBox text={result} busy={busy} label={t('ai.result')} onEdit={(text) => run.editResult(text)} />
        </label>
      )}
      {readOnly && result && <p class="ai-dialog__notice">{t('ai.readOnly')}</p>}
      {copied && result && <p class="ai-dialog__notice">{t('ai.copied')}</p>}
      {view.error && (
        <p class="ai-dialog__error" role="alert">
          {view.error}
        </p>
      )}

      <div class="modal__buttons">
        <button type="button" class="button" onClick={close}>
          {t('dialog.cancel')}
        </button>
        {busy && (
          <button type="button" class="button ai-dialog__stop" onClick={() => run.stop()}>
            {t('ai.stop')}
          </button>
        )}
        {result ? (
          <>
            <button type="button" class="button ai-dialog__copy" onClick={copyResult}>
              {t('ai.copy')}
            </button>
            <button type="button" class="button" disabled={readOnly || busy} onClick={() => apply(true)}>
              {t('ai.insertBelow')}
            </button>
            <button type="button" class="button button--primary" disabled={readOnly || busy} onClick={() => apply(false)}>
              {t('ai.replace')}
            </button>
          </>
        ) : (
          <button
            type="button"
            class="button button--primary"
            disabled={busy || instruction === ''}
            onClick={() => void run.generate(instruction, selection.text)}
          >
            {t(busy ? 'ai.generating' : 'ai.generate')}
          </button>
        )}
      </div>
    </Modal>
  );
}
