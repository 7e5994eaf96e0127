/**
 * Shows the AI dialog for the tab that asked, with the configuration in force when it
 * opened; the answer goes back through that tab's editor (none left: the apply fails).
 */
import { useEffect, useState } from 'preact/hooks';

import { providerPreset, PROVIDER_PRESETS } from '../../ai/providerPresets';
import type { EditorHandle } from '../../editor/editorProps';
import type { DocumentStore } from '../documents/documentStore';
import { useDocumentState } from '../documents/useDocumentState';
import { writeClipboardText } from '../platformServices';
import { readAiConfig } from '../settings/aiConfig';
import { AiDialog } from './AiDialog';
import { aiDialog, type AiDialogState } from './aiDialogState';

export interface AiDialogHostProps {
  store: DocumentStore;
  editors: ReadonlyMap<string, EditorHandle>;
  state?: AiDialogState;
}

export function AiDialogHost({ store, editors, state = aiDialog }: AiDialogHostProps) {
  const [, setVersion] = useState(0);
  useEffect(() => state.subscribe(() => setVersion((v) => v + 1)), [state]);
  useDocumentState(store);
  const request = state.current();
  if (!request) return null;

  const config = readAiConfig(PROVIDER_PRESETS);
  const preset = providerPreset(config.provider);
  const doc = store.find(request.documentId);
  return (
    <AiDialog
      key={request.opening}
      config={{ ...config, requiresKey: preset.requiresKey }}
      providerName={preset.name}
      selection={request.selection}
      readOnly={!doc?.documentEditable}
      onApply={(text, insertBelow) =>
        editors.get(request.documentId)?.applyAiResult(request.selection, text, insertBelow) ?? false
      }
      onClose={state.close}
      copy={writeClipboardText}
    />
  );
}
