// Whatever file a user drops, the page either says plainly that it is not a measurement, or plays it. A small
// count of mutated shipped documents and code snapshot files here; bench/fuzz runs the long campaign.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { codeAtCursor, readCodeFile } from '../../data/code-snapshot.ts';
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
 * How time grows with the input: the slope of log time against log size over sizes n, 2n, 4n and 8n. Each size is
 * timed a few times in turn after a run to warm up, the least timing kept, and a smaller size is run as many times
 * over as makes the same amount of input, so that the collector's share is alike at every size. Linear work gives
 * a slope near 1 (less while a fixed cost dominates), square work near 2. Processor time of the process, which a
 * busy machine does not inflate the way it does the clock.
 */
async function slope(make: (n: number) => () => unknown, n: number, rounds: number): Promise<number> {
  const sizes = [n, 2 * n, 4 * n, 8 * n];
  const runs = sizes.map(make);
  const best = sizes.map(() => Infinity);
  for (const run of runs) await run();
  for (let i = 0; i < rounds; i++) {
    for (let j = 0; j < runs.length; j++) {
      const times = 8 >> j;
      const start = process.cpuUsage();
      for (let r = 0; r < times; r++) await runs[j]();
      const used = process.cpuUsage(start);
      best[j] = Math.min(best[j], (used.user + used.system) / 1000 / times);
    }
  }
  const xs = sizes.map(Math.log);
  const ys = best.map((t) => Math.log(Math.max(t, 0.01)));
  const mx = xs.reduce((a, b) => a + b) / xs.length;
  const my = ys.reduce((a, b) => a + b) / ys.length;
  return xs.reduce((sum, x, i) => sum + (x - mx) * (ys[i] - my), 0) / xs.reduce((sum, x) => sum + (x - mx) ** 2, 0);
}

/** A family of documents that must all be accepted: a refused one would time the check alone. */
const dropped = (make: (n: number) => unknown) => (n: number) => {
  const text = JSON.stringify(make(n));
  return async () => {
    const outcome = await runDropPath(text, 'measurement.json');
    if ('refused' in outcome) throw new Error(outcome.refused);
  };
};

const readAll = (n: number) => {
  const text = stress.longEditHistory(n);
  return () => {
    const snaps = readCodeFile(text)!.snaps;
    for (const c of [1, snaps.length >> 1, snaps.length + 1]) {
      const code = codeAtCursor(snaps, c);
      if (code.state === 'shown') void code.snap.origin.length;
    }
  };
};

test('the drop path grows linearly along each dimension a file can grow in', async () => {
  const cases: [name: string, make: (n: number) => () => unknown, n: number][] = [
    ['a long edit history of a code file', readAll, 1000],
    ['complexity of many units over many commits', dropped(stress.denseComplexity), 750],
    ['many commits', dropped(stress.manyCommits), 500],
    ['many files in nested folders', dropped(stress.wideFolders), 500],
    ['one folder of many files, opened', dropped(stress.oneWideFolder), 500],
    ['deep folder paths', dropped(stress.deepPaths), 750],
  ];
  for (const [name, make, n] of cases) {
    const growth = await slope(make, n, name.includes('code file') ? 5 : 1);
    if (process.env.DW_FUZZ_SHOW) console.log(name, growth.toFixed(2));
    assert.ok(growth < 1.5, `${name}: time grows as size to the power ${growth.toFixed(2)}`);
  }
});

test('thousands of years between two commits cost what a day does', async () => {
  const cost = async (years: number) => {
    const run = dropped(stress.longSpan)(years);
    await run();
    let best = Infinity;
    for (let i = 0; i < 3; i++) {
      const start = process.cpuUsage();
      await run();
      const used = process.cpuUsage(start);
      best = Math.min(best, (used.user + used.system) / 1000);
    }
    return best;
  };
  const ratio = (await cost(9000)) / (await cost(1));
  assert.ok(ratio < 2, `${ratio.toFixed(1)} times as long`);
});
