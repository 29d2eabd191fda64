// Where a page gets its units' code, chosen once per page, and the cache that asks for each unit at most once.
import { readCodeFile } from '../../../data/code-snapshot.ts';
import { MEASURED_KEY } from '../open/open-document.ts';
import type { CodeFile } from './rules.ts';

/** The text of a unit's code snapshot file, or nothing. */
export type CodeLoader = (unit: number) => Promise<string | null>;

export interface Bridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

export interface PageFacts {
  producer: string;
  /** The stage's `data-slug` as served. */
  slug: string;
  /** The stage's `data-code`: whether the site serves code files for the slug (a corpus repository may ship none). */
  codeFiles: boolean;
  tab: Storage;
  fetch: typeof fetch;
  bridge: Bridge | undefined;
}

function measuredHere(tab: Storage): boolean {
  try {
    return tab.getItem(MEASURED_KEY) !== null;
  } catch {
    return false;
  }
}

/** Corpus pages read the site's code files where it has them; /open/ asks the shell, only for the measurement
 * it handed over. */
export function pickLoader(page: PageFacts): CodeLoader | null {
  if (page.producer !== 'local' && page.slug !== '' && page.codeFiles) {
    return async (unit) => {
      const res = await page.fetch(`/code/${encodeURIComponent(page.slug)}/${unit}.json`);
      return res.ok ? res.text() : null;
    };
  }
  const { bridge } = page;
  if (page.producer === 'local' && measuredHere(page.tab) && bridge) {
    return async (unit) => {
      const text = await bridge.invoke('code_file', { unit });
      return typeof text === 'string' ? text : null;
    };
  }
  return null;
}

/** Each unit is asked for once; a failure of any kind is kept as nothing and not asked again. */
export function codeCache(load: CodeLoader): (unit: number) => Promise<CodeFile | null> {
  const known = new Map<number, Promise<CodeFile | null>>();
  return (unit) => {
    let entry = known.get(unit);
    if (!entry) {
      entry = load(unit).then(readCodeFile, () => null);
      known.set(unit, entry);
    }
    return entry;
  };
}
