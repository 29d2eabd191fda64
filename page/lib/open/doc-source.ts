// Where the page's document comes from: its own `doc` element, or the tab's record in the local store.
import type { MeasurementDocument } from '../../../data/document/index.ts';
import { readStoredDoc } from './local-store.ts';

export const LOCAL_DOC_KEY = 'dw-local-doc';
export const NO_DOCUMENT = 'No document in this tab: sent back to the corpus.';

export interface DocSources {
  embedded: string;
  tab: Storage;
  idb: IDBFactory | undefined;
}

async function localDoc(tab: Storage, idb: IDBFactory | undefined): Promise<MeasurementDocument | null> {
  let key: string | null = null;
  try {
    key = tab.getItem(LOCAL_DOC_KEY);
  } catch {
    key = null;
  }
  if (key === null || idb === undefined) return null;
  return (await readStoredDoc(idb, key)) as MeasurementDocument | null;
}

/** The embedded document is built with the page and trusted; a stored one passed the check when it was stored. */
export async function resolveDocument({ embedded, tab, idb }: DocSources): Promise<MeasurementDocument | null> {
  const text = embedded.trim();
  if (text !== '') return JSON.parse(text) as MeasurementDocument;
  return localDoc(tab, idb);
}
