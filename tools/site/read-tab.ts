// The Read tab: a small drawing of what the scene shows, one row per visual channel with its glyph, and a note.
// Listed glyph colours are the scene's own fixed ones; every other colour comes from the theme through classes.

const TEAL = '#3a8ea0';
const GREEN = '#5a9a5c';
const GOLD = '#c9932e';
const GREY = '#9aa0a6';
const BROWN = '#8c6f58';
const SLATE = '#707a80';

const f1 = (x: number) => String(Math.round(x * 10) / 10);
const pathOf = (pts: [number, number][], close = false) =>
  pts.map(([x, y], i) => `${i ? 'L' : 'M'}${f1(x)} ${f1(y)}`).join('') + (close ? 'Z' : '');

// The figure: 300 by 190.
const ORBITS = [
  { cls: 'o far', rx: 138, ry: 34, wave: 3.2, waves: 9 },
  { cls: 'o mid', rx: 100, ry: 24, wave: 2.6, waves: 7 },
  { cls: 'o flat', rx: 60, ry: 13, wave: 1.4, waves: 5 },
];
const CX = 150;
const ORBIT_Y = 122;
const COIL_R = 12;
const PER_TURN = 8;
// Rise from one bead to the next: bursts sit tight, one long step is the pause between days.
const STEPS = [4, 4, 5, 4, 9, 4, 4, 6, 30, 5, 4, 4, 6, 4, 4, 8, 12, 4, 4, 5, 4, 6, 4, 4];
const BOTTOM = 172;
const TOP = 16;
const BEAD_SIZES = [1.7, 2.6, 1.4, 2.2, 3];
const DAY_STARTS = [0, 9, 17];

function orbit(o: (typeof ORBITS)[number]): string {
  const pts: [number, number][] = Array.from({ length: 96 }, (_, i) => {
    const a = (i / 96) * 2 * Math.PI;
    // The wave fades toward the ring's left and right ends, where a vertical offset would kink it.
    const s = Math.sin(a);
    return [CX + o.rx * Math.cos(a), ORBIT_Y + o.ry * s + o.wave * s * s * Math.sin(o.waves * a)];
  });
  return `<path class="${o.cls}" d="${pathOf(pts, true)}"/>`;
}

function coil(): string {
  const scale = (BOTTOM - TOP) / STEPS.reduce((s, d) => s + d, 0);
  const heights = [BOTTOM];
  for (const d of STEPS) heights.push(heights[heights.length - 1] - d * scale);
  // Position t runs along the coil in beads; the height moves evenly between neighbouring beads.
  const at = (t: number): [number, number] => {
    const i = Math.min(Math.floor(t), heights.length - 2);
    const h = heights[i] + (heights[i + 1] - heights[i]) * (t - i);
    const a = (t / PER_TURN) * 2 * Math.PI;
    return [CX + COIL_R * Math.sin(a), h + 1.5 * Math.cos(a)];
  };
  const last = heights.length - 1;
  const axis: [number, number][] = [[CX, BOTTOM + 12], ...Array.from({ length: last * 6 + 1 }, (_, j) => at(j / 6)), [CX, TOP - 10]];
  const beads = heights.map((_, i) => {
    const [x, y] = at(i);
    const r = BEAD_SIZES[i % BEAD_SIZES.length];
    return `<ellipse class="bead" cx="${f1(x)}" cy="${f1(y)}" rx="${f1(r * 1.2)}" ry="${f1(r)}"/>`;
  });
  const ticks = DAY_STARTS.map((i) => {
    const y = f1(heights[i]);
    return `<line class="tick" x1="${CX - COIL_R - 14}" y1="${y}" x2="${CX - COIL_R - 6}" y2="${y}"/>`;
  });
  return [...ticks, `<path class="ax" d="${pathOf(axis)}"/>`, ...beads].join('');
}

const TITLE = 'A helical time axis carrying one bead per commit, tight where the commits came quickly and open across a pause, surrounded by concentric orbits with a vertical sine perturbation.';

const CAPTION = [
  ['Height is time', ', squeezed so a burst of commits and a three-day pause both fit. '],
  ['Each step around the coil is one commit', ', which keeps the beads from covering each other; the disc winds twelve to a turn, drawn here with eight to be seen at this size. '],
  ['Each bead is a commit. Each orbit is a unit', ': one file, or a folder of small files drawn as one. The list below says what each shape means.'],
].map(([bold, rest]) => `<b>${bold}</b>${rest}`).join('');

function figure(): string {
  return '<figure class="geo"><svg viewBox="0 0 300 190" role="img" aria-labelledby="geo-title">'
    + `<title id="geo-title">${TITLE}</title>${ORBITS.map(orbit).join('')}${coil()}</svg>`
    + `<figcaption>${CAPTION}</figcaption></figure>`;
}

// Glyphs in a 28 by 20 box. Class `s` is a stroke in the theme's secondary ink, `del` the theme's deletion colour.
const oval = (cx: number, cy: number, rx: number, ry: number, fill: string) => `<ellipse cx="${cx}" cy="${cy}" rx="${rx}" ry="${ry}" fill="${fill}"/>`;
const dot = (cx: number, cy: number, r: number, fill: string) => `<circle cx="${cx}" cy="${cy}" r="${r}" fill="${fill}"/>`;

const CHANNELS: [name: string, glyph: string, description: string][] = [
  ['Axis and marks', `<path stroke="${GOLD}" stroke-width="1.6" d="M14 1V19"/><path class="s" d="M7 6H11M7 13H11"/>`, 'time, bottom to top; a tick marks a new day'],
  ['Bead height', oval(8, 13, 4, 3, TEAL) + oval(19, 10, 4, 7.5, TEAL), 'lines changed in the commit'],
  ['Bead width', oval(7, 10, 2.5, 5, TEAL) + oval(19, 10, 7, 5, TEAL), 'files the commit touched'],
  ['Bead grey', oval(8, 10, 5, 5, TEAL) + oval(20, 10, 5, 5, GREY), 'the change only reformatted: spaces, tabs, line breaks'],
  ['Bead fill', oval(8, 10, 5, 5, TEAL) + `<ellipse cx="20" cy="10" rx="4.4" ry="4.4" fill="none" stroke="${TEAL}" stroke-width="1.2"/>` + dot(20, 10, 1.8, TEAL),
    'how much of the code the commit added has been rewritten since: the bead empties as later commits rewrite it'],
  ['Bead ring', oval(14, 10, 4.5, 4.5, TEAL) + `<circle cx="14" cy="10" r="7.5" fill="none" stroke="${GREEN}" stroke-width="1.6"/>`, 'the commit changed code and tests together'],
  ['Bead and orbit colour', dot(4, 10, 3, TEAL) + dot(11, 10, 3, GREEN) + dot(18, 10, 3, GOLD) + dot(24.5, 10, 2.2, BROWN), 'the area: code, tests, docs or tooling (Colour tab)'],
  ['Orbit radius', '<ellipse class="s" cx="14" cy="10" rx="4" ry="2"/><ellipse class="s" cx="14" cy="10" rx="8.5" ry="4.5"/><ellipse class="s" cx="14" cy="10" rx="13" ry="7"/>', 'the area too: each one has its own ring'],
  ['Ribbon thickness', '<path class="s" d="M1 16Q7 3 13 12"/><path class="s thick" d="M15 16Q21 3 27 12"/>', 'lines in the unit now'],
  ['Tail length', '<path class="s tail" d="M7 6H12M3 14H20"/>' + dot(13.5, 6, 2.2, TEAL) + dot(21.5, 14, 2.2, TEAL), 'how long the unit has existed, 0–128 commits'],
  ['Orbital speed', '<path class="s" d="M4 15A11 8 0 0 1 21 6"/><path class="fill" d="M24 4.5L19 4.2L21.4 8.6Z"/>', 'how often the unit was touched in the last 20 commits; an untouched one drifts slowly'],
  ['Wave', '<path class="s" d="M1 10Q5.5 4 10 10T19 10T28 10"/>', 'how much of the unit is being redone instead of added to'],
  ['Ripple', '<path class="s" d="M1 12L4 8L7 12L10 8L13 12L16 8L19 12L22 8L25 12L27 9"/>', 'the last edit was scattered over many spots in the file'],
  ['Knot size and colour', dot(6, 10, 2.4, SLATE) + '<circle class="del" cx="19" cy="10" r="3.6"/><circle class="s del" cx="19" cy="10" r="7"/>', 'the most complex function in the unit, from 8 to 40 paths; a halo over 10'],
  ['Outer ring', '<circle class="s" cx="14" cy="10" r="8"/><path class="s" d="M14 0.5V4"/><path class="s thick" d="M20.9 6A8 8 0 0 1 18 16.9"/>', 'the hour of day the commits landed in, 0h at the top: a wider arc, more commits'],
];

const NOTE = 'Three of these are only partially expressive: bead grey, ripple frequency and orbital speed. Orbital speed shows whether a unit is still moving. It does not show how fast.';

function channels(): string {
  const rows = CHANNELS.map(([name, glyph, description]) =>
    `<li><span class="ch-name"><svg class="glyph" width="28" height="20" viewBox="0 0 28 20" aria-hidden="true">${glyph}</svg>${name}</span>`
    + `<span class="ch-desc">${description}</span></li>`);
  return `<ul class="channels">\n${rows.join('\n')}\n</ul>`;
}

/** The whole tab; the same on every route. */
export function readTab(): string {
  return `${figure()}\n${channels()}\n<p class="foot">${NOTE}</p>`;
}
