import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { highlightTree } from '@lezer/highlight';
import type { Root } from 'mdast';
import { describe, expect, it } from 'vitest';

import { createExportProcessor } from '../render/exportProcessor';
import { frontMatter } from './frontMatter';
import { markdownHighlightStyle } from './highlightStyle';

const parser = markdown({ base: markdownLanguage, extensions: [frontMatter] }).language.parser;

/** The end of the front matter as the editor's parser reads it, or null. */
function editorFrontMatterEnd(doc: string): number | null {
  const first = parser.parse(doc).topNode.firstChild;
  return first?.name === 'Frontmatter' ? first.to : null;
}

/** The end of the front matter as the Markdown pipeline reads it, or null. */
function pipelineFrontMatterEnd(doc: string): number | null {
  const first = (createExportProcessor(doc).parse(doc) as Root).children[0];
  return first?.type === 'yaml' ? first.position!.end.offset! : null;
}

const cases: [string, string, number | null][] = [
  ['a YAML block', '---\ntitle: Notes\ntags: [a, b]\n---\n\n# Body\n', 33],
  ['no body', '---\ntitle: x\n---', 16],
  ['closed by dots', '---\ntitle: x\n...\ntext\n', 16],
  ['dashes win over an earlier dots line', '---\na: 1\n...\nb: 2\n---\nc\n', 21],
  ['empty', '---\n---\ntext', 7],
  ['trailing blanks on the fences', '---  \na: 1\n---\t\n', 15],
  ['never closed', '---\ntitle: x\n', null],
  ['a lone rule', '---', null],
  ['not at the start', '\n---\na: 1\n---\n', null],
  ['indented', ' ---\na: 1\n---\n', null],
  ['four dashes', '----\na: 1\n----\n', null],
  ['text after the fence', '--- x\na: 1\n---\n', null],
];

describe('front matter', () => {
  it.each(cases)('%s: the editor and the pipeline agree', (_name, doc, end) => {
    expect(editorFrontMatterEnd(doc)).toBe(end);
    expect(pipelineFrontMatterEnd(doc)).toBe(end);
  });

  it('is no heading, and its keys, comments and fences are marked', () => {
    const doc = '---\ntitle: Notes\n# a comment\nlist:\n  - item\n---\nBody\n';
    const tree = parser.parse(doc);
    const names: string[] = [];
    tree.iterate({ enter: (node) => void names.push(node.name) });
    expect(names.some((name) => /Heading/.test(name))).toBe(false);
    const marked: Record<string, string[]> = {};
    tree.iterate({
      enter: (node) => {
        if (node.name.startsWith('Frontmatter') && node.name !== 'Frontmatter') {
          (marked[node.name] ??= []).push(doc.slice(node.from, node.to));
        }
      },
    });
    expect(marked).toEqual({
      FrontmatterMark: ['---', '---'],
      FrontmatterKey: ['title', 'list'],
      FrontmatterComment: ['# a comment'],
    });
    // The whole block is drawn in the code font, the fences faint.
    const classes: string[] = [];
    highlightTree(tree, markdownHighlightStyle, (from, to, cls) => {
      if (to <= doc.indexOf('Body')) classes.push(`${doc.slice(from, to)}=${cls}`);
    });
    expect(classes.every((entry) => entry.includes('cm-md-code') || !entry.split('=')[0].trim())).toBe(true);
    expect(classes.some((entry) => /^title=.*cm-md-code/.test(entry))).toBe(true);
  });
});
