// A scene core over a small document, with its callbacks recorded: for the state tests.
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import { normaliseDocument } from '../../data/document/normalise.ts';
import type { Unit } from '../../data/document/types.ts';
import { createCore, type SceneCore } from './core.ts';
import type { CommitReport, HoldReport } from './types.ts';
import { DEFAULT_FONT, DEFAULT_GOLD, DEFAULT_INK } from './theme.ts';

export interface Recorded {
  core: SceneCore;
  commits: CommitReport[];
  holds: (HoldReport | null)[];
}

export function coreOver(units: Unit[], inputs: CommitInput[], reducedMotion = false): Recorded {
  const commits: CommitReport[] = [];
  const holds: (HoldReport | null)[] = [];
  const doc = normaliseDocument(makeDocument(units, inputs));
  const theme = { ink: DEFAULT_INK, gold: DEFAULT_GOLD, font: DEFAULT_FONT };
  const core = createCore(doc, theme, reducedMotion, (r) => commits.push(r), (r) => holds.push(r));
  return { core, commits, holds };
}

export const units = (...ids: string[]): Unit[] => ids.map((id) => ({ id, area: id.startsWith('test') ? 'tests' : 'core' }));
