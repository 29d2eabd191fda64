import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countLabel, dateLabel, gapLabel, percentLabel, plainNumber, timeLabel } from './labels.ts';

test('date and time labels read the digits as written', () => {
  assert.equal(dateLabel('2024-03-05T23:59:00-05:00'), 'Mar 5, 2024');
  assert.equal(dateLabel('2018-12-21T00:10:00Z'), 'Dec 21, 2018');
  assert.equal(timeLabel('2024-03-05T23:59:00-05:00'), '23:59');
});

test('number labels', () => {
  const cases: [string, string][] = [
    [percentLabel(0.53), '53 %'], [percentLabel(0.125), '13 %'], [percentLabel(0.005), '1 %'], [percentLabel(0), '0 %'],
    [countLabel(1234567), '1,234,567'], [countLabel(172), '172'],
    [plainNumber(13.5), '13.5'], [plainNumber(14), '14'], [plainNumber(0.1 + 0.2), '0.30000000000000004'],
    [gapLabel(59), '59 min'], [gapLabel(90), '1.5 h'], [gapLabel(2880), '2.0 d'],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
});
