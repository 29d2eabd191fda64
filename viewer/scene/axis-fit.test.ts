import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fitAxis, FULL_AXIS, HEIGHT_SCALE, heightAt, newAxisFit, RECENT_AXIS } from './axis-fit.ts';

const near = (a: number, b: number, what: string) => assert.ok(Math.abs(a - b) < 1e-9, `${what}: ${a} vs ${b}`);

test('a short helix keeps the full scale, centred on the origin', () => {
  for (const top of [0, 1, 500, FULL_AXIS]) {
    const fit = fitAxis(top, newAxisFit());
    assert.equal(fit.compressed, false);
    for (const s of [0, top / 3, top]) near(heightAt(fit, s), s * HEIGHT_SCALE - (top * HEIGHT_SCALE) / 2, `top ${top}, s ${s}`);
  }
});

test('a long helix stays 240 units tall: recent turns at full scale, older history compressed uniformly', () => {
  const cases: [top: number][] = [[FULL_AXIS + 1], [5000], [60_000 * 6], [1e9]];
  for (const [top] of cases) {
    const fit = fitAxis(top, newAxisFit());
    assert.equal(fit.compressed, true);
    near(heightAt(fit, top), 120, `${top}: the newest commit at the top`);
    near(heightAt(fit, 0), -120, `${top}: the first at the bottom`);
    near(heightAt(fit, top - RECENT_AXIS), 0, `${top}: the knee at the origin`);
    // Full spacing above the knee, one uniform ratio below: bursts and pauses keep their proportions.
    near(heightAt(fit, top - 10) - heightAt(fit, top - 20), 10 * HEIGHT_SCALE, `${top}: recent spacing`);
    const low = (top - RECENT_AXIS) / 4;
    near((heightAt(fit, 3 * low) - heightAt(fit, 2 * low)) / (heightAt(fit, low) - heightAt(fit, 0)), 1, `${top}: uniform below`);
  }
  const a = fitAxis(FULL_AXIS, newAxisFit()).height;
  const b = fitAxis(FULL_AXIS + 1e-6, newAxisFit()).height;
  near(a, b, 'no jump in height at the cap');
});

test('heights ascend along the axis at every fit', () => {
  for (const top of [10, FULL_AXIS, 2000, 40_000]) {
    const fit = fitAxis(top, newAxisFit());
    let last = -Infinity;
    for (let s = 0; s <= top; s += top / 97) {
      const y = heightAt(fit, s);
      assert.ok(y > last, `top ${top}: s ${s}`);
      last = y;
    }
  }
});
