// Reporting the held unit to the page through onHold.
import type { SceneCore } from './core.ts';
import { areaOfUnit } from './tables.ts';
import type { HoldReport, Partner } from './types.ts';
import { cxOf } from './cursor.ts';
import { sharedIds } from './orbit-key.ts';

const sharedOf = new WeakMap<readonly { id: string }[], Set<string>>();
function shared(core: SceneCore): Set<string> {
  let ids = sharedOf.get(core.units);
  if (!ids) sharedOf.set(core.units, (ids = sharedIds(core.units)));
  return ids;
}

export function holdReport(core: SceneCore, unit: number, partners: readonly Partner[]): HoldReport {
  const alive = core.state.alive.get(unit);
  const head = core.heads.get(unit);
  return {
    unit,
    pinned: unit === core.pinned,
    id: core.units[unit]?.id ?? '',
    area: areaOfUnit(core, unit)?.label ?? '',
    lines: alive?.tot ?? 0,
    rate: alive?.rate ?? 0,
    rework: alive?.turb ?? 0,
    cc: cxOf(core, unit),
    x: head?.x ?? 0,
    y: head?.y ?? 0,
    partners: partners.map((p) => {
      const id = core.units[p.unit]?.id ?? '';
      return { id, area: areaOfUnit(core, p.unit)?.label ?? '', shared: shared(core).has(id), times: p.times };
    }),
  };
}

/** Reports the held unit; a release is reported once, and nothing while nothing is held. */
export function reportHeld(core: SceneCore, partners: (unit: number) => readonly Partner[]): void {
  if (core.held === null && core.lastReported === null) return;
  core.lastReported = core.held;
  core.onHold(core.held === null ? null : holdReport(core, core.held, partners(core.held)));
}
