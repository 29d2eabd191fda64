// Which file the code panel shows for the held orbit: a file orbit the user pinned, unless they closed its panel.
import type { HoldReport, Orbit } from '../../../viewer/index.ts';
import type { CodePanel } from './panel.ts';

export interface FollowDeps {
  panel: CodePanel;
  close: HTMLElement;
  orbit: (unit: number) => Orbit | undefined;
  position: () => number;
}

export interface HoldFollower {
  /** The code panel's part of every hold report; autoPinned: the held card pinned the orbit by itself, so
   * the pointer can reach the card. */
  onHold(report: HoldReport | null, autoPinned: boolean): void;
  /** The held card's "View code": the orbit's closed panel may open again. */
  clearDismissed(): void;
}

export function followHolds(deps: FollowDeps): HoldFollower {
  const { panel } = deps;
  /** The orbit whose panel the user closed; it stays closed until the orbit is unpinned or another is pinned. */
  let dismissed: number | null = null;
  /** The orbit held at this moment, or null. */
  let held: number | null = null;
  deps.close.addEventListener('click', () => {
    dismissed = held;
    panel.hide();
  });
  const fileOf = (report: HoldReport, autoPinned: boolean): number | null => {
    if (!report.pinned || autoPinned) return null;
    const orbit = deps.orbit(report.unit);
    return orbit && orbit.folder === null ? orbit.files[0] ?? null : null;
  };
  return {
    onHold(report, autoPinned) {
      held = report?.unit ?? null;
      const file = report ? fileOf(report, autoPinned) : null;
      if (report === null || file === null) {
        dismissed = null;
        panel.hide();
      } else if (report.unit !== dismissed) {
        // Another orbit is pinned: a panel closed before opens again when its orbit is pinned later.
        dismissed = null;
        panel.show(file, deps.position());
      } else {
        panel.hide();
      }
    },
    clearDismissed() {
      dismissed = null;
    },
  };
}
