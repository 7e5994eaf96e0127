/**
 * Preview blocks without a source: the horizontal rule (selectable). The table block, edited
 * cell by cell, lives with the table commands.
 */
import type { EditorView } from '@codemirror/view';

import { handleMarginClicks, PreviewBlockWidget } from './previewBlockWidget';
import { makeSelectable } from './selectableBlock';

/** A horizontal rule. */
export class RuleBlockWidget extends PreviewBlockWidget {
  protected sameContent(): boolean {
    return true;
  }
  protected build(view: EditorView): HTMLElement {
    const block = document.createElement('div');
    block.className = 'md-hr-widget';
    block.setAttribute('role', 'separator');
    const line = document.createElement('div');
    line.className = 'md-hr-line';
    block.appendChild(line);
    makeSelectable(view, block);
    handleMarginClicks(view, block, line);
    return block;
  }
  protected refresh(): boolean {
    return true;
  }
}
