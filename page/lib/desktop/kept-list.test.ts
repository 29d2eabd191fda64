import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keptLine, keptOrigin, shortTarget, sizeLabel } from './kept-list.ts';

test('a kept card says what its measurement covers and what it takes on disk', () => {
  const cases: [Parameters<typeof keptLine>[0], string][] = [
    [{ commits: 1, from: '2024-03-05T10:00:00+05:45', to: '2024-03-05T10:00:00+05:45', whole: true, size: 999 },
      '1 commit, Mar 5, 2024, the whole history · 999 B'],
    [{ commits: 5000, from: '2019-01-02T00:00:00Z', to: '2024-03-05T23:59:59-08:00', whole: false, size: 12_345_678 },
      '5,000 commits, Jan 2, 2019 to Mar 5, 2024 · 12.3 MB'],
    [{ commits: 0, size: 1000 }, '0 commits · 1.0 KB'],
    [{ commits: 7, from: 'not a date', to: '2024-01-01T00:00:00Z', whole: null }, '7 commits'],
    [{ commits: 'many' }, 'commits unknown'],
  ];
  for (const [item, want] of cases) assert.equal(keptLine(item), want, JSON.stringify(item));
});

test('sizes read as a file manager shows them', () => {
  const cases: [number, string][] = [
    [0, '0 B'], [999, '999 B'], [1000, '1.0 KB'], [99_949, '99.9 KB'], [820_400, '820 KB'], [999_949, '1.0 MB'],
    [1_234_567_890, '1.2 GB'], [5e15, '5000 TB'],
  ];
  for (const [bytes, want] of cases) assert.equal(sizeLabel(bytes), want, String(bytes));
});

test('a card says where its measurement came from, shortened', () => {
  const cases: [unknown, string | undefined, string][] = [
    [1709634600000, '/home/ada/src/tool', 'measured Mar 5, 2024 · from /home/ada/src/tool'],
    [1709634600000, '/home/ada/work/clients/northwind/projects/2024/tool', 'measured Mar 5, 2024 · from …/projects/2024/tool'],
    [null, 'https://github.com/owner/name.git', 'from github.com/owner/name.git'],
    [1709634600000, undefined, 'measured Mar 5, 2024'],
  ];
  for (const [at, target, want] of cases) assert.equal(keptOrigin(at, target), want, String(target));
  assert.equal(shortTarget('file:///srv/git/tool.git'), '/srv/git/tool.git');
});
