import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import type { ChangeEntry } from '../../data/document/types.ts';
import { aliveAt } from './alive.ts';

const commitsOf = (inputs: CommitInput[]) => makeDocument([], inputs).commits;
const c = (...changes: ChangeEntry[]): CommitInput => ({ changes });
const close = (a: number, b: number, what: string) => assert.ok(Math.abs(a - b) < 1e-12, `${what}: ${a} vs ${b}`);

test('rework is the decay-weighted mean of the last six deletion shares', () => {
  // Deletion shares of unit 0, oldest first: 0, 0.5, 1, 0.25, 0, 1, 0.5 (seven: the first drops out).
  const commits = commitsOf([
    c([0, 10, 0, 10]), c([0, 5, 5, 10]), c([0, 0, 4, 6]), c([0, 3, 1, 8]), c([0, 2, 0, 10]), c([0, 0, 2, 8]), c([0, 1, 1, 8]),
  ]);
  const shares = [0.5, 1, 0.25, 0, 1, 0.5];
  const weights = shares.map((_, j) => 0.75 ** (shares.length - 1 - j));
  const want = shares.reduce((s, x, j) => s + x * weights[j], 0) / weights.reduce((a, b) => a + b, 0);
  close(aliveAt(commits, 7).get(0)!.turb, want, 'seven changes');
  close(aliveAt(commits, 2).get(0)!.turb, (0 * 0.75 + 0.5) / 1.75, 'two changes');
  close(aliveAt(commits, 1).get(0)!.turb, 0, 'one addition');
});

test('alive units: line counts, death, revival with fresh rework, order', () => {
  const commits = commitsOf([
    c([0, 10, 0, 10], [1, 4, 0, 4]),
    c([0, 0, 10, 0]),            // unit 0 deleted
    c([1, 0, 0, 4]),             // no lines moved: shares unchanged
    c([0, 6, 0, 6]),             // unit 0 back, after unit 1
    c([1, 2, 2, 4]),
  ]);
  const cases: [k: number, order: number[], tot: number[], turb: number[]][] = [
    [0, [], [], []],
    [1, [0, 1], [10, 4], [0, 0]],
    [2, [1], [4], [0]],
    [3, [1], [4], [0]],
    [4, [1, 0], [4, 6], [0, 0]],
    [5, [1, 0], [4, 6], [(0 * 0.75 + 0.5) / 1.75, 0]],
  ];
  for (const [k, order, tot, turb] of cases) {
    const alive = aliveAt(commits, k);
    assert.deepEqual([...alive.keys()], order, `order at ${k}`);
    order.forEach((u, i) => {
      assert.equal(alive.get(u)!.tot, tot[i], `tot of ${u} at ${k}`);
      close(alive.get(u)!.turb, turb[i], `turb of ${u} at ${k}`);
    });
  }
});

test('ripple from the latest touching commit, rate over the last 20 commits', () => {
  const inputs: CommitInput[] = [{ changes: [[0, 1, 0, 1]], hunks: 3 }, { changes: [[0, 1, 0, 2], [1, 1, 0, 1]], hunks: 12 }];
  for (let i = 0; i < 22; i++) inputs.push(c([1, 1, 0, 2 + i]));
  const commits = commitsOf(inputs);
  const cases: [k: number, unit: number, rip: number, rate: number][] = [
    [1, 0, 0.5, 1 / 20],          // 3 hunks in 1 file
    [2, 0, 1, 2 / 20],            // 12 hunks over 2 files: 6 per file, clamped
    [2, 1, 1, 1 / 20],
    [3, 1, 0, 2 / 20],            // one hunk per file
    [20, 0, 1, 2 / 20],           // commits 0..19 are the window
    [21, 0, 1, 1 / 20],
    [22, 0, 1, 0],
    [24, 1, 0, 20 / 20],
  ];
  for (const [k, unit, rip, rate] of cases) {
    const info = aliveAt(commits, k).get(unit)!;
    close(info.rip, rip, `rip ${unit} at ${k}`);
    close(info.rate, rate, `rate ${unit} at ${k}`);
  }
});

test('a unit number outside the list is skipped, not drawn', () => {
  const commits = commitsOf([c([0, 1, 0, 1], [7, 1, 0, 1])]);
  assert.deepEqual([...aliveAt(commits, 1, 1).keys()], [0]);
});
