// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, test, vi } from 'vitest';

import { t } from '../../locales';
import { useEnglishRoot } from '../testing/englishRoot';
import { StatusBar, type StatusBarProps } from './StatusBar';
import { TitleBar, type WindowControls } from './TitleBar';
import { createToastService } from './toastService';
import { WelcomeScreen } from './WelcomeScreen';

const currentRoot = useEnglishRoot();
let root: HTMLElement;
beforeEach(() => {
  root = currentRoot();
});

const flush = () => act(async () => await new Promise((resolve) => setTimeout(resolve, 0)));

function fakeControls(maximized: boolean[]) {
  let resized: () => void = () => undefined;
  const controls: WindowControls = {
    minimize: vi.fn(async () => undefined),
    toggleMaximize: vi.fn(async () => undefined),
    isMaximized: vi.fn(async () => maximized.shift() ?? false),
    requestClose: vi.fn(async () => undefined),
    onResized: (handler) => {
      resized = handler;
      return () => undefined;
    },
  };
  return { controls, resize: () => resized() };
}

describe('TitleBar', () => {
  test('shows the file name, the unsaved badge and follows the maximised state after a resize', async () => {
    const { controls, resize } = fakeControls([false, true]);
    act(() => render(<TitleBar path="/notes/plan.md" dirty controls={controls} />, root));
    await flush();
    expect(root.querySelector('.titlebar__file')!.textContent).toBe('plan.md');
    expect(root.querySelector('.titlebar__unsaved')!.textContent).toBe('Unsaved');
    const maximize = root.querySelector<HTMLElement>('[data-window-button="maximize"]')!;
    expect(maximize.title).toBe('Maximize');
    resize();
    await flush();
    expect(maximize.title).toBe('Restore');
    act(() => root.querySelector<HTMLElement>('[data-window-button="close"]')!.click());
    act(() => maximize.click());
    expect(controls.requestClose).toHaveBeenCalledTimes(1);
    expect(controls.toggleMaximize).toHaveBeenCalledTimes(1);
  });

  test('an untitled clean document shows "Untitled" without the badge', () => {
    const { controls } = fakeControls([]);
    act(() => render(<TitleBar dirty={false} controls={controls} />, root));
    expect(root.querySelector('.titlebar__file')!.getAttribute('title')).toBe('Untitled');
    expect(root.querySelector('.titlebar__unsaved')).toBeNull();
  });
});

describe('StatusBar', () => {
  const base: StatusBarProps = {
    mode: 'preview',
    text: '中文 word',
    dirty: false,
    focusMode: false,
    typewriterMode: false,
    cursorLine: 4,
  };

  test('shows mode, states and counters', () => {
    act(() => render(<StatusBar {...base} mode="source" dirty focusMode />, root));
    const text = root.querySelector('.statusbar')!.textContent!;
    expect(text).toContain('Source');
    expect(root.querySelector('.statusbar__states')!.textContent).toBe('Modified · Focus');
    expect([...root.querySelectorAll('.statusbar__counters span')].map((s) => s.textContent)).toEqual([
      'Ln 4',
      '3 words',
      '7 chars',
      '1 line',
      '~1 min read',
    ]);
  });

  test('names the live-preview mode and the read-only state apart', () => {
    act(() => render(<StatusBar {...base} readOnly dirty />, root));
    expect(root.querySelector('.statusbar__mode')!.textContent).toBe('Live Preview');
    expect(root.querySelector('.statusbar__states')!.textContent).toBe('Read-only · Modified');
  });

  test('an untitled document disables the path button and shows "Unsaved"', () => {
    act(() => render(<StatusBar {...base} />, root));
    const button = root.querySelector<HTMLButtonElement>('.statusbar__path')!;
    expect(button.disabled).toBe(true);
    expect(button.textContent).toBe('Unsaved');
    expect(button.title).toBe('Unsaved');
    expect(root.querySelector('.statusbar__states')).toBeNull();
  });

  test.each([
    [async () => undefined, 'info:Path copied'],
    [async () => Promise.reject(new Error('no clipboard')), 'error:no clipboard'],
  ])('a click copies the path and reports it (%#)', async (copy, expected) => {
    const service = createToastService();
    const copyText = vi.fn(copy);
    act(() => render(<StatusBar {...base} path="/notes/plan.md" copyText={copyText} toastService={service} />, root));
    const button = root.querySelector<HTMLButtonElement>('.statusbar__path')!;
    expect(button.title).toBe('/notes/plan.md\nClick to copy path');
    act(() => button.click());
    await flush();
    expect(copyText).toHaveBeenCalledWith('/notes/plan.md');
    const toast = service.current();
    expect(toast && `${toast.kind}:${toast.message}`).toBe(expected);
    service.dismiss();
  });
});

describe('WelcomeScreen', () => {
  test('lists the first five recent files, each opening its path', () => {
    const onOpenRecent = vi.fn();
    const recent = Array.from({ length: 7 }, (_, i) => `/docs/f${i}.md`);
    const noop = () => undefined;
    act(() =>
      render(
        <WelcomeScreen
          recentFiles={recent}
          onNewFile={noop}
          onOpenFile={noop}
          onOpenFolder={noop}
          onOpenSample={noop}
          onOpenRecent={onOpenRecent}
          onOpenSettings={noop}
        />,
        root,
      ),
    );
    const items = root.querySelectorAll<HTMLElement>('.welcome__recent-item');
    expect(items).toHaveLength(5);
    expect(items[2].querySelector('.welcome__recent-name')!.textContent).toBe('f2.md');
    act(() => items[2].click());
    expect(onOpenRecent).toHaveBeenCalledWith('/docs/f2.md');
  });

  test('shows the buttons of features without a handler disabled', () => {
    const noop = () => undefined;
    act(() =>
      render(
        <WelcomeScreen recentFiles={[]} onNewFile={noop} onOpenFile={noop} onOpenSample={noop} onOpenRecent={noop} />,
        root,
      ),
    );
    const disabled = [...root.querySelectorAll<HTMLButtonElement>('button:disabled')].map((b) => b.textContent);
    expect(disabled).toEqual([t('welcome.openFolder'), t('welcome.settings')]);
    expect(root.querySelectorAll('.welcome__actions button:not(:disabled)')).toHaveLength(3);
  });
});
