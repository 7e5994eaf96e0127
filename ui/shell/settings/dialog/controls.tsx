/**
 * The controls of the settings pages: a row with its label and description, a switch, a
 * number field that ignores values out of range, a choice list and a text field.
 */
import type { ComponentChildren } from 'preact';

import { t } from '../../../locales';
import type { LocaleKey } from '../../../locales/translate';

/** Props of `SettingRow`. */
export interface SettingRowProps {
  /** The label's key; the description is the key followed by "Desc" when `describe` is set. */
  label: LocaleKey;
  describe?: boolean;
  /** The control goes below the label instead of beside it. */
  stacked?: boolean;
  /** A description that is not the label's own ("Desc") text. */
  description?: ComponentChildren;
  children: ComponentChildren;
}

/** One setting: label, optional description and the control. */
export function SettingRow({ label, describe = false, stacked = false, description, children }: SettingRowProps) {
  const id = `setting-${label.replace(/\W/g, '-')}`;
  return (
    <div class={stacked ? 'settings-row settings-row--stacked' : 'settings-row'} data-setting={label}>
      <div class="settings-row__text">
        <div class="settings-row__label" id={id}>
          {t(label)}
        </div>
        {describe && <div class="settings-row__desc">{t(`${label}Desc` as LocaleKey)}</div>}
        {description && <div class="settings-row__desc">{description}</div>}
      </div>
      <div class="settings-row__control" aria-labelledby={id}>
        {children}
      </div>
    </div>
  );
}

/** Props of `Switch`. */
export interface SwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label: LocaleKey;
  disabled?: boolean;
}

/** A button with the switch role; a click flips it. */
export function Switch({ checked, onChange, label, disabled = false }: SwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      class="settings-switch"
      aria-checked={checked}
      aria-label={t(label)}
      disabled={disabled}
      onClick={() => onChange(!checked)}
    >
      <span class="settings-switch__thumb" />
    </button>
  );
}

/** The number a field's text stands for when it is a number within the limits, else undefined. */
export function acceptedNumber(text: string, min: number, max: number): number | undefined {
  if (text.trim() === '') return undefined;
  const value = Number(text);
  return Number.isFinite(value) && value >= min && value <= max ? value : undefined;
}

/** Props of `NumberField`. */
export interface NumberFieldProps {
  value: number;
  min: number;
  max: number;
  step: number;
  label: LocaleKey;
  onChange: (value: number) => void;
}

/** A number field: each typed value is applied only when it is a number within the limits. */
export function NumberField({ value, min, max, step, label, onChange }: NumberFieldProps) {
  return (
    <input
      type="number"
      class="settings-field settings-field--number"
      min={min}
      max={max}
      step={step}
      value={value}
      aria-label={t(label)}
      onInput={(event) => {
        const accepted = acceptedNumber(event.currentTarget.value, min, max);
        if (accepted !== undefined && accepted !== value) onChange(accepted);
      }}
      // What was typed and ignored gives way to the value in force once the field is left.
      onBlur={(event) => {
        event.currentTarget.value = String(value);
      }}
    />
  );
}

/** Props of `ChoiceList`. */
export interface ChoiceListProps<T extends string> {
  value: T;
  choices: readonly { value: T; label: LocaleKey }[];
  label: LocaleKey;
  onChange: (value: T) => void;
}

/** A choice list. */
export function ChoiceList<T extends string>({ value, choices, label, onChange }: ChoiceListProps<T>) {
  return (
    <select class="settings-field" value={value} aria-label={t(label)} onChange={(event) => onChange(event.currentTarget.value as T)}>
      {choices.map((choice) => (
        <option key={choice.value} value={choice.value}>
          {t(choice.label)}
        </option>
      ))}
    </select>
  );
}

/** Props of `TextField`. */
export interface TextFieldProps {
  value: string;
  label: LocaleKey;
  onInput?: (value: string) => void;
  disabled?: boolean;
  readOnly?: boolean;
}

/** A one-line text field that reports every keystroke. */
export function TextField({ value, label, onInput, disabled = false, readOnly = false }: TextFieldProps) {
  return (
    <input
      type="text"
      class="settings-field"
      value={value}
      aria-label={t(label)}
      disabled={disabled}
      readOnly={readOnly}
      onInput={(event) => onInput?.(event.currentTarget.value)}
    />
  );
}

/** A row holding one choice list under the same label. */
export function ChoiceRow<T extends string>(props: ChoiceListProps<T> & { describe?: boolean }) {
  const { describe = false, ...list } = props;
  return (
    <SettingRow label={props.label} describe={describe}>
      <ChoiceList {...list} />
    </SettingRow>
  );
}
