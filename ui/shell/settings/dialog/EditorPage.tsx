/**
 * The Editor page. The style settings re-apply the editor's style variables and the editor
 * settings reach every open editor through their subscriptions, so storing is all it does.
 */
import { settings, type EditorWidthPreset } from '../settingsTable';
import { useSettings } from '../useSetting';
import { ChoiceRow, NumberField, SettingRow, Switch } from './controls';

/** The number settings of the page with their limits and steps, in page order. */
const NUMBERS = {
  fontSize: { label: 'settings.fontSize', min: 12, max: 28, step: 1 },
  lineHeight: { label: 'settings.lineHeight', min: 1.4, max: 2.4, step: 0.05 },
  editorZoom: { label: 'settings.editorZoom', min: 80, max: 150, step: 10 },
  focusMaxWidth: { label: 'settings.focusMaxWidth', min: 28, max: 60, step: 1 },
  tabSize: { label: 'settings.tabSize', min: 2, max: 8, step: 1 },
  typewriterPadding: { label: 'settings.typewriterPadding', min: 20, max: 50, step: 1 },
} as const;

type NumberSetting = keyof typeof NUMBERS;

const SHOWN = [
  settings.defaultEditorMode,
  settings.fontFamily,
  settings.monoFontFamily,
  settings.editorWidthPreset,
  settings.lineNumbers,
  settings.wordWrap,
  settings.spellCheck,
  ...(Object.keys(NUMBERS) as NumberSetting[]).map((name) => settings[name]),
];

const WIDTHS: readonly EditorWidthPreset[] = ['compact', 'standard', 'wide', 'full'];

function NumberRow({ name, describe = true }: { name: NumberSetting; describe?: boolean }) {
  const { label, min, max, step } = NUMBERS[name];
  return (
    <SettingRow label={label} describe={describe}>
      <NumberField label={label} value={settings[name].get()} min={min} max={max} step={step} onChange={(value) => settings[name].set(value)} />
    </SettingRow>
  );
}

function SwitchRow({ name }: { name: 'lineNumbers' | 'wordWrap' | 'spellCheck' }) {
  return (
    <SettingRow label={`settings.${name}`} describe>
      <Switch label={`settings.${name}`} checked={settings[name].get()} onChange={(on) => settings[name].set(on)} />
    </SettingRow>
  );
}

export function EditorPage() {
  useSettings(SHOWN);
  return (
    <>
      <ChoiceRow
        label="settings.defaultMode"
        value={settings.defaultEditorMode.get()}
        choices={[
          { value: 'preview', label: 'settings.mode.preview' },
          { value: 'source', label: 'settings.mode.source' },
        ]}
        onChange={(mode) => settings.defaultEditorMode.set(mode)}
        describe
      />
      <NumberRow name="fontSize" />
      <NumberRow name="lineHeight" />
      <ChoiceRow
        label="settings.fontFamily"
        value={settings.fontFamily.get()}
        choices={[
          { value: 'system', label: 'settings.fontFamily.system' },
          { value: 'serif', label: 'settings.fontFamily.serif' },
        ]}
        onChange={(font) => settings.fontFamily.set(font)}
      />
      <ChoiceRow
        label="settings.monoFontFamily"
        value={settings.monoFontFamily.get()}
        choices={[
          { value: 'system', label: 'settings.monoFontFamily.system' },
          { value: 'jetbrains', label: 'settings.monoFontFamily.jetbrains' },
        ]}
        onChange={(font) => settings.monoFontFamily.set(font)}
      />
      <NumberRow name="editorZoom" />
      <ChoiceRow
        label="settings.editorMaxWidth"
        value={settings.editorWidthPreset.get()}
        choices={WIDTHS.map((width) => ({ value: width, label: `settings.editorWidth.${width}` as const }))}
        onChange={(width) => settings.editorWidthPreset.set(width)}
        describe
      />
      <NumberRow name="focusMaxWidth" />
      <SwitchRow name="lineNumbers" />
      <SwitchRow name="wordWrap" />
      <NumberRow name="tabSize" />
      <SwitchRow name="spellCheck" />
      <NumberRow name="typewriterPadding" />
    </>
  );
}
