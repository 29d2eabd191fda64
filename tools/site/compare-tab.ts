// The Compare tab: the agentic corpus document against the range of the human controls, one row per measure.
import { percentLabel, plainNumber } from '../../page/lib/labels.ts';
import type { CorpusRepo } from './corpus.ts';
import { escapeHtml } from './html.ts';

type Format = 'percent' | 'plain';

interface Row {
  label: string;
  channel: string;
  from: 'signature' | 'correction' | 'quality';
  key: string;
  format: Format;
}

const ROWS: Row[] = [
  { label: 'Median lines per commit', channel: 'bead height', from: 'signature', key: 'size_median', format: 'plain' },
  { label: 'Median files per commit', channel: 'bead width', from: 'signature', key: 'files_median', format: 'plain' },
  { label: 'Commits touching code and tests together', channel: 'no channel', from: 'signature', key: 'tests_with_code', format: 'percent' },
  { label: 'Units untouched in the last 20 commits', channel: 'orbital speed', from: 'signature', key: 'dormant_share', format: 'percent' },
  { label: 'Lines later rewritten', channel: 'no channel', from: 'correction', key: 'rewrite_rate', format: 'percent' },
  { label: 'Peak cyclomatic complexity', channel: 'paths through the most complex function; knot hue', from: 'quality', key: 'cc_max', format: 'plain' },
  { label: 'Median lines per file', channel: 'no channel', from: 'quality', key: 'file_lines_median', format: 'plain' },
  { label: 'Commits with a message body', channel: 'no channel', from: 'signature', key: 'body_share', format: 'percent' },
  { label: 'Lines changed in whitespace only', channel: 'bead grey', from: 'signature', key: 'cosmetic', format: 'percent' },
  { label: 'Commits under 10 min after the last', channel: 'axial spacing', from: 'signature', key: 'gap_under10', format: 'percent' },
  { label: 'Deletions against young units', channel: 'wave amplitude', from: 'signature', key: 'young_churn', format: 'percent' },
  { label: 'Median cyclomatic complexity', channel: 'knot hue', from: 'quality', key: 'cc_median', format: 'plain' },
  { label: 'On weekends', channel: 'outer ring', from: 'signature', key: 'weekend', format: 'percent' },
  { label: 'Spread across the day', channel: 'outer ring; 1 = evenly over 24 h', from: 'signature', key: 'hour_entropy', format: 'plain' },
];

const NOTE = 'A row is marked when the agentic value falls outside the range of all four controls: ↑ above the highest, ↓ below the lowest. Being outside is a difference, not a verdict, so the mark has no colour. The marks use exact values and the table shows them rounded, so a marked row can look level with the controls. The unmarked rows are a result too: they rule out rhythm and young-code rework, which are signals an unvalidated model would have claimed. Computed here from the same documents the viewer reads.';

function value(repo: CorpusRepo, row: Row): number {
  const v = (repo.doc[row.from] as Record<string, unknown>)[row.key];
  if (typeof v !== 'number' || !Number.isFinite(v)) {
    throw new Error(`corpus document of ${repo.slug} has no number ${row.from}.${row.key} for the Compare table`);
  }
  return v;
}

const shown = (v: number, format: Format) => (format === 'percent' ? percentLabel(v) : plainNumber(v));

/** Marks compare exact values: a value level with the highest control is inside, any amount past it is not. */
function mark(v: number, low: number, high: number): string {
  if (v > high) return ' <span class="mark" title="above every control">↑</span>';
  if (v < low) return ' <span class="mark" title="below every control">↓</span>';
  return '';
}

function row(r: Row, agentic: CorpusRepo, controls: readonly CorpusRepo[]): string {
  const v = value(agentic, r);
  const values = controls.map((c) => value(c, r));
  const low = Math.min(...values);
  const high = Math.max(...values);
  const m = mark(v, low, high);
  return `<tr${m ? ' class="sep"' : ''}><td>${r.label}<small>${r.channel}</small></td>`
    + `<td class="num a">${shown(v, r.format)}${m}</td>`
    + `<td class="num">${shown(low, r.format)} – ${shown(high, r.format)}</td></tr>`;
}

/** The table and its note, from the start page's agentic document and every human control. */
export function compareTab(agentic: CorpusRepo, repos: readonly CorpusRepo[]): string {
  const controls = repos.filter((r) => r.producer === 'human');
  const rows = ROWS.map((r) => row(r, agentic, controls)).join('\n');
  return `<table class="cmp"><thead><tr><th>Channel</th><th>${escapeHtml(agentic.slug)}</th><th>human controls</th></tr></thead>\n`
    + `<tbody>\n${rows}\n</tbody></table>\n<p class="foot">${NOTE}</p>`;
}
