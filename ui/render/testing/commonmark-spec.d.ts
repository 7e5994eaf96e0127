/** Types for the CommonMark examples package (it ships none). */
declare module 'commonmark-spec' {
  /** One example of the CommonMark text: Markdown in, expected HTML out. */
  export interface CommonMarkExample {
    markdown: string;
    html: string;
    section: string;
    number: number;
  }
  const spec: { text: string; tests: CommonMarkExample[] };
  export default spec;
}
