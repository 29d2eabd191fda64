// The view the page's lists are computed on at each cursor move. With folder orbits the lists speak of files,
// so the view comes from the full document rather than from the scene's folded report.
import { complexityAt, type Commit, type ComplexityAt, type NormalisedDocument } from '../../../data/document/index.ts';
import { AliveTracker, type AliveInfo, type CommitReport, type Scene } from '../../../viewer/index.ts';

export interface CommitView {
  k: number;
  commit: Commit | null;
  alive: Map<number, AliveInfo>;
  cx: (unit: number) => ComplexityAt | null;
}

const trackers = new WeakMap<NormalisedDocument, AliveTracker>();
const trackerOf = (doc: NormalisedDocument) => {
  let tracker = trackers.get(doc);
  if (!tracker) trackers.set(doc, (tracker = new AliveTracker(doc.commits, doc.units.length)));
  return tracker;
};

export function commitView(report: CommitReport, doc: NormalisedDocument, folded: boolean, scene: Pick<Scene, 'cxOf'>): CommitView {
  const { k } = report;
  if (!folded) return { k, commit: report.commit, alive: report.alive, cx: (unit) => scene.cxOf(unit) };
  return {
    k,
    commit: k > 0 ? doc.commits[k - 1] ?? null : null,
    alive: trackerOf(doc).at(k),
    cx: (unit) => complexityAt(doc, k, unit),
  };
}

/** One step of the fan-out; steps run in the order given, each with the same report and view. */
export type CommitStep = (report: CommitReport, view: CommitView) => void;
