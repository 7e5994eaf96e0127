/**
 * The editor's look as CSS custom properties on the root element, derived from the font,
 * spacing, width, padding and zoom settings.
 */
import { settings as pageSettings, type BodyFont, type CodeFont, type EditorWidthPreset, type Settings } from './settingsTable';

/**
 * Chinese fonts after the Latin ones, named before the generic family: left to the system's
 * fallback, Han characters take the forms of the interface language, and under an English
 * interface fontconfig picks the Japanese face (a centred full-width colon, other shapes).
 */
const CJK_SANS = '"PingFang SC", "Microsoft YaHei", "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei"';
const CJK_SERIF = '"Songti SC", SimSun, "Noto Serif CJK SC", "Source Han Serif SC", "Noto Serif SC"';
const CJK_MONO = '"Noto Sans Mono CJK SC", "Noto Sans CJK SC", "Microsoft YaHei"';

export const BODY_FONT_STACKS: Readonly<Record<BodyFont, string>> = {
  system: `system-ui, -apple-system, "Segoe UI", ${CJK_SANS}, sans-serif`,
  serif: `Georgia, Cambria, "Times New Roman", ${CJK_SERIF}, serif`,
};

export const CODE_FONT_STACKS: Readonly<Record<CodeFont, string>> = {
  jetbrains: `"JetBrains Mono", ui-monospace, Consolas, ${CJK_MONO}, monospace`,
  system: `ui-monospace, "Cascadia Code", Consolas, ${CJK_MONO}, monospace`,
};

export const CONTENT_WIDTHS: Readonly<Record<EditorWidthPreset, string>> = {
  compact: '46rem',
  standard: '64rem',
  wide: '80rem',
  full: '95vw',
};

/** The style variables for the current settings; null means the variable is removed. */
export function editorStyleVariables(settings: Settings = pageSettings): Record<string, string | null> {
  const fontSize = settings.fontSize.get();
  const zoom = settings.editorZoom.get();
  const bodyFont = settings.fontFamily.get();
  return {
    '--editor-font-size': `${fontSize}px`,
    '--editor-line-height': String(settings.lineHeight.get()),
    '--editor-max-width': CONTENT_WIDTHS[settings.editorWidthPreset.get()],
    '--editor-focus-max-width': `${settings.focusMaxWidth.get()}rem`,
    '--typewriter-padding': `${settings.typewriterPadding.get()}vh`,
    '--editor-font-family': BODY_FONT_STACKS[bodyFont],
    '--editor-custom-font': bodyFont === 'system' ? null : BODY_FONT_STACKS[bodyFont],
    '--editor-mono-font': CODE_FONT_STACKS[settings.monoFontFamily.get()],
    '--editor-zoom': String(zoom / 100),
    '--editor-render-font-size': `${(fontSize * zoom) / 100}px`,
  };
}

/** Writes the style variables onto the root element. */
export function applyEditorSettings(root: HTMLElement = document.documentElement, settings?: Settings): void {
  for (const [name, value] of Object.entries(editorStyleVariables(settings))) {
    if (value === null) root.style.removeProperty(name);
    else root.style.setProperty(name, value);
  }
}

/** The settings the style variables are built from. */
function styleSettings(settings: Settings) {
  return [
    settings.fontSize,
    settings.lineHeight,
    settings.editorWidthPreset,
    settings.focusMaxWidth,
    settings.typewriterPadding,
    settings.fontFamily,
    settings.monoFontFamily,
    settings.editorZoom,
  ];
}

/** Re-applies the style variables whenever one of their settings changes; returns the function that stops it. */
export function followEditorSettings(
  root: HTMLElement = document.documentElement,
  settings: Settings = pageSettings,
): () => void {
  const stops = styleSettings(settings).map((setting) => setting.subscribe(() => applyEditorSettings(root, settings)));
  return () => stops.forEach((stop) => stop());
}
