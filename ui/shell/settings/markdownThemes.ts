/** The Markdown themes, in the order of the settings cards and the Theme menu. */

export const MARKDOWN_THEME_IDS = [
  'pixyll',
  'github',
  'newsprint',
  'whitey',
  'night',
  'lapis',
  'sepia',
  'nord',
  'academic',
  'vue',
  'minimal',
] as const;

export type MarkdownThemeId = (typeof MARKDOWN_THEME_IDS)[number];

export type MarkdownThemeGroup = 'heritage' | 'curated' | 'classic';

/** The theme groups in display order, each with its themes in catalogue order. */
export const MARKDOWN_THEME_GROUPS: readonly { id: MarkdownThemeGroup; themes: readonly MarkdownThemeId[] }[] = [
  { id: 'heritage', themes: ['pixyll', 'github', 'newsprint', 'whitey', 'night'] },
  { id: 'curated', themes: ['lapis', 'sepia', 'nord', 'academic'] },
  { id: 'classic', themes: ['vue', 'minimal'] },
];
