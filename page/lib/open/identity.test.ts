import { test } from 'node:test';
import assert from 'node:assert/strict';
import { badgeText, repoAddress } from './identity.ts';
import { recordKey } from './local-store.ts';

test('only an owner/name first word links to the code host', () => {
  const cases: [string, string | null][] = [
    ['BurntSushi/ripgrep', 'https://github.com/BurntSushi/ripgrep'],
    ['sharkdp/bat measured on a laptop', 'https://github.com/sharkdp/bat'],
    ['my_org/some.repo-2', 'https://github.com/my_org/some.repo-2'],
    ['/home/me/src/tool', null],
    ['home/me/src', null],
    ['git@github.com:owner/name.git', null],
    ['https://github.com/owner/name', null],
    ['tool', null],
    ['owner/', null],
  ];
  for (const [repo, want] of cases) assert.equal(repoAddress(repo), want, repo);
});

test('badge texts, and an unknown producer shown as itself', () => {
  assert.deepEqual(['agentic', 'human', 'added', 'local', 'robot'].map(badgeText), ['agentic', 'human control', 'added', 'your file', 'robot']);
});

test('record keys are the time, a hyphen and the random fraction\'s base-36 digits', () => {
  assert.equal(recordKey(1734567890123, 0.5), '1734567890123-i');
  assert.match(recordKey(1734567890123, Math.random()), /^1734567890123-[0-9a-z]+$/);
});
