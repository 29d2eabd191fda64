import { test } from 'node:test';
import assert from 'node:assert/strict';
import { OrbitFolds, openingKey, type OrbitMapper } from './orbit-folds.ts';
import type { ChangeEntry, FoldableDocument } from './folding-types.ts';

const units: [string, number][] = [['src/x/a', 10], ['src/x/b', 10], ['src/y/c', 1], ['src/y/d', 1], ['lib/e', 1], ['lib/f', 1]];
const doc: FoldableDocument = {
  units: units.map(([id]) => ({ id, area: 'core' })),
  commits: [{ changes: units.map(([, w], i): ChangeEntry => [i, w, 0, w]) }],
  complexity: [{}],
};

/** Stands in for the scene's setOrbits, keeping what it was handed. */
function swapRecorder() {
  const swaps: { ids: string[]; mapped: (number | null)[] }[] = [];
  return {
    swaps,
    setOrbits(next: FoldableDocument, mapper: OrbitMapper) {
      swaps.push({ ids: next.units.map((u) => u.id), mapped: next.units.map((_, i) => mapper(i)) });
    },
  };
}

test('opening a folder re-folds with its key and maps its children to the folder orbit', () => {
  const folds = new OrbitFolds(doc, 3);
  assert.deepEqual(folds.folding.orbits.map((o) => o.id), ['src/x/', 'src/y/', 'lib/']);
  const scene = swapRecorder();
  assert.equal(folds.open(0, scene), true);
  assert.deepEqual([...folds.opened], ['core:src/x']);
  assert.deepEqual(scene.swaps[0], { ids: ['src/x/a', 'src/x/b', 'src/y/', 'lib/'], mapped: [0, 0, 1, 2] });
  assert.equal(folds.folding.doc.units[0].id, 'src/x/a');

  assert.equal(folds.open(0, scene), false, 'a file orbit has nothing to open');
  assert.equal(folds.open(9, scene), false);
  assert.equal(scene.swaps.length, 1);

  assert.equal(folds.open(3, scene), true);
  assert.deepEqual(scene.swaps[1].ids, ['src/x/a', 'src/x/b', 'src/y/', 'lib/e', 'lib/f']);
  assert.deepEqual(scene.swaps[1].mapped, [0, 1, 2, 3, 3]);
});

test('folding back empties the opened set and maps each folder back to the orbit of its first file', () => {
  const folds = new OrbitFolds(doc, 3);
  const scene = swapRecorder();
  folds.open(0, scene);
  folds.foldBack(scene);
  assert.deepEqual(folds.opened.size, 0);
  assert.deepEqual(scene.swaps[1], { ids: ['src/x/', 'src/y/', 'lib/'], mapped: [0, 2, 3] });
});

test('the opening key is the area and the folder; a single file has none', () => {
  assert.equal(openingKey({ id: 'tooling/', area: 'tooling', files: [1, 2], folder: '' }), 'tooling:');
  assert.equal(openingKey({ id: 'src/ (other files)', area: 'core', files: [1, 2], folder: 'src' }), 'core:src');
  assert.equal(openingKey({ id: 'a.rs', area: 'core', files: [1], folder: null }), null);
});
