import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { HoldReport, Orbit } from '../../../viewer/index.ts';
import { followHolds } from './follow-hold.ts';

// Orbit 0 stands for file 7, orbit 1 for file 8, orbit 2 for a folder.
const ORBITS: Orbit[] = [
  { id: 'src/a.rs', area: 'core', files: [7], folder: null },
  { id: 'src/b.rs', area: 'core', files: [8], folder: null },
  { id: 'src/lib/', area: 'core', files: [9, 10], folder: 'src/lib/' },
];

/** A hold report (orbit, pinned) or its end; the close button; "View code"; the card's own pin made or not. */
type Step = 'close' | 'view' | 'auto' | 'own' | null | [orbit: number, pinned: boolean];

function run(steps: Step[]): string[] {
  const shown: string[] = [];
  const close = new EventTarget() as HTMLElement;
  let auto = false;
  const follower = followHolds({
    panel: { show: (unit, p) => shown.push(`show ${unit} at ${p}`), at: () => {}, hide: () => shown.push('hide') },
    close, orbit: (o) => ORBITS[o], position: () => 4,
  });
  for (const step of steps) {
    if (step === 'close') close.dispatchEvent(new Event('click'));
    else if (step === 'view') follower.clearDismissed();
    else if (step === 'auto' || step === 'own') auto = step === 'auto';
    else if (step === null) follower.onHold(null, auto);
    else follower.onHold({ unit: step[0], pinned: step[1] } as HoldReport, auto);
  }
  return shown;
}

test('the panel shows the file of a pinned file orbit, and stays closed for the orbit the user closed it on', () => {
  const cases: [name: string, steps: Step[], want: string[]][] = [
    ['held is not pinned', [[0, false]], ['hide']],
    ['pinned by the user', [[0, true], [0, true]], ['show 7 at 4', 'show 7 at 4']],
    ['a folder orbit', [[2, true]], ['hide']],
    ['the card\'s own pin for the travelling pointer', ['auto', [0, true], 'own', [0, true]], ['hide', 'show 7 at 4']],
    ['closed while pinned', [[0, true], 'close', [0, true]], ['show 7 at 4', 'hide', 'hide']],
    ['closed, unpinned and pinned again', [[0, true], 'close', [0, false], [0, true]], ['show 7 at 4', 'hide', 'hide', 'show 7 at 4']],
    ['closed, and the hold ended', [[0, true], 'close', null, [0, true]], ['show 7 at 4', 'hide', 'hide', 'show 7 at 4']],
    ['closed, another orbit pinned, then the first again', [[0, true], 'close', [1, true], [0, true]],
      ['show 7 at 4', 'hide', 'show 8 at 4', 'show 7 at 4']],
    ['closed, then "View code"', [[0, true], 'close', 'view', [0, true]], ['show 7 at 4', 'hide', 'show 7 at 4']],
  ];
  for (const [name, steps, want] of cases) assert.deepEqual(run(steps), want, name);
});
