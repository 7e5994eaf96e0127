// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';

import { createSettings } from './settingsTable';
import { createSettingsStore } from './store';
import { useSetting, useSettings } from './useSetting';

let root: HTMLElement;
let settings: ReturnType<typeof createSettings>;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  settings = createSettings(createSettingsStore({ hasHost: () => false, storage: () => undefined }));
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

function ThemeLabel() {
  return <span>{useSetting(settings.markdownTheme)}</span>;
}

/** Reads its settings itself, as a menu built from them does. */
function MenuLike() {
  useSettings([settings.markdownTheme, settings.recent]);
  return <span>{`${settings.markdownTheme.get()} ${settings.recent.get().length}`}</span>;
}

describe('settings as component state', () => {
  test('a shown setting follows every change at once, wherever it is made', () => {
    act(() => render(<ThemeLabel />, root));
    expect(root.textContent).toBe('github');
    act(() => settings.markdownTheme.set('night'));
    expect(root.textContent).toBe('night');
    act(() => settings.markdownTheme.remove());
    expect(root.textContent).toBe('github');
  });

  test('a component built from several settings is rebuilt when any of them changes', () => {
    act(() => render(<MenuLike />, root));
    expect(root.textContent).toBe('github 0');
    act(() => settings.recent.set(['/a.md']));
    expect(root.textContent).toBe('github 1');
    act(() => settings.markdownTheme.set('nord'));
    expect(root.textContent).toBe('nord 1');
  });

  test('a change between the first render and the subscription is caught up', () => {
    function ChangesWhileRendering() {
      const theme = useSetting(settings.markdownTheme);
      if (theme === 'github') settings.markdownTheme.set('vue');
      return <span>{theme}</span>;
    }
    act(() => render(<ChangesWhileRendering />, root));
    expect(root.textContent).toBe('vue');
  });
});
