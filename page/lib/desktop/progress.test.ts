import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ProgressReader, readProgress } from './progress.ts';

test('progress lines: the two patterns, the fraction and the time left', () => {
  // [line, seconds since the stage began, fraction and text, or null for a line that is only logged]
  const cases: [string, number, [number, string] | null][] = [
    ['[2/4] walking 0/172', 10, [0, '0 of 172']],
    ['[2/4] walking 172/172', 10, [1, '172 of 172']],
    ['[1/3] files 3/100', 10, [0.03, '3 of 100']],
    ['[1/3] files 301/10000', 1, [0.0301, '301 of 10,000 · about 30 s left']],
    ['[1/3] files 50/100', 2, [0.5, '50 of 100 · about 5 s left']],
    ['[1/3] files 50/100', 87, [0.5, '50 of 100 · about 85 s left']],
    ['[1/3] files 50/100', 87.5, [0.5, '50 of 100 · about 90 s left']],
    ['[1/3] files 50/100', 90, [0.5, '50 of 100 · about 2 min left']],
    ['[1/3] files 50/100', 150, [0.5, '50 of 100 · about 3 min left']],
    ['[1/3] files 50/100', 0, [0.5, '50 of 100 · about 5 s left']],
    ['[3/4] units 1234/56789', 3, [1234 / 56789, '1,234 of 56,789']],
    ['[3/4] units 25000/100000', 60, [0.25, '25,000 of 100,000 · about 3 min left']],
    ['[1/1] walking 0/0', 5, [0, '0 of 0']],
    ['cloning 40%', 20, [0.4, '40 % downloaded · about 30 s left']],
    ['cloning 100%', 20, [1, '100 % downloaded']],
    ['cloning 0%', 20, [0, '0 % downloaded']],
    ['cloning 40 %', 20, null],
    ['[10/4] walking 1/2', 1, null],
    ['[1/10] walking 1/2', 1, null],
    ['[1/2] two words 1/2', 1, null],
    ['[1/2] walking 1/2 ', 1, null],
    ['[1/2] walking 1/', 1, null],
    ['preparing the clone', 1, null],
    ['', 1, null],
  ];
  for (const [line, seconds, want] of cases) {
    const got = readProgress(line, seconds);
    assert.deepEqual(got && [got.fraction, got.text], want, `${line} after ${seconds} s`);
  }
});

test('the stage clock starts with the measurement and restarts with a logged line and with each new stage', () => {
  let now = 0;
  const reader = new ProgressReader(() => now);
  // [milliseconds since the measurement began, line, the text shown, or null for a line that is only logged]
  const steps: [number, string, string | null][] = [
    [5_000, 'cloning 10%', '10 % downloaded · about 45 s left'],
    [20_000, 'cloning 40%', '40 % downloaded · about 30 s left'],
    [50_000, 'cloning 100%', '100 % downloaded'],
    [51_000, '[1/4] walking 0/200', '0 of 200'],
    [61_000, '[1/4] walking 100/200', '100 of 200 · about 10 s left'],
    [71_000, '[1/4] walking 200/200', '200 of 200'],
    [71_000, '[2/4] files 0/50', '0 of 50'],
    [76_000, '[2/4] files 10/50', '10 of 50 · about 20 s left'],
    [80_000, '[note] two files could not be read', null],
    [90_000, '[2/4] files 25/50', '25 of 50 · about 10 s left'],
    [100_000, '[2/4] files 40/50', '40 of 50 · about 5 s left'],
    [200_000, '[3/4] units 100/400', '100 of 400 · about 5 s left'],
    [230_000, '[3/4] units 200/400', '200 of 400 · about 30 s left'],
  ];
  for (const [at, line, want] of steps) {
    now = at;
    assert.equal(reader.read(line)?.text ?? null, want, `${line} at ${at} ms`);
  }
});
