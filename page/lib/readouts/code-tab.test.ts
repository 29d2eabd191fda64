import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument, type CommitInput } from '../../../data/document/make-document.ts';
import type { ComplexityTriple, MeasurementDocument } from '../../../data/document/types.ts';
import { codeBlocks } from './code-tab.ts';
import { parseControls, type Controls } from './controls.ts';
import type { Block, Inline } from './model.ts';
import { cleanSnapshots } from './snapshots.ts';

/** The corpus's control ranges as the pages carry them; the band's first and last entries differ so that they can be told apart. */
const BAND = 172;
const CONTROLS_TEXT = JSON.stringify({
  fnlen_p90: [25, 79], fn_over_50: [0.028, 0.192], depth_p90: [4, 4], file_lines_p90: [259, 768], dup_6line: [0, 0.027],
  comment_ratio: [0.033, 0.146], cc_trend: [-0.05494846012774311, 0.5470974669191189],
  overBand: Array.from({ length: BAND }, (_, i) => (i === 0 ? [0, 0.4] : i === BAND - 1 ? [0.1, 0.2] : [0.05, 0.3])),
});
const CONTROLS = parseControls(CONTROLS_TEXT);

/** A snapshot of `units` units of the same mean, `over` of them with a peak over 10. */
const snap = (units: number, mean: number, over = 0) =>
  Object.fromEntries(Array.from({ length: units }, (_, u): [string, ComplexityTriple] => [String(u), [u < over ? 12 : 5, mean, 0]]));

const QUALITY = {
  language: 'rust', languages: { rust: 5000, toml: 20, python: 10, shell: 3 }, files: 28, sloc: 7603, fns: 167,
  cc_median: 3, cc_p90: 7, cc_max: 40, fnlen_median: 12, fnlen_p90: 50, fn_over_50: 0.1, depth_median: 2, depth_p90: 7,
  file_lines_median: 200, file_lines_p90: 900, comment_ratio: 0.05, unwrap_per_kloc: 1.06, clone_per_kloc: 3, dup_6line: 0.01,
};
const GROUP = { commits: 3, lines_added: 944, survival_pooled: 0.674, median_survival: 0.654, loss_per_commit_exposure: 0.0036, fix_commits_per_100_file_commits: 42.67 };

/** Ten commits: the mean goes from 1.9 (first fifth) to 3.6 (last fifth), and 5 of 11 units end over the limit. */
function documentOf(over: Partial<MeasurementDocument> = {}, commits = 10): MeasurementDocument {
  const inputs: CommitInput[] = Array.from({ length: commits }, () => ({ changes: [] }));
  const fifth = Math.max(1, Math.round(commits / 5));
  const complexity = inputs.map((_, i) => (i < fifth ? snap(11, 1.9) : i >= commits - fifth ? snap(11, 3.6, 5) : snap(11, 2.5, 1)));
  return makeDocument([], inputs, {
    complexity, quality: { ...QUALITY },
    signature: { n: commits, hours: new Array(24).fill(0), dormant_share: 0.7, touch_rate_median: 0.05, young_churn: 0.21 },
    correction: { lines_added: 9573, rewrite_rate: 0.202, median_survival_commits: 31, rewritten_within_5: 0.2, commits_over_half_rewritten: 0.189 },
    validation: { co: { ...GROUP }, solo: null, test_commits: 11, test_commits_with_code: null },
    ...over,
  });
}

const text = (parts: Inline[]) => parts.map((p) => (typeof p === 'string' ? p : 'bold' in p ? `*${p.bold}*` : '[key]')).join('');
function shown(blocks: Block[]): string[] {
  return blocks.map((b) => {
    switch (b.kind) {
      case 'heading': return `# ${b.text}`;
      case 'metric': return `${b.label} = ${b.value}${b.note ? ` (${b.note})` : ''}`;
      case 'flag': return `${b.label} = ${b.value} [${b.level ?? 'none'}] (${b.note})`;
      case 'glance': return `glance: ${b.verdict} = ${b.value}`;
      case 'note': return `note: ${text(b.text)}`;
      case 'chart': return `chart ${b.chart.nowId}`;
      case 'hours': return 'hours';
    }
  });
}
const build = (doc: MeasurementDocument, controls: Controls = CONTROLS) => shown(codeBlocks(doc, cleanSnapshots(doc.complexity), controls));
const find = (lines: string[], start: string) => lines.find((l) => l.startsWith(start));

test('the Code tab in its order, each compared row with its level and the verdict', () => {
  assert.deepEqual(build(documentOf()), [
    '# At a glance',
    'note: [key] Complexity is read against NIST’s limit of 10 paths per function. The rest against the four human-written projects of the corpus (ripgrep, xsv, fd, bat): inside their range is usual, up to half as far again past it is worth a check, beyond that is high.',
    'Complexity per function = 7 [ok] (paths through a function (cyclomatic complexity): 9 functions in 10 have at most this many · median 3 · max 40 · NIST limit 10, at most 15)',
    'Complexity over the window = +89 % [high] (mean paths per function, 1.9 in the first fifth of the commits → 3.6 in the last · controls -5 % to +55 %)',
    'chart cc-now',
    'Files over the limit = 45 % [high] (files whose most complex function has more than 10 paths, at the last commit · controls at the same commit 5 %–30 %)',
    'chart over-now',
    'glance: High: nesting depth. Check: file length. = 4 of 6 usual',
    '# The tree at the end of the window',
    'Written in = rust (rust · toml · python)',
    'Production files · lines of code = 28 · 7,603 (blank lines and comments not counted)',
    'Function length = 50 lines [ok] (9 functions in 10 have at most this many lines · median 12 · controls 25–79)',
    'Functions over 50 lines = 10 % [ok] (controls 3 %–19 %)',
    'Nesting depth = 7 [high] (blocks inside blocks: 9 functions in 10 go at most this deep · median 2 · controls 4)',
    'File length = 900 lines [watch] (9 files in 10 have at most this many lines · median 200 · controls 259–768)',
    'Comment lines = 5 % [ok] (share of lines that are comments; lower means less explained in place · controls 3 %–15 %)',
    'Duplicated code = 1 % [ok] (lines in blocks of 6 or more that appear more than once · controls 0 %–3 %)',
    'unwrap/expect per 1,000 lines = 1.06 (Rust calls that stop the program when a value is missing)',
    '# Later correction',
    'Lines added = 9,573',
    'Later rewritten = 20 % (replaced by a later commit before the end of the window; lines that only moved do not count)',
    'Median life before rewrite = 31 commits',
    'Rewritten within 5 commits = 20 %',
    'Commits with over half their lines undone = 19 %',
    'note: No colour here: a low rate has two readings these numbers cannot separate. The code was right the first time, or nobody went back to it. Git records only what was changed.',
    '# Motion and rework',
    'note: A unit is one file, or a folder of small files drawn as one orbit.',
    'Units untouched in the last 20 commits = 70 % (these drift to a near stop on screen)',
    'Commits touching the median unit = 1 of the last 20',
    'Deleted lines that hit new units = 21 % (units created at most 10 commits earlier; high means new code is redone soon after)',
    '# Is code shipped with its tests rewritten more, or less?',
    'note: Code lines added in the first two thirds of the window, followed to the end (lines that only moved do not count as lost). *With tests*: the commit added code and tests together. *Without*: code only.',
    'With tests: commits = 3',
    'With tests: lines still there = 67 % (at the end of the window · median per commit 65 %)',
    'With tests: lines lost, adjusted for age = 0 % (older commits count less, having had longer to be rewritten)',
    'With tests: later fix commits = 42.67 (commits whose message says “fix” that touched these files, per 100 later commits per file)',
    'Without = no cases',
    'Test commits that also carry code = — (11 commits touch tests)',
  ]);
});

test('the verdict names the high rows, then the ones to check, or says all are inside', () => {
  const verdict = (quality: object) => find(build(documentOf({ quality: { ...QUALITY, ...quality } })), 'glance');
  assert.equal(verdict({ depth_p90: 4, file_lines_p90: 700 }), 'glance: All inside the range of the human-written controls. = 6 of 6 usual');
  assert.equal(verdict({ depth_p90: 6, file_lines_p90: 700, comment_ratio: 0.025 }), 'glance: Check: nesting depth, comment lines. = 4 of 6 usual');
  assert.equal(verdict({ depth_p90: 4, file_lines_p90: 700, comment_ratio: 0.02, dup_6line: 0.5, fnlen_p90: 200 }),
    'glance: High: function length, comment lines, duplicated code. = 3 of 6 usual');
});

test('what the document cannot support is left out', () => {
  const empty = {};
  const cases: { what: string; doc: MeasurementDocument; absent: string[]; present?: string[] }[] = [
    { what: 'no unit in the first fifth', doc: documentOf({ complexity: [empty, empty, snap(3, 2), snap(3, 2), snap(3, 2), snap(3, 2), snap(3, 2), snap(3, 2), snap(3, 3), snap(3, 3)] }),
      absent: ['Complexity over the window', 'chart cc-now'], present: ['Files over the limit', 'chart over-now'] },
    { what: 'a first-fifth mean of 0', doc: documentOf({ complexity: Array.from({ length: 10 }, (_, i) => snap(3, i < 2 ? 0 : 2)) }),
      absent: ['Complexity over the window', 'chart cc-now'] },
    { what: 'no unit in the last snapshot', doc: documentOf({ complexity: [...Array.from({ length: 9 }, () => snap(3, 2, 1)), empty] }),
      absent: ['Files over the limit', 'chart over-now'], present: ['Complexity over the window', 'chart cc-now'] },
    { what: 'no snapshot at all', doc: documentOf({ complexity: [] }),
      absent: ['Complexity over the window', 'chart cc-now', 'Files over the limit', 'chart over-now'], present: ['Complexity per function'] },
    { what: 'language empty', doc: documentOf({ quality: { ...QUALITY, language: '' } }), absent: ['Written in'] },
    { what: 'language absent', doc: documentOf({ quality: { ...QUALITY, language: undefined } }), absent: ['Written in'] },
    { what: 'unwrap null', doc: documentOf({ quality: { ...QUALITY, unwrap_per_kloc: null } }), absent: ['unwrap/expect'] },
  ];
  for (const { what, doc, absent, present = [] } of cases) {
    const lines = build(doc);
    for (const label of absent) assert.equal(find(lines, label), undefined, `${what}: ${label}`);
    for (const label of present) assert.ok(find(lines, label), `${what}: ${label}`);
  }
  const noLanguages = build(documentOf({ quality: { ...QUALITY, languages: undefined } }));
  assert.equal(find(noLanguages, 'Written in'), 'Written in = rust');
  const groups = build(documentOf({ validation: { co: null, solo: { ...GROUP, commits: 58 }, test_commits: 4, test_commits_with_code: 0.73 } }));
  assert.equal(find(groups, 'With tests'), 'With tests = no cases');
  assert.equal(find(groups, 'Without: commits'), 'Without: commits = 58');
  assert.equal(find(groups, 'Test commits'), 'Test commits that also carry code = 73 % (4 commits touch tests)');
});

test('a band without an entry for the last commit leaves the row out', () => {
  const holes = parseControls(JSON.stringify({ ...JSON.parse(CONTROLS_TEXT), overBand: [[0, 0.1], null, null] }));
  const lines = build(documentOf({}, 3), holes);
  assert.equal(find(lines, 'Files over the limit'), undefined);
  assert.equal(find(lines, 'chart over-now'), undefined);
});

test('one commit: the trend is +0 % and the last row reads the band’s first entry, both without a chart', () => {
  const lines = build(documentOf({}, 1));
  assert.match(find(lines, 'Complexity over the window')!, /^Complexity over the window = \+0 % \[ok\] \(mean paths per function, 1\.9 in the first fifth of the commits → 1\.9 in the last/);
  assert.match(find(lines, 'Files over the limit')!, /= 0 % \[ok\] .* controls at the same commit 0 %–40 %\)$/);
  assert.equal(lines.filter((l) => l.startsWith('chart')).length, 0);
});

test('a document longer than the band is compared with the band’s last entry', () => {
  const lines = build(documentOf({}, BAND + 30));
  assert.match(find(lines, 'Files over the limit')!, /= 45 % \[high\] .* controls at the same commit 10 %–20 %\)$/);
  assert.equal(find(build(documentOf({}, BAND)), 'Files over the limit')!.endsWith('10 %–20 %)'), true, 'the last commit of the band itself');
  assert.equal(find(build(documentOf({}, BAND - 1)), 'Files over the limit')!.endsWith('5 %–30 %)'), true);
});

test('without human controls the compared rows carry no level and say so', () => {
  const lines = build(documentOf(), parseControls('{}'));
  assert.match(lines[1], /beyond that is high\. This corpus carries none of those projects yet, so the rows read against them show no level\.$/);
  assert.equal(find(lines, 'Complexity per function')!.includes('[ok]'), true, 'the fixed limit of 10 still applies');
  assert.match(find(lines, 'Complexity over the window')!, /\[none\] .* · no human-written controls to compare with\)$/);
  assert.match(find(lines, 'Files over the limit')!, /= 45 % \[none\] .* · no human-written controls to compare with\)$/);
  assert.ok(find(lines, 'chart over-now'));
  assert.equal(find(lines, 'Functions over 50 lines'), 'Functions over 50 lines = 10 % [none] (no human-written controls to compare with)');
  assert.equal(find(lines, 'glance'), 'glance: No human-written controls to read the tree against. = —');
});

test('the control text is read without trusting it', () => {
  for (const text of [undefined, '', 'not json', 'null', '[1,2]', '{"fnlen_p90": [1], "overBand": 3}']) {
    const c = parseControls(text);
    assert.deepEqual([c.any, c.ranges, c.overBand], [false, {}, []], String(text));
  }
  const c = parseControls('{"depth_p90": [4, 4], "dup_6line": ["0", 1], "overBand": [[0, 1], null, [2], [0.1, 0.2]]}');
  assert.deepEqual([c.any, c.ranges, c.overBand], [true, { depth_p90: [4, 4] }, [[0, 1], null, null, [0.1, 0.2]]]);
});

test('a document that passed the check but holds odd shapes builds without throwing', () => {
  const odd = [
    documentOf({ quality: 'x' as never, correction: true as never, validation: [1] as never, signature: 7 as never }),
    documentOf({ complexity: [null, 5, { 0: 'bad', 1: [1, 2] }, { 2: [12, 3, 0] }] as never }),
    documentOf({ validation: { co: 'group', solo: { commits: 'many' }, test_commits: null, test_commits_with_code: 'x' } as never }),
    documentOf({ commits: [{}] as never }),
  ];
  for (const doc of odd) assert.doesNotThrow(() => build(doc));
  const lines = build(odd[0]);
  assert.deepEqual(lines.filter((l) => l.startsWith('#')), ['# At a glance', '# Is code shipped with its tests rewritten more, or less?']);
  assert.equal(find(lines, 'With tests'), 'With tests = no cases');
  assert.equal(find(build(odd[1]), 'Files over the limit'), 'Files over the limit = 100 % [high] (files whose most complex function has more than 10 paths, at the last commit · controls at the same commit 5 %–30 %)');
});
