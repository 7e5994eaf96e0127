/** The messages between the page and the Markdown worker: a conversion, or the end of one the page no longer wants. */
export type BodyHtmlRequest = { id: number; markdown: string } | { id: number; cancel: true };

/** The answer to a request; before it, any number of progress reports (pieces done of total). */
export type BodyHtmlReply =
  | { id: number; html: string }
  | { id: number; error: string }
  | { id: number; done: number; total: number };
