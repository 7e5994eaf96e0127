/** The messages between the page and the Markdown worker. */
export interface BodyHtmlRequest {
  id: number;
  markdown: string;
}

/** The answer to a request; before it, any number of progress reports (pieces done of total). */
export type BodyHtmlReply =
  | { id: number; html: string }
  | { id: number; error: string }
  | { id: number; done: number; total: number };
