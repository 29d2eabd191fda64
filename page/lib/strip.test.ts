import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument } from '../../data/document/make-document.ts';
import { barHeights, barTitle, dayTicks } from './strip.ts';

const doc = (specs: Parameters<typeof makeDocument>[1]) => makeDocument([{ id: 'a', area: 'core' }], specs).commits;

test('bar heights follow the lines changed on a log scale, never below 8 %', () => {
  assert.deepEqual(barHeights(doc([{ changes: [[0, 255, 0, 255]] }, { changes: [[0, 0, 15, 240]] }, { changes: [] }])), [100, 50, 8]);
  assert.deepEqual(barHeights(doc([{ changes: [] }, { changes: [] }])), [8, 8], 'no commit changed a line');
});

test('day ticks mark the first commit of each new day', () => {
  const commits = doc([
    { t: '2024-03-05T10:00:00Z' }, { t: '2024-03-05T23:00:00Z' }, { t: '2024-03-06T01:00:00Z' },
    { t: '2024-03-06T02:00:00Z' }, { t: '2024-03-09T08:00:00Z' },
  ]);
  assert.deepEqual(dayTicks(commits), [{ at: 50, day: '2024-03-06' }, { at: 100, day: '2024-03-09' }]);
  assert.deepEqual(dayTicks(commits.slice(0, 1)), [], 'one commit, no ticks');
  assert.equal(barTitle(commits[2], 2), '#3 · 2024-03-06 · +0 −0 · 0 files\ncommit 3');
});
