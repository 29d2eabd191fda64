import { test } from 'node:test';
import assert from 'node:assert/strict';
import { corpusDocument, type Figures } from '../../tests/fixtures/corpus-documents.ts';
import type { CorpusRepo } from './corpus.ts';
import { compareTab } from './compare-tab.ts';

const repo = (slug: string, producer: CorpusRepo['producer'], figures: Figures): CorpusRepo =>
  ({ slug, producer, doc: corpusDocument(`example/${slug}`, figures), codeDir: null });

// Values that make the edge cases happen; rows not named here are level everywhere.
const agentic = repo('quill', 'agentic', {
  signature: { size_median: 14, files_median: 3, tests_with_code: 0.1004, cosmetic: 0.01, hour_entropy: 0.87 },
  correction: { rewrite_rate: 0.12 },
  quality: { cc_median: 2 },
});
const corpus = [
  agentic,
  repo('lo', 'human', { signature: { size_median: 6, files_median: 1, tests_with_code: 0.01, cosmetic: 0.07, hour_entropy: 0.75 }, correction: { rewrite_rate: 0.53 }, quality: { cc_median: 1 } }),
  repo('hi', 'human', { signature: { size_median: 14, files_median: 1, tests_with_code: 0.1, cosmetic: 0.01, hour_entropy: 0.9 }, correction: { rewrite_rate: 0.33 }, quality: { cc_median: 2 } }),
  // Outside the comparison: its extremes must not widen any range.
  repo('wide', 'added', { signature: { size_median: 999, files_median: 0, tests_with_code: 1, cosmetic: 0, hour_entropy: 0 }, correction: { rewrite_rate: 0 } }),
];

/** label → [row class, shown value, mark title, range] read back from the markup. */
function rows(html: string): Map<string, [string, string, string, string]> {
  const out = new Map<string, [string, string, string, string]>();
  const re = /<tr( class="sep")?><td>([^<]+)<small>[^<]+<\/small><\/td><td class="num a">([^<]+)(?: <span class="mark" title="([^"]+)">([↑↓])<\/span>)?<\/td><td class="num">([^<]+)<\/td><\/tr>/g;
  for (const m of html.matchAll(re)) out.set(m[2], [m[1] ? 'sep' : '', m[3] + (m[5] ? ` ${m[5]}` : ''), m[4] ?? '', m[6]]);
  return out;
}

test('the Compare table marks exact values outside every control and shows them rounded', () => {
  const html = compareTab(agentic, corpus);
  const got = rows(html);
  assert.equal(got.size, 14, 'every row is read back');
  const cases: [string, [string, string, string, string]][] = [
    ['Median lines per commit', ['', '14', '', '6 – 14']], // level with the highest control: inside
    ['Median files per commit', ['sep', '3 ↑', 'above every control', '1 – 1']], // all controls equal: the value twice
    ['Commits touching code and tests together', ['sep', '10 % ↑', 'above every control', '1 % – 10 %']], // past by less than the rounding
    ['Lines later rewritten', ['sep', '12 % ↓', 'below every control', '33 % – 53 %']],
    ['Lines changed in whitespace only', ['', '1 %', '', '1 % – 7 %']], // level with the lowest: inside
    ['Spread across the day', ['', '0.87', '', '0.75 – 0.9']], // plain numbers, not percent labels
    ['Median cyclomatic complexity', ['', '2', '', '1 – 2']],
    ['On weekends', ['', '30 %', '', '30 % – 30 %']],
  ];
  for (const [label, want] of cases) assert.deepEqual(got.get(label), want, label);
  assert.match(html, /^<table class="cmp"><thead><tr><th>Channel<\/th><th>quill<\/th><th>human controls<\/th><\/tr><\/thead>/);
  assert.match(html, /<td>Peak cyclomatic complexity<small>paths through the most complex function; knot hue<\/small><\/td>/);
  assert.match(html, /<\/table>\n<p class="foot">A row is marked when the agentic value falls outside the range of all four controls: .* Computed here from the same documents the viewer reads\.<\/p>$/);
});

test('a corpus document without a figure of the table stops the build naming it', () => {
  const bare = repo('bare', 'human', {});
  delete (bare.doc.signature as Record<string, unknown>).weekend;
  assert.throws(() => compareTab(agentic, [agentic, bare]), /corpus document of bare has no number signature\.weekend for the Compare table/);
});
