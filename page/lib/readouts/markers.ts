// The charts' now markers: on the latest applied commit, and on the first at cursor 0.
import { WIDTH } from './charts.ts';

const MARKERS = ['cc-now', 'over-now'];

export function moveNowMarkers(root: Pick<Document, 'getElementById'>, k: number, n: number): void {
  if (n < 2) return;
  const x = String((Math.max(0, Math.min(k, n) - 1) / (n - 1)) * WIDTH);
  for (const id of MARKERS) {
    const line = root.getElementById(id);
    line?.setAttribute('x1', x);
    line?.setAttribute('x2', x);
  }
}
