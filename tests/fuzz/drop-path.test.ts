// Whatever file a user drops, the page either says plainly that it is not a measurement, or plays it. A small
// count of mutated shipped documents and code snapshot files here; bench/fuzz runs the long campaign.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { codeAtCursor, readCodeSnapshots } from '../../data/code-snapshot.ts';
import { runDropPath } from './drop-path.ts';
import { documentCase, documentText, seedsFrom, snapshotCase, snapshotText } from './mutations.ts';
import { checkSnapshots } from './snapshot-path.ts';
import * as stress from './stress.ts';

const seeds = seedsFrom();
const runs = Number(process.env.DW_FUZZ_RUNS ?? 40);
const seed = Number(process.env.DW_FUZZ_SEED ?? 13);

test('the shipped documents play from the drop to the last action', async () => {
  for (const text of seeds.documents) assert.ok('accepted' in await runDropPath(text, 'measurement.json'));
});

test('a mutated document is refused with the designed message, or plays without a throw or a non-finite number', async () => {
  await fc.assert(fc.asyncProperty(documentCase(seeds.documents.length), async (c) => {
    const { text, name } = documentText(c, seeds.documents);
    await runDropPath(text, name, c.actions);
  }), { numRuns: runs, seed });
});

test('a mutated code snapshot file is refused as a whole, or every snapshot of it reads', () => {
  fc.assert(fc.property(snapshotCase(seeds.snapshots.length), (c) => {
    checkSnapshots(snapshotText(c, seeds.snapshots));
  }), { numRuns: runs * 3, seed });
});

/**
 * How much longer the large input takes than the small one: the least of a few timings of each, taken in turn, in
 * the process's own processor time, which a busy machine does not inflate the way it does the clock.
 */
async function growth(small: () => unknown, large: () => unknown, rounds: number): Promise<number> {
  let a = Infinity;
  let b = Infinity;
  for (let i = 0; i < rounds; i++) {
    for (const [run, keep] of [[small, (t: number) => (a = Math.min(a, t))], [large, (t: number) => (b = Math.min(b, t))]] as const) {
      const start = process.cpuUsage();
      await run();
      const used = process.cpuUsage(start);
      keep((used.user + used.system) / 1000);
    }
  }
  return b / a;
}

const dropped = (doc: unknown) => {
  const text = JSON.stringify(doc);
  return () => runDropPath(text, 'measurement.json');
};

const readAll = (text: string) => () => {
  const snaps = readCodeSnapshots(text)!;
  for (const c of [1, snaps.length >> 1, snaps.length + 1]) {
    const code = codeAtCursor(snaps, c);
    if (code.state === 'shown') void code.snap.origin.length;
  }
};

test('the drop path grows linearly along each dimension a file can grow in', async () => {
  // Four times the input may take at most ten times as long: linear work gives about four, n log n with a tree that
  // no longer fits the cache up to seven, square work sixteen.
  const cases: [name: string, small: () => unknown, large: () => unknown, limit: number][] = [
    ['a long edit history of a code file', readAll(stress.longEditHistory(2000)), readAll(stress.longEditHistory(8000)), 10],
    ['complexity of many units over many commits', dropped(stress.denseComplexity(1500)), dropped(stress.denseComplexity(6000)), 10],
    ['many commits', dropped(stress.manyCommits(1000)), dropped(stress.manyCommits(4000)), 10],
    ['many files in nested folders', dropped(stress.wideFolders(1000)), dropped(stress.wideFolders(4000)), 10],
    ['one folder of many files, opened', dropped(stress.oneWideFolder(1000)), dropped(stress.oneWideFolder(4000)), 10],
    ['deep folder paths', dropped(stress.deepPaths(1500)), dropped(stress.deepPaths(6000)), 10],
    // The same size of file: thousands of years between two commits must cost what a day does.
    ['a long span of time', dropped(stress.longSpan(1)), dropped(stress.longSpan(9000)), 2],
  ];
  for (const [name, small, large, limit] of cases) {
    const ratio = await growth(small, large, name.includes('code file') ? 7 : 3);
    assert.ok(ratio < limit, `${name}: ${ratio.toFixed(1)} times as long`);
  }
});
