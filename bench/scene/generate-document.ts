// A deterministic, realistic-looking document of any length: the benchmark's input.
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import type { ChangeEntry, ComplexityChange, MeasurementDocument, Unit } from '../../data/document/types.ts';
import { seededRandom } from '../../viewer/scene/random.ts';

const AREAS: [name: string, share: number, folder: string][] = [['core', 0.6, 'src'], ['tests', 0.2, 'tests'], ['docs', 0.1, 'docs'], ['tooling', 0.1, 'ci']];

/** meanMinutes sets the average time between commits, so that a window may span days or years. */
export function generateDocument(commitCount: number, unitCount = 100, seed = 304891, meanMinutes = 45): MeasurementDocument {
  const rand = seededRandom(seed);
  const pick = (n: number) => Math.floor(rand() * n);
  const units: Unit[] = [];
  for (const [area, share, folder] of AREAS) {
    const n = Math.round(unitCount * share);
    for (let i = 0; i < n && units.length < unitCount; i++) units.push({ id: `${folder}/m${i % 9}/f${units.length}.rs`, area });
  }
  const lines = new Array<number>(units.length).fill(0);
  const inputs: CommitInput[] = [];
  const complexity: ComplexityChange[] = [];
  let time = Date.UTC(2023, 0, 2, 9, 0);
  for (let c = 0; c < commitCount; c++) {
    time += Math.round((-Math.log(1 - rand()) * meanMinutes + 1) * 60000);
    const touched = new Set<number>();
    const count = c < units.length ? 1 : 1 + pick(5);
    if (c < units.length) touched.add(c); // every unit appears early, in order
    while (touched.size < count) touched.add(pick(units.length));
    const changes: ChangeEntry[] = [];
    const cx: Record<string, [number, number, number] | null> = {};
    for (const u of touched) {
      const removed = lines[u] > 0 && rand() < 0.01;
      const added = removed ? 0 : 1 + pick(80);
      const deleted = removed ? lines[u] : Math.min(lines[u], pick(40));
      lines[u] = removed ? 0 : lines[u] + added - deleted;
      changes.push([u, added, deleted, lines[u]]);
      if (units[u].area === 'core' || units[u].area === 'tests') cx[u] = removed ? null : [1 + pick(30), Math.round(rand() * 80) / 10, pick(3)];
    }
    const stamp = new Date(time).toISOString().replace('.000Z', '+00:00');
    inputs.push({ t: stamp, changes, hunks: changes.length + pick(8), cos: pick(3), tc: rand() < 0.2 ? 1 : 0 });
    complexity.push(cx);
  }
  const doc = makeDocument(units, inputs, { repo: 'bench/generated' });
  doc.complexity = complexity;
  doc.complexity_as_changes = true;
  doc.correction = {
    added_by_commit: doc.commits.map((c) => c.add),
    rewritten_by: doc.commits.map((_, i) => (i + 3 < commitCount && rand() < 0.5 ? [[i + 1 + pick(2), 1 + pick(10)], [i + 3, 1 + pick(10)]] : [])),
  };
  return doc;
}
