// The code panel's side of a unit's code snapshot file: decoded as a whole or refused as a whole, and then every
// snapshot readable at every cursor, its lines text and its origins one whole commit number per line.
import { CodeSnapshotError, codeAtCursor, decodeCodeSnapshots, type DecodedSnapshot } from '../../data/code-snapshot.ts';

export function checkSnapshots(text: string): DecodedSnapshot[] | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  let snaps: DecodedSnapshot[];
  try {
    snaps = decodeCodeSnapshots(parsed);
  } catch (e) {
    if (e instanceof CodeSnapshotError) return null;
    throw e;
  }
  snaps.forEach((snap, i) => {
    if (!Number.isSafeInteger(snap.k) || snap.k < 0) throw new Error(`snapshot ${i} has k ${snap.k}`);
    const { lines, origin } = snap;
    if (lines === null) {
      if (origin.length !== 0) throw new Error(`snapshot ${i} has origins but no lines`);
      return;
    }
    if (!lines.every((line) => typeof line === 'string')) throw new Error(`snapshot ${i} has a line that is not text`);
    if (origin.length > lines.length || !origin.every((c) => Number.isSafeInteger(c))) throw new Error(`snapshot ${i} has bad origins`);
  });
  const last = snaps.length > 0 ? snaps[snaps.length - 1].k : 0;
  for (const cursor of [0, 1, last, last + 1, last + 2]) codeAtCursor(snaps, cursor);
  return snaps;
}
