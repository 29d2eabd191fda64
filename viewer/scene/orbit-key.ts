// Which orbit is which across a refold: a folder whose files lie in several areas gives one orbit per area,
// all with the same id, so the area is part of the identity.
export const orbitKey = (unit: { id: string; area: string }): string => `${unit.area}\u0000${unit.id}`;

/** The ids that name more than one orbit. */
export function sharedIds(units: readonly { id: string }[]): Set<string> {
  const seen = new Set<string>();
  const shared = new Set<string>();
  for (const { id } of units) (seen.has(id) ? shared : seen).add(id);
  return shared;
}
