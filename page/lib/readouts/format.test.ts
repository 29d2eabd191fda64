import { test } from 'node:test';
import assert from 'node:assert/strict';
import { percentLabel, plainNumber } from '../labels.ts';
import { rangeText, signedPercent } from './format.ts';
import { complexityLevel, higherIsWorse, lowerIsWorse } from './levels.ts';

test('signed percent: halves go up, zero from below has no sign, exactly zero has a plus', () => {
  const cases: [number, string][] = [
    [0, '+0 %'], [-0.004, '0 %'], [-0.005, '0 %'], [-0.0051, '-1 %'], [0.125, '+13 %'], [-0.125, '-12 %'],
    [0.8947, '+89 %'], [-0.05494846012774311, '-5 %'], [0.5470974669191189, '+55 %'], [1.5, '+150 %'], [-0, '+0 %'],
  ];
  for (const [value, want] of cases) assert.equal(signedPercent(value), want, String(value));
});

test('range text: one value for equal ends, an en dash, or " to " after a negative low end', () => {
  const cases: [readonly [number, number], (n: number) => string, string][] = [
    [[4, 4], plainNumber, '4'],
    [[25, 79], plainNumber, '25–79'],
    [[0.028, 0.192], percentLabel, '3 %–19 %'],
    [[0, 0.027], percentLabel, '0 %–3 %'],
    [[-0.05494846012774311, 0.5470974669191189], signedPercent, '-5 % to +55 %'],
    [[-2, -1], plainNumber, '-2 to -1'],
    [[0.001, 0.004], percentLabel, '0 %–0 %'],
  ];
  for (const [range, format, want] of cases) assert.equal(rangeText(range, format), want);
});

test('levels: higher is worse, lower is worse, and complexity against 10 and 15', () => {
  const cases: [string, string, string][] = [
    // The nesting-depth range [4, 4]: 6 is at most 4 + 2.
    [higherIsWorse(4, 4), 'ok', 'depth 4'], [higherIsWorse(6, 4), 'watch', 'depth 6'], [higherIsWorse(7, 4), 'high', 'depth 7'],
    [higherIsWorse(0.3, 0.3), 'ok', 'at the highest'], [higherIsWorse(0.45, 0.3), 'watch', 'half again'], [higherIsWorse(0.46, 0.3), 'high', 'past half again'],
    // A negative highest control: usual up to -0.2, check up to -0.1.
    [higherIsWorse(-0.2, -0.2), 'ok', 'neg at'], [higherIsWorse(-0.15, -0.2), 'watch', 'neg between'],
    [higherIsWorse(-0.1, -0.2), 'watch', 'neg edge'], [higherIsWorse(-0.05, -0.2), 'high', 'neg past'],
    [higherIsWorse(0, 0), 'ok', 'zero at zero'], [higherIsWorse(0.01, 0), 'high', 'above a zero control'],
    // Comment lines from the lowest control 0.033: 0.033 / 1.5 = 0.022.
    [lowerIsWorse(0.033, 0.033), 'ok', 'at lowest'], [lowerIsWorse(0.2, 0.033), 'ok', 'above'],
    [lowerIsWorse(0.025, 0.033), 'watch', 'check'], [lowerIsWorse(0.022, 0.033), 'watch', 'edge'], [lowerIsWorse(0.02, 0.033), 'high', 'high'],
    [lowerIsWorse(0, 0), 'ok', 'zero control'],
    [complexityLevel(7), 'ok', 'cc 7'], [complexityLevel(10), 'ok', 'cc 10'], [complexityLevel(11), 'watch', 'cc 11'],
    [complexityLevel(15), 'watch', 'cc 15'], [complexityLevel(16), 'high', 'cc 16'],
  ];
  for (const [got, want, what] of cases) assert.equal(got, want, what);
});
