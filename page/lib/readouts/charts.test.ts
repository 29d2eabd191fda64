import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bandPath, drawable, linePath, meanChart, overChart } from './charts.ts';
import { moveNowMarkers } from './markers.ts';

const dates = { from: 'Mar 5, 2024', to: 'Apr 1, 2024' };

test('the line breaks where a value is missing and starts again at the next one', () => {
  const y = (v: number) => 64 - v * 64;
  assert.equal(linePath([0, 0.5, null, 1, 0.25], y), 'M0.0 64.0L75.0 32.0M225.0 0.0L300.0 48.0');
  assert.equal(linePath([null, 1 / 3, null], y), 'M150.0 42.7');
  assert.equal(linePath([null, null], y), '');
  assert.deepEqual([drawable([1]), drawable([null, null]), drawable([null, 2]), drawable([])], [false, false, true, false]);
});

test('mean chart: the top is the largest value and a tenth, the shaded ends the compared fifths', () => {
  const ten = meanChart([1, 2, 3, 4, 5, 6, 7, 8, 9, 10], dates);
  assert.equal(ten.top, '11.0');
  assert.equal(ten.line.split(/[ML]/).filter(Boolean)[9], '300.0 5.8');
  assert.deepEqual(ten.bands, [[0, (1 / 9) * 300], [(8 / 9) * 300, 300]]);
  assert.deepEqual([ten.nowId, ten.from, ten.to, ten.human], ['cc-now', dates.from, dates.to, null]);
  const flat = meanChart([0, null, 0], dates);
  assert.equal(flat.top, '1.0', 'a line at 0 still has a scale');
  assert.equal(flat.line, 'M0.0 64.0M300.0 64.0');
  assert.deepEqual(meanChart([2, 3], dates).bands, [[0, 0], [300, 300]], 'two entries: one commit at each end');
});

test('the controls’ band: along the highs, back along the lows, over the document’s first commits only', () => {
  const y = (v: number) => 64 - v * 64;
  assert.equal(bandPath([[0, 0.5], null, [0.25, 1]], 3, y), 'M0.0 32.0L300.0 0.0L300.0 48.0L0.0 64.0Z');
  assert.equal(bandPath([[0, 0.5], [0, 0.5], [0, 1], [0, 1]], 2, y), 'M0.0 32.0L300.0 32.0L300.0 64.0L0.0 64.0Z');
  assert.equal(bandPath([null, null], 2, y), null);
  // A document of 5 commits over a band of 3: the band stands at the first three positions.
  const long = overChart([0, 0, 0, 0, 0.5], [[0, 0.25], [0, 0.25], [0, 0.25]], dates);
  assert.equal(long.human, 'M0.0 48.0L75.0 48.0L150.0 48.0L150.0 64.0L75.0 64.0L0.0 64.0Z');
  assert.deepEqual([long.top, long.nowId, long.bands], ['100 %', 'over-now', []]);
  const alone = overChart([0, 1], [], dates);
  assert.deepEqual([alone.human, alone.caption], [null, 'Share of files whose most complex function has more than 10 paths, at each commit.'], 'no band, no word of one');
});

test('now markers: on the first commit at cursors 0 and 1, on the last at the end, untouched below 2 commits', () => {
  const lines = new Map(['cc-now', 'over-now'].map((id) => [id, new Map<string, string>([['x1', '0'], ['x2', '0']])]));
  const root = { getElementById: (id: string) => {
    const attrs = lines.get(id);
    return attrs ? ({ setAttribute: (name: string, v: string) => attrs.set(name, v) } as unknown as HTMLElement) : null;
  } };
  const at = (k: number, n: number) => {
    moveNowMarkers(root, k, n);
    return [...lines.values()].map((a) => [a.get('x1'), a.get('x2')]);
  };
  assert.deepEqual(at(0, 5), [['0', '0'], ['0', '0']]);
  assert.deepEqual(at(3, 5), [['150', '150'], ['150', '150']]);
  assert.deepEqual(at(1, 5), [['0', '0'], ['0', '0']]);
  assert.deepEqual(at(5, 5), [['300', '300'], ['300', '300']]);
  assert.deepEqual(at(1, 1), [['300', '300'], ['300', '300']], 'one commit: nothing moves');
  lines.delete('over-now');
  assert.deepEqual(at(2, 3), [['150', '150']], 'only the markers that exist');
});
