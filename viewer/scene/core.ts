// The scene's state: the records its modules own, joined in one object that the frame, the cursor, the
// pointer link and the swap read and steer. Only the scene object hands it out, and only for inspection.
import type { HoldState } from '../pointer/pointer-state.ts';
import { createHoldState } from '../pointer/pointer-state.ts';
import { newCamera, newView, type Camera, type View } from './camera.ts';
import { newDrawnFrame, type DrawnFrame } from './drawn.ts';
import { newFollow, type Follow } from './follow.ts';
import type { OrbitState } from './orbit.ts';
import { areaTables, documentTables, type AreaTables, type DocumentTables } from './tables.ts';
import { timelineOf, type TimelineTables } from './timeline.ts';
import type { CommitReport, HoldReport, SceneDocument, SceneState, Theme } from './types.ts';

export interface SceneCore extends DocumentTables, AreaTables, TimelineTables, HoldState, DrawnFrame {
  state: SceneState;
  orbits: Map<number, OrbitState>;
  camera: Camera;
  follow: Follow;
  view: View;
  reducedMotion: boolean;
  theme: Theme;
  onCommit: (report: CommitReport) => void;
  onHold: (report: HoldReport | null) => void;
}

export const newSceneState = (): SceneState =>
  ({ k: 0, alive: new Map(), playing: true, speed: 1, hover: null, hoverSet: null, acc: 0 });

export function createCore(
  doc: SceneDocument, theme: Theme, reducedMotion: boolean,
  onCommit: SceneCore['onCommit'], onHold: SceneCore['onHold'],
): SceneCore {
  const areas = areaTables(doc.areas);
  return {
    ...documentTables(doc, areas.kinds),
    ...areas,
    ...timelineOf(doc),
    ...createHoldState(),
    ...newDrawnFrame(),
    state: newSceneState(),
    orbits: new Map(),
    camera: newCamera(),
    follow: newFollow(),
    view: newView(),
    reducedMotion,
    theme,
    onCommit,
    onHold,
  };
}
