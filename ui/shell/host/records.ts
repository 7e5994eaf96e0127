/** The records of the command interface, as the interface receives and sends them. */

/** An entry of a folder listing. */
export interface DirEntry {
  name: string;
  path: string;
  is_dir: boolean;
}

/** The encoding a document was read in and is written back in. */
export interface TextEncoding {
  name: string;
  bom: boolean;
}

/** A decoded text file. */
export interface TextFileContent {
  content: string;
  encoding: TextEncoding;
  /** The file's identity ("unix:dev:inode"), when the host could tell. */
  fileIdentity?: string | null;
}

/** One hit of a regular-expression search in one file. */
export interface RegexSearchMatch {
  /** 1-based line number. */
  line: number;
  lineText: string;
  matchStart: number;
  matchEnd: number;
}

/** A hit of the workspace search: a `RegexSearchMatch` in the file at `path`. */
export interface WorkspaceSearchHit extends RegexSearchMatch {
  path: string;
}

/** The end of a workspace search: how many files it searched and how many hits it sent. */
export interface WorkspaceSearchSummary {
  files: number;
  hits: number;
}

/** A generation request for `generate_ai_text`. */
export interface AiGenerateRequest {
  provider: string;
  protocol: string;
  baseUrl: string;
  model: string;
  instruction: string;
  content: string;
  temperature?: number;
  maxTokens?: number;
  requiresKey: boolean;
}

/** A model-listing request for `list_ai_models`. */
export interface AiModelsRequest {
  provider: string;
  protocol: string;
  baseUrl: string;
  /** A key typed in the settings but not stored yet. */
  apiKey?: string;
  requiresKey: boolean;
}

/** One message of a generation's response channel. */
export interface AiDelta {
  text: string;
  reasoning: string;
}

/** What a visual preview window shows. */
export interface PreviewData {
  kind: 'mermaid' | 'math';
  source: string;
  locale: string;
  theme: 'dark' | 'light';
}

/** UTF-8 without byte order mark: the encoding of new documents. */
export const DEFAULT_TEXT_ENCODING: Readonly<TextEncoding> = Object.freeze({ name: 'UTF-8', bom: false });

/** A copy of an encoding with only its two fields (results may carry more). */
export function copyEncoding(encoding: TextEncoding): TextEncoding {
  return { name: encoding.name, bom: encoding.bom };
}
