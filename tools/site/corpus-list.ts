// The Corpus tab's list: lead, grouped headings and one card per repository.
import { countLabel, percentLabel, plainNumber } from '../../page/lib/labels.ts';
import type { CorpusRepo, Producer } from './corpus.ts';
import { escapeHtml } from './html.ts';

const GROUPS: { producer: Producer; heading: string; note?: string }[] = [
  { producer: 'agentic', heading: 'Agentic' },
  { producer: 'human', heading: 'Human controls' },
  {
    producer: 'added',
    heading: 'Added here',
    note: 'Measured the same way, and outside the comparison: without a producer label it cannot join the four controls the reference documents quote.',
  },
];

const LEAD = '<p class="corpus-lede"><b>Tap one to open it.</b> One agentic trajectory and four human controls, all Rust, all pre-LLM, all over their first 172 non-merge commits. Every channel meant for comparison is on an absolute scale, which is what makes reading one against another possible at all.</p>';

/** "172 commits · 32 days · 13.5 lines/commit · 53 % later rewritten". */
export function cardFigures(repo: CorpusRepo): string {
  const { commits, signature, correction } = repo.doc;
  // Checked to be numbers when the corpus was read.
  return `${countLabel(commits.length)} commits · ${signature.days} days · ${plainNumber(signature.size_median as number)} lines/commit · `
    + `${percentLabel(correction.rewrite_rate as number)} later rewritten`;
}

/** A site path, or with `base` (the product site, for a report opened from disk) a full address. */
export const cardHref = (repo: CorpusRepo, start: CorpusRepo, base = ''): string => `${base}${repo === start ? '/' : `/r/${repo.slug}`}`;

function card(repo: CorpusRepo, start: CorpusRepo, current: string | null, base: string): string {
  const on = repo.slug === current ? ' on' : '';
  return `<a class="card${on}" href="${escapeHtml(cardHref(repo, start, base))}">`
    + `<div class="card-t"><b>${escapeHtml(repo.slug)}</b><span class="badge ${repo.producer}">${repo.producer}</span></div>`
    + `<div class="card-n num">${escapeHtml(cardFigures(repo))}</div></a>`;
}

/** The list with the card of `current` marked; groups without a repository are left out. */
export function corpusList(repos: readonly CorpusRepo[], start: CorpusRepo, current: string | null, base = ''): string {
  const parts = [LEAD];
  for (const g of GROUPS) {
    const members = repos.filter((r) => r.producer === g.producer);
    if (members.length === 0) continue;
    parts.push(`<h3>${g.heading}</h3>`);
    if (g.note) parts.push(`<p class="corpus-note">${g.note}</p>`);
    parts.push(...members.map((r) => card(r, start, current, base)));
  }
  return `<div id="corpus">${parts.join('\n')}</div>`;
}
