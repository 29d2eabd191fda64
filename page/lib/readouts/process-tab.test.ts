import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hourHeights, processBlocks } from './process-tab.ts';
import type { Block } from './model.ts';

const SIGNATURE = {
  n: 172, days: 19, gap_median: 13.8, gap_p90: 384.4, gap_under10: 0.43, gap_cv: 0.61,
  hours: [9, 1, 0, 0, 0, 0, 0, 0, 2, 0, 10, 15, 12, 8, 17, 18, 10, 9, 12, 18, 1, 9, 13, 8],
  daytime: 0.75, hour_entropy: 0.84, weekend: 0.29, size_median: 13.5, size_p90: 491, files_median: 2,
  tests_with_code: 0.055, cosmetic: 0.021, cosmetic_commits: 0.01, young_churn: 0.21, hunks_per_file: 1.06,
  subject_median: 55, body_share: 0.94, body_median: 196, dormant_share: 0.7, touch_rate_median: 0.05,
};

const shown = (blocks: Block[]) => blocks.map((b) =>
  b.kind === 'heading' ? `# ${b.text}` : b.kind === 'metric' ? `${b.label} = ${b.value}${b.note ? ` (${b.note})` : ''}` : b.kind);

test('the Process tab in its order, with every value in its format', () => {
  assert.deepEqual(shown(processBlocks(SIGNATURE)), [
    '# Size and reach',
    'Median lines per commit = 13.5',
    'Lines per commit, 9 commits in 10 = 491 (at most this many)',
    'Median files per commit = 2',
    'Commits touching code and tests together = 6 %',
    '# Rhythm',
    'Median gap between commits = 14\u00a0min',
    'Gap between commits, 9 in 10 = 6.4\u00a0h (at most this long)',
    'Commits under 10 min after the last = 43 % (work arriving in bursts)',
    'Rhythm regularity = 0.61 (how much the gaps between commits vary; lower = steadier)',
    '# Hour of day',
    'hours',
    'Within 9am–7pm author local time = 75 %',
    'Spread across the day = 0.84 (1 = commits spread evenly over the 24 hours, 0 = all in one hour)',
    'On weekends = 29 %',
    '# Formatting and scatter',
    'Lines changed in whitespace only = 2 % (only spaces, tabs or line breaks moved)',
    'Commits that mostly only reformatted = 1 %',
    'Separate edited spots per file = 1.06 (median; many = scattered small edits, few = whole blocks)',
    '# Commit messages',
    'Median subject length = 55 chars',
    'Commits with a body = 94 %',
    'Median body length = 196 chars',
  ]);
});

test('hour bars: the largest count is full height, the rest at least 2 %', () => {
  const one = Array.from({ length: 24 }, (_, h) => (h === 14 ? 30 : 0));
  assert.deepEqual(hourHeights(one), one.map((c) => (c ? 100 : 2)));
  const heights = hourHeights(SIGNATURE.hours)!;
  assert.equal(heights.length, 24);
  assert.equal(heights[15], 100);
  assert.equal(heights[1], 100 / 18);
  assert.equal(heights[2], 2);
  assert.equal(heights[10], (100 * 10) / 18);
  assert.deepEqual(hourHeights(new Array(24).fill(0)), new Array(24).fill(2), 'no commits at all is not a division by zero');
  for (const bad of [undefined, null, [1, 2, 3], new Array(24).fill('3'), 7]) assert.equal(hourHeights(bad), null);
});

test('a signature without some fields leaves their rows out, and an empty section its heading', () => {
  const { hours: _, daytime: _d, hour_entropy: _e, weekend: _w, ...rest } = SIGNATURE;
  const lines = shown(processBlocks({ ...rest, size_median: null, gap_cv: 'x' }));
  assert.ok(!lines.some((l) => l.startsWith('Median lines per commit') || l.startsWith('Rhythm regularity')));
  assert.ok(!lines.includes('# Hour of day'));
  assert.deepEqual(processBlocks(1), []);
  assert.deepEqual(processBlocks(null), []);
});
