// The last measurement reopens once per run, from the first page the program shows.
import type { Invoke } from './bridge.ts';
import { hasFlag, setFlag } from './tab-flags.ts';

export const REOPENED_KEY = 'dw-reopened';

export async function reopenLast(invoke: Invoke, tab: Storage, localPage: boolean, open: (key: string) => Promise<void>): Promise<void> {
  if (hasFlag(tab, REOPENED_KEY)) return;
  setFlag(tab, REOPENED_KEY, true);
  if (localPage) return;
  const key = await invoke('last_measurement').catch(() => null);
  if (typeof key === 'string') await open(key);
}
