import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodeCodeSnapshots, type FunctionEntry } from '../../../data/code-snapshot.ts';
import { changedBlocks, freshness, knotFunction, panelView, type CodeFile, type PanelView, type Row } from './rules.ts';

const lines = (n: number, from = 1) => Array.from({ length: n }, (_, i) => `line ${i + from}`);
const hashes = ['aaa1111', 'bbb2222', 'ccc3333', 'ddd4444', 'eee5555'];
const hashOf = (k: number) => hashes[k];

/** A file written at commit 0, changed at 2 (lines 11–13 replace a removed block, and a pure removal after 20),
 *  deleted at 3 and written again at 4 as a file too large to keep. */
function historyFile(): CodeFile {
  const first = lines(22);
  return {
    path: 'src/a.rs',
    snaps: decodeCodeSnapshots({
      path: 'src/a.rs',
      snaps: [
        { k: 0, lines: first, origin: [[0, 22]], added: first.map((_, i) => i + 1), removed: [], fns: [] },
        {
          k: 2,
          edit: [[10, 12, ['new 11', 'new 12', 'new 13']], [19, 20, []]],
          origin: [[0, 10], [2, 3], [0, 9]],
          added: [11, 12, 13],
          removed: [{ after: 10, lines: ['line 11', 'line 12'] }, { after: 20, lines: ['line 20'] }],
          fns: [['first', 2, 5, 4], ['second', 8, 14, 7], ['third', 16, 18, 7]],
        },
        { k: 3, gone: true },
        { k: 4, skipped: true },
      ],
    }),
  };
}

const chipTexts = (v: PanelView) => (v.kind === 'code' ? v.chips.map((c) => c.text.map((s) => (typeof s === 'string' ? s : Object.values(s)[0])).join('')) : []);

test('the file at each position: its state, its when-line and its legend', () => {
  const file = historyFile();
  const cases: [position: number, kind: PanelView['kind'], when: string][] = [
    [0, 'state', 'not written yet'],
    [1, 'code', 'at commit 1 · last changed at commit 1 (aaa1111)'],
    [2, 'code', 'at commit 2 · last changed at commit 1 (aaa1111)'],
    [3, 'code', 'at commit 3 · last changed at commit 3 (ccc3333)'],
    [4, 'state', 'removed at commit 4'],
    [5, 'state', 'binary or too large to show'],
  ];
  for (const [p, kind, when] of cases) {
    const view = panelView(file, p, hashOf);
    assert.equal(view.kind, kind, `position ${p}`);
    assert.equal(view.kind !== 'none' && view.when, when, `position ${p}`);
    assert.equal(view.kind !== 'none' && view.path, 'src/a.rs');
  }
  assert.deepEqual(chipTexts(panelView(file, 1, hashOf)), ['22 lines', 'age of each line', '0 removed', '1 block changed', 'no functions parsed']);
  assert.deepEqual(chipTexts(panelView(file, 3, hashOf)), ['22 lines', 'age of each line', '3 removed', '2 blocks changed', 'CC 7 in second']);
  assert.equal(panelView(null, 3, hashOf).kind, 'none');
  const unknownHash = panelView(file, 3, () => undefined);
  assert.equal(unknownHash.kind === 'code' && unknownHash.when, 'at commit 3 · last changed at commit 3 ()');
});

test('changed blocks: each run of added lines once, and each removal not followed by added lines', () => {
  const cases: [name: string, added: number[], removed: number[], blocks: number][] = [
    ['a removal after line 10 replaced by lines 11–13 is one block', [11, 12, 13], [10], 1],
    ['a pure removal after line 20 is another', [11, 12, 13], [10, 20], 2],
    ['two runs of added lines', [1, 2, 5], [], 2],
    ['a removal at the top followed by a new first line', [1], [0], 1],
    ['removals only', [], [0, 4], 2],
    ['nothing changed', [], [], 0],
  ];
  for (const [name, added, removed, blocks] of cases) {
    assert.equal(changedBlocks(added, removed.map((after) => ({ after }))), blocks, name);
  }
});

test('the knot is the function of highest complexity, the first listed among equals', () => {
  const fns: FunctionEntry[] = [['a', 1, 3, 2], ['b', 4, 9, 6], ['c', 10, 12, 6], ['d', 13, 14, 1]];
  assert.equal(knotFunction(fns)?.[0], 'b');
  assert.equal(knotFunction([]), null);
});

test('freshness falls from 1 for the commit just applied to 0 at 128 commits old', () => {
  const cases: [birth: number | undefined, position: number, age: number][] = [
    [9, 10, 100], [8, 10, 86], [0, 129, 0], [0, 200, 0], [undefined, 10, 0], [12, 10, 100],
  ];
  for (const [birth, p, age] of cases) assert.equal(Math.round(freshness(birth, p) * 100), age, `born ${birth} at ${p}`);
});

const describe = (r: Row) =>
  r.kind === 'line' ? `${r.n}${r.add ? '+' : ''}${r.knot ? 'k' : ''}:${r.text}` : `${r.kind}:${r.text}`;

test('the body: removed blocks in place, the knot head above its function, blank lines kept as a space', () => {
  const view = panelView(historyFile(), 3, hashOf);
  assert.equal(view.kind, 'code');
  if (view.kind !== 'code') return;
  assert.deepEqual(view.rows.map(describe), [
    '1:line 1', '2:line 2', '3:line 3', '4:line 4', '5:line 5', '6:line 6', '7:line 7',
    'knot-head:CC 7 · second', '8k:line 8', '9k:line 9', '10k:line 10', 'del:line 11', 'del:line 12',
    '11+k:new 11', '12+k:new 12', '13+k:new 13', '14k:line 13', '15:line 14', '16:line 15', '17:line 16', '18:line 17',
    '19:line 18', '20:line 19', 'del:line 20', '21:line 21', '22:line 22',
  ]);
  const ages = view.rows.flatMap((r) => (r.kind === 'line' ? [r.age] : []));
  assert.deepEqual([ages[0], ages[10]], [77, 100], 'written 2 commits before the one just applied, and by it');

  const top = panelView({ path: 'b', snaps: decodeCodeSnapshots({ snaps: [
    { k: 0, lines: ['', 'x'], origin: [[0, 2]], added: [1, 2], removed: [{ after: 0, lines: [''] }, { after: 2, lines: ['end'] }], fns: [] },
  ] }) }, 1, hashOf);
  assert.deepEqual(top.kind === 'code' && top.rows.map(describe), ['del: ', '1+: ', '2+:x', 'del:end']);
});

test('a file over 1,500 lines ends with the more row; removals further down are not drawn', () => {
  const long = lines(4321);
  const file: CodeFile = { path: 'big.c', snaps: decodeCodeSnapshots({ snaps: [
    { k: 0, lines: long, origin: [[0, long.length]], added: [], removed: [{ after: 1500, lines: ['x'] }, { after: 1501, lines: ['y'] }], fns: [] },
  ] }) };
  const view = panelView(file, 1, hashOf);
  assert.equal(view.kind, 'code');
  if (view.kind !== 'code') return;
  assert.deepEqual(view.rows.slice(-3).map(describe), ['1500:line 1500', 'del:x', 'more:… 2,821 more lines']);
  assert.equal(view.rows.length, 1502);
  assert.equal(chipTexts(view)[0], '4,321 lines');
});
