import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

import { en } from './en';
import { fillPlaceholders, translate } from './translate';
import { zh } from './zh';

/** Every key the interface must have, by group (the area that uses it). */
const KEY_GROUPS: Record<string, string> = {
  menu: 'file, edit, paragraph, format, view, theme, themeSettings, help, new, open, openFolder, openRecent, close, reopenClosed, save, saveAs, exportHtml, exportPdf, settings, undo, redo, cut, copy, paste, selectAll, findReplace, find, heading1, heading2, heading3, heading4, heading5, heading6, paragraphText, bulletList, orderedList, taskList, blockquote, hr, codeBlock, toc, table, tableEdit, mathBlock, mermaid, bold, italic, strikethrough, inlineCode, highlight, link, image, sidebar, globalSearch, preview, source, focus, typewriter, files, outline, recent, shortcuts, checkUpdates, about, quickOpen, copyHtml, underline, superscript, subscript, quit',
  tablePicker: 'title, hint, size, customSize, rows, cols, confirm',
  table: 'toolbar.rows, toolbar.insertRowBelow, toolbar.insertRowAbove, toolbar.insertColLeft, toolbar.insertColRight, toolbar.alignLeft, toolbar.alignCenter, toolbar.alignRight, toolbar.deleteRow, toolbar.deleteCol, toolbar.delete',
  sidebar: 'files, outline, recent, emptyFolder, openFolderBtn, emptyOutline, emptyRecent, removeRecent, resize',
  tree: 'newFile, newFolder, open, copyRelativePath, copyAbsolutePath, revealInExplorer, rename, delete, refresh, removeWorkspace, untitledFile, newFolderName, expandFolder, collapseFolder, expandWorkspace, collapseWorkspace, filter',
  status: 'preview, source, focus, typewriter, words, chars, lines, readMin, unsaved, modified, line, clickCopy, readOnly, words.one, chars.one, lines.one',
  title: 'unsaved, untitled, brand',
  tabs: 'documents, unsaved, close, new, closeCurrent, closeOthers, closeLeft, closeRight, closeAll, saveChanges, discard, pathOpen, closeStopped, changedWhileClosing',
  reload: 'title, body, keep, confirm',
  settings: 'title, search, category.general, category.editor, category.shortcuts, category.appearance, category.document, category.workspace, category.ai, category.about, section.general, section.editor, section.shortcuts, section.appearance, section.document, section.ai, section.about, language, languageDesc, externalOpenMode, externalOpenModeDesc, language.zh, language.en, restoreLastFolder, autoAddDocumentFolder, autoAddDocumentFolderDesc, restoreLastFolderDesc, confirmDiscard, confirmDiscardDesc, confirmDelete, confirmDeleteDesc, recentFilesLimit, recentFilesLimitDesc, clearRecent, clearRecentDesc, clearRecentBtn, defaultMarkdownApp, defaultMarkdownAppDesc, defaultMarkdownAppAction, launchAtLogin, launchAtLoginDesc, systemWorking, shortcutsDesc, shortcutsReset, shortcutsRecording, shortcutsInvalid, shortcutsConflict, section.workspace, sidebarVisible, sidebarVisibleDesc, defaultSidebarTab, defaultSidebarTabDesc, sidebarTab.files, sidebarTab.outline, sidebarTab.recent, defaultMode, defaultModeDesc, mode.preview, mode.source, fontSize, fontSizeDesc, lineNumbers, lineNumbersDesc, wordWrap, wordWrapDesc, tabSize, tabSizeDesc, lineHeight, lineHeightDesc, editorMaxWidth, editorMaxWidthDesc, editorWidth.compact, editorWidth.standard, editorWidth.wide, editorWidth.full, focusMaxWidth, focusMaxWidthDesc, spellCheck, spellCheckDesc, typewriterPadding, typewriterPaddingDesc, showStatusBar, showStatusBarDesc, theme, themeDesc, theme.light, theme.dark, theme.system, markdownTheme, markdownThemeDesc, customCss, customCssDesc, pickCss, clearCss, yamlEnable, yamlEnableDesc, yamlTitle, yamlAuthor, yamlDate, yamlDateDesc, yamlDateAutomatic, yamlDesc, aiEnable, aiEnableDesc, aiProvider, aiProtocol, aiEndpoint, aiEndpointDesc, aiModel, aiModelDesc, aiApiKey, aiKeyStored, aiKeyNotStored, aiSaveKey, aiKeySaved, aiTemperature, aiMaxTokens, aiPrivacy, aiTest, aiTesting, aiTestSuccess, aiProtocol.openai, aiProtocol.anthropic, aiProtocol.gemini, aboutText, aboutPrivacy, noResults, restoreLastFile, restoreLastFileDesc, fontFamily, fontFamily.system, fontFamily.serif, monoFontFamily, monoFontFamily.system, monoFontFamily.jetbrains, editorZoom, editorZoomDesc',
  themePreview: 'heading, body',
  ai: 'modelsLoading, modelsChoose, modelsRefresh, modelsUnsupported, modelsEmpty, contextAction, title, selection, wholeDocument, charCount, action, action.polish, action.summarize, action.translateZh, action.translateEn, action.explain, action.custom, customInstruction, generate, generating, waiting, thinking, streaming, reasoning, reasoningNotice, stop, stopped, incomplete, result, replace, insertBelow, copy, documentChanged, readOnly, error, error.keyMissing, error.auth, error.rateLimit, error.timeout, error.network, error.endpoint, error.model, error.response, copied, copyFailed',
  toast: 'defaultMarkdownConfigured, defaultMarkdownSettingsOpened, launchAtLoginOn, launchAtLoginOff, shortcutsReset, saved, fileImportedRename, fileImported, newDocumentMetadataOn, newDocumentMetadataOff, newDocument, previewMode, editMode, previewReadOnly, exported, reloaded, externalReload, focusHint, typewriterHint, imagePending, pathCopied, reopened, nothingToReopen, copiedHtml, sessionDraftSaved, sessionFileUnavailable, noHeadings',
  confirm: 'discard, deleteTable, deleteFile, deleteFolder, replaceFile',
  dialog: 'confirmTitle, confirm, cancel, ok, close, linkTitle, linkText, linkUrl, imageTitle, imageAlt, imagePath, imagePathPlaceholder, browse',
  importConflict: 'title, body, overwrite, rename',
  globalSearch: 'placeholder, noScope, openFolder, noResults, searching, hint, filenameOnly, regex, invalidRegex',
  documentSearch: 'placeholder, replacePlaceholder, toggleReplace, replace, replaceAll, caseSensitive, count, count.one, failed, hint, readOnly',
  search: 'previousPage, nextPage',
  documentAccess: 'preview, edit',
  quickOpen: 'placeholder, noResults, current',
  session: 'unavailableDraft, invalidBackup, invalidDocument, invalidImage',
  error: 'sessionBackupUnavailable, invalidSourceFile, invalidFileName, directoryExists, parentDirectoryMissing, fileExists, externalFileMissing, linkedDocumentMissing, localDocumentLink, openPreviewLink, externalConflict, pdfExportUnsupported, textEncodingInvalid, textEncodingUnrepresentable, notARegularFile, linkTargetMissing, openFailed, saveFailed, exportFailed, permissionDenied, pathNotFound, isFolder, noSpace, readOnlyFileSystem, fileTooLarge, nameTooLong',
  welcome: 'title, desc, new, open, openFolder, sample, recent, settings',
  shortcuts: 'title, file, edit, workspace, paragraph, format, view, components, new, open, save, saveAs, closeFile, reopenClosed, settings, undo, redo, pastePlain, find, findReplace, globalSearch, quickOpen, toggleMode, bold, italic, link, codeBlock, exitCodeBlock, exitCodeBlockAtEnd, codeBlockLineBreak, table, image, sidebar, focus, typewriter, zoomIn, zoomOut, fullscreen, componentSelectAll, tableNextCell, tablePrevCell, tableLineBreak, exitComponent',
  editor: 'code.plainText, code.copy, code.copied, math.empty, mermaid.empty, mermaid.error, image.loadFailed, image.editHint, linkDefinition, footnote',
  visual: 'enlarge, copyImage, copyMarkdown, copyLatex, viewer, zoomOut, zoomIn, fit, nativeHint, hint, notReady, failed, loading, tooLarge',
  about: 'title, body, version, tech, github',
  update: 'checking, latest, action, ready, unsupportedPackage, downloading, downloadingUnknown, installing, inProgress, installed, notConfigured, addressInvalid, addressInsecure, unreachable, timedOut, manifestInvalid, platformMissing, downloadIncomplete, signatureInvalid, keyInvalid, notFound',
  win: 'minimize, maximize, restore, close',
  // The progress row of a long export
  export: 'starting, progress, cancel, cancelled',
};

const MARKDOWN_THEMES = 'pixyll github newsprint whitey night lapis sepia nord academic vue minimal'.split(' ');
const THEME_GROUPS = ['heritage', 'curated', 'classic'];

const REQUIRED_KEYS = [
  ...Object.entries(KEY_GROUPS).flatMap(([group, names]) => names.split(', ').map((name) => `${group}.${name}`)),
  ...MARKDOWN_THEMES.flatMap((id) => [`settings.markdownTheme.${id}`, `settings.markdownTheme.${id}.desc`]),
  ...THEME_GROUPS.map((group) => `settings.markdownTheme.group.${group}`),
];

describe('locale tables', () => {
  it('hold exactly the same keys', () => {
    expect(Object.keys(en).sort()).toEqual(Object.keys(zh).sort());
  });

  it('hold every required key and nothing else', () => {
    expect(new Set(REQUIRED_KEYS).size).toBe(REQUIRED_KEYS.length);
    expect(Object.keys(zh).sort()).toEqual([...REQUIRED_KEYS].sort());
  });

  it.each(REQUIRED_KEYS)('%s has a text in both languages', (key) => {
    expect((zh as Record<string, string>)[key]?.trim()).toBeTruthy();
    expect((en as Record<string, string>)[key]?.trim()).toBeTruthy();
  });

  it('use the same placeholders in both languages', () => {
    const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
    for (const key of Object.keys(zh) as (keyof typeof zh)[]) {
      expect(placeholders(en[key]), key).toEqual(placeholders(zh[key]));
    }
  });

  it.each([
    ['error.fileExists', 'The file already exists', '文件已存在'],
    ['error.externalFileMissing', 'The current file was moved, deleted, or cannot be read. Save it elsewhere or reopen it.', '当前文件已被移动、删除或暂时无法读取，请另存或重新打开文件。'],
    ['confirm.deleteFile', 'Delete file "{name}"?', '确定删除文件「{name}」？'],
    ['tabs.saveChanges', 'Save changes to “{name}”?', '“{name}”有未保存的更改，是否保存？'],
    ['title.brand', 'Marlune', '澜页'],
    ['tree.untitledFile', 'Untitled.md', '未命名.md'],
  ])('%s reads as given', (key, english, chinese) => {
    expect(translate('en', key)).toBe(english);
    expect(translate('zh', key)).toBe(chinese);
  });
});

describe('translate', () => {
  it.each([
    ['en', 'tabs.close', { name: 'a.md' }, 'Close a.md'],
    ['zh', 'tabs.close', { name: 'a.md' }, '关闭 a.md'],
    ['en', 'tablePicker.size', { rows: 3, cols: 4 }, '3 × 4 table'],
    ['en', 'tablePicker.size', { rows: 3 }, '3 × {cols} table'],
    ['en', 'no.such.key', { name: 'x' }, 'no.such.key'],
    ['zh', 'no.such.key', undefined, 'no.such.key'],
    ['en', 'update.action', { v: '1.2.0' }, 'Update to v1.2.0'],
    // A value is not expanded again, even when it looks like a placeholder.
    ['en', 'tabs.close', { name: '{name}' }, 'Close {name}'],
    // English counts take their plural form; Chinese has one form.
    ['en', 'status.words', { n: 1 }, '1 word'],
    ['en', 'status.words', { n: 2 }, '2 words'],
    ['en', 'status.words', { n: 0 }, '0 words'],
    ['en', 'status.lines', { n: 1 }, '1 line'],
    ['en', 'status.chars', { n: 1 }, '1 char'],
    ['en', 'status.readMin', { n: 1 }, '~1 min read'],
    ['en', 'documentSearch.count', { n: 1 }, '1 result'],
    ['en', 'documentSearch.count', { n: 3 }, '3 results'],
    ['zh', 'status.words', { n: 1 }, '1 字'],
  ] as const)('%s %s %o → %s', (language, key, params, expected) => {
    expect(translate(language, key, params)).toBe(expected);
  });

  it('falls back to the Chinese text for a key missing in English', () => {
    const table = en as Record<string, string>;
    const saved = table['error.fileExists'];
    delete table['error.fileExists'];
    try {
      expect(translate('en', 'error.fileExists')).toBe('文件已存在');
    } finally {
      table['error.fileExists'] = saved;
    }
  });

  it('fills every occurrence of a placeholder', () => {
    expect(fillPlaceholders('{n} of {n}, {m}', { n: 2 })).toBe('2 of 2, {m}');
  });
});

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === 'dist' || name === 'locales' ? [] : sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

describe('keys used in the code', () => {
  it('all exist in the tables', () => {
    const root = new URL('..', import.meta.url).pathname;
    const call = /\b(?:t|translate)\(\s*(?:[\w.]+\s*,\s*)?['"`]([A-Za-z]+\.[\w.]+)['"`]/g;
    const missing: string[] = [];
    for (const file of sourceFiles(root)) {
      for (const match of readFileSync(file, 'utf8').matchAll(call)) {
        if (!Object.hasOwn(zh, match[1])) missing.push(`${relative(root, file)}: ${match[1]}`);
      }
    }
    expect(missing).toEqual([]);
  });
});
