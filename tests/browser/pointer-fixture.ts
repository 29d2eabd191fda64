// Fixture page for the pointer browser test: one scene over a small document (or, with ?doc=many, one of
// 130 files folded to 100 orbits), its hold reports recorded, everything on window.dw for the test.
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import { normaliseDocument } from '../../data/document/normalise.ts';
import type { ChangeEntry, Unit } from '../../data/document/types.ts';
import { OrbitFolds } from '../../viewer/fold/orbit-folds.ts';
import type { HoldReport } from '../../viewer/scene/types.ts';
import { createScene } from '../../viewer/scene/scene.ts';

const touch = (...units: number[]): CommitInput => ({ changes: units.map((u): ChangeEntry => [u, 4, 1, 40 + u]) });

function smallDocument() {
  const units: Unit[] = [
    { id: 'src/a.rs', area: 'core' }, { id: 'src/b.rs', area: 'core' }, { id: 'src/c.rs', area: 'core' },
    { id: 'tests/t.rs', area: 'tests' }, { id: 'docs/lonely.md', area: 'docs' }, { id: 'src/d.rs', area: 'core' },
  ];
  return makeDocument(units, [touch(0, 1), touch(0, 2), touch(0, 1, 3), touch(4), touch(0, 5), touch(5, 1)]);
}

function manyDocument() {
  const units: Unit[] = [];
  for (let i = 0; i < 130; i++) units.push({ id: `src/m${i % 5}/f${i}.rs`, area: 'core' });
  const inputs: CommitInput[] = [];
  for (let c = 0; c < 13; c++) inputs.push(touch(...units.slice(c * 10, c * 10 + 10).map((_, j) => c * 10 + j)));
  return makeDocument(units, inputs);
}

const many = new URLSearchParams(location.search).get('doc') === 'many';
const unfolded = normaliseDocument(many ? manyDocument() : smallDocument());
const folds = new OrbitFolds(unfolded);
const holds: (HoldReport | null)[] = [];
const stage = document.getElementById('stage')!;
const [valueCanvas, textCanvas] = stage.querySelectorAll('canvas');
const scene = createScene(valueCanvas, textCanvas, stage, folds.folding.doc, () => {}, (report) => holds.push(report));
scene.start();
scene.toggle();
scene.setK(scene.N);

function frames(n: number): Promise<void> {
  return new Promise((done) => (n <= 0 ? done() : requestAnimationFrame(() => frames(n - 1).then(done))));
}

Object.assign(window, { dw: { scene, holds, folds, unfolded, frames } });
