import { test } from 'node:test';
import assert from 'node:assert/strict';
import { newOrbitState } from './orbit.ts';
import { idHash, seededRandom } from './random.ts';

test('idHash works on UTF-16 units of code points, modulo 2^32', () => {
  const cases: [string, number][] = [
    ['', 7],
    ['abc', 304891],
    ['a', 7 * 31 + 97],
    // an astral character contributes only its high surrogate, once
    ['😀', (7 * 31 + 0xd83d) >>> 0],
  ];
  for (const [id, want] of cases) assert.equal(idHash(id), want, id);
  const long = idHash('src/some/very/long/path/to/a/file/that/overflows.rs');
  assert.ok(Number.isInteger(long) && long >= 0 && long < 2 ** 32);
});

test('seededRandom is mulberry-style and reproducible', () => {
  const draw = seededRandom(304891);
  assert.equal(draw().toFixed(6), '0.834359');
  assert.equal(draw().toFixed(6), '0.225521');
  const a = seededRandom(42);
  const b = seededRandom(42);
  for (let i = 0; i < 100; i++) {
    const x = a();
    assert.equal(x, b());
    assert.ok(x >= 0 && x < 1);
  }
});

test('a new OrbitState takes five seeded draws in order', () => {
  const area = { r: 58, jitter: 22 };
  const s = newOrbitState('abc', area, 1000);
  const draw = seededRandom(304891);
  const u = [draw(), draw(), draw(), draw(), draw()];
  assert.deepEqual(s, {
    r: 58 + (u[0] - 0.5) * 44, theta: u[1] * 2 * Math.PI, dir: 1, z0: (u[2] - 0.5) * 18, amp: 11,
    phi: u[3] * 2 * Math.PI, phi2: u[4] * 2 * Math.PI, birth: 1000, death: null, pulse: 0, pulseColor: null,
  });
  assert.deepEqual(newOrbitState('abc', area, 5), { ...s, birth: 5 }, 'same id, same place');
});
