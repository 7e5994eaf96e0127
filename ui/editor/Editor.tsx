/**
 * The `Editor` component: the Markdown editing surface of one document tab.
 *
 * Mount it with the document's text and the editor settings, and keep a reference for the
 * operations the shell runs on the active tab:
 *
 * ```tsx
 * const editor = createRef<EditorHandle>();
 * render(
 *   <Editor ref={editor} documentId={doc.id} value={doc.content} mode={doc.mode}
 *     readOnly={!doc.documentEditable} lineNumbers={settings.lineNumbers} wordWrap tabSize={2}
 *     onChange={(text) => store.updateContent(doc.id, text)} />,
 *   panel,
 * );
 * editor.current?.scrollToLine(12);
 * ```
 *
 * Every property of `EditorProps` may change on any render (callbacks too: the newest are
 * used); a change reconfigures the running editor and never rebuilds it. To start over
 * (a reload from disk), give the component a new `key`.
 */
import type { Ref } from 'preact';
import { useImperativeHandle, useLayoutEffect, useRef } from 'preact/hooks';

import './editor.css';
import { EditorController } from './editorController';
import type { EditorHandle, EditorProps } from './editorProps';

/** The host element's classes for a set of properties. */
export function editorHostClass(props: Pick<EditorProps, 'mode' | 'lineNumbers' | 'readOnly'>): string {
  const mode = props.mode ?? 'preview';
  const classes = ['editor-host', `editor-host--${mode}`];
  if (props.lineNumbers && mode === 'source') classes.push('editor-host--line-numbers');
  if (props.readOnly) classes.push('editor-host--readonly');
  return classes.join(' ');
}

/** The editor; `ref` receives its `EditorHandle`. */
export function Editor(props: EditorProps & { ref?: Ref<EditorHandle> }) {
  const hostRef = useRef<HTMLDivElement>(null);
  const controllerRef = useRef<EditorController | null>(null);

  useLayoutEffect(() => {
    const controller = new EditorController(hostRef.current!, props);
    controllerRef.current = controller;
    return () => {
      controller.destroy();
      controllerRef.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    controllerRef.current?.update(props);
  });

  useImperativeHandle(
    props.ref,
    (): EditorHandle => ({
      runAction: (id) => controllerRef.current?.runAction(id) ?? 'unknown',
      insertTable: (rows, columns) => controllerRef.current?.insertTable(rows, columns) ?? false,
      scrollToLine: (line) => controllerRef.current?.scrollToLine(line),
      previewSearchMatch: (range) => controllerRef.current?.previewSearchMatch(range),
      refreshPreview: () => controllerRef.current?.refreshPreview(),
      resetContent: (text) => controllerRef.current?.resetContent(text),
      takeReplacement: (replacement) => controllerRef.current?.takeReplacement(replacement) ?? false,
      getSelectedText: () => controllerRef.current?.getSelectedText() ?? '',
      captureAiSelection: (text) => controllerRef.current?.captureAiSelection(text) ?? null,
      applyAiResult: (selection, text, insertBelow) =>
        controllerRef.current?.applyAiResult(selection, text, insertBelow) ?? false,
      getText: () => controllerRef.current?.getText() ?? '',
      getView: () => controllerRef.current?.getView() ?? null,
      focus: () => controllerRef.current?.focus(),
      getMode: () => controllerRef.current?.getMode() ?? props.mode ?? 'preview',
      getViewState: () => controllerRef.current?.getViewState() ?? null,
    }),
    [],
  );

  return <div ref={hostRef} class={editorHostClass(props)} />;
}
