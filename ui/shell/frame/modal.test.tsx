// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

import { createDialogService, DialogHost } from './dialogService';
import { isAnyModalOpen, Modal } from './Modal';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

const press = (key: string, target: EventTarget = document.body) => {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
};
const mouseDown = (target: Element) =>
  act(() => {
    target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true }));
  });

describe('Modal', () => {
  test('Escape anywhere cancels and its default is prevented', () => {
    const onCancel = vi.fn();
    act(() => render(<Modal onCancel={onCancel}><input /></Modal>, root));
    expect(isAnyModalOpen()).toBe(true);
    const event = press('Escape', root.querySelector('input')!);
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(event.defaultPrevented).toBe(true);
    act(() => render(null, root));
    expect(isAnyModalOpen()).toBe(false);
    press('Escape');
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  test('counts as open exactly while its DOM is in the page, before any paint', () => {
    // Rendered without act: effects that wait for a paint have not run.
    render(<Modal onCancel={() => undefined}><input /></Modal>, root);
    expect(isAnyModalOpen()).toBe(true);
    render(null, root);
    expect(isAnyModalOpen()).toBe(false);
    press('Escape');
  });

  test('a press on the backdrop cancels; a press inside the dialog does not', () => {
    const onCancel = vi.fn();
    act(() => render(<Modal onCancel={onCancel}><button type="button">in</button></Modal>, root));
    mouseDown(root.querySelector('button')!);
    mouseDown(root.querySelector('.modal')!);
    expect(onCancel).not.toHaveBeenCalled();
    mouseDown(root.querySelector('.modal-backdrop')!);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  test('with two modals, Escape cancels only the topmost', () => {
    const lower = vi.fn();
    const upper = vi.fn();
    act(() =>
      render(
        <>
          <Modal onCancel={lower} />
          <Modal onCancel={upper} />
        </>,
        root,
      ),
    );
    press('Escape');
    expect(upper).toHaveBeenCalledTimes(1);
    expect(lower).not.toHaveBeenCalled();
  });

  test('the focus taken by something behind the dialog comes back to where it was inside', () => {
    const outside = document.createElement('textarea');
    document.body.appendChild(outside);
    act(() => render(<Modal onCancel={() => {}}><input class="first" /><input class="second" /></Modal>, root));
    const second = root.querySelector<HTMLInputElement>('.second')!;
    second.focus();
    outside.focus();
    expect(document.activeElement === second).toBe(true);
    // With nothing focused inside yet, the box itself takes it.
    second.remove();
    outside.focus();
    expect(document.activeElement === root.querySelector('.modal')).toBe(true);
    act(() => render(null, root));
    outside.focus();
    expect(document.activeElement === outside).toBe(true);
    outside.remove();
  });

  test('a dialog opened over another keeps its own focus', () => {
    act(() =>
      render(
        <>
          <Modal onCancel={() => {}}><input class="lower" /></Modal>
          <Modal onCancel={() => {}}><input class="upper" /></Modal>
        </>,
        root,
      ),
    );
    const lower = root.querySelector<HTMLInputElement>('.lower')!;
    const upper = root.querySelector<HTMLInputElement>('.upper')!;
    upper.focus();
    expect(document.activeElement === upper).toBe(true);
    lower.focus();
    expect(document.activeElement === lower).toBe(true);
  });
});

describe('confirmation and prompt dialogs', () => {
  test.each([
    ['confirm', 'confirm', true],
    ['alternative', 'alternative', false],
    ['cancel', 'cancel', false],
  ] as const)('the %s button answers %s', async (button, choice, confirmed) => {
    const service = createDialogService();
    act(() => render(<DialogHost service={service} />, root));
    let asked!: Promise<string>;
    act(() => {
      asked = service.ask({ message: 'Save changes?', alternativeLabel: "Don't save" });
    });
    const labels = [...root.querySelectorAll('.modal__buttons button')].map((b) => b.textContent);
    expect(labels).toEqual(["Don't save", '取消', '确定']);
    expect(root.querySelector('.modal__title')!.textContent).toBe('确认');
    act(() => root.querySelector<HTMLElement>(`[data-choice="${button}"]`)!.click());
    expect(await asked).toBe(choice);
    expect(root.querySelector('.modal')).toBeNull();
    let again!: Promise<boolean>;
    act(() => {
      again = service.confirm({ message: 'again', alternativeLabel: 'Other' });
    });
    act(() => root.querySelector<HTMLElement>(`[data-choice="${button}"]`)!.click());
    expect(await again).toBe(confirmed);
  });

  test('Escape and the backdrop cancel a confirmation', async () => {
    const service = createDialogService();
    act(() => render(<DialogHost service={service} />, root));
    let first!: Promise<string>;
    let second!: Promise<string>;
    act(() => {
      first = service.ask({ message: 'one' });
      second = service.ask({ message: 'two' });
    });
    press('Escape');
    expect(await first).toBe('cancel');
    expect(root.querySelector('.modal__message')!.textContent).toBe('two');
    mouseDown(root.querySelector('.modal-backdrop')!);
    expect(await second).toBe('cancel');
    expect(service.isOpen()).toBe(false);
  });

  test('a prompt starts with its default value; Enter confirms the edited text, Escape gives null', async () => {
    const service = createDialogService();
    act(() => render(<DialogHost service={service} />, root));
    let answer!: Promise<string | null>;
    act(() => {
      answer = service.prompt({ title: 'Rename', label: 'Name', defaultValue: 'old.md' });
    });
    const field = root.querySelector<HTMLInputElement>('input')!;
    expect(field.value).toBe('old.md');
    expect(document.activeElement).toBe(field);
    field.value = 'new.md';
    press('Enter', field);
    expect(await answer).toBe('new.md');

    act(() => {
      answer = service.prompt({ title: 'Rename', label: 'Name' });
    });
    press('Escape', root.querySelector('input')!);
    expect(await answer).toBeNull();
  });
});

describe('DialogHost', () => {
  test('shows a confirmation asked before the host subscribed', async () => {
    const service = createDialogService();
    const asked = service.ask({ message: 'early' });
    act(() => render(<DialogHost service={service} />, root));
    expect(root.querySelector('.modal__message')?.textContent).toBe('early');
    press('Escape');
    expect(await asked).toBe('cancel');
  });
});
