// The scene in headless chromium: what was drawn, checked against the scene's own mark lists.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { crowdedDocument, smallDocument } from './fixtures/scene/documents.ts';
import { openScene, pixelAt, startHarness, textPixelAt, type Harness } from './scene-harness.ts';

let h: Harness;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

const k = (page: Page) => page.evaluate(() => window.scene!.core.state.k);
const close = async (page: Page) => page.context().close();
/** Straight (not premultiplied) colour of a stored pixel. */
const straight = ([r, g, b, a]: number[]) => (a === 0 ? [0, 0, 0] : [r, g, b].map((c) => (c * 255) / a));
const distance = (a: number[], b: readonly number[]) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

test('the history plays from the first commit at 1.4 s per commit, with two draw calls per frame', async () => {
  const page = await openScene(h, smallDocument());
  try {
    assert.deepEqual(await page.evaluate(() => window.commits), [{ k: 0, commit: null, alive: [] }]);
    await page.clock.runFor(1300);
    assert.equal(await k(page), 0);
    await page.clock.runFor(200);
    assert.equal(await k(page), 1);
    const before = await page.evaluate(() => window.drawCalls);
    await page.clock.runFor(160); // ten frames
    assert.equal(await page.evaluate(() => window.drawCalls) - before, 20);
    await page.clock.runFor(1400 * 12);
    assert.equal(await k(page), 12);
    assert.equal(await page.evaluate(() => window.scene!.playing()), false);
    const ks = await page.evaluate(() => window.commits.map((c) => c.k));
    assert.deepEqual(ks, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
  } finally {
    await close(page);
  }
});

test('a restart gives the first commit its whole 1.4 s, whatever the playback before had used up', async () => {
  const page = await openScene(h, smallDocument());
  try {
    await page.clock.runFor(1400 * 3 + 1300);
    assert.equal(await page.evaluate(() => window.scene!.position()), 3);
    await page.evaluate(() => window.scene!.restart());
    await page.clock.runFor(200);
    assert.equal(await k(page), 0, 'the leftover of the step before the restart does not count');
    await page.clock.runFor(1300);
    assert.equal(await k(page), 1);
  } finally {
    await close(page);
  }
});

test('beads are drawn where marksOf says, solid in their colour or as outlines once rewritten', async () => {
  const page = await openScene(h, smallDocument(), { width: 1400, height: 1400, reducedMotion: true });
  try {
    await page.evaluate(() => window.scene!.setK(12));
    await page.clock.runFor(2000);
    const { beads, colours, shares } = await page.evaluate(() => {
      const s = window.scene!;
      return {
        beads: s.marksOf().beads,
        colours: s.core.commits.map((c) => s.beadColor(c)),
        shares: [...s.core.rewrittenShares.shares],
      };
    });
    assert.equal(beads.length, 12);
    // later beads lie over a bead; an outline also shows whatever lies under it
    const covered = (n: number, byEarlier: boolean) => beads.some((b, m) => (m > n || (byEarlier && m < n))
      && ((beads[n].x - b.x) / (b.rx + 3)) ** 2 + ((beads[n].y - b.y) / (b.ry + 3)) ** 2 <= 1);
    let solid = 0;
    for (let n = 0; n < beads.length; n++) {
      if (covered(n, shares[n] > 0)) continue;
      const px = await pixelAt(page, beads[n].x, beads[n].y);
      if (shares[n] === 0) {
        solid++;
        assert.ok(px[3] >= 180, `bead ${n} is opaque enough: ${px}`);
        assert.ok(distance(straight(px), colours[n]) <= 40, `bead ${n}: ${straight(px)} vs ${colours[n]}`);
      } else if (shares[n] >= 1) {
        assert.ok(px[3] < 120, `bead ${n} is an outline: ${px}`);
      }
    }
    assert.ok(solid >= 4, `enough beads stand free to be checked (${solid})`);
    assert.equal(shares[1], 1, 'commit 2 has been rewritten entirely');
  } finally {
    await close(page);
  }
});

test('a hidden area draws no trail and no knot', async () => {
  const page = await openScene(h, smallDocument(), { reducedMotion: true });
  try {
    await page.evaluate(() => { window.scene!.setK(7); window.scene!.toggle(); });
    await page.clock.runFor(2000);
    const probe = await page.evaluate(() => {
      const core = window.scene!.core;
      const u = [...core.state.alive.keys()].find((i) => core.units[i].area === 'core')!;
      const s = core.samples.get(u)!;
      return { u, x: (s[42] + s[45]) / 2, y: (s[43] + s[46]) / 2 }; // between samples 14 and 15, off the knot
    });
    const visible = await pixelAt(page, probe.x, probe.y);
    assert.ok(visible[3] > 30, `the trail is drawn there: ${visible}`);
    await page.evaluate(() => window.scene!.setHidden(['core']));
    await page.clock.runFor(100);
    const hidden = await pixelAt(page, probe.x, probe.y);
    assert.ok(hidden[3] < 8, `nothing is drawn there once hidden: ${hidden}`);
    const knots = await page.evaluate(() => window.scene!.marksOf().knots.map((kn) => window.scene!.core.units[kn.i].area));
    assert.ok(knots.length > 0 && !knots.includes('core'), `knots: ${knots}`);
    assert.equal((await page.evaluate(() => window.scene!.marksOf().beads)).length, 7, 'beads stay');
  } finally {
    await close(page);
  }
});

test('a frame with more than 4,096 strokes draws them all', async () => {
  const page = await openScene(h, crowdedDocument(90), { reducedMotion: true });
  try {
    await page.evaluate(() => window.scene!.setK(4));
    await page.clock.runFor(2000);
    const state = await page.evaluate(() => {
      const { core, renderer } = window.scene!;
      const nearest = core.depthOrder[core.depthOrder.length - 1];
      const s = core.samples.get(nearest)!;
      return {
        strokes: renderer.capsules.n, capacity: renderer.capsules.capacity,
        x: (s[42] + s[45]) / 2, y: (s[43] + s[46]) / 2, rgb: core.areaByName.get(core.units[nearest].area)!.rgb,
      };
    });
    assert.ok(state.strokes > 4096, `strokes: ${state.strokes}`);
    assert.equal(state.capacity, 8192);
    const px = await pixelAt(page, state.x, state.y);
    assert.ok(px[3] > 30, `the last trail drawn (beyond the first 4,096 strokes) is on the canvas: ${px}`);
    const before = await page.evaluate(() => window.drawCalls);
    await page.clock.runFor(160);
    assert.equal(await page.evaluate(() => window.drawCalls) - before, 20);
  } finally {
    await close(page);
  }
});

test('cursor, playback and camera operations', async () => {
  const page = await openScene(h, smallDocument(), { width: 500, height: 800 });
  try {
    const r = await page.evaluate(() => {
      const s = window.scene!;
      const out: Record<string, unknown> = { N: s.N, pitch: s.core.camera.pitch };
      s.setK(5);
      out.pausedByToggle = s.toggle();
      out.resumed = s.toggle();
      s.step(99);
      out.afterStep = [s.core.state.k, window.commits.at(-1)!.k];
      s.step(1);
      out.stillAtEnd = [s.core.state.k, window.commits.length];
      s.core.state.playing = false;
      out.toggleAtEnd = [s.toggle(), s.core.state.k];
      s.setK(3);
      s.restart();
      out.restart = [s.core.state.k, s.playing(), s.core.orbits.size];
      s.zoom(100);
      out.zoomIn = s.core.camera.dist;
      s.zoom(0.0001);
      out.zoomOut = s.core.camera.dist;
      s.core.camera.yaw = 2;
      s.core.camera.tx = 40;
      s.reset();
      out.reset = { ...s.core.camera };
      out.spin = [s.spin(), s.spin(), s.spin(true)];
      return out;
    });
    assert.deepEqual(r, {
      N: 12, pitch: 0.85, pausedByToggle: false, resumed: true, afterStep: [12, 12], stillAtEnd: [12, 4],
      toggleAtEnd: [true, 0], restart: [0, true, 0], zoomIn: 14, zoomOut: 0.25,
      reset: { yaw: 0, pitch: 0.85, dist: 1, tx: 0, ty: 0, spin: false }, spin: [true, false, true],
    });
    await page.clock.runFor(1000);
    assert.ok(await page.evaluate(() => window.scene!.core.camera.yaw) > 0.05, 'auto-spin turns the view');
  } finally {
    await close(page);
  }
});

test('focus, pinning, complexity and colours', async () => {
  const page = await openScene(h, smallDocument());
  try {
    await page.evaluate(() => window.scene!.setK(12));
    await page.clock.runFor(100);
    const r = await page.evaluate(() => {
      const s = window.scene!;
      s.hoverCommit(11);
      const hoverSet = [...s.core.state.hoverSet!.units];
      s.hoverCommit(null);
      s.hoverUnit(2);
      const hover = s.core.state.hover;
      s.pin(0);
      return {
        hoverSet, hover, held: s.core.held, cx: s.cxOf(0), none: s.cxOf(3), gone: s.cxOf(1),
        colour: s.beadColor({ kind: 'docs', cos: 0, add: 1, del: 0 }),
      };
    });
    assert.deepEqual(r, {
      hoverSet: [0, 5, 2], hover: 2, held: 0, cx: { max: 44, mean: 8, long: 3 }, none: null,
      gone: { max: 9, mean: 3, long: 0 }, colour: [201, 147, 46],
    });
    await page.clock.runFor(100);
    const holds = await page.evaluate(() => window.holds);
    assert.ok(holds.length >= 5, 'the held unit is reported in every frame');
    const last = holds.at(-1)!;
    assert.deepEqual({ ...last, x: 0, y: 0 }, {
      unit: 0, pinned: true, id: 'src/main.rs', area: 'core', lines: 98, rate: 5 / 20, rework: last!.rework,
      cc: { max: 44, mean: 8, long: 3 }, x: 0, y: 0,
      partners: [
        { id: 'src/parse.rs', area: 'core', shared: false, times: 2 }, { id: 'src/util.rs', area: 'core', shared: false, times: 2 },
        { id: 'Cargo.toml', area: 'tooling', shared: false, times: 1 }, { id: 'tests/parse.rs', area: 'tests', shared: false, times: 1 },
      ],
    });
    const head = await page.evaluate(() => window.scene!.headOf(0));
    assert.deepEqual([last!.x, last!.y], [head!.x, head!.y]);
    const knot = await page.evaluate(() => window.scene!.marksOf().knots.find((kn) => kn.i === 0)!);
    assert.ok(knot.halo > 0 && Math.abs(knot.r - 5.4) < 1e-9, `peak 44: the largest knot with a halo (${knot.r})`);
    const released = await page.evaluate(async () => {
      const n = window.holds.length;
      window.scene!.pin(null);
      return window.holds.length - n;
    });
    assert.equal(released, 1);
    await page.clock.runFor(100);
    const tail = await page.evaluate(() => window.holds.slice(-2));
    assert.equal(tail.at(-1), null, 'released once the pin is gone');
    await page.evaluate(() => { document.documentElement.classList.add('dark'); window.scene!.refreshTheme(); });
    assert.deepEqual(await page.evaluate(() => window.scene!.core.theme.ink), [214, 222, 224]);
    assert.deepEqual(await page.evaluate(() => window.scene!.core.theme.gold), [217, 164, 65]);
  } finally {
    await close(page);
  }
});

test('setOrbits swaps in a re-folded document and brings the new orbits into focus for 3 s', async () => {
  const doc = smallDocument();
  const page = await openScene(h, doc);
  try {
    await page.evaluate(() => window.scene!.setK(12));
    await page.clock.runFor(100);
    const r = await page.evaluate(() => {
      const s = window.scene!;
      const old = s.core.doc;
      const theta = s.core.orbits.get(2)!.theta;
      // fold src/main.rs and src/util.rs into one orbit "src/ (other files)" and back out again
      const units = [{ id: 'src/ (other files)', area: 'core' }, ...old.units.filter((_, i) => i !== 0 && i !== 5)];
      const map = [0, -1, 1, 2, 3, 4, 0]; // old index (0..5) → new index
      const commits = old.commits.map((c) => ({ ...c, changes: c.changes.map(([u, a, d, l]) => [map[u] === -1 ? 1 : map[u] < 0 ? 0 : map[u === 5 ? 6 : u], a, d, l] as [number, number, number, number]) }));
      s.setOrbits({ ...old, units, commits }, () => null);
      const folded = { units: s.core.units.map((u) => u.id), kept: s.core.orbits.get(2)?.theta === theta };
      s.setOrbits(old, (u) => (u === 0 || u === 5 ? 0 : null));
      return { folded, focus: [...(s.core.state.hoverSet?.units ?? [])], pulse: s.core.orbits.get(0)!.pulse, k: s.core.state.k };
    });
    assert.equal(r.folded.units[0], 'src/ (other files)');
    assert.deepEqual(r.focus.sort(), [0, 5]);
    assert.equal(r.pulse, 1);
    assert.equal(r.k, 12);
    await page.clock.runFor(3100);
    assert.equal(await page.evaluate(() => window.scene!.core.state.hoverSet), null);
  } finally {
    await close(page);
  }
});

test('without WebGL2 the scene refuses to start; after context loss the text layer keeps drawing', async () => {
  const none = await openScene(h, smallDocument(), { noWebGL: true });
  try {
    assert.equal(await none.evaluate(() => window.sceneError), 'This viewer needs WebGL2.');
  } finally {
    await close(none);
  }
  const page = await openScene(h, smallDocument());
  try {
    await page.clock.runFor(100);
    await page.evaluate(() => window.scene!.renderer.gl.getExtension('WEBGL_lose_context')!.loseContext());
    await page.clock.runFor(2000);
    assert.equal(await page.evaluate(() => window.scene!.renderer.lost), true);
    const frames = await page.evaluate(() => window.commits.length);
    assert.ok(frames >= 2, 'playback goes on');
    // "12h" stands at the far side of the hour ring, above the stage centre
    const inked = await page.evaluate(() => {
      const c = document.getElementById('tx') as HTMLCanvasElement;
      const d = c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 3; i < d.length; i += 4) if (d[i] > 0) n++;
      return n;
    });
    assert.ok(inked > 50, `labels are drawn: ${inked} pixels`);
    assert.ok((await textPixelAt(page, 0, 0))[3] === 0);
  } finally {
    await close(page);
  }
});

test('the document check reads a dropped HTML page with the browser\'s own parser', async () => {
  const page = await openScene(h, smallDocument());
  try {
    const r = await page.evaluate((json) => {
      return [
        window.checkDocument(`  <!doctype html><html><body><script id="doc" type="application/json">${json}</script></body></html>`)?.repo,
        window.checkDocument('<html><body><p id="doc">  </p></body></html>'),
        window.checkDocument('<html><body></body></html>'),
      ];
    }, JSON.stringify({ ...smallDocument(), repo: 'a/b' }));
    assert.deepEqual(r, ['a/b', null, null]);
  } finally {
    await close(page);
  }
});
