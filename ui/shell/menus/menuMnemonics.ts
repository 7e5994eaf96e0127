/**
 * The access letters of the menu bar: Alt and the letter open that menu. The letters are the
 * same in every language; a title that contains its letter shows it underlined ("File"),
 * any other title gets it in brackets after it, as Chinese menus do ("文件(F)").
 */
import type { Menu } from './menuModel';

/** The letter of each menu of the bar, by menu id. */
export const MENU_MNEMONICS: Readonly<Record<string, string>> = {
  file: 'F',
  edit: 'E',
  paragraph: 'P',
  format: 'O',
  view: 'V',
  theme: 'T',
  help: 'H',
};

/** The menus with their letters from `MENU_MNEMONICS`. */
export function withMnemonics(menus: Menu[]): Menu[] {
  return menus.map((menu) => (MENU_MNEMONICS[menu.id] ? { ...menu, mnemonic: MENU_MNEMONICS[menu.id] } : menu));
}

/** A title split around its underlined letter: `before`, `letter`, `after`. */
export interface MnemonicLabel {
  before: string;
  letter: string;
  after: string;
}

/**
 * How a title shows its letter: the first occurrence of the letter in the title (either
 * case) is underlined; without one, the letter follows in brackets.
 */
export function mnemonicLabel(label: string, mnemonic: string): MnemonicLabel {
  const at = /^[A-Za-z0-9]$/.test(mnemonic) ? label.search(new RegExp(mnemonic, 'i')) : -1;
  if (at >= 0) return { before: label.slice(0, at), letter: label[at], after: label.slice(at + 1) };
  return { before: `${label}(`, letter: mnemonic.toUpperCase(), after: ')' };
}
