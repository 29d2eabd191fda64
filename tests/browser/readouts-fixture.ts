// A corpus of one agentic and two human-written fixture documents, written as the site build reads a manifest,
// so that the control ranges the Code tab reads are derived the way the real corpus's are.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import type { ChangeEntry, ComplexityTriple, MeasurementDocument, Unit } from '../../data/document/types.ts';

export const COMMITS = 30;
const UNITS: Unit[] = [
  { id: 'src/a.rs', area: 'core' }, { id: 'src/b.rs', area: 'core' }, { id: 'src/c.rs', area: 'core' },
  { id: 'src/d.rs', area: 'core' }, { id: 'tests/t.rs', area: 'tests' }, { id: 'docs/guide.md', area: 'docs' },
];

/** All six units of the same mean, `over` of them with a peak above 10. */
const snap = (mean: number, over: number) =>
  Object.fromEntries(UNITS.map((_, u): [string, ComplexityTriple] => [String(u), [u < over ? 14 : 4, mean, 0]]));

function documentOf(repo: string, quality: Record<string, unknown>, at: (i: number) => ReturnType<typeof snap>): MeasurementDocument {
  // Every commit touches all six units, so each exists from the first commit on.
  const inputs: CommitInput[] = Array.from({ length: COMMITS }, (_, n) => ({
    t: new Date(Date.UTC(2024, 2, 5, n % 3 === 0 ? 14 : 9, n)).toISOString().replace('.000Z', '+00:00'),
    changes: UNITS.map((_, u): ChangeEntry => [u, 2 + n, n === 0 ? 0 : 1, 10 + n]),
  }));
  return makeDocument(UNITS, inputs, {
    repo,
    complexity: inputs.map((_, i) => at(i)),
    quality: { files: 4, sloc: 1200, cc_median: 2, cc_p90: 7, cc_max: 14, fnlen_median: 9, depth_median: 1, file_lines_median: 120, language: 'rust', unwrap_per_kloc: null, ...quality },
    correction: { lines_added: 1200, rewrite_rate: 0.1, median_survival_commits: 4, rewritten_within_5: 0.5, commits_over_half_rewritten: 0.05, added_by_commit: inputs.map(() => 0), rewritten_by: inputs.map(() => []) },
    signature: {
      n: COMMITS, days: 1, hours: [...new Array(9).fill(0), 20, 0, 0, 0, 0, 10, ...new Array(9).fill(0)], gap_median: 1, gap_p90: 300, gap_under10: 0.9, gap_cv: 0.4,
      daytime: 1, hour_entropy: 0.29, weekend: 0, size_median: 100, size_p90: 200, files_median: 6, tests_with_code: 0, cosmetic: 0, cosmetic_commits: 0,
      young_churn: 0.5, hunks_per_file: 1, subject_median: 8, body_share: 0, body_median: 0, dormant_share: 0, touch_rate_median: 1,
    },
    validation: { co: null, solo: { commits: 20, survival_pooled: 0.9, median_survival: 0.95, loss_per_commit_exposure: 0.01, fix_commits_per_100_file_commits: 0 }, test_commits: 0, test_commits_with_code: null },
  });
}

/**
 * The agentic document's complexity grows +89 % and ends with 4 of 6 units over the limit; against the two
 * controls (trend 0 to +10 %, over-limit band 17 %–33 %) both are high, nesting depth is high and file length
 * is to check.
 */
export function readoutsCorpus(): { manifest: string; remove: () => void } {
  const root = mkdtempSync(join(tmpdir(), 'dw-readouts-corpus-'));
  const fifth = COMMITS / 5;
  const late = (i: number) => i >= COMMITS - fifth;
  const docs: [string, string, MeasurementDocument][] = [
    ['agent', 'agentic', documentOf('example/agent', {
      fnlen_p90: 50, fn_over_50: 0.1, depth_p90: 7, file_lines_p90: 900, comment_ratio: 0.05, dup_6line: 0.01,
    }, (i) => (i < fifth ? snap(1.9, 0) : late(i) ? snap(3.6, 4) : snap(2.5, 1)))],
    ['steady', 'human', documentOf('example/steady', {
      fnlen_p90: 25, fn_over_50: 0.028, depth_p90: 4, file_lines_p90: 259, comment_ratio: 0.146, dup_6line: 0,
    }, () => snap(2, 1))],
    ['growing', 'human', documentOf('example/growing', {
      fnlen_p90: 79, fn_over_50: 0.192, depth_p90: 4, file_lines_p90: 768, comment_ratio: 0.033, dup_6line: 0.027,
    }, (i) => snap(late(i) ? 2.2 : 2, 2))],
  ];
  const manifest = docs.map(([slug, producer, doc]) => {
    writeFileSync(join(root, `${slug}.json`), JSON.stringify(doc));
    return { slug, producer, repo: doc.repo, first: doc.commits.length };
  });
  writeFileSync(join(root, 'manifest.json'), JSON.stringify(manifest));
  return { manifest: join(root, 'manifest.json'), remove: () => rmSync(root, { recursive: true, force: true }) };
}
