// The Process and Code tabs, built once from the normalised document; only the now markers move afterwards.
import type { NormalisedDocument } from '../../../data/document/index.ts';
import { codeBlocks } from './code-tab.ts';
import { parseControls } from './controls.ts';
import { processBlocks } from './process-tab.ts';
import { renderBlocks } from './render.ts';
import { cleanSnapshots } from './snapshots.ts';

export { moveNowMarkers } from './markers.ts';

export function buildReadouts(doc: NormalisedDocument, tabs: { process: HTMLElement; code: HTMLElement }): void {
  renderBlocks(tabs.process, processBlocks(doc.signature));
  renderBlocks(tabs.code, codeBlocks(doc, cleanSnapshots(doc.complexity), parseControls(tabs.code.dataset.controls)));
}
