/**
 * The user's own style sheet, confined to the editor area: every selector is rewritten to
 * live under `.editor-host`, so a rule for `body` or `h1` cannot restyle the title bar or the
 * dialogs. Each editor host holds its own style element; the latest configured path wins.
 */
import { CUSTOM_CSS_CHANGED_EVENT } from '../../editor/editorController';
import type { CustomStyleSheet } from '../../editor/editorProps';
import { readTextFileContent } from '../host/commands';
import { settings } from './settingsTable';

export const CUSTOM_CSS_ELEMENT_ID = 'pindrel-custom-css';
export const UNPARSABLE_CSS_COMMENT = '/* Marlune could not parse this custom stylesheet safely. */';

const HOST = '.editor-host';

export function getCustomCssPath(): string | undefined {
  return settings.customCss.get();
}

/** Stores the path (or removes the setting) and tells every editor to re-apply. */
export function setCustomCssPath(path: string | undefined): void {
  const trimmed = path?.trim();
  settings.customCss.set(trimmed ? trimmed : undefined);
  window.dispatchEvent(new Event(CUSTOM_CSS_CHANGED_EVENT));
}

/** One selector moved under the editor host. */
export function scopeSelector(selector: string): string {
  const trimmed = selector.trim();
  if (trimmed === '' || trimmed.includes(HOST)) return trimmed;
  if (/^(?::root|html|body)$/i.test(trimmed)) return HOST;
  const body = /^body(?=[\s.#:[>+~])/i.exec(trimmed);
  if (body) return HOST + trimmed.slice(body[0].length);
  return `${HOST} ${trimmed}`;
}

const UNSCOPED_GROUPS = /^@(?:-webkit-)?keyframes|^@font-face|^@property/i;

function scopeRules(rules: CSSRuleList): string {
  const out: string[] = [];
  for (const rule of Array.from(rules)) {
    if (rule instanceof CSSStyleRule) {
      const selectors = rule.selectorText.split(',').map(scopeSelector).join(', ');
      out.push(`${selectors} { ${rule.style.cssText} }`);
    } else if (rule instanceof CSSImportRule) {
      continue;
    } else if ('cssRules' in rule && !UNSCOPED_GROUPS.test(rule.cssText)) {
      const text = rule.cssText;
      const brace = text.indexOf('{');
      const prelude = (brace < 0 ? text : text.slice(0, brace)).trim();
      if (prelude === '') continue;
      out.push(`${prelude} { ${scopeRules((rule as CSSGroupingRule).cssRules)} }`);
    } else {
      out.push(rule.cssText);
    }
  }
  return out.join('\n');
}

/** The user's text rewritten for the editor host, or a comment when it cannot be parsed. */
export function scopeCustomCss(text: string): string {
  try {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(text);
    return scopeRules(sheet.cssRules);
  } catch {
    return UNPARSABLE_CSS_COMMENT;
  }
}

/** Inserts (or re-inserts) the scoped style sheet into `host`; a late answer for an older path is dropped. */
export function applyCustomCss(host: HTMLElement | null, readText: (path: string) => Promise<string> = readTextFileContent): void {
  host?.querySelector(`:scope > style#${CUSTOM_CSS_ELEMENT_ID}`)?.remove();
  const path = getCustomCssPath();
  if (!host || !path) return;
  const element = document.createElement('style');
  element.id = CUSTOM_CSS_ELEMENT_ID;
  element.dataset.path = path;
  host.appendChild(element);
  const current = () => element.isConnected && element.dataset.path === path;
  readText(path).then(
    (text) => {
      if (current()) element.textContent = scopeCustomCss(text);
    },
    () => {
      if (current()) element.remove();
    },
  );
}

export function removeCustomCss(host: HTMLElement | null): void {
  host?.querySelector(`:scope > style#${CUSTOM_CSS_ELEMENT_ID}`)?.remove();
}

/** What the editors are given. */
export const customStyleSheet: CustomStyleSheet = {
  apply: (host) => applyCustomCss(host),
  remove: (host) => removeCustomCss(host),
};
