// The browser-side store of documents the user opened: IndexedDB `driftwork`, store `docs`, records {doc, at}.
export const DB_NAME = 'driftwork';
export const DB_VERSION = 1;
export const STORE = 'docs';
export const LIFETIME_MS = 86_400_000;

/** Decimal milliseconds, a hyphen, then the base-36 digits after the point of a random fraction. */
export function recordKey(now: number, random: number): string {
  return `${now}-${random.toString(36).slice(2)}`;
}

export function openStore(idb: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const req = idb.open(DB_NAME, DB_VERSION);
    req.onupgradeneeded = () => {
      if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE);
    };
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
    req.onblocked = () => reject(new Error('the document store is blocked'));
  });
}

/** The document stored under key, or null for any failure on the way. */
export async function readStoredDoc(idb: IDBFactory, key: string): Promise<unknown | null> {
  try {
    const db = await openStore(idb);
    try {
      return await new Promise((resolve, reject) => {
        const req = db.transaction(STORE, 'readonly').objectStore(STORE).get(key);
        req.onsuccess = () => resolve((req.result as { doc?: unknown } | undefined)?.doc ?? null);
        req.onerror = () => reject(req.error);
      });
    } finally {
      db.close();
    }
  } catch {
    return null;
  }
}

/** Deletes records older than the lifetime and puts {doc, at: now} under key, in one transaction. */
export async function storeDoc(idb: IDBFactory, key: string, doc: unknown, now: number): Promise<void> {
  const db = await openStore(idb);
  try {
    await new Promise<void>((resolve, reject) => {
      const tx = db.transaction(STORE, 'readwrite');
      const store = tx.objectStore(STORE);
      const walk = store.openCursor();
      walk.onsuccess = () => {
        const cursor = walk.result;
        if (!cursor) {
          store.put({ doc, at: now }, key);
          return;
        }
        const at = Number((cursor.value as { at?: unknown })?.at) || 0;
        if (now - at > LIFETIME_MS) cursor.delete();
        cursor.continue();
      };
      tx.oncomplete = () => resolve();
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error ?? new Error('the document store aborted'));
    });
  } finally {
    db.close();
  }
}
