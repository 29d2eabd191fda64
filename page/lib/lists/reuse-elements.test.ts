import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reuseElements } from './reuse-elements.ts';
import { longestRun } from './place-children.ts';

// An entry is a letter; capitals are line entries, small letters rows. Elements are named by the entry they
// were drawn for, in brackets.
const sortOf = (k: string) => (k === k.toUpperCase() ? 'line' : 'row');
const entries = (keys: string) => [...keys].map((key) => ({ key, sort: sortOf(key) }));
const drawn = (keys: string) => [...keys].map((key) => ({ key, sort: sortOf(key), el: `[${key}]` }));

test('entries keep their elements, new ones take leaving elements of their sort without moving any', () => {
  const cases: [before: string, keys: string, want: string, moves: number][] = [
    ['abcde', 'abcde', 'abcde', 0],
    ['abcde', 'vwxyz', 'abcde', 0], // a jump: every element rewritten in place
    ['abcde', 'bcdef', 'bcdea', 1], // a slide: the element that leaves goes round
    ['abcde', 'axcyz', 'abcde', 0], // new entries fill from between the same neighbours
    ['abcde', 'xaycz', 'abcde', 0], // by key one would move: rewriting all in order costs less
    ['abcdefgh', 'xabcdefg', 'habcdefg', 1], // a scroll by one row: one moves, the rest stay as they are
    ['abCde', 'vwxYz', 'abdCe', 1], // a line takes a line's element, a row a row's
    ['abc', 'abcdef', 'abc...', 0], // more entries than elements: new ones are made
    ['abcdef', 'xy', 'ab', 0],
    ['', 'xy', '..', 0],
  ];
  for (const [before, keys, want, moves] of cases) {
    const got = reuseElements(entries(keys), drawn(before));
    assert.equal(got.map((el) => el?.[1] ?? '.').join(''), want, `${before} to ${keys}`);
    const order = got.map((el) => (el === undefined ? -1 : before.indexOf(el[1])));
    const used = order.filter((at) => at >= 0).length;
    assert.equal(used - longestRun(order).length, moves, `${before} to ${keys}: moves`);
  }
});

test('the element that holds the focus is never given to another entry', () => {
  assert.deepEqual(reuseElements(entries('xy'), drawn('ab'), '[a]'), ['[b]', undefined]);
});
