// Which engine measured the corpus. The controls are only fair to a document measured by the same engine,
// so the build shows the engine it makes beside the control ranges and warns when the corpus is out of step.
import type { CorpusRepo } from './corpus.ts';

/** The engine version a document records, or null when it records none (measured before engines wrote it). */
export function measuredBy(repo: CorpusRepo): string | null {
  const version = repo.doc.engine_version;
  return typeof version === 'string' && version !== '' ? version : null;
}

/** One line per kind of mismatch, naming the documents; none when every document was measured by `engine`. */
export function corpusEngineWarnings(repos: readonly CorpusRepo[], engine: string): string[] {
  const unknown = repos.filter((r) => measuredBy(r) === null).map((r) => r.slug);
  const other = repos.filter((r) => measuredBy(r) !== null && measuredBy(r) !== engine)
    .map((r) => `${r.slug} (${measuredBy(r)})`);
  const warnings: string[] = [];
  if (other.length) warnings.push(`the corpus was measured by another engine version than ${engine}: ${other.join(', ')}`);
  if (unknown.length) warnings.push(`the corpus was measured by an unknown engine version: ${unknown.join(', ')}`);
  if (warnings.length) warnings.push(`measure the corpus again with engine ${engine} so the controls match what the program measures`);
  return warnings;
}
