/** Shows the settings dialog while its state says so. */
import { useEffect, useState } from 'preact/hooks';

import { SettingsDialog } from './SettingsDialog';
import { settingsDialog, type SettingsDialogState } from './settingsDialogState';

export function SettingsDialogHost({ state = settingsDialog }: { state?: SettingsDialogState }) {
  const [, setVersion] = useState(0);
  useEffect(() => state.subscribe(() => setVersion((v) => v + 1)), [state]);
  if (!state.isOpen()) return null;
  return <SettingsDialog key={state.opening()} initialCategory={state.category()} onClose={state.close} />;
}
