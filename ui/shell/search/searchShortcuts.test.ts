// The search dialogs as the shortcut dispatcher sees them: workspace search's key works while
// only workspace search is open, and no shortcut works while quick open is.
import { describe, expect, it } from 'vitest';

import { menuCommands, openModals } from '../documents/shellCommands';
import { decideShortcut } from '../menus/keyDispatcher';
import { searchDialogs } from './searchDialogs';

describe('search dialogs and shortcuts', () => {
  it.each([
    [null, 'globalSearch', true],
    [null, 'quickOpen', true],
    ['workspaceSearch', 'globalSearch', true],
    ['workspaceSearch', 'quickOpen', false],
    ['quickOpen', 'globalSearch', false],
    ['quickOpen', 'save', false],
  ] as const)('with %s shown, %s runs: %s', (shown, action, runs) => {
    if (shown) searchDialogs.show(shown);
    else searchDialogs.hide();
    expect(decideShortcut(action, openModals())?.run ?? false).toBe(runs);
    searchDialogs.hide();
  });

  it('the menu entries open the dialogs', () => {
    menuCommands.quickOpen();
    expect(searchDialogs.current()).toBe('quickOpen');
    menuCommands.globalSearch();
    expect(searchDialogs.current()).toBe('workspaceSearch');
    searchDialogs.hide();
  });
});
