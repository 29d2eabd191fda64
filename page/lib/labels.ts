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

/** "53 %" from 0.53. The product is nudged so that 0.125 reads as 13, not 12. */
export function percentLabel(fraction: number): string {
  return `${roundHalfUp(Number((fraction * 100).toPrecision(12)))} %`;
}

/** English thousands separators. */
export function countLabel(n: number): string {
  return n.toLocaleString('en-US', { maximumFractionDigits: 20 });
}

/** The shortest decimal text that reads back as the same number. */
export function plainNumber(n: number): string {
  return String(n);
}

/** Minutes as "12 min", "3.5 h" or "2.1 d". */
export function gapLabel(minutes: number): string {
  if (minutes < 60) return `${Math.round(minutes)} min`;
  if (minutes < 1440) return `${(minutes / 60).toFixed(1)} h`;
  return `${(minutes / 1440).toFixed(1)} d`;
}
