import { test } from 'node:test';
import assert from 'node:assert/strict';
import { generateDocument } from '../../bench/scene/generate-document.ts';
import { normaliseDocument } from '../../data/document/normalise.ts';
import { aliveAt } from './alive.ts';
import { AliveTracker } from './alive-tracker.ts';

test('a tracker moved step by step, by jumps both ways, to the ends and beyond, gives the map of a fresh walk', () => {
  const doc = normaliseDocument(generateDocument(1200, 60, 7));
  // Units that die and come back, and change entries past the unit count, are in the generated history.
  const tracker = new AliveTracker(doc.commits, 50);
  const moves = [0, 1, 2, 3, 255, 256, 257, 900, 899, 10, 600, 1200, 1199, 512, 513, 5000, -3, 700, 701, 702];
  for (const k of moves) {
    const want = aliveAt(doc.commits, k, 50);
    const got = tracker.at(k);
    assert.deepEqual([...got.keys()], [...want.keys()], `order at ${k}`);
    assert.deepEqual([...got.values()], [...want.values()], `values at ${k}`);
  }
});
