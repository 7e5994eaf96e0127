/** Paste and drop events as the web view sends them, with a payload the test chooses. */
interface FakeItem {
  kind: string;
  type: string;
  getAsFile(): File | null;
}

/** A clipboard or drag payload with text by type and files. */
export function transfer(data: Record<string, string>, files: File[] = []) {
  const items: FakeItem[] = [
    ...Object.keys(data).map((type) => ({ kind: 'string', type, getAsFile: () => null })),
    ...files.map((file) => ({ kind: 'file', type: file.type, getAsFile: () => file })),
  ];
  return { getData: (type: string) => data[type] ?? '', items, files, types: Object.keys(data) };
}

export function dispatch(target: HTMLElement, type: 'paste' | 'drop', payload: ReturnType<typeof transfer>): Event {
  const event = new Event(type, { bubbles: true, cancelable: true });
  Object.defineProperty(event, type === 'paste' ? 'clipboardData' : 'dataTransfer', { value: payload });
  target.dispatchEvent(event);
  return event;
}
