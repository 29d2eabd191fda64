// Holding a page's installed fake clock, so that a loaded machine cannot spend the page's time between steps.
import type { Page } from 'playwright-core';

/**
 * Pauses the installed clock a minute ahead of the page's present: however late the call arrives, its time is
 * never in the past. Timers due by then fire once; afterwards time moves only by `page.clock.runFor`.
 */
export async function holdClock(page: Page): Promise<void> {
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 60_000);
}
