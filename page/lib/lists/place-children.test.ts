import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseHTML } from 'linkedom';
import { placeChildren } from './place-children.ts';

test('children end in the order asked, and only the nodes out of order move', () => {
  const cases: [from: string, to: string, moves: number][] = [
    ['abcde', 'abcde', 0],
    ['abcde', 'acdeb', 1], // one row sinks: the rows it passes stay
    ['abcde', 'eabcd', 1],
    ['abcde', 'edcba', 4],
    ['abcde', 'bcdefg', 2], // the window slides: one leaves, two come
    ['abc', '', 0],
    ['', 'xy', 2],
    ['abcdef', 'afbcde', 1],
  ];
  for (const [from, to, moves] of cases) {
    const { document } = parseHTML('<div id="list"></div>');
    const list = document.getElementById('list')!;
    const nodes = new Map([...new Set(from + to)].map((c) => [c, document.createElement('i')]));
    for (const [c, el] of nodes) el.textContent = c;
    for (const c of from) list.appendChild(nodes.get(c)!);
    let inserted = 0;
    const insert = list.insertBefore.bind(list);
    list.insertBefore = ((node: Node, ref: Node | null) => { inserted++; return insert(node, ref); }) as typeof list.insertBefore;
    placeChildren(list, [...to].map((c) => nodes.get(c)!));
    assert.equal(list.textContent, to, `${from} to ${to}`);
    assert.equal(inserted, moves, `${from} to ${to}: moves`);
  }
});
