// Store-and-open, and opening a file the user chose or dropped: checked, kept for this tab, shown on /open/.
import type { CheckResult } from '../../../data/document/index.ts';
import { LOCAL_DOC_KEY } from './doc-source.ts';
import { recordKey, storeDoc } from './local-store.ts';

export const MAX_FILE_BYTES = 52_428_800;
export const MEASURED_KEY = 'dw-measured';
export const NOT_KEPT = 'This browser would not keep the file for this tab. Open the file directly instead.';

export const tooLarge = (name: string) => `${name} is too large to be a measurement.`;
export const notMeasurement = (name: string) => `${name} is not a Driftwork measurement. Drop the file the command wrote.`;
/** The designed message for a file, followed by the check's first reason. */
export const notMeasurementBecause = (name: string) => (reason: string) => `${notMeasurement(name)} ${reason}`;

/** A fixed message, or one made from the check's first reason. */
export type Failure = string | ((reason: string) => string);

export interface Opener {
  check: (text: string) => CheckResult;
  idb: IDBFactory | undefined;
  tab: Storage;
  now: () => number;
  random: () => number;
  /** Navigates with a history entry. */
  go: (path: string) => void;
}

/** Nothing when the document was stored and the page is on its way to /open/, else the message to show. */
export async function storeAndOpen(text: string, failure: Failure, o: Opener): Promise<string | null> {
  const { doc, reason } = o.check(text);
  if (doc === null) return typeof failure === 'string' ? failure : failure(reason);
  try {
    if (o.idb === undefined) throw new Error('no IndexedDB');
    const now = o.now();
    const key = recordKey(now, o.random());
    await storeDoc(o.idb, key, doc, now);
    o.tab.setItem(LOCAL_DOC_KEY, key);
  } catch {
    return NOT_KEPT;
  }
  o.go('/open/');
  return null;
}

/** The message for a file that cannot be opened, or nothing once it is on its way to /open/. */
export async function openUserFile(file: File | null | undefined, o: Opener): Promise<string | null> {
  if (!file) return null;
  try {
    o.tab.removeItem(MEASURED_KEY);
  } catch {
    // The flag lives in tab storage; without one there is nothing to clear.
  }
  if (file.size > MAX_FILE_BYTES) return tooLarge(file.name);
  let text: string;
  try {
    text = await file.text();
  } catch {
    return notMeasurement(file.name);
  }
  return storeAndOpen(text, notMeasurementBecause(file.name), o);
}
