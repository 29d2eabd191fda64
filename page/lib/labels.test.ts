import { test } from 'node:test';
import assert from 'node:assert/strict';
import { countLabel, dateLabel, gapLabel, oneDecimal, percentLabel, plainNumber, timeLabel } from './labels.ts';

test('date and time labels read the digits as written', () => {
  assert.equal(dateLabel('2024-03-05T23:59:00-05:00'), 'Mar 5, 2024');
  assert.equal(dateLabel('2018-12-21T00:10:00Z'), 'Dec 21, 2018');
  assert.equal(timeLabel('2024-03-05T23:59:00-05:00'), '23:59');
  assert.equal(timeLabel('2024-03-05T00:07:00+14:00'), '00:07');
});

test('number labels', () => {
  const cases: [string, string][] = [
    [percentLabel(0.53), '53 %'], [percentLabel(0.125), '13 %'], [percentLabel(0.005), '1 %'], [percentLabel(0), '0 %'],
    [percentLabel(0.285), '29 %'], [percentLabel(1), '100 %'], [percentLabel(0.004999), '0 %'],
    [countLabel(1234567), '1,234,567'], [countLabel(172), '172'], [countLabel(0), '0'], [countLabel(1000), '1,000'],
    [plainNumber(13.5), '13.5'], [plainNumber(14), '14'], [plainNumber(0.1 + 0.2), '0.30000000000000004'],
    [oneDecimal(0.15), '0.2'], [oneDecimal(0), '0.0'], [oneDecimal(2.25), '2.3'], [oneDecimal(1.04), '1.0'],
    [gapLabel(0), '0\u00a0min'], [gapLabel(59), '59\u00a0min'], [gapLabel(12.5), '13\u00a0min'], [gapLabel(59.4), '59\u00a0min'],
    [gapLabel(60), '1.0\u00a0h'], [gapLabel(90), '1.5\u00a0h'], [gapLabel(99), '1.7\u00a0h'], [gapLabel(1439), '24.0\u00a0h'],
    [gapLabel(1440), '1.0\u00a0d'], [gapLabel(2880), '2.0\u00a0d'], [gapLabel(3456), '2.4\u00a0d'],
  ];
  for (const [got, want] of cases) assert.equal(got, want);
});
