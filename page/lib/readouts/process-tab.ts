// The Process tab: the document's process signature, section by section.
import { gapLabel, percentLabel, plainNumber } from '../labels.ts';
import { fields, withNumber, type Fields } from './fields.ts';
import { section, type Block, type MetricRow } from './model.ts';

const MIN_BAR = 2;

/** Bar heights in per cent of the block; null unless `hours` holds 24 counts. */
export function hourHeights(hours: unknown): number[] | null {
  if (!Array.isArray(hours) || hours.length !== 24 || !hours.every((h) => typeof h === 'number' && Number.isFinite(h))) return null;
  const top = Math.max(...hours);
  return hours.map((h) => (top > 0 ? Math.max(MIN_BAR, (100 * h) / top) : MIN_BAR));
}

const chars = (n: number) => `${plainNumber(n)} chars`;

export function processBlocks(signature: unknown): Block[] {
  const sig: Fields = fields(signature);
  const row = (label: string, key: string, format: (n: number) => string, note?: string): MetricRow | null =>
    withNumber(sig.num(key), (n) => ({ kind: 'metric', label, value: format(n), ...(note ? { note } : {}) }));
  const heights = hourHeights((signature as { hours?: unknown } | null)?.hours);
  return [
    ...section('Size and reach', [
      row('Median lines per commit', 'size_median', plainNumber),
      row('Lines per commit, 9 commits in 10', 'size_p90', plainNumber, 'at most this many'),
      row('Median files per commit', 'files_median', plainNumber),
      row('Commits touching code and tests together', 'tests_with_code', percentLabel),
    ]),
    ...section('Rhythm', [
      row('Median gap between commits', 'gap_median', gapLabel),
      row('Gap between commits, 9 in 10', 'gap_p90', gapLabel, 'at most this long'),
      row('Commits under 10 min after the last', 'gap_under10', percentLabel, 'work arriving in bursts'),
      row('Rhythm regularity', 'gap_cv', plainNumber, 'how much the gaps between commits vary; lower = steadier'),
    ]),
    ...section('Hour of day', [
      heights && { kind: 'hours', heights },
      row('Within 9am–7pm author local time', 'daytime', percentLabel),
      row('Spread across the day', 'hour_entropy', plainNumber, '1 = commits spread evenly over the 24 hours, 0 = all in one hour'),
      row('On weekends', 'weekend', percentLabel),
    ]),
    ...section('Formatting and scatter', [
      row('Lines changed in whitespace only', 'cosmetic', percentLabel, 'only spaces, tabs or line breaks moved'),
      row('Commits that mostly only reformatted', 'cosmetic_commits', percentLabel),
      row('Separate edited spots per file', 'hunks_per_file', plainNumber, 'median; many = scattered small edits, few = whole blocks'),
    ]),
    ...section('Commit messages', [
      row('Median subject length', 'subject_median', chars),
      row('Commits with a body', 'body_share', percentLabel),
      row('Median body length', 'body_median', chars),
    ]),
  ];
}
