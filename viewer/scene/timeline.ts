// The time axis: one coordinate per commit, log-scaled in minutes, and the day ticks along it.
import type { Commit } from '../../data/document/types.ts';

const DAY = 86_400_000;
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** a(0) = 0, a(n) = a(n − 1) + log2(1 + max(0, gap)). */
export function axisOf(commits: readonly Commit[]): Float64Array {
  const a = new Float64Array(commits.length);
  for (let n = 1; n < commits.length; n++) {
    const g = commits[n].gap;
    a[n] = a[n - 1] + Math.log2(1 + (typeof g === 'number' && g > 0 ? g : 0));
  }
  return a;
}

/** The first commit that leaves each unit with lines, or −1. */
export function firstTouchOf(commits: readonly Commit[], unitCount: number): Int32Array {
  const first = new Int32Array(unitCount).fill(-1);
  commits.forEach((commit, n) => {
    for (const c of commit.changes) if (c[3] > 0 && c[0] < unitCount && first[c[0]] < 0) first[c[0]] = n;
  });
  return first;
}

/** Minutes east of UTC written at the end of a timestamp; 0 for "Z" or none. */
export function offsetMinutes(t: string): number {
  const m = /([+-])(\d{2}):(\d{2})$/.exec(t);
  if (!m) return 0;
  const minutes = Number(m[2]) * 60 + Number(m[3]);
  return m[1] === '-' ? -minutes : minutes;
}

/** Milliseconds since the epoch; a timestamp without an offset counts as UTC. */
export function timeOf(t: string): number {
  const hasZone = /(Z|[+-]\d{2}:\d{2})$/.test(t);
  return Date.parse(hasZone ? t : `${t}Z`);
}

export function timesOf(commits: readonly Commit[]): Float64Array {
  return Float64Array.from(commits, (c) => timeOf(c.t));
}

/** Where a moment falls on the axis: the last commit at or before it, plus log2 of the minutes since. */
export function axisTime(m: number, times: Float64Array, axis: Float64Array): number {
  if (times.length === 0 || m <= times[0]) return 0;
  let lo = 0;
  let hi = times.length - 1;
  while (lo < hi) {
    const mid = Math.floor((lo + hi + 1) / 2);
    if (times[mid] <= m) lo = mid;
    else hi = mid - 1;
  }
  return axis[lo] + Math.log2(1 + (m - times[lo]) / 60000);
}

export interface DayTick {
  /** Position in time axis units. */
  s: number;
  label: string;
}

/**
 * At most ten midnights of the first commit's clock between the first and last commits. When the window runs
 * into another calendar year, labels carry the year, so that Nov 6 of one year is not read as Nov 6 of the next.
 */
export function dayTicks(commits: readonly Commit[], times: Float64Array, axis: Float64Array): DayTick[] {
  if (commits.length === 0) return [];
  const tz = offsetMinutes(commits[0].t) * 60000;
  const first = Math.ceil((times[0] + tz) / DAY) * DAY;
  const last = times[times.length - 1] + tz;
  // Counted rather than listed: thousands of years between two commits are millions of midnights.
  const days = first <= last ? Math.floor((last - first) / DAY) + 1 : 0;
  const stride = Math.max(1, Math.ceil(days / 10));
  const years = new Date(times[0] + tz).getUTCFullYear() !== new Date(last).getUTCFullYear();
  const ticks: DayTick[] = [];
  for (let i = 0; i < days; i += stride) {
    const day = first + i * DAY;
    const date = new Date(day);
    const label = `${MONTHS[date.getUTCMonth()]} ${date.getUTCDate()}`;
    ticks.push({ s: axisTime(day - tz, times, axis), label: years ? `${label}, ${date.getUTCFullYear()}` : label });
  }
  return ticks;
}

/** The time axis of a document: where each commit stands, its day ticks and the hours of its signature. */
export interface TimelineTables {
  axis: Float64Array;
  times: Float64Array;
  ticks: DayTick[];
  hours: number[];
}

export function timelineOf(doc: { commits: readonly Commit[]; signature?: { hours?: number[] } }): TimelineTables {
  const axis = axisOf(doc.commits);
  const times = timesOf(doc.commits);
  return { axis, times, ticks: dayTicks(doc.commits, times, axis), hours: doc.signature?.hours ?? [] };
}
