// The load normalisation, applied once in place before anything else reads a document.
import { decodeComplexity } from './complexity.ts';
import type { MeasurementDocument, NormalisedDocument } from './types.ts';

const OLD_TOOLING = '#9aa0a6';
const TOOLING = '#8c6f58';

export function normaliseDocument(doc: MeasurementDocument): NormalisedDocument {
  for (const area of doc.areas) {
    if (area.name === 'tooling' && typeof area.color === 'string' && area.color.toLowerCase() === OLD_TOOLING) {
      area.color = TOOLING;
    }
  }
  doc.complexity = decodeComplexity(doc);
  doc.complexity_as_changes = false;
  return doc as NormalisedDocument;
}
