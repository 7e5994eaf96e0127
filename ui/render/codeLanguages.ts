/**
 * The program's code-language registry: the grammars a fenced block may name,
 * the extra aliases, and the extended shell grammar. Loading this module
 * registers all of them on the shared highlight.js instance; the export
 * pipeline builds its own instance from the same two tables.
 */
import type { HLJSApi, Language, LanguageFn, Mode } from 'highlight.js';
import xml from 'highlight.js/lib/languages/xml';
import bash from 'highlight.js/lib/languages/bash';
import c from 'highlight.js/lib/languages/c';
import cpp from 'highlight.js/lib/languages/cpp';
import csharp from 'highlight.js/lib/languages/csharp';
import css from 'highlight.js/lib/languages/css';
import markdown from 'highlight.js/lib/languages/markdown';
import diff from 'highlight.js/lib/languages/diff';
import ruby from 'highlight.js/lib/languages/ruby';
import go from 'highlight.js/lib/languages/go';
import graphql from 'highlight.js/lib/languages/graphql';
import ini from 'highlight.js/lib/languages/ini';
import java from 'highlight.js/lib/languages/java';
import javascript from 'highlight.js/lib/languages/javascript';
import json from 'highlight.js/lib/languages/json';
import kotlin from 'highlight.js/lib/languages/kotlin';
import less from 'highlight.js/lib/languages/less';
import lua from 'highlight.js/lib/languages/lua';
import makefile from 'highlight.js/lib/languages/makefile';
import perl from 'highlight.js/lib/languages/perl';
import objectivec from 'highlight.js/lib/languages/objectivec';
import php from 'highlight.js/lib/languages/php';
import phpTemplate from 'highlight.js/lib/languages/php-template';
import plaintext from 'highlight.js/lib/languages/plaintext';
import python from 'highlight.js/lib/languages/python';
import pythonRepl from 'highlight.js/lib/languages/python-repl';
import r from 'highlight.js/lib/languages/r';
import rust from 'highlight.js/lib/languages/rust';
import scss from 'highlight.js/lib/languages/scss';
import shell from 'highlight.js/lib/languages/shell';
import sql from 'highlight.js/lib/languages/sql';
import swift from 'highlight.js/lib/languages/swift';
import yaml from 'highlight.js/lib/languages/yaml';
import typescript from 'highlight.js/lib/languages/typescript';
import vbnet from 'highlight.js/lib/languages/vbnet';
import wasm from 'highlight.js/lib/languages/wasm';
import apache from 'highlight.js/lib/languages/apache';
import awk from 'highlight.js/lib/languages/awk';
import clojure from 'highlight.js/lib/languages/clojure';
import cmake from 'highlight.js/lib/languages/cmake';
import dart from 'highlight.js/lib/languages/dart';
import dns from 'highlight.js/lib/languages/dns';
import dockerfile from 'highlight.js/lib/languages/dockerfile';
import dos from 'highlight.js/lib/languages/dos';
import elixir from 'highlight.js/lib/languages/elixir';
import erlang from 'highlight.js/lib/languages/erlang';
import gradle from 'highlight.js/lib/languages/gradle';
import groovy from 'highlight.js/lib/languages/groovy';
import haskell from 'highlight.js/lib/languages/haskell';
import http from 'highlight.js/lib/languages/http';
import julia from 'highlight.js/lib/languages/julia';
import latex from 'highlight.js/lib/languages/latex';
import lisp from 'highlight.js/lib/languages/lisp';
import matlab from 'highlight.js/lib/languages/matlab';
import nginx from 'highlight.js/lib/languages/nginx';
import nix from 'highlight.js/lib/languages/nix';
import ocaml from 'highlight.js/lib/languages/ocaml';
import powershell from 'highlight.js/lib/languages/powershell';
import properties from 'highlight.js/lib/languages/properties';
import protobuf from 'highlight.js/lib/languages/protobuf';
import scala from 'highlight.js/lib/languages/scala';
import stylus from 'highlight.js/lib/languages/stylus';
import verilog from 'highlight.js/lib/languages/verilog';
import vim from 'highlight.js/lib/languages/vim';
import { sharedHighlighter } from './highlighter';

/** Commands of everyday shell work shown as built-ins in shell blocks. */
export const EXTRA_SHELL_COMMANDS: readonly string[] = Object.freeze([
  'sudo', 'docker', 'podman', 'kubectl', 'helm', 'git', 'curl', 'wget', 'ssh', 'scp', 'rsync',
  'systemctl', 'journalctl', 'nginx', 'redis-server', 'redis-cli', 'mysql', 'psql', 'npm',
  'pnpm', 'yarn', 'npx', 'node', 'python', 'python3', 'pip', 'pip3', 'java', 'javac', 'mvn',
  'gradle', 'cargo', 'rustc', 'go', 'make', 'cmake', 'tar', 'unzip', 'chmod', 'chown', 'mkdir',
  'cp', 'mv', 'rm', 'ls', 'cat', 'head', 'tail', 'grep', 'sed', 'awk', 'find', 'xargs', 'ps',
  'kill',
]);

/**
 * Modes appended to the shell grammar: options, sized numbers, line
 * continuations. Built per grammar because highlight.js compiles modes in place.
 */
function extraShellModes(): Mode[] {
  return [
    { scope: 'attr', begin: /(?:^|(?<=\s))--?[a-zA-Z][\w-]*/ },
    { scope: 'number', begin: /\b\d+(?:\.\d+)?(?:[kKmMgGtT][bB]?)?\b/ },
    { scope: 'operator', begin: /\\$/m },
  ];
}

/**
 * highlight.js's bash grammar, built afresh, with `EXTRA_SHELL_COMMANDS` as
 * further built-ins and modes for options, numbers with a size unit and
 * line continuations.
 */
export const extendedBash: LanguageFn = (hljs: HLJSApi): Language => {
  const grammar = bash(hljs);
  const keywords = grammar.keywords;
  if (keywords && typeof keywords === 'object' && !Array.isArray(keywords)) {
    const builtIn = keywords.built_in;
    if (Array.isArray(builtIn)) {
      keywords.built_in = [...builtIn, ...EXTRA_SHELL_COMMANDS];
    } else if (typeof builtIn === 'string') {
      keywords.built_in = [builtIn, ...EXTRA_SHELL_COMMANDS].join(' ');
    } else {
      keywords.built_in = [...EXTRA_SHELL_COMMANDS];
    }
  }
  grammar.contains = [...(grammar.contains ?? []), ...extraShellModes()];
  return grammar;
};

/** The 64 grammars a fenced block may name, by language name. */
export const CODE_LANGUAGES: Readonly<Record<string, LanguageFn>> = Object.freeze({
  xml,
  bash: extendedBash,
  c,
  cpp,
  csharp,
  css,
  markdown,
  diff,
  ruby,
  go,
  graphql,
  ini,
  java,
  javascript,
  json,
  kotlin,
  less,
  lua,
  makefile,
  perl,
  objectivec,
  php,
  'php-template': phpTemplate,
  plaintext,
  python,
  'python-repl': pythonRepl,
  r,
  rust,
  scss,
  shell,
  sql,
  swift,
  yaml,
  typescript,
  vbnet,
  wasm,
  apache,
  awk,
  clojure,
  cmake,
  dart,
  dns,
  dockerfile,
  dos,
  elixir,
  erlang,
  gradle,
  groovy,
  haskell,
  http,
  julia,
  latex,
  lisp,
  matlab,
  nginx,
  nix,
  ocaml,
  powershell,
  properties,
  protobuf,
  scala,
  stylus,
  verilog,
  vim,
});

/** Extra names for registered languages, on top of the grammars' own aliases. */
export const CODE_LANGUAGE_ALIASES: Readonly<Record<string, readonly string[]>> = Object.freeze({
  bash: ['sh', 'shell', 'zsh'],
  dockerfile: ['docker'],
  powershell: ['ps', 'ps1', 'pwsh'],
  dos: ['bat', 'cmd'],
  properties: ['env', 'dotenv', 'conf'],
  nginx: ['nginxconf'],
  protobuf: ['proto'],
  latex: ['tex'],
  ini: ['toml'],
  xml: ['vue', 'svelte'],
  typescript: ['tsx'],
  javascript: ['jsx'],
});

/**
 * Registers the registry on a highlight.js instance. A language name keeps
 * precedence over an alias of the same spelling (highlight.js looks names up
 * before aliases), so `shell` stays the console-transcript grammar.
 */
export function registerCodeLanguages(hljs: HLJSApi): void {
  for (const [name, grammar] of Object.entries(CODE_LANGUAGES)) {
    hljs.registerLanguage(name, grammar);
  }
  for (const [languageName, aliases] of Object.entries(CODE_LANGUAGE_ALIASES)) {
    hljs.registerAliases([...aliases], { languageName });
  }
}

registerCodeLanguages(sharedHighlighter);

export { sharedHighlighter };
