/** The messages between the page and the Markdown worker. */
export interface BodyHtmlRequest {
  id: number;
  markdown: string;
}

export type BodyHtmlReply = { id: number; html: string } | { id: number; error: string };
