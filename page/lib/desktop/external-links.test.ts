import { test } from 'node:test';
import assert from 'node:assert/strict';
import { originOf } from './external-links.ts';

test('a link is foreign when its scheme or host differs from the page, and a blob is the page\'s own', () => {
  const page = 'driftwork://app/open/';
  // [address, same origin as the page]
  const cases: [string, boolean][] = [
    ['driftwork://app/', true],
    ['driftwork://app/r/maw?x=1#top', true],
    ['blob:driftwork://app/6f1c2d3e-0000-4000-8000-000000000000', true],
    ['https://github.com/octo/kit', false],
    ['http://app/', false],
    ['driftwork://other/', false],
    ['blob:https://example.org/6f1c2d3e', false],
    ['data:text/html,hi', false],
    ['mailto:someone@example.org', false],
  ];
  for (const [address, same] of cases) assert.equal(originOf(address) === originOf(page), same, address);
});
