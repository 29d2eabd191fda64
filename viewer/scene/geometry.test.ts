import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import { hourAngle, hourWidth } from './backdrop.ts';
import { defaultPitch, depthAlpha, labelSize, newCamera, newView, project, updateView } from './camera.ts';
import { fadeOf, newOrbitState, orbitPoint, orbitPoints } from './orbit.ts';
import { axisOf, axisTime, dayTicks, offsetMinutes, timeOf, timesOf } from './timeline.ts';
import { haloRadius, knotRadius, tailLength, trailThickness } from './trails.ts';

const near = (a: number, b: number, what: string, eps = 1e-9) => assert.ok(Math.abs(a - b) < eps, `${what}: ${a} vs ${b}`);

test('projection of known points', () => {
  const view = updateView(newView(), { ...newCamera(), pitch: 0 }, 940, 470); // scale 1
  const cases: [name: string, cam: Partial<ReturnType<typeof newCamera>>, p: [number, number, number], want: [number, number, number]][] = [
    ['origin is the stage centre', {}, [0, 0, 0], [470, 235, 0]],
    ['x points right', {}, [100, 0, 0], [570, 235, 0]],
    ['y points up', {}, [0, 50, 0], [470, 185, 0]],
    ['z points away and shrinks', {}, [100, 0, 300], [470 + 100 * 900 / 1200, 235, 300]],
    ['yaw a quarter turn takes x away', { yaw: Math.PI / 2 }, [100, 0, 0], [470, 235, 100]],
    ['pitch a quarter turn looks from above', { pitch: Math.PI / 2 }, [0, 0, -100], [470, 235 + 100 * 900 / 900, 0]],
    ['pan moves the origin', { tx: 10, ty: -20 }, [0, 0, 0], [480, 215, 0]],
    ['near points magnify at most 7.5 times', {}, [10, 0, -5000], [470 + 75, 235, -5000]],
    ['zoom doubles the scale', { dist: 2 }, [100, 0, 0], [470 + 200, 235, 0]],
  ];
  for (const [name, cam, [x, y, z], [wx, wy, wd]] of cases) {
    updateView(view, { ...newCamera(), pitch: 0, ...cam }, 940, 470);
    const p = project(view, x, y, z, { x: 0, y: 0, d: 0 });
    near(p.x, wx, `${name} x`);
    near(p.y, wy, `${name} y`);
    near(p.d, wd, `${name} d`);
  }
});

test('depth alpha, label size and default pitch', () => {
  const view = updateView(newView(), newCamera(), 470, 470);
  for (const [d, want] of [[-100, 1], [0, 1], [450, 0.5], [792, 0.12], [5000, 0.12]]) near(depthAlpha(view, d), want, `depth ${d}`);
  for (const [s, want] of [[3, 8], [9.4, 9], [9.5, 10], [30, 22]]) assert.equal(labelSize(s), want, `label ${s}`);
  assert.equal(defaultPitch(400, 520), 0.38);
  assert.equal(defaultPitch(400, 521), 0.85);
});

test('fades grow over 1500 ms and die over 1200 ms', () => {
  const s = newOrbitState('x', { r: 100, jitter: 0 }, 1000);
  const cases: [now: number, death: number | null, want: number][] = [
    [1000, null, 0], [1750, null, 1 - 0.5 ** 3], [2500, null, 1], [9999, null, 1],
    [3000, 2400, 0.5], [3600, 2400, 0], [4000, 2400, 0], [1750, 1750, 1 - 0.5 ** 3],
  ];
  for (const [now, death, want] of cases) near(fadeOf({ ...s, death }, now), want, `now ${now} death ${death}`);
});

test('orbit path: wave by rework, ripple by scatter, scaled by the fade', () => {
  const s = { ...newOrbitState('x', { r: 100, jitter: 0 }, 0), z0: 2, phi: 0, phi2: 0 };
  const at = (theta: number, g: number, alive?: { tot: number; turb: number; rip: number; rate: number }) =>
    orbitPoint(s, theta, g, alive, { x: 0, y: 0, z: 0 });
  const peak = Math.PI / 4; // sin(2θ) = 1
  near(at(peak, 1).y, 2 + 11 + 0, 'not alive: base amplitude, no ripple');
  near(at(peak, 1, { tot: 1, turb: 1, rip: 0, rate: 0 }).y, 2 + 35.2, 'turb 1 waves 35.2');
  near(at(peak, 1, { tot: 1, turb: 0, rip: 1, rate: 0 }).y, 2 + 11 + 3 * Math.sin(9 * peak), 'ripple');
  const half = at(0, 0.5);
  near(half.x, 50, 'radius scales with the fade');
  near(half.y, 1, 'height scales with the fade');
  near(at(Math.PI / 2, 1).z, 100, 'z = ρ sin θ');
});

const timed = (...stamps: string[]): CommitInput[] => stamps.map((t) => ({ t }));

test('time axis and axisTime run log2 in minutes', () => {
  const gaps = makeDocument([], [{ gap: null }, { gap: 7 }, { gap: -67 }, { gap: null }, { gap: 15 }]).commits;
  assert.deepEqual([...axisOf(gaps)], [0, 3, 3, 3, 7], 'missing and negative gaps count as 0');
  const commits = makeDocument([], [{ t: '2024-01-01T10:00:00Z' }, { t: '2024-01-01T10:07:00Z' }, { t: '2024-01-01T10:22:00Z' }]).commits;
  const axis = axisOf(commits);
  const times = timesOf(commits);
  const cases: [string, number][] = [
    ['2024-01-01T09:59:00Z', 0], ['2024-01-01T10:00:00Z', 0], ['2024-01-01T10:03:00Z', 2], ['2024-01-01T10:07:00Z', 3],
    ['2024-01-01T10:22:00Z', 7], ['2024-01-01T10:53:00Z', 12],
  ];
  for (const [m, want] of cases) near(axisTime(Date.parse(m), times, axis), want, m);
  assert.equal(offsetMinutes('2018-04-21T12:51:43+02:00'), 120);
  assert.equal(offsetMinutes('2018-04-21T12:51:43-05:30'), -330);
  assert.equal(offsetMinutes('2018-04-21T12:51:43Z'), 0);
  assert.equal(timeOf('2018-04-21T12:51:43'), Date.parse('2018-04-21T12:51:43Z'));
});

test('day ticks are midnights of the first commit\'s clock', () => {
  const ticks = (...stamps: string[]) => {
    const commits = makeDocument([], timed(...stamps)).commits;
    const times = timesOf(commits);
    return { list: dayTicks(commits, times, axisOf(commits)), times, axis: axisOf(commits) };
  };
  assert.deepEqual(ticks('2024-03-05T09:00:00+02:00', '2024-03-05T23:00:00+02:00').list, [], 'within one day');
  const crossing = ticks('2024-03-05T23:00:00-05:00', '2024-03-06T01:00:00-05:00');
  assert.deepEqual(crossing.list.map((t) => t.label), ['Mar 6'], 'midnight of New York, although UTC already passed it');
  near(crossing.list[0].s, axisTime(Date.parse('2024-03-06T00:00:00-05:00'), crossing.times, crossing.axis), 'position');
  // a later commit written in another zone is still counted on the first commit's clock
  assert.deepEqual(ticks('2024-03-05T20:00:00+09:00', '2024-03-05T15:30:00+00:00').list.map((t) => t.label), ['Mar 6']);
  const month = ticks('2024-01-30T12:00:00Z', '2024-03-05T12:00:00Z').list;
  assert.equal(month.length, 9, '35 days with a stride of 4');
  assert.deepEqual(month.slice(0, 3).map((t) => t.label), ['Jan 31', 'Feb 4', 'Feb 8']);
  assert.deepEqual(ticks('2024-01-01T00:00:00+01:00', '2024-01-01T00:00:01+01:00').list.map((t) => t.label), ['Jan 1'], 'a midnight at the first commit');
  // The year joins every label once the window runs into another calendar year of the first commit's clock.
  const years: [from: string, to: string, first: string, last: string][] = [
    ['2023-01-02T10:00:00Z', '2023-12-31T10:00:00Z', 'Jan 3', 'Dec 2'],
    ['2023-12-30T10:00:00Z', '2024-01-02T10:00:00Z', 'Dec 31, 2023', 'Jan 2, 2024'],
    ['2023-11-05T10:00:00Z', '2024-11-07T10:00:00Z', 'Nov 6, 2023', 'Oct 4, 2024'],
    ['2023-12-31T20:00:00-05:00', '2023-12-31T23:30:00-05:00', '', ''], // UTC is in 2024 already, the clock is not
    ['2023-12-31T20:00:00-05:00', '2024-01-01T00:30:00-05:00', 'Jan 1, 2024', 'Jan 1, 2024'],
  ];
  for (const [from, to, first, last] of years) {
    const labels = ticks(from, to).list.map((t) => t.label);
    assert.deepEqual([labels[0] ?? '', labels.at(-1) ?? ''], [first, last], `${from} to ${to}`);
  }
});

test('marks: tail length, thickness, knot and halo radii, hour widths', () => {
  near(tailLength(5, 4), 0.6, 'first touched by the newest commit');
  near(tailLength(130, 1), 2.6, '128 commits ago');
  near(tailLength(9999, 0), 2.6, 'longest');
  near(trailThickness(undefined), 0.7 + 1 / 3.2, 'not alive counts one line');
  near(trailThickness(255), 0.7 + 8 / 3.2, '255 lines');
  const cases: [cc: number | null, dist: number, kr: number, halo: number][] = [
    [null, 1, 2, 0], [null, 2, 4, 0], [10, 1, 2 + 3.4 * (2 / 32), 0], [11, 1, 2 + 3.4 * (3 / 32), (2 + 3.4 * (3 / 32)) * 1.6 + 5], [40, 1, 5.4, 5.4 * 1.6 + 5],
  ];
  for (const [cc, dist, kr, halo] of cases) {
    near(knotRadius(cc, dist), kr, `knot ${cc}`);
    near(haloRadius(cc, knotRadius(cc, dist)), halo, `halo ${cc}`);
  }
  near(hourWidth(0, 1), 0.7, 'all hours empty');
  near(hourWidth(2, 10), 4, 'a fifth');
  near(hourWidth(1, 10), 0.7 + 1.65, 'a tenth');
});

test('stepped orbit points follow the orbit path', () => {
  const s = { ...newOrbitState('src/lib.rs', { r: 58, jitter: 22 }, 0), theta: 123.4 };
  for (const alive of [undefined, { tot: 5, turb: 0.6, rip: 0.8, rate: 0.2 }]) {
    const out = orbitPoints(s, s.theta - 2.6, 2.6 / 64, 65, 0.8, alive, new Float64Array(65 * 3));
    for (let j = 0; j < 65; j++) {
      const p = orbitPoint(s, s.theta - 2.6 + (2.6 * j) / 64, 0.8, alive, { x: 0, y: 0, z: 0 });
      near(out[j * 3], p.x, `x ${j}`, 1e-9);
      near(out[j * 3 + 1], p.y, `y ${j}`, 1e-9);
      near(out[j * 3 + 2], p.z, `z ${j}`, 1e-9);
    }
  }
});

test('the hour ring has 0h at the top of the default view and runs clockwise on the stage', () => {
  const view = updateView(newView(), newCamera(), 940, 470);
  const at = (h: number) => project(view, 227 * Math.cos(hourAngle(h)), 0, 227 * Math.sin(hourAngle(h)), { x: 0, y: 0, d: 0 });
  const [top, right, bottom, left] = [0, 6, 12, 18].map(at);
  near(top.x, 470, '0h is centred');
  assert.ok(top.y < bottom.y && top.y < 235 && bottom.y > 235, '0h above the centre, 12h below');
  assert.ok(right.x > 470 && left.x < 470, '6h right, 18h left');
  assert.ok(top.d > 0 && bottom.d < 0, '0h on the far side');
});
