// The document check: accepts a JSON text or an HTML page carrying the document in the element `doc`.
import type { MeasurementDocument } from './types.ts';
import { documentProblem } from './validity.ts';

/** Text content of the element with id `doc` in an HTML text, or null when there is none. */
export type DocElementReader = (html: string) => string | null;

/** The browser's own HTML parser; build steps and tests under node pass their own reader. */
export const domDocElement: DocElementReader = (html) => {
  const page = new DOMParser().parseFromString(html, 'text/html');
  return page.getElementById('doc')?.textContent ?? null;
};

/** The validity test: every field the page and the scene read, by type, range and relation. */
export function isDocument(value: unknown): value is MeasurementDocument {
  return documentProblem(value) === null;
}

export type CheckResult = { doc: MeasurementDocument; reason: null } | { doc: null; reason: string };

/** The parsed document exactly as written, or the first reason, in one sentence, that the text is not one. */
export function readDocument(text: string, readDoc: DocElementReader = domDocElement): CheckResult {
  let body = text.trim();
  if (body.startsWith('<')) {
    body = (readDoc(body) ?? '').trim();
    if (body === '') return { doc: null, reason: 'The page carries no measurement.' };
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return { doc: null, reason: 'The text is not JSON.' };
  }
  const reason = documentProblem(parsed);
  return reason === null ? { doc: parsed as MeasurementDocument, reason: null } : { doc: null, reason };
}

/** The parsed document exactly as written, or null when the text is not a measurement. */
export function checkDocument(text: string, readDoc: DocElementReader = domDocElement): MeasurementDocument | null {
  return readDocument(text, readDoc).doc;
}
