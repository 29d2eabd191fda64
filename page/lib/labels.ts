// The page's shared number and date labels. Dates come from the digits of the timestamp as written,
// never converted to the viewer's time zone.
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** "Mar 5, 2024" from "2024-03-05T…". */
export function dateLabel(t: string): string {
  const month = MONTHS[Number(t.slice(5, 7)) - 1] ?? t.slice(5, 7);
  return `${month} ${Number(t.slice(8, 10))}, ${t.slice(0, 4)}`;
}

/** "HH:MM" as written in the timestamp. */
export function timeLabel(t: string): string {
  return t.slice(11, 16);
}

/** Rounds to a whole number with halves going up, toward plus infinity. */
export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5);
}

/** Products like 0.125 × 100 come out a hair under the half; twelve digits put them back on it. */
export const settle = (x: number) => Number(x.toPrecision(12));

/** "53 %" from 0.53. */
export function percentLabel(fraction: number): string {
  return `${roundHalfUp(settle(fraction * 100))} %`;
}

/** One decimal, halves going up: 0.15 gives "0.2" where toFixed would give "0.1". */
export function oneDecimal(x: number): string {
  return (roundHalfUp(settle(x * 10)) / 10).toFixed(1);
}

// One formatter for every count: toLocaleString builds a new one at each call, a cost the lists feel.
const COUNTS = new Intl.NumberFormat('en-US', { maximumFractionDigits: 20 });

/** English thousands separators. */
export function countLabel(n: number): string {
  return COUNTS.format(n);
}

/** The shortest decimal text that reads back as the same number. */
export function plainNumber(n: number): string {
  return String(n);
}

/** Joins a number to its unit so that a line never breaks between them. */
export const NBSP = '\u00a0';

/** Minutes as "12 min", "3.5 h" or "2.1 d", the number and unit joined by a no-break space. */
export function gapLabel(minutes: number): string {
  if (minutes < 60) return `${roundHalfUp(minutes)}${NBSP}min`;
  if (minutes < 1440) return `${oneDecimal(minutes / 60)}${NBSP}h`;
  return `${oneDecimal(minutes / 1440)}${NBSP}d`;
}
