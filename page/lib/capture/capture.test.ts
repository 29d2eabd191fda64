import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseContainer, clockLabel, extensionOf, recordScale, savedText } from './containers.ts';
import { planExport, planText } from './export-plan.ts';
import { fitText, legendLayout, type LegendFacts, type LegendOp } from './legend-layout.ts';

// Every character 6 px wide at any font: widths are easy to reckon by hand.
const measure = (text: string) => text.length * 6;
const fonts = { sans: 'S', mono: 'M' };
const facts = (over: Partial<LegendFacts> = {}): LegendFacts => ({
  repo: 'someone/tool', n: 172, days: 19, k: 5,
  commit: { t: '2024-03-05T09:07:00+01:00', s: 'feat: a subject' },
  firstT: '2024-03-01T10:00:00Z', lastT: '2024-03-20T10:00:00Z',
  areas: [{ name: 'core', color: '#111111' }, { name: 'tests', color: '#222222' }],
  ...over,
});
const texts = (ops: LegendOp[]) => ops.filter((o) => o.kind === 'text').map((o) => (o as { text: string }).text);

test('recording settings: container choice, scale, clock and status line', () => {
  assert.equal(chooseContainer((t) => t === 'video/webm'), 'video/webm');
  assert.equal(chooseContainer((t) => t.startsWith('video/mp4')), 'video/mp4;codecs=avc1.42E01E');
  assert.equal(chooseContainer(() => false), null);
  assert.equal(chooseContainer(undefined), null);
  assert.equal(extensionOf('video/mp4;codecs=avc1.42E01E'), 'mp4');
  assert.equal(extensionOf('video/webm;codecs=vp8'), 'webm');
  const scales: [number, number, number][] = [[2880, 1800, 0.5], [1000, 600, 1], [1440, 2000, 0.72], [0, 0, 1]];
  for (const [w, h, s] of scales) assert.equal(recordScale(w, h), s, `${w} × ${h}`);
  const clocks: [number, string][] = [[0, '0:00'], [7.9, '0:07'], [65, '1:05'], [102, '1:42'], [600, '10:00']];
  for (const [s, label] of clocks) assert.equal(clockLabel(s), label);
  assert.equal(savedText({ name: 'driftwork-maw.mp4', type: 'video/mp4;codecs=avc1', size: 3_145_728, seconds: 12.34 }),
    'Saved driftwork-maw.mp4 · video/mp4 · 12.3 s · 3.0 MB');
  assert.equal(savedText(null), 'Nothing was recorded: this browser produced no frames.');
});

test('fitting a text: whole when it fits, else the longest prefix that fits with an ellipsis', () => {
  assert.equal(fitText('abcdef', 36, '', measure), 'abcdef');
  assert.equal(fitText('abcdefgh', 36, '', measure), 'abcde…');
  assert.equal(fitText('abc', 5, '', measure), '…');
});

test('the layout switches at 700 page pixels', () => {
  const title = (w: number) => legendLayout(facts(), w, 600, fonts, measure).find((o) => o.kind === 'text') as { font: string };
  assert.equal(title(699).font, '500 17px S');
  assert.equal(title(700).font, '500 19px S');
});

test('wide layout: subjects over 58 characters are cut to 57 and an ellipsis', () => {
  const subject = (s: string) => texts(legendLayout(facts({ commit: { t: '2024-03-05T09:07:00Z', s } }), 1200, 800, fonts, measure))
    .find((t) => t.startsWith('x'));
  assert.equal(subject('x'.repeat(58)), 'x'.repeat(58));
  assert.equal(subject('x'.repeat(59)), `${'x'.repeat(57)}…`);
});

test('position 0 shows the count without date or subject, in both layouts', () => {
  for (const w of [500, 1200]) {
    const ops = legendLayout(facts({ k: 0, commit: null }), w, 800, fonts, measure);
    const all = texts(ops);
    assert.ok(all.some((t) => t === 'commit 0 of 172'), `${w}: ${all.join(' | ')}`);
    assert.ok(!all.some((t) => t.includes('feat:') || t.includes('Mar 5')), `${w}: ${all.join(' | ')}`);
  }
  const compactTop = legendLayout(facts({ k: 0, commit: null }), 500, 800, fonts, measure)[0];
  assert.deepEqual(compactTop, { kind: 'plate', x: 16, y: 16, w: 468, h: 46 }, 'three lines without a subject');
  const wide = legendLayout(facts(), 1200, 800, fonts, measure);
  assert.ok(texts(wide).includes('Mar 5, 2024 · 09:07'));
  assert.ok(texts(wide).includes('172 non-merge commits · 19 days · Mar 1, 2024 – Mar 20, 2024'));
});

test('compact layout: many areas wrap into rows and the block grows upwards from the bottom margin', () => {
  const areas = Array.from({ length: 9 }, (_, i) => ({ name: `area${i}`, color: '#333333' }));
  // Each item is 14 + 30 + 12 = 56 px; 300 − 32 = 268 px hold four a row: three rows.
  const ops = legendLayout(facts({ areas }), 300, 600, fonts, measure);
  const dots = ops.filter((o) => o.kind === 'dot') as { x: number; y: number }[];
  const rows = [...new Set(dots.map((d) => d.y))];
  assert.equal(rows.length, 3);
  const bottom = ops.filter((o) => o.kind === 'plate')[1] as { y: number; h: number };
  assert.equal(bottom.h, 17 * 3 + 46);
  assert.equal(bottom.y + bottom.h, 600 - 16, 'the block ends at the bottom margin');
  assert.deepEqual(dots.slice(0, 5).map((d) => d.x), [20, 76, 132, 188, 20]);
  const one = legendLayout(facts({ areas: areas.slice(0, 2) }), 300, 600, fonts, measure).filter((o) => o.kind === 'plate')[1] as { y: number };
  assert.ok(one.y > bottom.y, 'fewer rows sit lower');
});

test('the export plan: frames per commit on the 1/60 s grid, a second at the end, size at the target bit rate', () => {
  const cases: [commits: number, speed: number, frames: number, text: string][] = [
    [4, 5, 17 * 4 + 60, 'A video of about 2 s and up to about 3 MB.'],
    [172, 6, 15 * 172 + 60, 'A video of about 44 s and up to about 66 MB.'],
    [2225, 1, 85 * 2225 + 60, 'A video of about 52 min 33 s and up to about 4.7 GB.'],
    [60_000, 1, 85 * 60_000 + 60, 'A video of about 23 h 36 min and up to about 127.5 GB.'],
    [0, 1, 60, 'A video of about 1 s and up to about 2 MB.'],
  ];
  for (const [n, speed, frames, text] of cases) {
    const plan = planExport(n, speed);
    assert.equal(plan.frames, frames, `${n} at ${speed}×`);
    assert.equal(planText(plan), text);
  }
});
