/**
 * The CommonMark examples through the export pipeline. Outputs are compared
 * after parsing both sides with an HTML parser (white space between blocks,
 * attribute order and highlighting spans do not count).
 */
import commonmark from 'commonmark-spec';
import { expect, it } from 'vitest';
import { markdownToBodyHtml } from './markdownPipeline';
import { normaliseHtml } from './testing/html';

// Measured with this pipeline; a lower count is a regression.
const PASSING_FLOOR = 603;

// Examples whose output differs on purpose, by the reason it differs.
const EXPECTED_DIFFERENCES: Readonly<Record<string, readonly number[]>> = {
  // The sanitising schema: unknown elements unwrapped, script/style/textarea
  // dropped with their content, classes and unknown attributes removed, ids
  // prefixed, comments, processing instructions, declarations and CDATA dropped.
  'raw HTML filtered by the schema': [
    150, 152, 153, 154, 163, 164, 169, 170, 171, 172, 173, 176, 177, 178, 179, 180, 182, 183, 201,
    308, 309, 491, 524, 536, 613, 614, 615, 616, 617, 625, 626, 627, 628, 629,
  ],
  // The schema accepts only http, https and mailto targets (scheme compared in
  // lower case), and reads text before a colon that precedes any "/" as a scheme.
  'link target refused by the schema': [500, 596, 597, 598, 599, 601],
  // GitHub's literal autolinks turn bare web and e-mail addresses into links.
  'literal autolinks': [602, 606, 608, 611, 612],
  // A document that starts with a "---" line opens a YAML front-matter block.
  'front matter': [96, 98],
  // Raw HTML is re-parsed by an HTML parser, which drops a newline directly
  // at the start of pre-formatted content.
  'leading newline of a code block': [127, 129],
};

const TAB_MARKER = /→/g;

it('renders the CommonMark examples', async () => {
  const failing: number[] = [];
  for (const example of commonmark.tests) {
    const markdown = example.markdown.replace(TAB_MARKER, '\t');
    const expected = example.html.replace(TAB_MARKER, '\t');
    const actual = await markdownToBodyHtml(markdown);
    if (normaliseHtml(actual) !== normaliseHtml(expected)) failing.push(example.number);
  }
  const passing = commonmark.tests.length - failing.length;
  console.info(`CommonMark: ${passing} of ${commonmark.tests.length} examples pass`);

  const explained = new Set(Object.values(EXPECTED_DIFFERENCES).flat());
  expect(failing.filter((number) => !explained.has(number))).toEqual([]);
  expect(passing).toBeGreaterThanOrEqual(PASSING_FLOOR);
});
