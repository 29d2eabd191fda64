import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { ChangeEntry } from '../../data/document/types.ts';
import { coChangePartners, PartnerCache } from './partners.ts';

const commit = (...units: number[]) => ({ changes: units.map((u): ChangeEntry => [u, 1, 0, 1]) });
const commits = [
  commit(0, 1, 2), commit(0, 2), commit(3, 4), commit(0, 5, 6, 7, 8, 9, 10), commit(0, 2, 1), commit(0, 3),
];
const everyone = () => true;

test('partners are counted over the commits before the cursor, most shared first, ties in order met', () => {
  assert.deepEqual(coChangePartners(commits, 0, 2, everyone), [{ unit: 2, times: 2 }, { unit: 1, times: 1 }]);
  assert.deepEqual(coChangePartners(commits, 0, 6, everyone).map((p) => [p.unit, p.times]),
    [[2, 3], [1, 2], [5, 1], [6, 1], [7, 1], [8, 1]]);
  assert.deepEqual(coChangePartners(commits, 0, 0, everyone), []);
  assert.deepEqual(coChangePartners(commits, 0, 99, everyone).length, 6);
});

test('partners that are not alive or of a hidden area are left out', () => {
  assert.deepEqual(coChangePartners(commits, 0, 2, (u) => u !== 2), [{ unit: 1, times: 1 }]);
});

test('a unit that shares no commit has no partners', () => {
  assert.deepEqual(coChangePartners([commit(4), commit(0, 1)], 4, 2, everyone), []);
  assert.deepEqual(coChangePartners(commits, 11, 6, everyone), []);
});

test('the cache counts again only when the unit, the cursor or the hidden areas change', () => {
  const cache = new PartnerCache();
  const hidden = new Set(['docs']);
  const first = cache.of(commits, 0, 2, hidden, everyone);
  assert.equal(cache.of(commits, 0, 2, hidden, everyone), first);
  const later = cache.of(commits, 0, 3, hidden, everyone);
  assert.notEqual(later, first);
  const other = cache.of(commits, 2, 3, hidden, everyone);
  assert.notEqual(other, later);
  assert.deepEqual(other.map((p) => p.unit), [0, 1]);
  const shown = new Set<string>();
  assert.notEqual(cache.of(commits, 2, 3, shown, (u) => u !== 1), other);
  assert.deepEqual(cache.of(commits, 2, 3, shown, everyone).map((p) => p.unit), [0], 'kept from the last count');
});
