import bash from 'highlight.js/lib/languages/bash';
import { describe, expect, it } from 'vitest';
import {
  CODE_LANGUAGE_ALIASES,
  CODE_LANGUAGES,
  EXTRA_SHELL_COMMANDS,
  extendedBash,
  sharedHighlighter,
} from './codeLanguages';
import { markdownToBodyHtml } from './markdownPipeline';

const languageOf = (name: string) => sharedHighlighter.getLanguage(name);

function highlight(code: string, language = 'bash'): string {
  return sharedHighlighter.highlight(code, { language, ignoreIllegals: true }).value;
}

describe('language registry', () => {
  it('registers the 64 languages and every alias on the shared instance at load', () => {
    expect(Object.keys(CODE_LANGUAGES)).toHaveLength(64);
    for (const name of Object.keys(CODE_LANGUAGES)) expect(languageOf(name), name).toBeDefined();
    for (const [name, aliases] of Object.entries(CODE_LANGUAGE_ALIASES)) {
      for (const alias of aliases.filter((a) => !(a in CODE_LANGUAGES))) {
        expect(languageOf(alias), alias).toBe(languageOf(name));
      }
    }
  });

  it.each([
    ['sh', 'bash'],
    ['zsh', 'bash'],
    ['docker', 'dockerfile'],
    ['ps1', 'powershell'],
    ['pwsh', 'powershell'],
    ['bat', 'dos'],
    ['cmd', 'dos'],
    ['dotenv', 'properties'],
    ['conf', 'properties'],
    ['nginxconf', 'nginx'],
    ['proto', 'protobuf'],
    ['tex', 'latex'],
    ['toml', 'ini'],
    ['vue', 'xml'],
    ['svelte', 'xml'],
    ['tsx', 'typescript'],
    ['jsx', 'javascript'],
    // The grammars' own aliases stay in force.
    ['html', 'xml'],
    ['py', 'python'],
    ['console', 'shell'],
  ])('%s names the %s grammar', (alias, name) => {
    expect(languageOf(alias)).toBeDefined();
    expect(languageOf(alias)).toBe(languageOf(name));
  });

  it('keeps the shell grammar for blocks marked shell', () => {
    expect(languageOf('shell')).not.toBe(languageOf('bash'));
    expect(highlight('$ ls -la', 'shell')).toContain('<span class="hljs-meta prompt_">$ </span>');
  });

  it('does not include languages outside the registry', () => {
    expect(languageOf('fortran')).toBeUndefined();
  });
});

describe('extendedBash', () => {
  it('adds the extra commands to the built-ins and three modes at the end', () => {
    const grammar = extendedBash(sharedHighlighter);
    const keywords = grammar.keywords as { built_in: string[] };
    expect(keywords.built_in).toEqual(expect.arrayContaining([...EXTRA_SHELL_COMMANDS]));
    expect(grammar.contains.slice(-3).map((mode) => (mode as { scope?: string }).scope)).toEqual([
      'attr',
      'number',
      'operator',
    ]);
  });

  it('builds a fresh grammar each time and leaves the stock one alone', () => {
    const first = extendedBash(sharedHighlighter);
    expect(extendedBash(sharedHighlighter)).not.toBe(first);
    const stock = bash(sharedHighlighter);
    expect((stock.keywords as { built_in: string[] }).built_in).not.toContain('kubectl');
    expect(stock.contains).toHaveLength(first.contains.length - 3);
  });

  it.each([
    ['sudo docker ps', ['<span class="hljs-built_in">sudo</span>', '<span class="hljs-built_in">docker</span>', '<span class="hljs-built_in">ps</span>']],
    ['kubectl get pods', ['<span class="hljs-built_in">kubectl</span>']],
    ['git commit --amend', ['<span class="hljs-built_in">git</span>', ' <span class="hljs-attr">--amend</span>']],
    ['--verbose first', ['<span class="hljs-attr">--verbose</span>']],
    ['tar -xzf a.tgz', ['<span class="hljs-attr">-xzf</span>']],
    ['dd bs=4M count=100MB', ['<span class="hljs-number">100MB</span>']],
    ['sleep 1.5', ['<span class="hljs-number">1.5</span>']],
    ['echo a \\\n  b', ['<span class="hljs-operator">\\</span>\n']],
  ])('highlights %j', (code, fragments) => {
    const html = highlight(code);
    for (const fragment of fragments) expect(html).toContain(fragment);
  });

  it.each([
    ['a dash inside a word is no option', 'foo--bar'],
    ['a backslash inside a line is no continuation', 'echo a\\ b'],
  ])('%s', (_name, code) => {
    expect(highlight(code)).not.toMatch(/hljs-attr|hljs-operator/);
  });
});

describe('languages in the export pipeline', () => {
  it.each(['sh', 'zsh', 'bash'])('a block marked %s uses the extended shell grammar', async (info) => {
    const html = await markdownToBodyHtml(`\`\`\`${info}\nsudo docker run --rm img && git pull # 512MB\n\`\`\``);
    expect(html).toContain(`<code class="hljs language-${info}">`);
    for (const word of ['sudo', 'docker', 'git']) expect(html).toContain(`<span class="hljs-built_in">${word}</span>`);
    expect(html).toContain(' <span class="hljs-attr">--rm</span>');
  });

  it('sizes with a unit are numbers in a shell block', async () => {
    const html = await markdownToBodyHtml('```sh\ndocker run -m 512MB img\n```');
    expect(html).toContain('<span class="hljs-number">512MB</span>');
  });

  it.each([
    ['toml', '[server]\nport = 8080', '<span class="hljs-section">[server]</span>'],
    ['tsx', 'interface P { a: number }', '<span class="hljs-keyword">interface</span>'],
    ['dotenv', 'KEY=value', '<span class="hljs-attr">KEY</span>'],
  ])('a block marked %s uses the aliased grammar', async (info, code, fragment) => {
    expect(await markdownToBodyHtml(`\`\`\`${info}\n${code}\n\`\`\``)).toContain(fragment);
  });
});
