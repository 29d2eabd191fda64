// The validity test of a parsed document: every field the page and the scene read, by type, range and relation,
// in one pass over the parsed value and without copying it. The first problem found is the answer, as one sentence.

/** Thrown inside the walk with the sentence that explains the first problem; never escapes this module. */
class Refusal {
  constructor(readonly reason: string) {}
}

type Json = Record<string, unknown>;

const AREAS_NEEDED = ['tests', 'docs', 'tooling'];
const HOURS = 24;
/** Orbit radii and their spread, in scene units; the corpus uses 58 to 186. Larger ones leave the view's arithmetic. */
const MAX_RADIUS = 10_000;
/** Every other number counts lines, minutes or commits: far below this, and sums of many stay finite. */
const MAX_AMOUNT = 1e15;
const COLOUR = /^#[0-9a-f]{6}$/i;
/** Author time to the second with its offset from UTC, or Z. */
const TIME = /^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\d(Z|[+-]([01]\d|2[0-3]):[0-5]\d)$/;
const UNIT_KEY = /^(0|[1-9]\d*)$/;

const refuse = (reason: string): never => {
  throw new Refusal(reason);
};

const isObject = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);
const isCount = (v: unknown): v is number => Number.isSafeInteger(v) && (v as number) >= 0;
const isFinite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

function object(v: unknown, what: string): Json {
  if (v === undefined) refuse(`${what} is missing.`);
  return isObject(v) ? v : refuse(`${what} is not an object.`);
}

function list(v: unknown, what: string): unknown[] {
  if (v === undefined) refuse(`${what} is missing.`);
  return Array.isArray(v) ? v : refuse(`${what} is not a list.`);
}

function text(o: Json, key: string, what: string): string {
  const v = o[key];
  return typeof v === 'string' ? v : refuse(`${what} has no text "${key}".`);
}

function count(o: Json, key: string, what: string): number {
  return isCount(o[key]) ? (o[key] as number) : refuse(`${what} has no whole number ≥ 0 "${key}".`);
}

function number(o: Json, key: string, what: string, min = -MAX_AMOUNT, max = MAX_AMOUNT): number {
  const v = o[key];
  if (!isFinite(v) || v < min || v > max) {
    const range = min === 0 && max === 1 ? ' from 0 to 1' : min === 0 ? ' ≥ 0' : '';
    return refuse(`${what} has no number${range} "${key}".`);
  }
  return v;
}

const fraction = (o: Json, key: string, what: string) => number(o, key, what, 0, 1);
const amount = (o: Json, key: string, what: string) => number(o, key, what, 0);

function orNull(o: Json, key: string, read: () => unknown): void {
  if (o[key] !== null && o[key] !== undefined) read();
}

/** The first reason the parsed value is not a measurement the page can show, or null when it is one. */
export function documentProblem(value: unknown): string | null {
  try {
    walkDocument(value);
    return null;
  } catch (e) {
    if (e instanceof Refusal) return e.reason;
    throw e;
  }
}

function walkDocument(value: unknown): void {
  const d = object(value, 'The file');
  if (typeof d.repo !== 'string') refuse('The file names no repository.');
  const areas = list(d.areas, 'The area list');
  const units = list(d.units, 'The unit list');
  const commits = list(d.commits, 'The commit list');
  if (areas.length === 0) refuse('The file has no areas.');
  if (commits.length === 0) refuse('The file has no commits.');
  const names = walkAreas(areas);
  walkUnits(units, names);
  walkCommits(commits, units.length);
  walkSignature(d.signature, commits.length);
  walkComplexity(d, commits.length, units.length);
  walkValidation(d.validation);
  walkQuality(d.quality);
  walkCorrection(d.correction, commits);
}

function walkAreas(areas: unknown[]): Set<string> {
  const names = new Set<string>();
  areas.forEach((raw, i) => {
    const what = `Area ${i + 1}`;
    const a = object(raw, what);
    const name = text(a, 'name', what);
    if (names.has(name)) refuse(`Two areas are named "${name}".`);
    names.add(name);
    text(a, 'label', what);
    if (typeof a.color !== 'string' || !COLOUR.test(a.color)) refuse(`${what} has no colour of the form #rrggbb.`);
    number(a, 'r', what, 0, MAX_RADIUS);
    number(a, 'jitter', what, 0, MAX_RADIUS);
  });
  for (const needed of AREAS_NEEDED) if (!names.has(needed)) refuse(`The file has no area "${needed}".`);
  return names;
}

function walkUnits(units: unknown[], areas: ReadonlySet<string>): void {
  const ids = new Set<string>();
  units.forEach((raw, i) => {
    const what = `Unit ${i}`;
    const u = object(raw, what);
    const id = text(u, 'id', what);
    if (ids.has(id)) refuse(`Two units have the path "${id}".`);
    ids.add(id);
    const area = text(u, 'area', what);
    if (!areas.has(area)) refuse(`${what} belongs to the area "${area}", which the area list does not name.`);
  });
}

function walkCommits(commits: unknown[], unitCount: number): void {
  // Per unit: the last commit that listed it, so a unit listed twice in one commit is caught without a set per commit.
  const seen = new Int32Array(unitCount).fill(-1);
  commits.forEach((raw, n) => {
    const what = `Commit ${n + 1}`;
    const c = object(raw, what);
    text(c, 'h', what);
    const t = text(c, 't', what);
    if (!TIME.test(t) || !Number.isFinite(Date.parse(t))) refuse(`${what} has no author time of the form 2024-03-05T10:12:00+01:00.`);
    text(c, 's', what);
    text(c, 'kind', what);
    const files = count(c, 'files', what);
    const add = count(c, 'add', what);
    const del = count(c, 'del', what);
    const cos = count(c, 'cos', what);
    count(c, 'hunks', what);
    const young = count(c, 'young', what);
    count(c, 'msg', what);
    if (c.tc !== 0 && c.tc !== 1) refuse(`${what} has a "tc" that is neither 0 nor 1.`);
    if (c.gap !== null && !(isFinite(c.gap) && Math.abs(c.gap) <= MAX_AMOUNT)) refuse(`${what} has a gap that is neither a number nor null.`);
    const changes = list(c.changes, `The change list of commit ${n + 1}`);
    let added = 0;
    let deleted = 0;
    for (const entry of changes) {
      if (!Array.isArray(entry) || entry.length !== 4 || !entry.every(isCount)) {
        refuse(`${what} has a change that is not four whole numbers ≥ 0.`);
      }
      const [unit, a, d] = entry as number[];
      if (unit >= unitCount) refuse(`${what} changes unit ${unit}, which is not in the unit list.`);
      if (seen[unit] === n) refuse(`${what} lists unit ${unit} twice.`);
      seen[unit] = n;
      added += a;
      deleted += d;
    }
    if (files !== changes.length) refuse(`${what} says it changed ${files} files but lists ${changes.length}.`);
    if (add !== added || del !== deleted) refuse(`${what} has line totals that differ from its changes.`);
    if (cos > add + del) refuse(`${what} has more whitespace-only lines than changed lines.`);
    if (young > del) refuse(`${what} has more young deleted lines than deleted lines.`);
  });
}

const SIGNATURE_FRACTIONS = [
  'gap_under10', 'daytime', 'hour_entropy', 'weekend', 'tests_with_code', 'cosmetic', 'cosmetic_commits', 'young_churn',
  'body_share', 'dormant_share', 'touch_rate_median',
];
const SIGNATURE_AMOUNTS = ['size_median', 'files_median', 'hunks_per_file', 'subject_median', 'body_median'];

function walkSignature(raw: unknown, commitCount: number): void {
  const what = 'The process signature';
  const s = object(raw, what);
  const hours = list(s.hours, 'The hour counts');
  if (hours.length !== HOURS || !hours.every(isCount)) refuse('The hour counts are not 24 whole numbers.');
  if ((hours as number[]).reduce((sum, h) => sum + h, 0) !== commitCount) refuse('The hour counts do not add up to the number of commits.');
  count(s, 'days', what);
  count(s, 'size_p90', what);
  number(s, 'gap_median', what);
  number(s, 'gap_p90', what);
  number(s, 'gap_cv', what);
  for (const key of SIGNATURE_FRACTIONS) fraction(s, key, what);
  for (const key of SIGNATURE_AMOUNTS) amount(s, key, what);
}

function walkComplexity(d: Json, commitCount: number, unitCount: number): void {
  if (d.complexity_as_changes !== undefined && typeof d.complexity_as_changes !== 'boolean') {
    refuse('The complexity flag is neither true nor false.');
  }
  const changes = d.complexity_as_changes === true;
  const entries = list(d.complexity, 'The complexity list');
  if (entries.length !== commitCount) refuse('The complexity list does not hold one entry per commit.');
  entries.forEach((raw, n) => {
    const what = `The complexity after commit ${n + 1}`;
    const entry = object(raw, what);
    for (const key in entry) {
      if (!Object.hasOwn(entry, key)) continue;
      if (!UNIT_KEY.test(key) || Number(key) >= unitCount) refuse(`${what} names a unit that is not in the unit list.`);
      const triple = entry[key];
      if (triple === null && changes) continue;
      // A mean over the unit's functions never exceeds their peak.
      if (!Array.isArray(triple) || triple.length !== 3 || !isCount(triple[0]) || !isFinite(triple[1]) || triple[1] < 0
        || triple[1] > triple[0] || !isCount(triple[2])) {
        refuse(`${what} holds an entry that is not [peak, mean, long functions].`);
      }
    }
  });
}

const GROUP_FRACTIONS = ['survival_pooled', 'median_survival', 'loss_per_commit_exposure'];

function walkValidation(raw: unknown): void {
  const what = 'The test comparison';
  const v = object(raw, what);
  for (const key of ['co', 'solo']) {
    orNull(v, key, () => {
      const group = object(v[key], `${what} group "${key}"`);
      count(group, 'commits', `${what} group "${key}"`);
      for (const f of GROUP_FRACTIONS) fraction(group, f, `${what} group "${key}"`);
      amount(group, 'fix_commits_per_100_file_commits', `${what} group "${key}"`);
    });
  }
  count(v, 'test_commits', what);
  orNull(v, 'test_commits_with_code', () => fraction(v, 'test_commits_with_code', what));
}

const QUALITY_COUNTS = ['files', 'sloc', 'cc_median', 'cc_p90', 'cc_max', 'depth_median', 'depth_p90'];
const QUALITY_AMOUNTS = ['fnlen_median', 'fnlen_p90', 'file_lines_median', 'file_lines_p90'];
const QUALITY_FRACTIONS = ['fn_over_50', 'comment_ratio', 'dup_6line'];

function walkQuality(raw: unknown): void {
  const what = 'The code quality';
  const q = object(raw, what);
  if (q.language !== undefined) text(q, 'language', what);
  if (q.languages !== undefined) {
    const languages = object(q.languages, 'The language list');
    for (const key in languages) if (Object.hasOwn(languages, key)) amount(languages, key, 'The language list');
  }
  for (const key of QUALITY_COUNTS) count(q, key, what);
  for (const key of QUALITY_AMOUNTS) amount(q, key, what);
  for (const key of QUALITY_FRACTIONS) fraction(q, key, what);
  orNull(q, 'unwrap_per_kloc', () => amount(q, 'unwrap_per_kloc', what));
}

const CORRECTION_FRACTIONS = ['rewrite_rate', 'rewritten_within_5', 'commits_over_half_rewritten'];

function walkCorrection(raw: unknown, commits: unknown[]): void {
  const what = 'The rewrite record';
  const c = object(raw, what);
  count(c, 'lines_added', what);
  count(c, 'median_survival_commits', what);
  for (const key of CORRECTION_FRACTIONS) fraction(c, key, what);
  const n = commits.length;
  if (c.added_by_commit !== undefined) {
    const added = list(c.added_by_commit, 'The added lines per commit');
    if (added.length !== n) refuse('The added lines per commit do not hold one entry per commit.');
    added.forEach((lines, i) => {
      if (!isCount(lines) || lines > ((commits[i] as Json).add as number)) refuse(`Commit ${i + 1} is said to add more followed lines than it added.`);
    });
  }
  if (c.rewritten_by !== undefined) {
    const rewrites = list(c.rewritten_by, 'The rewrites per commit');
    if (rewrites.length !== n) refuse('The rewrites per commit do not hold one entry per commit.');
    rewrites.forEach((raw, i) => {
      let last = i;
      for (const pair of list(raw, `The rewrites of commit ${i + 1}`)) {
        if (!Array.isArray(pair) || pair.length !== 2 || !isCount(pair[0]) || !isCount(pair[1]) || pair[1] === 0
          || pair[0] <= last || pair[0] >= n) {
          refuse(`The rewrites of commit ${i + 1} are not later commits in order with their line counts.`);
        }
        last = (pair as number[])[0];
      }
    });
  }
}
