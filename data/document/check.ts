// The document check: accepts a JSON text or an HTML page carrying the document in the element `doc`.
import type { MeasurementDocument } from './types.ts';

/** Text content of the element with id `doc` in an HTML text, or null when there is none. */
export type DocElementReader = (html: string) => string | null;

/** The browser's own HTML parser; build steps and tests under node pass their own reader. */
export const domDocElement: DocElementReader = (html) => {
  const page = new DOMParser().parseFromString(html, 'text/html');
  return page.getElementById('doc')?.textContent ?? null;
};

const present = (v: unknown): boolean => v !== undefined && v !== null && v !== false && v !== 0 && v !== '';

/** The validity test: only the shape the viewer cannot do without. */
export function isDocument(value: unknown): value is MeasurementDocument {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const d = value as Record<string, unknown>;
  return typeof d.repo === 'string'
    && Array.isArray(d.commits) && d.commits.length > 0
    && Array.isArray(d.units)
    && Array.isArray(d.areas) && d.areas.length > 0
    && Array.isArray(d.complexity)
    && present(d.signature) && present(d.correction) && present(d.quality) && present(d.validation);
}

/** The parsed document exactly as written, or null when the text is not a measurement. */
export function checkDocument(text: string, readDoc: DocElementReader = domDocElement): MeasurementDocument | null {
  let body = text.trim();
  if (body.startsWith('<')) body = (readDoc(body) ?? '').trim();
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return null;
  }
  return isDocument(parsed) ? parsed : null;
}
