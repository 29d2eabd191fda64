import { test } from 'node:test';
import assert from 'node:assert/strict';
import { RewrittenShares, rewrittenShare } from './rewritten.ts';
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
  const all = new RewrittenShares({ correction }, 4).moveTo(4);
  for (const [commit, k, want] of cases) {
    assert.ok(Math.abs(rewrittenShare({ correction }, commit, k) - want) < 1e-12, `commit ${commit} at ${k}`);
    if (k === 4 && commit < 4) assert.ok(Math.abs(all[commit] - want) < 1e-6, `all at once: commit ${commit}`);
  }
});

test('the shares kept as the cursor steps, jumps and goes back are those counted afresh', () => {
  // 40 commits, each rewriting a few lines of some earlier ones.
  const n = 40;
  const added = Array.from({ length: n }, (_, i) => (i % 7 === 3 ? 0 : 5 + (i % 11)));
  const rewritten = Array.from({ length: n }, (_, i) =>
    Array.from({ length: i % 4 }, (_, r): [number, number] => [i + 1 + ((i * 3 + r * 5) % (n - i)), 1 + ((i + r) % 6)]).filter(([later]) => later < n));
  const doc = { correction: { added_by_commit: added, rewritten_by: rewritten } };
  const kept = new RewrittenShares(doc, n);
  for (const k of [0, 1, 2, 3, 10, 11, 39, 40, 38, 20, 5, 33, 0, 40, 41, -1, 17]) {
    const shares = kept.moveTo(k);
    for (let i = 0; i < n; i++) {
      const want = i < Math.max(0, k) ? rewrittenShare(doc, i, k) : 0;
      assert.ok(Math.abs(shares[i] - want) < 1e-6, `commit ${i} at ${k}: ${shares[i]} not ${want}`);
    }
  }
});

test('rewritten share is 0 without the correction lists', () => {
  for (const c of [{}, { added_by_commit: [5] }, { rewritten_by: [[[1, 5]]] as [number, number][][] }]) {
    assert.equal(rewrittenShare({ correction: c }, 0, 2), 0);
    assert.deepEqual([...new RewrittenShares({ correction: c }, 2).moveTo(2)], [0, 0]);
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
