// Opening a kept measurement by its key: the shell hands over its document, which opens on /open/.
import { MEASURED_KEY } from '../open/open-document.ts';
import { errorText, type Invoke } from './bridge.ts';
import type { MeasureLog } from './measure-log.ts';
import { setFlag } from './tab-flags.ts';

export const KEPT_UNREADABLE = 'This measurement is in a shape this page cannot read.';

export interface KeptOpener {
  invoke: Invoke;
  log: MeasureLog;
  tab: Storage;
  open: (text: string, failure: string) => Promise<string | null>;
}

export async function openKept(key: string, o: KeptOpener): Promise<void> {
  let text: unknown;
  try {
    text = await o.invoke('open_measurement', { key });
  } catch (error) {
    o.log.failure(errorText(error));
    return;
  }
  setFlag(o.tab, MEASURED_KEY, true);
  const message = await o.open(typeof text === 'string' ? text : '', KEPT_UNREADABLE);
  if (message === null) return;
  setFlag(o.tab, MEASURED_KEY, false);
  o.log.failure(message);
}
