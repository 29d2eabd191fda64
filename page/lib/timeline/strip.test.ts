import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument } from '../../../data/document/make-document.ts';
import { barHeights, barTitle, dayTicks } from './strip.ts';
import { commitAt, keyTarget, layoutStrip, thinTicks, tickPositions } from './strip-layout.ts';

const doc = (inputs: Parameters<typeof makeDocument>[1]) => makeDocument([{ id: 'a', area: 'core' }], inputs).commits;

test('bar heights follow the lines changed on a log scale, never below 8 %', () => {
  assert.deepEqual(barHeights(doc([{ changes: [[0, 255, 0, 255]] }, { changes: [[0, 0, 15, 240]] }, { changes: [] }])), [100, 50, 8]);
  assert.deepEqual(barHeights(doc([{ changes: [] }, { changes: [] }])), [8, 8], 'no commit changed a line');
});

test('day ticks mark the first commit of each new day', () => {
  const commits = doc([
    { t: '2024-03-05T10:00:00Z' }, { t: '2024-03-05T23:00:00Z' }, { t: '2024-03-06T01:00:00Z' },
    { t: '2024-03-06T02:00:00Z' }, { t: '2024-03-09T08:00:00Z' },
  ]);
  assert.deepEqual(dayTicks(commits), [{ i: 2, at: 50, day: '2024-03-06' }, { i: 4, at: 100, day: '2024-03-09' }]);
  assert.deepEqual(dayTicks(commits.slice(0, 1)), [], 'one commit, no ticks');
  assert.equal(barTitle(commits[2], 2), '#3 · 2024-03-06 · +0 −0 · 0 files\ncommit 3');
});

test('the strip gives every commit a bar while 1 px gaps leave room, else one column per pixel', () => {
  const cases: { n: number; width: number; bars: boolean; columns: number }[] = [
    { n: 30, width: 300, bars: true, columns: 30 },
    { n: 150, width: 300, bars: true, columns: 150 },
    { n: 151, width: 300, bars: false, columns: 300 },
    { n: 2225, width: 300, bars: false, columns: 300 },
    { n: 5000, width: 217.5, bars: false, columns: 218 },
    { n: 1, width: 300, bars: true, columns: 1 },
  ];
  for (const { n, width, bars, columns } of cases) {
    const heights = Array.from({ length: n }, (_, i) => 8 + (i * 37) % 92);
    const layout = layoutStrip(heights, width);
    assert.equal(layout.bars, bars, `${n} in ${width}`);
    assert.equal(layout.columns.length, columns, `${n} in ${width}`);
    const last = layout.columns[layout.columns.length - 1];
    assert.ok(last.x + last.w <= Math.ceil(width), `${n} in ${width}: the last column is inside the row`);
    // Every commit is in a column, in order, and the pointer anywhere over a column finds one of its commits.
    let next = 0;
    for (const [j, col] of layout.columns.entries()) {
      assert.ok(col.first <= next && col.last >= next - 1, `${n} in ${width}: column ${j} follows on`);
      next = col.last + 1;
      for (const f of [0.01, 0.5, 0.99]) {
        const hit = commitAt(col.x + f * col.w, width, n);
        assert.ok(hit >= col.first && hit <= col.last, `${n} in ${width}: column ${j} at ${f}`);
      }
      assert.ok(col.lead >= col.first && col.lead <= col.last);
      assert.equal(heights[col.lead], Math.max(...heights.slice(col.first, col.last + 1)), 'the tallest commit leads');
    }
    for (let i = 0; i < n; i += 7) {
      const col = layout.columns[layout.columnOf[i]];
      assert.ok(i >= col.first && i <= col.last, `${n} in ${width}: commit ${i} is marked in a column that holds it`);
    }
    assert.equal(next, n);
  }
});

test('the commit under the pointer is clamped to the history; ties in a column go to the earliest', () => {
  assert.deepEqual([-5, 0, 299.9, 300, 999].map((x) => commitAt(x, 300, 10)), [0, 0, 9, 9, 9]);
  assert.equal(commitAt(10, 0, 10), 0, 'a row not laid out yet');
  assert.equal(layoutStrip([50, 50, 50, 50], 1).columns[0].lead, 0);
  assert.deepEqual(thinTicks([{ x: 0 }, { x: 2 }, { x: 4 }, { x: 7 }, { x: 9 }]).map((t) => t.x), [0, 4, 9]);
});

test('day ticks sit at their commits\' columns, and a strip with no room (its tab hidden) has none', () => {
  const heights = Array.from({ length: 10 }, () => 50);
  assert.deepEqual(tickPositions(layoutStrip(heights, 100), [0, 3, 9]), [0, 30, 90]);
  assert.deepEqual(tickPositions(layoutStrip(heights, 0), [0, 3, 9]), []);
});

test('keys on the strip: arrows step, Page keys leap a twentieth, Home and End, clamped to the history', () => {
  const cases: [key: string, k: number, n: number, want: number | null][] = [
    ['ArrowRight', 5, 100, 6], ['ArrowUp', 5, 100, 6], ['ArrowLeft', 5, 100, 4], ['ArrowDown', 5, 100, 4],
    ['ArrowRight', 100, 100, 100], ['ArrowLeft', 1, 100, 1], ['ArrowLeft', 0, 100, 1], ['ArrowRight', 0, 100, 1],
    ['PageUp', 5, 100, 10], ['PageDown', 5, 100, 1], ['PageUp', 10, 5000, 260], ['PageUp', 1, 3, 2],
    ['Home', 70, 100, 1], ['End', 7, 100, 100], ['a', 5, 100, null], ['Home', 0, 0, null],
  ];
  for (const [key, k, n, want] of cases) assert.equal(keyTarget(key, k, n), want, `${key} from ${k} of ${n}`);
});
