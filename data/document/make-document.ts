// Builds small, valid documents from a few commit specs: for tests and for the generated benchmark input.
import type { Area, ChangeEntry, Commit, MeasurementDocument, Unit } from './types.ts';

export const standardAreas = (): Area[] => [
  { name: 'core', label: 'core', color: '#3a8ea0', r: 58, jitter: 22, heads: 2, L: 2.4 },
  { name: 'tests', label: 'tests', color: '#5a9a5c', r: 135, jitter: 10, heads: 1, L: 1.9 },
  { name: 'docs', label: 'docs', color: '#c9932e', r: 162, jitter: 12, heads: 1, L: 1.7 },
  { name: 'tooling', label: 'tooling', color: '#8c6f58', r: 186, jitter: 8, heads: 1, L: 1.4 },
];

export interface CommitSpec {
  t?: string;
  kind?: string;
  changes?: ChangeEntry[];
  cos?: number;
  hunks?: number;
  tc?: number;
  gap?: number | null;
}

const minutesBetween = (a: string, b: string) => (Date.parse(b) - Date.parse(a)) / 60000;

export function makeCommit(spec: CommitSpec, index: number, prevT: string | null): Commit {
  const changes = spec.changes ?? [];
  const t = spec.t ?? new Date(Date.UTC(2024, 2, 5, 10, index * 7)).toISOString().replace('.000Z', '+00:00');
  return {
    h: index.toString(16).padStart(7, '0'),
    t,
    s: `commit ${index + 1}`,
    kind: spec.kind ?? 'core',
    files: changes.length,
    add: changes.reduce((s, c) => s + c[1], 0),
    del: changes.reduce((s, c) => s + c[2], 0),
    cos: spec.cos ?? 0,
    hunks: spec.hunks ?? changes.length,
    young: 0,
    tc: spec.tc ?? 0,
    msg: 0,
    gap: spec.gap !== undefined ? spec.gap : prevT === null ? null : minutesBetween(prevT, t),
    changes,
  };
}

export function makeDocument(units: Unit[], specs: CommitSpec[], extra: Partial<MeasurementDocument> = {}): MeasurementDocument {
  const commits: Commit[] = [];
  specs.forEach((spec, i) => commits.push(makeCommit(spec, i, i === 0 ? null : commits[i - 1].t)));
  const hours = new Array<number>(24).fill(0);
  for (const c of commits) hours[Number(c.t.slice(11, 13))] += 1;
  return {
    repo: 'example/sample',
    units,
    areas: standardAreas(),
    commits,
    signature: { n: commits.length, hours },
    complexity: commits.map(() => ({})),
    validation: { co: null, solo: null, test_commits: 0 },
    quality: { files: units.length },
    correction: { added_by_commit: commits.map(() => 0), rewritten_by: commits.map(() => []) },
    ...extra,
  };
}
