// Every viewer route of the site: one page each, differing in head, stage attributes, marked card and document.
import type { MeasurementDocument } from '../../data/document/index.ts';
import { startRepo, type CorpusRepo } from './corpus.ts';

export const START_DESCRIPTION = 'A visualization of how a codebase was produced, not who produced it. Commit volume and reach, edit fragmentation, rework and complexity growth, all on absolute scales.';

export interface ViewerRoute {
  /** Site path of the HTML file, as the content security policy map keys it. */
  file: string;
  /** The route as a visitor writes it, for canonical and preview addresses. */
  route: string;
  title: string;
  description: string;
  slug: string;
  producer: string;
  /** The embedded document, or null for the page that reads its own store. */
  doc: MeasurementDocument | null;
  /** Slug of the corpus card marked as the page being shown. */
  current: string | null;
  /** Whether the site serves code snapshot files for this page's slug under /code/. */
  code: boolean;
}

const repoRoute = (repo: CorpusRepo): ViewerRoute => ({
  file: `/r/${repo.slug}/index.html`,
  route: `/r/${repo.slug}/`,
  title: `${repo.doc.repo} · Driftwork`,
  description: `How ${repo.doc.repo} was produced, read from its first ${repo.doc.commits.length} non-merge commits.`,
  slug: repo.slug,
  producer: repo.producer,
  doc: repo.doc,
  current: repo.slug,
  code: repo.codeDir !== null,
});

export function viewerRoutes(repos: readonly CorpusRepo[]): ViewerRoute[] {
  const start = startRepo(repos);
  return [
    {
      file: '/index.html', route: '/', title: 'Driftwork', description: START_DESCRIPTION,
      slug: start.slug, producer: start.producer, doc: start.doc, current: start.slug, code: start.codeDir !== null,
    },
    ...repos.map(repoRoute),
    {
      file: '/open/index.html', route: '/open/', title: 'Your repository · Driftwork', description: START_DESCRIPTION,
      slug: '', producer: 'local', doc: null, current: null, code: false,
    },
  ];
}
