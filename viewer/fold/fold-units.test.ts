import { test } from 'node:test';
import assert from 'node:assert/strict';
import { foldUnits } from './fold-units.ts';
import type { ChangeEntry, ComplexitySnapshot, FoldableDocument } from './folding-types.ts';

interface TestDoc extends FoldableDocument {
  repo: string;
  commits: { h: string; changes: ChangeEntry[] }[];
}

/** A document whose first commit creates every unit with its weight as added lines. */
function docOf(units: [id: string, weight: number, area?: string][]): TestDoc {
  return {
    repo: 'o/r',
    units: units.map(([id, , area]) => ({ id, area: area ?? 'core' })),
    commits: [{ h: 'c0', changes: units.map(([, weight], i): ChangeEntry => [i, weight, 0, weight]) }],
    complexity: [{}],
  };
}

interface FoldCase {
  name: string;
  units: [string, number, string?][];
  limit: number;
  opened?: string[];
  /** [id, folder] per orbit; null: the identity folding. */
  orbits: [string, string | null][] | null;
  orbitOf?: number[];
  grouped?: number;
}

const sixFiles: [string, number][] = [
  ['src/a.rs', 10], ['src/b.rs', 5], ['src/c.rs', 1], ['lib/d.rs', 20], ['lib/e.rs', 2], ['README.md', 1],
];
const nested: [string, number][] = [['src/x/a', 10], ['src/x/b', 10], ['src/y/c', 1], ['src/y/d', 1], ['lib/e', 1], ['lib/f', 1]];

const foldCases: FoldCase[] = [
  {
    name: 'the top level opens, then lib; src does not fit and no slot is free',
    units: sixFiles, limit: 4,
    orbits: [['src/', 'src'], ['lib/d.rs', null], ['lib/e.rs', null], ['README.md', null]],
    orbitOf: [0, 0, 0, 1, 2, 3], grouped: 1,
  },
  { name: 'with src opened every orbit is a file: the identity folding', units: sixFiles, limit: 4, opened: ['core:src'], orbits: null },
  {
    name: 'a free slot splits the heaviest folder into its heaviest child and a partial folder',
    units: [['src/a', 10], ['src/b', 5], ['src/c', 1], ['src/d', 1], ['lib/e', 20], ['lib/f', 2]], limit: 4,
    orbits: [['src/a', null], ['src/ (other files)', 'src'], ['lib/e', null], ['lib/f', null]],
    orbitOf: [0, 1, 1, 1, 2, 3], grouped: 1,
  },
  {
    name: 'a chain of single folders collapses to its deepest member; another area opens',
    units: [['a/b/c/x', 1], ['a/b/c/y', 1], ['a/b/c/z', 1], ['q', 1, 'docs'], ['r', 1, 'docs']], limit: 3,
    orbits: [['a/b/c/', 'a/b/c'], ['q', null], ['r', null]],
    orbitOf: [0, 0, 0, 1, 2], grouped: 1,
  },
  {
    name: 'a folder holding a single unit down a chain is a file orbit',
    units: [['deep/only/one.rs', 50], ['src/a', 1], ['src/b', 1], ['top.md', 1]], limit: 3,
    orbits: [['deep/only/one.rs', null], ['src/', 'src'], ['top.md', null]],
  },
  {
    name: 'area top levels are named by their area',
    units: [['src/a', 1], ['src/b', 1], ['lib/c', 1], ['lib/d', 1], ['x.md', 1, 'docs'], ['y.md', 1, 'docs']], limit: 2,
    orbits: [['core/', ''], ['docs/', '']], grouped: 2,
  },
  {
    name: 'opening an area top level opens only that level',
    units: [['src/a', 1], ['src/b', 1], ['lib/c', 1], ['lib/d', 1], ['x.md', 1, 'docs'], ['y.md', 1, 'docs']], limit: 2,
    opened: ['core:'],
    orbits: [['src/', 'src'], ['lib/', 'lib'], ['docs/', '']], grouped: 3,
  },
  {
    name: 'an opened folder opens its ancestors and leaves its children folded',
    units: nested, limit: 2, opened: ['core:src/x'],
    orbits: [['src/x/a', null], ['src/x/b', null], ['src/y/', 'src/y'], ['lib/', 'lib']],
    orbitOf: [0, 1, 2, 2, 3, 3], grouped: 2,
  },
  { name: 'a key of another area opens nothing', units: nested, limit: 2, opened: ['docs:src'], orbits: [['src/', 'src'], ['lib/', 'lib']] },
  { name: 'no more units than the limit: the identity folding', units: sixFiles, limit: 6, orbits: null },
];

test('foldUnits gives the orbits, orbitOf and grouped of each case', async (t) => {
  for (const c of foldCases) {
    await t.test(c.name, () => {
      const doc = docOf(c.units);
      const folding = foldUnits(doc, c.limit, c.opened ?? []);
      if (c.orbits === null) {
        assert.equal(folding.doc, doc);
        assert.deepEqual(folding.orbitOf, doc.units.map((_, i) => i));
        assert.deepEqual(folding.orbits.map((o) => [o.id, o.folder, o.files]), doc.units.map((u, i) => [u.id, null, [i]]));
        assert.equal(folding.grouped, 0);
        return;
      }
      assert.deepEqual(folding.orbits.map((o) => [o.id, o.folder]), c.orbits);
      assert.deepEqual(folding.doc.units, folding.orbits.map((o) => ({ id: o.id, area: o.area })));
      if (c.orbitOf) assert.deepEqual(folding.orbitOf, c.orbitOf);
      if (c.grouped !== undefined) assert.equal(folding.grouped, c.grouped);
      folding.orbitOf.forEach((orbit, unit) => assert.ok(folding.orbits[orbit].files.includes(unit)));
      assert.equal(folding.doc.repo, 'o/r');
    });
  }
});

test('a document of 250 units in nested folders folds to exactly 100 orbits covering every unit once', () => {
  const units: [string, number][] = [];
  for (let i = 0; i < 250; i++) units.push([`m${i % 7}/s${i % 13}/f${i}.c`, 1 + (i * 37) % 50]);
  const folding = foldUnits(docOf(units), 100, []);
  assert.equal(folding.orbits.length, 100);
  const covered = folding.orbits.flatMap((o) => o.files).sort((a, b) => a - b);
  assert.deepEqual(covered, units.map((_, i) => i));
  assert.ok(folding.grouped > 0);
});

/** Line count of every orbit after each commit, read back from the folded commits. */
function foldedLineCounts(commits: { changes: ChangeEntry[] }[], orbitCount: number): number[][] {
  const lines = new Array<number>(orbitCount).fill(0);
  return commits.map((commit) => {
    for (const [orbit, , , after] of commit.changes) lines[orbit] = after;
    return [...lines];
  });
}

test('folded line counts are the sum of the files present, at every commit', () => {
  const doc = docOf(sixFiles);
  doc.commits.push(
    { h: 'c1', changes: [[0, 0, 10, 0]] },
    { h: 'c2', changes: [[1, 0, 5, 0], [4, 1, 0, 3], [2, 0, 1, 0]] },
    { h: 'c3', changes: [[0, 3, 0, 3]] },
    { h: 'c4', changes: [[1, 2, 40, 7], [0, 1, 1, 3]] },
  );
  const folding = foldUnits(doc, 4, []);
  const unitLines = new Array<number>(doc.units.length).fill(0);
  const expected = doc.commits.map((commit) => {
    for (const [unit, , , after] of commit.changes) unitLines[unit] = after;
    return folding.orbits.map((o) => o.files.reduce((sum, unit) => sum + unitLines[unit], 0));
  });
  assert.deepEqual(foldedLineCounts(folding.doc.commits, folding.orbits.length), expected);
  assert.deepEqual(folding.doc.commits.map((c) => c.changes), [
    [[0, 16, 0, 16], [1, 20, 0, 20], [2, 2, 0, 2], [3, 1, 0, 1]],
    [[0, 0, 10, 6]],
    [[0, 0, 6, 0], [2, 1, 0, 3]],
    [[0, 3, 0, 3]],
    [[0, 3, 41, 10]],
  ]);
  assert.deepEqual(folding.doc.commits.map((c) => c.h), ['c0', 'c1', 'c2', 'c3', 'c4']);
  assert.equal(doc.commits[1].changes[0][0], 0, 'the unfolded document is left as it was');
});

test('complexity folds to the largest peak, the summed long count and the rounded mean of means', () => {
  const doc = docOf(sixFiles);
  const snapshot: ComplexitySnapshot = { 0: [5, 2, 0], 1: [12, 2.5, 1], 2: [1, 1, 2], 3: [7, 4.04, 1] };
  doc.complexity = [snapshot];
  const folding = foldUnits(doc, 4, []);
  assert.deepEqual(folding.doc.complexity, [{ 0: [12, 1.8, 3], 1: [7, 4, 1] }]);
  doc.complexity = [{ 0: [3, 2, 0], 1: [4, 2.5, 0] }];
  assert.deepEqual(foldUnits(doc, 4, []).doc.complexity, [{ 0: [4, 2.3, 0] }]);
});
