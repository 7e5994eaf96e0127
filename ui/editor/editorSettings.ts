/**
 * The seven reconfigurable parts of an editor and what each holds for a setting. A setting
 * change reconfigures one compartment; the editor is never rebuilt for it.
 */
import { Compartment, EditorState, type Extension, type StateEffect } from '@codemirror/state';
import { EditorView, lineNumbers } from '@codemirror/view';

import { modeExtensions, type EditorMode } from './editorMode';
import { typewriterScrolling } from './typewriter';

/** The settings an editor applies through its compartments. */
export interface EditorSurfaceSettings {
  /** Display mode. */
  mode: EditorMode;
  /** Whether line numbers show (already combined with the mode: source only). */
  lineNumbers: boolean;
  /** Soft wrapping of long lines. */
  wordWrap: boolean;
  /** Display width of a tab character. */
  tabSize: number;
  /** The web view's spell checking in the content. */
  spellCheck: boolean;
  /** The document may not be edited. */
  readOnly: boolean;
  /** Typewriter mode. */
  typewriter: boolean;
}

/** One compartment per reconfigurable setting (shared keys; each state holds its own content). */
export const editorCompartments = {
  mode: new Compartment(),
  typewriter: new Compartment(),
  lineNumbers: new Compartment(),
  wordWrap: new Compartment(),
  tabSize: new Compartment(),
  spellCheck: new Compartment(),
  readOnly: new Compartment(),
} as const;

/**
 * The settings whose compartments simply follow the properties (the mode also needs the
 * preview extensions; read-only has rules of its own).
 */
export type CompartmentSettings = Omit<EditorSurfaceSettings, 'mode' | 'readOnly'>;

/** What a compartment holds for a setting's value. */
export const settingContent: { [K in keyof CompartmentSettings]: (value: CompartmentSettings[K]) => Extension } = {
  typewriter: (on) => (on ? typewriterScrolling() : []),
  lineNumbers: (on) => (on ? lineNumbers() : []),
  wordWrap: (on) => (on ? EditorView.lineWrapping : []),
  tabSize: (size) => EditorState.tabSize.of(size),
  spellCheck: (on) => EditorView.contentAttributes.of({ spellcheck: on ? 'true' : 'false' }),
};

/** The mode compartment's content. */
export function modeContent(mode: EditorMode, preview: Extension): Extension {
  return modeExtensions(mode, preview);
}

/** The reconfigurations that take a state from `previous` to `next` (only changed settings). */
export function changedSettingEffects(previous: CompartmentSettings, next: CompartmentSettings): StateEffect<unknown>[] {
  const effects: StateEffect<unknown>[] = [];
  const follow = <K extends keyof CompartmentSettings>(key: K) => {
    if (previous[key] !== next[key]) effects.push(editorCompartments[key].reconfigure(settingContent[key](next[key])));
  };
  follow('typewriter');
  follow('lineNumbers');
  follow('wordWrap');
  follow('tabSize');
  follow('spellCheck');
  return effects;
}
