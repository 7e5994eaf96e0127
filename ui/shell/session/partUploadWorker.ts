/**
 * Uploads one large part of a session snapshot off the page's thread: a text is encoded as
 * UTF-8 here, so the page never spends a frame on tens of megabytes.
 */
interface UploadRequest {
  seq: number;
  kind: 'text' | 'bytes';
  id: string;
  value: string | Uint8Array;
}

self.onmessage = async (event: MessageEvent<UploadRequest>) => {
  const { seq, kind, id, value } = event.data;
  try {
    const body = typeof value === 'string' ? new TextEncoder().encode(value) : value;
    const response = await fetch(`/__session-part/${kind}/${id}`, { method: 'POST', body: body as BodyInit });
    self.postMessage({ seq, failure: response.ok ? null : await response.text() });
  } catch (failure) {
    self.postMessage({ seq, failure: String(failure) });
  }
};
