// A long history for the browser tests: 5,000 commits of 100 files over about two and a half years.
import { generateDocument } from '../../bench/scene/generate-document.ts';
import type { MeasurementDocument } from '../../data/document/types.ts';

export const LONG_COMMITS = 5000;

export function longHistory(): MeasurementDocument {
  return { ...generateDocument(LONG_COMMITS, 100, 304891, 260), repo: 'example/long-history' };
}
