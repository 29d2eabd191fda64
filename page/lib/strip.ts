// The strip: one bar per commit over the whole window of history, day ticks above, marks that follow the position.
import type { Commit } from '../../data/document/types.ts';

type Rgb = readonly [number, number, number];

export interface Strip {
  el: HTMLElement;
  /** Marks the bars before k as done and the bar of commit k − 1 as now. */
  setK(k: number): void;
}

const day = (c: Commit) => c.t.slice(0, 10);
const changed = (c: Commit) => Math.log2(1 + c.add + c.del);

/** Height of each bar in per cent of the row: the lines it changed on a log scale, never below 8. */
export function barHeights(commits: readonly Commit[]): number[] {
  const top = commits.reduce((m, c) => Math.max(m, changed(c)), 0);
  return commits.map((c) => (top === 0 ? 8 : Math.max(8, (changed(c) / top) * 100)));
}

/** Per cent from the lane's left edge of every commit that opens a new day, after the first. */
export function dayTicks(commits: readonly Commit[]): { at: number; day: string }[] {
  const ticks: { at: number; day: string }[] = [];
  for (let i = 1; i < commits.length; i++) {
    if (day(commits[i]) !== day(commits[i - 1])) ticks.push({ at: (i / (commits.length - 1)) * 100, day: day(commits[i]) });
  }
  return ticks;
}

export const barTitle = (c: Commit, i: number) =>
  `#${i + 1} · ${day(c)} · +${c.add} −${c.del} · ${c.files} files\n${c.s}`;

export function buildStrip(
  doc: Document, commits: readonly Commit[], colour: (c: Commit) => Rgb, onBar: (k: number) => void,
): Strip {
  const wrap = doc.createElement('div');
  wrap.className = 'stripwrap';
  const lane = wrap.appendChild(doc.createElement('div'));
  lane.className = 'strip-days';
  for (const tick of dayTicks(commits)) {
    const mark = lane.appendChild(doc.createElement('span'));
    mark.style.left = `${tick.at}%`;
    mark.title = tick.day;
  }
  const row = wrap.appendChild(doc.createElement('div'));
  row.className = 'strip';
  const heights = barHeights(commits);
  const bars = commits.map((c, i) => {
    const bar = row.appendChild(doc.createElement('button'));
    bar.type = 'button';
    bar.className = 'bar';
    bar.style.height = `${heights[i]}%`;
    bar.style.background = `rgb(${colour(c).join(', ')})`;
    bar.title = barTitle(c, i);
    bar.addEventListener('click', () => onBar(i + 1));
    return bar;
  });

  let c = 0;
  return {
    el: wrap,
    setK(k) {
      if (k === c) return;
      for (let i = Math.min(c, k); i < Math.max(c, k); i++) bars[i]?.classList.toggle('done', i < k);
      bars[c - 1]?.classList.remove('now');
      bars[k - 1]?.classList.add('now');
      c = k;
    },
  };
}
