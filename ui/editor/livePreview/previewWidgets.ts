/**
 * The widget and block builders of the live preview, for the environment of one editor.
 */
import type { EditorView } from '@codemirror/view';
import type { SyntaxNode } from '@lezer/common';

import { CodeBlockWidget } from './codeBlock';
import type { PreviewWidgets } from './decorateUnit';
import { DiagramBlockWidget } from './diagramBlock';
import { blockLanguage } from './codeBlockLanguages';
import { decorateImage } from './imageWidget';
import { decorateInlineHtml } from './inlineHtml';
import { EntityWidget, FootnoteWidget, InlineHtmlWidget, InlineMathWidget } from './inlineWidgets';
import { TableBlockWidget } from '../tables/tableBlock';
import { RuleBlockWidget } from './plainBlocks';
import type { PreviewEnvironment } from './previewEnvironment';
import { normalizeLabel } from './references';
import { FrontMatterWidget, HtmlBlockWidget, MathBlockWidget, MetadataWidget } from './textSourceBlocks';
import type { UnitBuilder } from './unitBuilder';

function fencedCodeBlock(builder: UnitBuilder, node: SyntaxNode): boolean {
  const doc = builder.doc;
  const marks = node.getChildren('CodeMark');
  if (marks.length < 2) return true;
  const whole = { from: node.from, to: node.to };
  if (!builder.coversWholeLines(node.from, node.to)) {
    builder.hide(marks[0].from, marks[0].to, whole);
    builder.hide(marks[marks.length - 1].from, marks[marks.length - 1].to, whole);
    return true;
  }
  const info = node.getChild('CodeInfo');
  const language = info ? blockLanguage(doc.sliceString(info.from, info.to)) : '';
  const first = doc.lineAt(node.from);
  const last = doc.lineAt(node.to);
  const code = last.number > first.number + 1 ? doc.sliceString(first.to + 1, last.from - 1) : '';
  const t = builder.tables.t;
  if (language === 'mermaid') builder.block(node.from, node.to, new DiagramBlockWidget(node.from, node.to, code, t));
  else builder.block(node.from, node.to, new CodeBlockWidget(node.from, node.to, language, code, false, t));
  return true;
}

function indentedCodeBlock(builder: UnitBuilder, node: SyntaxNode): boolean {
  const doc = builder.doc;
  const from = doc.lineAt(node.from).from;
  const to = doc.lineAt(node.to).to;
  const code = doc
    .sliceString(from, to)
    .split('\n')
    .map((line) => line.replace(/^(?: {4}|\t| {0,3}\t)/, ''))
    .join('\n');
  builder.block(from, to, new CodeBlockWidget(from, to, '', code, true, builder.tables.t));
  return true;
}

/** The builders for an editor with `env`. */
export function previewWidgets(env: PreviewEnvironment): PreviewWidgets {
  const localFileUrl = (path: string) => env.localFileUrl(path);
  const htmlBlock = (builder: UnitBuilder, from: number, to: number) => {
    builder.html.push({ from, to });
    if (!builder.coversWholeLines(from, to)) return;
    const html = builder.doc.sliceString(from, to);
    const openLink = (view: EditorView, target: string) => env.openLink(view, target, env.filePath());
    builder.block(from, to, new HtmlBlockWidget(from, to, html, builder.tables.filePath, localFileUrl, openLink));
  };
  return {
    htmlBlock,
    entity: (builder, node) =>
      builder.inlineWidget(node.from, node.to, new EntityWidget(node.from, node.to, builder.doc.sliceString(node.from, node.to)), {
        from: node.from,
        to: node.to,
      }),
    image: (builder, node) =>
      decorateImage(builder, node, localFileUrl, (target) => env.pendingImageUrl(target), env.pickImage && ((alt, path) => env.pickImage!(alt, path))),
    inlineHtml: (builder, tags) =>
      decorateInlineHtml(builder, tags, (b, from, to, raw) =>
        b.inlineWidget(from, to, new InlineHtmlWidget(from, to, raw, b.tables.filePath, localFileUrl), 'own'),
      ),
    inlineMath: (builder, from, to, tex) => builder.inlineWidget(from, to, new InlineMathWidget(from, to, tex), 'own'),
    mathBlock: (builder, from, to, tex) => builder.block(from, to, new MathBlockWidget(from, to, tex, builder.tables.t)),
    footnoteReference: (builder, from, to, number) =>
      builder.inlineWidget(from, to, new FootnoteWidget(from, to, String(number)), 'own'),
    footnoteDefinition: (builder, from, to, number, text) =>
      builder.block(
        from,
        to,
        new MetadataWidget(from, to, 'footnote', builder.doc.sliceString(from, to), builder.tables.t('editor.footnote', { number, text })),
      ),
    frontMatter: (builder, from, to, raw) => builder.block(from, to, new FrontMatterWidget(from, to, raw)),
    block: (builder, node) => {
      switch (node.name) {
        case 'FencedCode':
          return fencedCodeBlock(builder, node);
        case 'CodeBlock':
          if (!builder.coversWholeLines(builder.doc.lineAt(node.from).from, builder.doc.lineAt(node.to).to)) return false;
          return indentedCodeBlock(builder, node);
        case 'HorizontalRule':
          if (builder.coversWholeLines(node.from, node.to)) builder.block(node.from, node.to, new RuleBlockWidget(node.from, node.to));
          return true;
        case 'Table':
          if (!builder.coversWholeLines(node.from, node.to)) return false;
          builder.block(
            node.from,
            node.to,
            new TableBlockWidget(node.from, node.to, builder.doc.sliceString(node.from, node.to), builder.tables.filePath, builder.tables.t, (view, target) =>
              env.openLink(view, target, env.filePath()),
            ),
          );
          return true;
        case 'HTMLBlock':
          htmlBlock(builder, node.from, builder.doc.lineAt(node.to).to === node.to ? node.to : trimBreak(builder, node.to));
          return true;
        case 'LinkReference': {
          const text = builder.doc.sliceString(node.from, node.to);
          const label = node.getChild('LinkLabel');
          const name = label ? builder.doc.sliceString(label.from + 1, label.to - 1) : '';
          if (name.startsWith('^') || !builder.coversWholeLines(node.from, node.to)) return true;
          const url = builder.tables.references.get(normalizeLabel(name))?.url ?? '';
          const preview = builder.tables.t('editor.linkDefinition', { label: name, url });
          builder.block(node.from, node.to, new MetadataWidget(node.from, node.to, 'reference', text, preview));
          return true;
        }
        default:
          return false;
      }
    },
  };
}

/** A block range that ends just after a line break ends before it. */
function trimBreak(builder: UnitBuilder, to: number): number {
  return to > 0 && builder.doc.sliceString(to - 1, to) === '\n' ? to - 1 : to;
}
