// Builds small, valid documents from a short description of each commit: for tests and for the generated benchmark input.
import type { Area, ChangeEntry, Commit, MeasurementDocument, Unit } from './types.ts';

export const standardAreas = (): Area[] => [
  { name: 'core', label: 'core', color: '#3a8ea0', r: 58, jitter: 22, heads: 2, L: 2.4 },
  { name: 'tests', label: 'tests', color: '#5a9a5c', r: 135, jitter: 10, heads: 1, L: 1.9 },
  { name: 'docs', label: 'docs', color: '#c9932e', r: 162, jitter: 12, heads: 1, L: 1.7 },
  { name: 'tooling', label: 'tooling', color: '#8c6f58', r: 186, jitter: 8, heads: 1, L: 1.4 },
];

/** Plausible values for the statistics a small document carries; tests that read them set their own. */
const SIGNATURE = {
  days: 1, gap_median: 7, gap_p90: 7, gap_under10: 1, gap_cv: 0, daytime: 1, hour_entropy: 0, weekend: 0,
  size_median: 1, size_p90: 1, files_median: 1, tests_with_code: 0, cosmetic: 0, cosmetic_commits: 0, young_churn: 0,
  hunks_per_file: 1, subject_median: 8, body_share: 0, body_median: 0, dormant_share: 0, touch_rate_median: 0.05,
};
const QUALITY = {
  language: 'rust', sloc: 10, fns: 1, cc_median: 1, cc_p90: 1, cc_max: 1, fnlen_median: 5, fnlen_p90: 5, fn_over_50: 0,
  depth_median: 1, depth_p90: 1, file_lines_median: 10, file_lines_p90: 10, comment_ratio: 0, unwrap_per_kloc: null,
  clone_per_kloc: null, dup_6line: 0,
};
const CORRECTION = {
  lines_added: 0, lines_later_rewritten: 0, rewrite_rate: 0, median_survival_commits: 0, rewritten_within_5: 0,
  rewritten_within_20: 0, commits_over_half_rewritten: 0, self_correction_lag_median: 0,
};

export interface CommitInput {
  t?: string;
  kind?: string;
  changes?: ChangeEntry[];
  cos?: number;
  hunks?: number;
  tc?: number;
  gap?: number | null;
}

const minutesBetween = (a: string, b: string) => (Date.parse(b) - Date.parse(a)) / 60000;

export function makeCommit(input: CommitInput, index: number, prevT: string | null): Commit {
  const changes = input.changes ?? [];
  const t = input.t ?? new Date(Date.UTC(2024, 2, 5, 10, index * 7)).toISOString().replace('.000Z', '+00:00');
  return {
    h: index.toString(16).padStart(7, '0'),
    t,
    s: `commit ${index + 1}`,
    kind: input.kind ?? 'core',
    files: changes.length,
    add: changes.reduce((s, c) => s + c[1], 0),
    del: changes.reduce((s, c) => s + c[2], 0),
    cos: input.cos ?? 0,
    hunks: input.hunks ?? changes.length,
    young: 0,
    tc: input.tc ?? 0,
    msg: 0,
    gap: input.gap !== undefined ? input.gap : prevT === null ? null : minutesBetween(prevT, t),
    changes,
  };
}

export function makeDocument(units: Unit[], inputs: CommitInput[], extra: Partial<MeasurementDocument> = {}): MeasurementDocument {
  const commits: Commit[] = [];
  inputs.forEach((input, i) => commits.push(makeCommit(input, i, i === 0 ? null : commits[i - 1].t)));
  const hours = new Array<number>(24).fill(0);
  for (const c of commits) hours[Number(c.t.slice(11, 13))] += 1;
  return {
    repo: 'example/sample',
    units,
    areas: standardAreas(),
    commits,
    signature: { ...SIGNATURE, n: commits.length, hours },
    complexity: commits.map(() => ({})),
    validation: { co: null, solo: null, test_commits: 0, test_commits_with_code: null },
    quality: { ...QUALITY, files: units.length },
    correction: { ...CORRECTION, added_by_commit: commits.map(() => 0), rewritten_by: commits.map(() => []) },
    ...extra,
  };
}
