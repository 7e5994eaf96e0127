/** The languages the code block menu offers, in order: value and label (the empty value is plain text). */
export const CODE_BLOCK_LANGUAGES: readonly (readonly [string, string])[] = [
  ['bash', 'Bash'], ['c', 'C'], ['cmake', 'CMake'], ['cpp', 'C++'], ['csharp', 'C#'], ['css', 'CSS'],
  ['dart', 'Dart'], ['diff', 'Diff'], ['dockerfile', 'Dockerfile'], ['dos', 'Batch'], ['go', 'Go'],
  ['gradle', 'Gradle'], ['graphql', 'GraphQL'], ['groovy', 'Groovy'], ['html', 'HTML'], ['http', 'HTTP'],
  ['ini', 'INI'], ['java', 'Java'], ['javascript', 'JavaScript'], ['json', 'JSON'], ['kotlin', 'Kotlin'],
  ['latex', 'LaTeX'], ['less', 'Less'], ['lua', 'Lua'], ['makefile', 'Makefile'], ['markdown', 'Markdown'],
  ['mermaid', 'Mermaid'], ['nginx', 'Nginx'], ['objectivec', 'Objective-C'], ['perl', 'Perl'], ['php', 'PHP'],
  ['powershell', 'PowerShell'], ['properties', 'Properties'], ['protobuf', 'Protobuf'], ['python', 'Python'],
  ['r', 'R'], ['ruby', 'Ruby'], ['rust', 'Rust'], ['scala', 'Scala'], ['scss', 'SCSS'], ['sql', 'SQL'],
  ['swift', 'Swift'], ['toml', 'TOML'], ['typescript', 'TypeScript'], ['xml', 'XML'], ['yaml', 'YAML'],
];

/** A block's language from its info string: the first word, lower-cased; tsx and jsx read as their base languages. */
export function blockLanguage(info: string): string {
  const word = info.trim().split(/\s+/)[0]?.toLowerCase() ?? '';
  if (word === 'tsx') return 'typescript';
  if (word === 'jsx') return 'javascript';
  return word;
}

/** The label of a language value (its own name when it is not in the list). */
export function languageLabel(value: string, plainText: string): string {
  if (value === '') return plainText;
  return CODE_BLOCK_LANGUAGES.find(([v]) => v === value)?.[1] ?? value;
}

/** The text of a fenced code block. */
export function fencedCode(language: string, code: string): string {
  return '```' + language + '\n' + code + '\n```';
}

/** The text of an indented code block: each line (trailing line breaks removed) indented by four spaces. */
export function indentedCode(code: string): string {
  return code
    .replace(/\n+$/, '')
    .split('\n')
    .map((line) => '    ' + line)
    .join('\n');
}
