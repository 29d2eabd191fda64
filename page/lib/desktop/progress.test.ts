import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ProgressReader, readProgress, readWindow, runFraction } from './progress.ts';

test('progress lines: the two patterns, the stage by name, the fraction of the run and the time left', () => {
  // [line, seconds since the measuring began, fraction and text, or null for a line that is only logged]
  const cases: [string, number, [number, string] | null][] = [
    ['[2/4] walking 0/172', 10, [0.25, 'Walking: 0 of 172 · about 30 s left']],
    ['[4/4] walking 172/172', 10, [1, 'Walking: 172 of 172']],
    ['[1/5] history 0/300', 1, [0, 'Reading the history: 0 of 300']],
    ['[1/5] history 300/300', 1, [1 / 12, 'Reading the history: 300 of 300 · about 10 s left']],
    ['[2/5] diffs 50/100', 6, [3 / 12, 'Comparing versions: 50 of 100 · about 20 s left']],
    ['[3/5] lines 1234/56789', 100, [(5 + 3 * (1234 / 56789)) / 12, 'Following every line: 1,234 of 56,789 · about 2 min left']],
    ['[4/5] code 0/10', 8, [8 / 12, 'Measuring the code: 0 of 10 · about 5 s left']],
    ['[5/5] report 1/1', 30, [1, 'Writing the report: 1 of 1']],
    ['[1/3] files 3/100', 10, [0.01, 'Files: 3 of 100']],
    ['[1/1] files 50/100', 87, [0.5, 'Files: 50 of 100 · about 85 s left']],
    ['[1/1] files 50/100', 90, [0.5, 'Files: 50 of 100 · about 2 min left']],
    ['[1/1] walking 0/0', 5, [0, 'Walking: 0 of 0']],
    ['cloning 40%', 20, [0.4, 'Cloning: 40 % downloaded · about 30 s left']],
    ['cloning 100%', 20, [1, 'Cloning: 100 % downloaded']],
    ['cloning 40 %', 20, null],
    ['[10/4] walking 1/2', 1, null],
    ['[1/10] walking 1/2', 1, null],
    ['[1/2] two words 1/2', 1, null],
    ['[1/2] walking 1/2 ', 1, null],
    ['[note] two files could not be read', 1, null],
    ['', 1, null],
  ];
  for (const [line, seconds, want] of cases) {
    const got = readProgress(line, seconds);
    assert.deepEqual(got && [Number(got.fraction.toFixed(6)), got.text], want && [Number(want[0].toFixed(6)), want[1]], `${line} after ${seconds} s`);
  }
});

test('the estimate covers the whole measuring, not the stage under way', () => {
  let now = 0;
  const reader = new ProgressReader(() => now);
  // [milliseconds since the measurement began, line, the text shown, or null for a line that is only logged]
  const steps: [number, string, string | null][] = [
    [5_000, 'cloning 10%', 'Cloning: 10 % downloaded · about 45 s left'],
    [50_000, 'cloning 100%', 'Cloning: 100 % downloaded'],
    [51_000, '[1/5] history 0/200', 'Reading the history: 0 of 200'],
    [52_000, '[1/5] history 200/200', 'Reading the history: 200 of 200 · about 10 s left'],
    [52_000, '[window] the latest 200 of 7000 commits', null],
    [57_000, '[2/5] diffs 100/200', 'Comparing versions: 100 of 200 · about 20 s left'],
    [63_000, '[2/5] diffs 200/200', 'Comparing versions: 200 of 200 · about 15 s left'],
    [70_000, '[3/5] lines 200/200', 'Following every line: 200 of 200 · about 10 s left'],
    [76_000, '[4/5] code 200/200', 'Measuring the code: 200 of 200 · about 5 s left'],
  ];
  for (const [at, line, want] of steps) {
    now = at;
    assert.equal(reader.read(line)?.text ?? null, want, `${line} at ${at} ms`);
  }
  assert.equal(runFraction(5, 5, 'report', 1), 1);
});

test('the window line reads as a sentence; every other line is not one', () => {
  const cases: [string, string | null][] = [
    ['[window] the latest 5000 of 7616 commits', 'Measuring the latest 5,000 of 7,616 commits.'],
    ['[window] all 12 commits: the whole history', 'Measuring all 12 commits: the whole history.'],
    ['[window] 37 of 12000 commits, committed from 2024-01-01 to 2024-02-01',
      'Measuring 37 of 12,000 commits, committed from 2024-01-01 to 2024-02-01.'],
    ['[note] something else', null],
    ['[1/5] history 1/2', null],
  ];
  for (const [line, want] of cases) assert.equal(readWindow(line), want, line);
});
