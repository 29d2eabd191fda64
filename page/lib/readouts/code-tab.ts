// The Code tab: complexity and the tree read against fixed references, later correction, motion, and tests.
import {
  complexityTrend, meanComplexitySeries, overLimitShareSeries, type Commit, type ComplexitySnapshot,
} from '../../../data/document/index.ts';
import { countLabel, dateLabel, oneDecimal, percentLabel, plainNumber, roundHalfUp } from '../labels.ts';
import { meanChart, overChart, drawable, type Dates } from './charts.ts';
import type { Controls } from './controls.ts';
import { fields, withNumber, type Fields } from './fields.ts';
import { rangeText, signedPercent, type Range } from './format.ts';
import { complexityLevel, higherIsWorse, lowerIsWorse, type Level } from './levels.ts';
import { section, type Block, type FlagRow, type GlanceRow, type MetricRow, type Row } from './model.ts';

export interface CodeSource {
  commits: readonly Commit[];
  quality: unknown;
  correction: unknown;
  validation: unknown;
  signature: unknown;
}

const NO_CONTROLS = 'no human-written controls to compare with';
const KEY_TEXT = ' Complexity is read against NIST’s limit of 10 paths per function. The rest against the four human-written projects of the corpus (ripgrep, xsv, fd, bat): inside their range is usual, up to half as far again past it is worth a check, beyond that is high.';
const NO_CONTROLS_TEXT = ' This corpus carries none of those projects yet, so the rows read against them show no level.';

const orDash = (n: number | null, format: (n: number) => string = plainNumber) => (n === null ? '—' : format(n));
const controlsNote = (range: Range | undefined, format: (n: number) => string = plainNumber) =>
  range ? `controls ${rangeText(range, format)}` : NO_CONTROLS;
const lines = (n: number) => `${plainNumber(n)} lines`;
const flag = (label: string, value: string, note: string, level: Level | null): FlagRow => ({ kind: 'flag', label, value, note, level });
const metric = (label: string, value: string, note?: string): MetricRow => ({ kind: 'metric', label, value, ...(note ? { note } : {}) });

function datesOf(commits: readonly Commit[]): Dates {
  const label = (c: Commit | undefined) => (typeof c?.t === 'string' ? dateLabel(c.t) : '');
  return { from: label(commits[0]), to: label(commits[commits.length - 1]) };
}

function complexityBlocks(doc: CodeSource, snaps: readonly ComplexitySnapshot[], controls: Controls): (Block | null)[] {
  const q = fields(doc.quality);
  const dates = datesOf(doc.commits);
  const out: (Block | null)[] = [
    withNumber(q.num('cc_p90'), (p90) => flag('Complexity per function', plainNumber(p90),
      `paths through a function (cyclomatic complexity): 9 functions in 10 have at most this many · median ${orDash(q.num('cc_median'))} · max ${orDash(q.num('cc_max'))} · NIST limit 10, at most 15`,
      complexityLevel(p90))),
  ];
  const trend = complexityTrend(snaps);
  if (trend) {
    const range = controls.ranges.cc_trend;
    out.push(flag('Complexity over the window', signedPercent(trend.change),
      `mean paths per function, ${oneDecimal(trend.first)} in the first fifth of the commits → ${oneDecimal(trend.last)} in the last · ${controlsNote(range, signedPercent)}`,
      range ? higherIsWorse(trend.change, range[1]) : null));
    const m = meanComplexitySeries(snaps);
    if (drawable(m)) out.push({ kind: 'chart', chart: meanChart(m, dates) });
  }
  const s = overLimitShareSeries(snaps);
  const last = s.length > 0 ? s[s.length - 1] : null;
  const { overBand } = controls;
  const entry = overBand.length === 0 ? null : overBand[Math.min(s.length, overBand.length) - 1];
  // With no controls at all the row still stands, unlevelled; a band without an entry for it leaves the row out.
  if (last !== null && (entry || !controls.any)) {
    out.push(flag('Files over the limit', percentLabel(last),
      `files whose most complex function has more than 10 paths, at the last commit · ${entry ? `controls at the same commit ${rangeText(entry, percentLabel)}` : NO_CONTROLS}`,
      entry ? higherIsWorse(last, entry[1]) : null));
    if (drawable(s)) out.push({ kind: 'chart', chart: overChart(s, overBand, dates) });
  }
  return out;
}

interface TreeRule {
  label: string;
  key: 'fnlen_p90' | 'fn_over_50' | 'depth_p90' | 'file_lines_p90' | 'comment_ratio' | 'dup_6line';
  value: (n: number) => string;
  note: (q: Fields, controls: string) => string;
  lowerIsWorse?: boolean;
  rangeFormat?: (n: number) => string;
}

const TREE: readonly TreeRule[] = [
  { label: 'Function length', key: 'fnlen_p90', value: lines,
    note: (q, c) => `9 functions in 10 have at most this many lines · median ${orDash(q.num('fnlen_median'))} · ${c}` },
  { label: 'Functions over 50 lines', key: 'fn_over_50', value: percentLabel, rangeFormat: percentLabel, note: (_, c) => c },
  { label: 'Nesting depth', key: 'depth_p90', value: plainNumber,
    note: (q, c) => `blocks inside blocks: 9 functions in 10 go at most this deep · median ${orDash(q.num('depth_median'))} · ${c}` },
  { label: 'File length', key: 'file_lines_p90', value: lines,
    note: (q, c) => `9 files in 10 have at most this many lines · median ${orDash(q.num('file_lines_median'))} · ${c}` },
  { label: 'Comment lines', key: 'comment_ratio', value: percentLabel, rangeFormat: percentLabel, lowerIsWorse: true,
    note: (_, c) => `share of lines that are comments; lower means less explained in place · ${c}` },
  { label: 'Duplicated code', key: 'dup_6line', value: percentLabel, rangeFormat: percentLabel,
    note: (_, c) => `lines in blocks of 6 or more that appear more than once · ${c}` },
];

function treeFlags(q: Fields, controls: Controls): FlagRow[] {
  return TREE.flatMap((rule) => {
    const v = q.num(rule.key);
    if (v === null) return [];
    const range = controls.ranges[rule.key];
    const level = range ? (rule.lowerIsWorse ? lowerIsWorse(v, range[0]) : higherIsWorse(v, range[1])) : null;
    return [flag(rule.label, rule.value(v), rule.note(q, controlsNote(range, rule.rangeFormat)), level)];
  });
}

/** "High: nesting depth. Check: file length." over the tree rows, with the count of usual ones. */
export function glance(rows: readonly FlagRow[]): GlanceRow {
  const compared = rows.filter((r) => r.level !== null);
  if (compared.length === 0) return { kind: 'glance', verdict: 'No human-written controls to read the tree against.', value: '—' };
  const part = (word: string, level: Level) => {
    const named = compared.filter((r) => r.level === level).map((r) => r.label.toLowerCase());
    return named.length === 0 ? [] : [`${word}: ${named.join(', ')}.`];
  };
  const verdict = [...part('High', 'high'), ...part('Check', 'watch')].join(' ') || 'All inside the range of the human-written controls.';
  const usual = compared.filter((r) => r.level === 'ok').length;
  return { kind: 'glance', verdict, value: `${usual} of ${compared.length} usual` };
}

function treeBlocks(q: Fields, flags: readonly FlagRow[]): (Row | null)[] {
  const language = q.str('language');
  const languages = q.obj('languages')?.keys().slice(0, 3) ?? [];
  const unwrap = q.num('unwrap_per_kloc');
  const files = q.num('files');
  const sloc = q.num('sloc');
  return [
    language ? metric('Written in', language, languages.length ? languages.join(' · ') : undefined) : null,
    files !== null && sloc !== null
      ? metric('Production files · lines of code', `${plainNumber(files)} · ${countLabel(sloc)}`, 'blank lines and comments not counted') : null,
    ...flags,
    unwrap !== null ? metric('unwrap/expect per 1,000 lines', plainNumber(unwrap), 'Rust calls that stop the program when a value is missing') : null,
  ];
}

function correctionBlocks(raw: unknown): (Row | null)[] {
  const c = fields(raw);
  const row = (label: string, key: string, format: (n: number) => string, note?: string) =>
    withNumber(c.num(key), (n) => metric(label, format(n), note));
  const rows = [
    row('Lines added', 'lines_added', countLabel),
    row('Later rewritten', 'rewrite_rate', percentLabel, 'replaced by a later commit before the end of the window; lines that only moved do not count'),
    row('Median life before rewrite', 'median_survival_commits', (n) => `${plainNumber(n)} ${n === 1 ? 'commit' : 'commits'}`),
    row('Rewritten within 5 commits', 'rewritten_within_5', percentLabel),
    row('Commits with over half their lines undone', 'commits_over_half_rewritten', percentLabel),
  ];
  if (rows.every((r) => r === null)) return [];
  return [...rows, { kind: 'note', text: ['No colour here: a low rate has two readings these numbers cannot separate. The code was right the first time, or nobody went back to it. Git records only what was changed.'] }];
}

function motionBlocks(raw: unknown): (Row | null)[] {
  const s = fields(raw);
  const rows = [
    withNumber(s.num('dormant_share'), (n) => metric('Units untouched in the last 20 commits', percentLabel(n), 'these drift to a near stop on screen')),
    withNumber(s.num('touch_rate_median'), (n) => metric('Commits touching the median unit', `${roundHalfUp(n * 20)} of the last 20`)),
    withNumber(s.num('young_churn'), (n) => metric('Deleted lines that hit new units', percentLabel(n), 'units created at most 10 commits earlier; high means new code is redone soon after')),
  ];
  if (rows.every((r) => r === null)) return [];
  return [{ kind: 'note', text: ['A unit is one file, or a folder of small files drawn as one orbit.'] }, ...rows];
}

function groupRows(name: string, group: Fields | null): (Row | null)[] {
  if (group === null) return [metric(name, 'no cases')];
  const row = (what: string, key: string, format: (n: number) => string, note?: string) =>
    withNumber(group.num(key), (n) => metric(`${name}: ${what}`, format(n), note));
  return [
    row('commits', 'commits', plainNumber),
    row('lines still there', 'survival_pooled', percentLabel, `at the end of the window · median per commit ${orDash(group.num('median_survival'), percentLabel)}`),
    row('lines lost, adjusted for age', 'loss_per_commit_exposure', percentLabel, 'older commits count less, having had longer to be rewritten'),
    row('later fix commits', 'fix_commits_per_100_file_commits', plainNumber, 'commits whose message says “fix” that touched these files, per 100 later commits per file'),
  ];
}

function validationBlocks(raw: unknown): (Row | null)[] {
  const v = fields(raw);
  const testCommits = v.num('test_commits');
  return [
    { kind: 'note', text: [
      'Code lines added in the first two thirds of the window, followed to the end (lines that only moved do not count as lost). ',
      { bold: 'With tests' }, ': the commit added code and tests together. ', { bold: 'Without' }, ': code only.',
    ] },
    ...groupRows('With tests', v.obj('co')),
    ...groupRows('Without', v.obj('solo')),
    metric('Test commits that also carry code', orDash(v.num('test_commits_with_code'), percentLabel),
      testCommits === null ? undefined : `${plainNumber(testCommits)} commits touch tests`),
  ];
}

export function codeBlocks(doc: CodeSource, snaps: readonly ComplexitySnapshot[], controls: Controls): Block[] {
  const q = fields(doc.quality);
  const flags = treeFlags(q, controls);
  return [
    ...section('At a glance', [
      { kind: 'note', text: [{ key: true }, KEY_TEXT, ...(controls.any ? [] : [NO_CONTROLS_TEXT])] },
      ...complexityBlocks(doc, snaps, controls),
      flags.length > 0 ? glance(flags) : null,
    ]),
    ...section('The tree at the end of the window', treeBlocks(q, flags)),
    ...section('Later correction', correctionBlocks(doc.correction)),
    ...section('Motion and rework', motionBlocks(doc.signature)),
    ...section('Is code shipped with its tests rewritten more, or less?', validationBlocks(doc.validation)),
  ];
}
