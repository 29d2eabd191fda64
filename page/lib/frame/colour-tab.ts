// The Colour tab: one toggle per area and the two colour ramps.
import type { Area } from '../../../data/document/index.ts';

/** The grey the scene mixes into beads for whitespace-only change. */
export const COSMETIC_GREY = 'rgb(150,152,150)';
const CX_STOPS = [8, 16, 24, 32, 40];

/** The complexity ramp's colours, evenly spaced from CC 8 to CC 40: the Colour tab's and the video legend's. */
export const complexityRamp = (complexityColor: (cc: number) => string): string[] => CX_STOPS.map(complexityColor);

export function fillAreas(list: HTMLElement, areas: readonly Area[]): void {
  const doc = list.ownerDocument;
  list.replaceChildren(...areas.map((area) => {
    const item = doc.createElement('li');
    const button = doc.createElement('button');
    button.type = 'button';
    button.dataset.area = area.name;
    button.setAttribute('aria-pressed', 'true');
    const dot = doc.createElement('span');
    dot.className = 'dot';
    dot.style.setProperty('--c', area.color);
    const label = doc.createElement('b');
    label.textContent = area.label;
    const radius = doc.createElement('span');
    radius.className = 'area-r num';
    radius.textContent = `orbit radius ${area.r}`;
    button.append(dot, label, radius);
    item.append(button);
    return item;
  }));
}

export function paintRamps(cx: HTMLElement, cos: HTMLElement, complexityColor: (cc: number) => string, firstAreaColor: string): void {
  cx.style.background = `linear-gradient(to right, ${complexityRamp(complexityColor).join(', ')})`;
  cos.style.background = `linear-gradient(to right, ${firstAreaColor}, ${COSMETIC_GREY})`;
}
