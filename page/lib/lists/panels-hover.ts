// The lists point into the scene: a Units row puts its orbit in focus, a Log row its commit's units.
export interface HoverTarget {
  hoverUnit(unit: number | null): void;
  hoverCommit(commit: number | null): void;
}

function rowValue(event: Event, selector: string, key: string): number | null {
  const row = (event.target as Element | null)?.closest?.<HTMLElement>(selector);
  const value = row?.dataset[key];
  return value === undefined ? null : Number(value);
}

/** orbitOf reads the current folding, which changes whenever folders are opened or folded back. */
export function wireListHover(
  lists: { units: HTMLElement; log: HTMLElement }, scene: HoverTarget, orbitOf: (unit: number) => number | null,
): void {
  lists.units.addEventListener('pointermove', (e) => {
    const unit = rowValue(e, '.f[data-u]', 'u');
    scene.hoverUnit(unit === null ? null : orbitOf(unit));
  });
  lists.units.addEventListener('pointerleave', () => scene.hoverUnit(null));
  lists.log.addEventListener('pointermove', (e) => scene.hoverCommit(rowValue(e, '.c[data-c]', 'c')));
  lists.log.addEventListener('pointerleave', () => scene.hoverCommit(null));
}
