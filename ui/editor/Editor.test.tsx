// @vitest-environment happy-dom
import { createRef, render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, test, vi } from 'vitest';

import { Editor, editorHostClass } from './Editor';
import type { EditorHandle, EditorProps } from './editorProps';
import { ViewStateProviders } from './viewStateProviders';

let root: HTMLElement | null = null;

afterEach(() => {
  if (root) {
    act(() => render(null, root!));
    root.remove();
    root = null;
  }
});

function mount(props: Partial<EditorProps>, ref = createRef<EditorHandle>()) {
  root ??= document.body.appendChild(document.createElement('div'));
  const all: EditorProps = { documentId: 'doc-1', value: 'hello', ...props };
  act(() => render(<Editor ref={ref} {...all} />, root!));
  return { ref, host: root.querySelector<HTMLElement>('.editor-host')! };
}

describe('editorHostClass', () => {
  test.each([
    [{ mode: 'preview' }, 'editor-host editor-host--preview'],
    [{ mode: 'source', lineNumbers: true }, 'editor-host editor-host--source editor-host--line-numbers'],
    [{ mode: 'preview', lineNumbers: true, readOnly: true }, 'editor-host editor-host--preview editor-host--readonly'],
    [{}, 'editor-host editor-host--preview'],
  ] as const)('%o', (props, expected) => {
    expect(editorHostClass(props)).toBe(expected);
  });
});

describe('Editor', () => {
  test('mounts with render(), hands out its reference and follows new properties', () => {
    const onChange = vi.fn();
    const { ref, host } = mount({ value: 'hello', mode: 'source', onChange });
    expect(host.className).toBe('editor-host editor-host--source');
    expect(host.querySelector('.cm-content')?.textContent).toBe('hello');
    const view = ref.current!.getView()!;

    mount({ value: 'hello world', mode: 'source', lineNumbers: true, onChange }, ref);
    expect(host.className).toBe('editor-host editor-host--source editor-host--line-numbers');
    expect(ref.current!.getView()).toBe(view);
    expect(ref.current!.getText()).toBe('hello world');

    ref.current!.runAction('selectAll');
    expect(ref.current!.getSelectedText()).toBe('hello world');
  });

  test('registers its view-state provider and removes everything on unmount', () => {
    const registry = new ViewStateProviders();
    const { ref } = mount({ services: { viewStates: registry } });
    expect(registry.has('doc-1')).toBe(true);
    const view = ref.current!.getView()!;
    act(() => render(null, root!));
    expect(registry.has('doc-1')).toBe(false);
    expect(view.dom.isConnected).toBe(false);
  });
});
