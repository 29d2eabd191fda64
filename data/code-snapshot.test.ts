import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import {
  codeAtCursor, decodeCodeSnapshots, isLongFunction, readCodeFile, type DecodedSnapshot,
} from './code-snapshot.ts';

const full = (k: number, lines: string[], origin: [number, number][] = [[k, lines.length]]) =>
  ({ k, lines, origin, added: [], removed: [], fns: [] });
const edit = (k: number, entries: [number, number, string[]][], origin: [number, number][]) =>
  ({ k, edit: entries, origin, added: [], removed: [], fns: [] });

interface DecodeCase {
  name: string;
  snaps: unknown[];
  /** Expected lines of each decoded snapshot (null: none). */
  lines: (string[] | null)[];
  origin?: number[][];
}

const decodeCases: DecodeCase[] = [
  {
    name: 'a full snapshot is its lines, with blank lines kept',
    snaps: [full(0, ['a', '', 'c'])],
    lines: [['a', '', 'c']],
    origin: [[0, 0, 0]],
  },
  {
    name: 'an edit with start equal to end inserts without removing',
    snaps: [full(0, ['a', 'b']), edit(2, [[1, 1, ['x', 'y']]], [[0, 1], [2, 2], [0, 1]])],
    lines: [['a', 'b'], ['a', 'x', 'y', 'b']],
    origin: [[0, 0], [0, 2, 2, 0]],
  },
  {
    name: 'an edit with no new lines only removes',
    snaps: [full(0, ['a', 'b', 'c']), edit(1, [[0, 2, []]], [[0, 1]])],
    lines: [['a', 'b', 'c'], ['c']],
  },
  {
    name: 'two edits land at their own positions in the previous lines',
    snaps: [
      full(0, ['l0', 'l1', 'l2', 'l3', 'l4']),
      edit(1, [[1, 2, ['A', 'A2']], [3, 5, ['B']]], [[0, 1], [1, 2], [0, 1], [1, 1]]),
    ],
    lines: [['l0', 'l1', 'l2', 'l3', 'l4'], ['l0', 'A', 'A2', 'l2', 'B']],
    origin: [[0, 0, 0, 0, 0], [0, 1, 1, 0, 1]],
  },
  {
    name: 'edits chain on the lines of the snapshot before',
    snaps: [full(0, ['a']), edit(1, [[1, 1, ['b']]], [[0, 1], [1, 1]]), edit(3, [[0, 1, ['A']]], [[3, 1], [1, 1]])],
    lines: [['a'], ['a', 'b'], ['A', 'b']],
  },
  {
    name: 'a unit created empty starts with a gone snapshot',
    snaps: [{ k: 0, gone: true }, full(4, ['x'])],
    lines: [null, ['x']],
  },
  {
    name: 'deleted and created again: decoding starts afresh from the full snapshot after gone',
    snaps: [full(0, ['old']), { k: 1, gone: true }, full(2, ['new', 'file']), edit(3, [[2, 2, ['!']]], [[2, 2], [3, 1]])],
    lines: [['old'], null, ['new', 'file'], ['new', 'file', '!']],
  },
  {
    name: 'a skipped snapshot has no lines and forgets the earlier ones',
    snaps: [full(0, ['a']), { k: 1, skipped: true }, full(2, ['b'])],
    lines: [['a'], null, ['b']],
  },
  {
    name: 'an edit without previous lines has no lines, and neither has the edit after it',
    snaps: [{ k: 0, skipped: true }, edit(1, [[0, 0, ['x']]], [[1, 1]]), edit(2, [[0, 0, ['y']]], [[2, 1]])],
    lines: [null, null, null],
  },
  {
    name: 'an edit reaching past the previous lines has no lines rather than wrong ones',
    snaps: [full(0, ['a']), edit(1, [[0, 3, ['x']]], [[1, 1]])],
    lines: [['a'], null],
  },
  {
    name: 'overlapping edits have no lines rather than wrong ones',
    snaps: [full(0, ['a', 'b', 'c']), edit(1, [[0, 2, ['x']], [1, 3, ['y']]], [[1, 2]])],
    lines: [['a', 'b', 'c'], null],
  },
  {
    name: 'origin runs past the last line are cut at the line count',
    snaps: [full(0, ['a', 'b'], [[0, 1], [0, 1e12]])],
    lines: [['a', 'b']],
    origin: [[0, 0]],
  },
];

test('decoding rebuilds every snapshot', async (t) => {
  for (const c of decodeCases) {
    await t.test(c.name, () => {
      const decoded = decodeCodeSnapshots({ path: 'src/a.rs', snaps: c.snaps });
      assert.deepEqual(decoded.map((s) => s.lines), c.lines);
      assert.deepEqual(decoded.map((s) => s.k), c.snaps.map((s) => (s as { k: number }).k));
      if (c.origin) assert.deepEqual(decoded.map((s) => s.origin), c.origin);
    });
  }
});

test('decoding keeps added, removed, fns and the kind flags as stored', () => {
  const removed = [{ after: 0, lines: ['gone first'] }, { after: 2, lines: ['gone last'] }];
  const fns = [['main', 1, 2, 3]];
  const [snap, gone, skipped] = decodeCodeSnapshots({
    path: 'a.c',
    snaps: [{ k: 0, lines: ['int main()', '{}'], origin: [[0, 2]], added: [1, 2], removed, fns }, { k: 1, gone: true }, { k: 2, skipped: true }],
  });
  assert.deepEqual(snap, {
    k: 0, lines: ['int main()', '{}'], origin: [0, 0], added: [1, 2], removed, fns, gone: false, skipped: false,
  });
  assert.equal(gone.gone, true);
  assert.equal(gone.skipped, false);
  assert.equal(skipped.skipped, true);
  assert.equal(skipped.lines, null);
});

test('files of a bad shape are refused with a clear error', async (t) => {
  const bad: [string, unknown, RegExp][] = [
    ['not an object', [1, 2], /no list of snapshots/],
    ['snaps missing', { path: 'a' }, /no list of snapshots/],
    ['snapshot without k', { snaps: [{ lines: [], origin: [] }] }, /snapshot 0 has no commit number/],
    ['unknown kind', { snaps: [{ k: 0, text: 'x' }] }, /neither full, edit, gone nor skipped/],
    ['line that is not text', { snaps: [{ k: 0, lines: ['a', 3], origin: [[0, 2]] }] }, /lines that are not text/],
    ['origin run of the wrong shape', { snaps: [{ k: 0, lines: ['a'], origin: [[0]] }] }, /origin run/],
    ['edit of the wrong shape', { snaps: [full(0, ['a']), { k: 1, edit: [[0, 'x']], origin: [] }] }, /snapshot 1 has an edit/],
  ];
  for (const [name, file, message] of bad) {
    await t.test(name, () => assert.throws(() => decodeCodeSnapshots(file), message));
  }
});

test('reading a text gives null for anything that is not a code snapshot file', () => {
  for (const text of [null, undefined, '', 'not json', '{"snaps": 3}', 'null', '{"snaps": []}', '{"path": 4, "snaps": []}']) {
    assert.equal(readCodeFile(text), null, String(text));
  }
  const file = readCodeFile(JSON.stringify({ path: 'a', snaps: [{ k: 0, gone: true }] }));
  assert.deepEqual([file?.path, file?.snaps.map((s) => s.gone)], ['a', [true]]);
});

test('the snapshot in force at a cursor is the last one with k below the cursor', () => {
  const snaps = decodeCodeSnapshots({
    path: 'a',
    snaps: [full(2, ['v2']), edit(4, [[0, 1, ['v4']]], [[4, 1]]), { k: 5, skipped: true }, full(7, ['v7']), { k: 8, gone: true }],
  });
  const at = (c: number) => {
    const code = codeAtCursor(snaps, c);
    return code.state === 'shown' ? code.snap.lines.join() : code.state === 'unwritten' ? code.state : `${code.state}@${code.snap.k}`;
  };
  assert.deepEqual(
    [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map(at),
    ['unwritten', 'unwritten', 'unwritten', 'v2', 'v2', 'v4', 'hidden@5', 'hidden@5', 'v7', 'gone@8', 'gone@8'],
  );
  assert.deepEqual(codeAtCursor([], 5), { state: 'unwritten' });
});

test('an edit that arrived without previous lines is content not shown', () => {
  const snaps: DecodedSnapshot[] = decodeCodeSnapshots({ path: 'a', snaps: [{ k: 0, skipped: true }, edit(1, [], [])] });
  assert.equal(codeAtCursor(snaps, 2).state, 'hidden');
});

test('a function is long only above 50 lines', () => {
  assert.equal(isLongFunction(['f', 1, 50, 1]), false);
  assert.equal(isLongFunction(['f', 10, 60, 1]), true);
});

test('lines rebuilt through many edits are those of applying each edit in turn', () => {
  const line = fc.constantFrom('a', 'b', '', 'c d');
  const editsOf = (length: number) => fc.array(fc.tuple(fc.nat(), fc.nat({ max: 3 }), fc.array(line, { maxLength: 3 })), { maxLength: 3 })
    .map((raw) => {
      // Ascending, non-overlapping entries inside the previous lines.
      const edits: [number, number, string[]][] = [];
      let at = 0;
      for (const [gap, width, lines] of raw) {
        const start = Math.min(length, at + (gap % 4));
        const end = Math.min(length, start + width);
        edits.push([start, end, lines]);
        at = end;
      }
      return edits;
    });
  const history = fc.array(line, { maxLength: 12 }).chain((first) => fc.array(fc.nat(), { maxLength: 10 }).chain((seeds) => {
    // Each step's edits are drawn against the length the steps before left.
    let arb: fc.Arbitrary<{ lines: string[]; steps: [number, number, string[]][][] }> = fc.constant({ lines: first, steps: [] });
    for (const _ of seeds) {
      arb = arb.chain(({ lines, steps }) => {
        const current = steps.reduce(applyInTurn, lines);
        return editsOf(current.length).map((edits) => ({ lines, steps: [...steps, edits] }));
      });
    }
    return arb;
  }));
  fc.assert(fc.property(history, ({ lines, steps }) => {
    const snaps = [full(0, lines), ...steps.map((edits, i) => edit(i + 1, edits, []))];
    const decoded = decodeCodeSnapshots({ path: 'a', snaps });
    let expected = lines;
    decoded.forEach((snap, i) => {
      if (i > 0) expected = applyInTurn(expected, steps[i - 1]);
      assert.deepEqual(snap.lines, expected);
    });
  }), { numRuns: 200, seed: 3 });
});

/** The edits applied from the last entry to the first, each removing its stretch and putting its lines there. */
function applyInTurn(lines: string[], edits: [number, number, string[]][]): string[] {
  const out = [...lines];
  for (let i = edits.length - 1; i >= 0; i--) out.splice(edits[i][0], edits[i][1] - edits[i][0], ...edits[i][2]);
  return out;
}
