// The code panel on this page: its source, cache, controller and the part it plays in every hold report.
// Without a code source there is no panel and the held card offers no "View code".
import type { HoldReport, Orbit } from '../../../viewer/index.ts';
import { followHolds } from './follow-hold.ts';
import { createCodePanel } from './panel.ts';
import { codeCache, pickLoader, type PageFacts } from './source.ts';

export interface CodeWiring {
  hasCode(): boolean;
  /** A new position of the cursor. */
  at(position: number): void;
  onHold(report: HoldReport | null, autoPinned: boolean): void;
  clearDismissed(): void;
}

export interface CodeSetup {
  panel: HTMLElement;
  page: PageFacts;
  commits: readonly { h: string }[];
  orbit: (unit: number) => Orbit | undefined;
  position: () => number;
}

const NO_CODE_SOURCE: CodeWiring = { hasCode: () => false, at() {}, onHold() {}, clearDismissed() {} };

export function setupCode(s: CodeSetup): CodeWiring {
  const loader = pickLoader(s.page);
  if (loader === null) return NO_CODE_SOURCE;
  const panel = createCodePanel({ panel: s.panel, files: codeCache(loader), hashOf: (k) => s.commits[k]?.h });
  const follower = followHolds({
    panel, close: s.panel.querySelector<HTMLElement>('.cp-x')!, orbit: s.orbit, position: s.position,
  });
  return { hasCode: () => true, at: (p) => panel.at(p), onHold: follower.onHold, clearDismissed: follower.clearDismissed };
}
