// Valid documents and code snapshot files that grow along one dimension, for measuring how the drop path's time
// grows with them: deep paths, long spans of time, many commits, dense complexity, long edit histories.
import { makeCommit, makeDocument } from '../../data/document/make-document.ts';
import type { ChangeEntry, Commit, MeasurementDocument, Unit } from '../../data/document/types.ts';

/** Makes the statistics agree with the commits after a family changed them. */
function settle(doc: MeasurementDocument): MeasurementDocument {
  const hours = new Array<number>(24).fill(0);
  for (const c of doc.commits) hours[Number(c.t.slice(11, 13))] += 1;
  doc.signature = { ...doc.signature, n: doc.commits.length, hours };
  if (doc.complexity.length !== doc.commits.length) doc.complexity = doc.commits.map(() => ({}));
  doc.correction = { ...doc.correction, added_by_commit: doc.commits.map(() => 0), rewritten_by: doc.commits.map(() => []) };
  return doc;
}

const unitsOf = (ids: string[]): Unit[] => ids.map((id) => ({ id, area: 'core' }));

/** 150 units, so the scene folds them, each under its own chain of n folders. */
export function deepPaths(n: number): MeasurementDocument {
  const chain = Array.from({ length: n }, (_, i) => `d${i % 10}`).join('/');
  const ids = Array.from({ length: 150 }, (_, i) => `${i % 3}/${i % 2 === 0 ? `${i}/${chain}` : 'top'}/f${i}.rs`);
  return settle(makeDocument(unitsOf(ids), [{ changes: ids.map((_, u): ChangeEntry => [u, 5, 0, 5]) }, {}]));
}

/** n units spread over nested folders of one area: opening the top folder makes many orbits. */
export function wideFolders(n: number): MeasurementDocument {
  const ids = Array.from({ length: n }, (_, i) => `src/m${i % 7}/s${i % 31}/f${i}.c`);
  return settle(makeDocument(unitsOf(ids), [{ changes: ids.map((_, u): ChangeEntry => [u, 1 + (u % 9), 0, 1 + (u % 9)]) }, {}]));
}

/** Two commits n years apart. */
export function longSpan(years: number): MeasurementDocument {
  const first = 9999 - years;
  return settle(makeDocument(unitsOf(['a.rs']), [
    { t: `${String(first).padStart(4, '0')}-01-01T00:00:00Z`, changes: [[0, 1, 0, 1]] },
    { t: '9999-12-31T23:59:59Z', changes: [[0, 1, 0, 2]] },
  ]));
}

/** n commits over 40 units, every commit touching two of them. */
export function manyCommits(n: number): MeasurementDocument {
  const ids = Array.from({ length: 40 }, (_, i) => `src/f${i}.rs`);
  const commits: Commit[] = [];
  for (let i = 0; i < n; i++) {
    const a = i % 40;
    const b = (i * 7 + 3) % 40;
    const changes: ChangeEntry[] = a === b ? [[a, 2, 1, 10 + i]] : [[a, 2, 1, 10 + i], [b, 1, 0, 5 + i]];
    commits.push(makeCommit({ changes }, i, i === 0 ? null : commits[i - 1].t));
  }
  const doc = makeDocument(unitsOf(ids), []);
  doc.commits = commits;
  return settle(doc);
}

/** n units whose complexity is given once, then n commits that change nothing: each snapshot holds every unit. */
export function denseComplexity(n: number): MeasurementDocument {
  const ids = Array.from({ length: n }, (_, i) => `src/f${i}.rs`);
  const doc = makeDocument(unitsOf(ids), [{ changes: ids.map((_, u): ChangeEntry => [u, 3, 0, 3]) },
    ...Array.from({ length: n - 1 }, () => ({}))]);
  doc.complexity_as_changes = true;
  doc.complexity = doc.commits.map((_, i) => (i === 0 ? Object.fromEntries(ids.map((_, u) => [String(u), [3 + (u % 30), 2.5, 0]])) : {}));
  return settle(doc);
}

/** A file of n lines followed by n edit snapshots, each replacing one line: both the file and its history grow. */
export function longEditHistory(n: number): string {
  const lines = Array.from({ length: n }, (_, i) => `line ${i}`);
  const snaps: unknown[] = [{ k: 0, lines, origin: [[0, lines.length]], added: [], removed: [], fns: [] }];
  for (let k = 1; k <= n; k++) {
    const at = (k * 37) % n;
    snaps.push({ k, edit: [[at, at + 1, [`edited ${k}`]]], origin: [[0, at], [k, 1], [0, n - 1 - at]], added: [at + 1], removed: [], fns: [] });
  }
  return JSON.stringify({ path: 'src/a.rs', snaps });
}

/** n files side by side in one folder: opening it makes an orbit of each. */
export function oneWideFolder(n: number): MeasurementDocument {
  const ids = Array.from({ length: n }, (_, i) => `src/f${i}.c`);
  const units: Unit[] = ids.map((id, i) => ({ id, area: i % 2 === 0 ? 'core' : 'tests' }));
  return settle(makeDocument(units, [{ changes: ids.map((_, u): ChangeEntry => [u, 1, 0, 1]) }, {}]));
}
