import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rewrittenShare, rewrittenShares } from './rewritten.ts';
import { shortName } from './short-name.ts';

const correction = {
  added_by_commit: [10, 0, 4, 8],
  rewritten_by: [[[1, 3], [2, 2], [3, 1]], [[2, 5]], [[3, 9]], []] as [number, number][][],
};

test('rewritten share grows as the cursor passes the rewriting commits', () => {
  const cases: [commit: number, k: number, want: number][] = [
    [0, 0, 0], [0, 1, 0], [0, 2, 0.3], [0, 3, 0.5], [0, 4, 0.6],
    [1, 4, 0],     // added nothing: always solid
    [2, 3, 0], [2, 4, 1], // rewrites beyond what it added are clamped at 1
    [3, 4, 0], [7, 4, 0],
  ];
  const all = rewrittenShares({ correction }, 4, new Float32Array(4));
  for (const [commit, k, want] of cases) {
    assert.ok(Math.abs(rewrittenShare({ correction }, commit, k) - want) < 1e-12, `commit ${commit} at ${k}`);
    if (k === 4 && commit < 4) assert.ok(Math.abs(all[commit] - want) < 1e-6, `batch: commit ${commit}`);
  }
});

test('rewritten share is 0 without the correction lists', () => {
  for (const c of [{}, { added_by_commit: [5] }, { rewritten_by: [[[1, 5]]] as [number, number][][] }]) {
    assert.equal(rewrittenShare({ correction: c }, 0, 2), 0);
    assert.deepEqual([...rewrittenShares({ correction: c }, 2, new Float32Array(2))], [0, 0]);
  }
});

test('short name is the tail of the first word', () => {
  const cases: [string, string][] = [
    ['BurntSushi/ripgrep', 'ripgrep'],
    ['owner/name measured 2024', 'name'],
    ['plain', 'plain'],
    ['a/b/c d', 'c'],
    ['trailing/ slash', 'trailing/ slash'],
    ['', ''],
  ];
  for (const [repo, want] of cases) assert.equal(shortName(repo), want, repo);
});
