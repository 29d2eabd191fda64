// The Process and Code tabs, built once from the normalised document; only the now markers move afterwards.
import type { NormalisedDocument } from '../../../data/document/index.ts';
import { codeBlocks } from './code-tab.ts';
import { parseControls } from './controls.ts';
import { processBlocks } from './process-tab.ts';
import { renderBlocks } from './render.ts';

export { moveNowMarkers } from './markers.ts';

export function buildReadouts(doc: NormalisedDocument, tabs: { process: HTMLElement; code: HTMLElement }): void {
  renderBlocks(tabs.process, processBlocks(doc.signature));
  // A shown document passed the check or was built with the page: its snapshots are whole. Reading them through the
  // decoded list, not a cleaned copy, lets the series follow the changes instead of every snapshot's every unit.
  renderBlocks(tabs.code, codeBlocks(doc, doc.complexity, parseControls(tabs.code.dataset.controls)));
}
