import { test } from 'node:test';
import assert from 'node:assert/strict';
import { steadyRate } from './frame-rate.ts';
import { declareRateInConfig, declareRateInPacket, declareRateInSps, escapeNal, unescapeNal } from './h264-rate.ts';

const hex = (text: string) => Uint8Array.from(text.match(/../g)!.map((h) => parseInt(h, 16)));
const text = (bytes: Uint8Array) => Buffer.from(bytes).toString('hex');

// Parameter sets as encoders here write them: the webview's x264 (Constrained Baseline, declaring 1 frame a second),
// x264 in High profile (25 a second), and chromium's encoder (High, no timing information).
const BASELINE = '6742c028da01681cfe7c05a808080a000003000200000300051e306540';
const HIGH = '67640014acd94141fb016a0c0c0d4a000003000200000300651e28532c';
const UNTIMED = '67640c2aac191a805a073f9e6e021a020f08846a';
const PPS = '68ce3c80';

test('a parameter set with timing information declares the rate given; one without, or unreadable, is left alone', () => {
  // Expected bytes as ffmpeg's header trace reads them: num_units_in_tick = den, time_scale = 2 num, fixed rate.
  const cases: [string, string, [number, number], string][] = [
    ['baseline at 43.33', BASELINE, [4333, 100], '6742c028da01681cfe7c05a808080a00000300c8000043b51e306540'],
    // 00 00 00 01 in the tick count needs its emulation-prevention byte; 60 as the scale needs none after it.
    ['baseline at 60', BASELINE, [60, 1], '6742c028da01681cfe7c05a808080a000003000200000300f11e306540'],
    ['baseline at 1/100', BASELINE, [1, 100], '6742c028da01681cfe7c05a808080a00000300c800000300051e306540'],
    ['high profile at 40.38', HIGH, [2019, 50], '67640014acd94141fb016a0c0c0d4a000003006400001f8d1e28532c'],
  ];
  for (const [name, sps, [num, den], expected] of cases) {
    assert.equal(text(declareRateInSps(hex(sps), { num, den })), expected, name);
  }
  for (const [name, nal] of [['no timing', UNTIMED], ['a picture set', PPS], ['cut short', BASELINE.slice(0, 30)]]) {
    const bytes = hex(nal);
    assert.equal(declareRateInSps(bytes, { num: 60, den: 1 }), bytes, name);
  }
});

test('escaping takes out and puts back the bytes that keep start codes out of a unit', () => {
  const raw = hex('000000000001000002000003ff0000');
  const escaped = escapeNal(raw);
  assert.equal(text(escaped), '00000300000300010000030200000303ff0000');
  assert.equal(text(unescapeNal(escaped)), text(raw));
});

const lengthPrefixed = (units: string[], size: number) => hex(units.map((u) => (u.length / 2).toString(16).padStart(2 * size, '0') + u).join(''));

test('a key packet has each of its parameter sets rewritten and keeps every other unit as it was', () => {
  const aud = '0910';
  const idr = '65b80004000011fffff8228a';
  for (const size of [4, 2]) {
    const packet = lengthPrefixed([aud, BASELINE, PPS, idr], size);
    const declared = declareRateInPacket(packet, size, { num: 60, den: 1 });
    assert.equal(text(declared), text(lengthPrefixed([aud, text(declareRateInSps(hex(BASELINE), { num: 60, den: 1 })), PPS, idr], size)), `${size}-byte lengths`);
    const delta = lengthPrefixed(['41e0', idr], size);
    assert.equal(declareRateInPacket(delta, size, { num: 60, den: 1 }), delta, 'a packet without a parameter set is the same bytes');
  }
  const cut = lengthPrefixed([BASELINE], 4).subarray(0, 12);
  assert.equal(declareRateInPacket(cut, 4, { num: 60, den: 1 }), cut, 'a unit longer than the packet leaves it alone');
});

test('the configuration record carries the rewritten parameter set and its new length, and keeps what follows', () => {
  const sps = hex(HIGH);
  // Version, profile, compatibility, level, 4-byte lengths, one SPS, one PPS, then High profile's chroma fields.
  const record = hex(`01640014ffe1${sps.length.toString(16).padStart(4, '0')}${HIGH}010004${PPS}fdf8f800`);
  const { record: declared, lengthSize } = declareRateInConfig(record, { num: 2019, den: 50 });
  assert.equal(lengthSize, 4);
  const rewritten = declareRateInSps(sps, { num: 2019, den: 50 });
  assert.equal(text(declared), `01640014ffe1${rewritten.length.toString(16).padStart(4, '0')}${text(rewritten)}010004${PPS}fdf8f800`);
  const notARecord = hex('00000001');
  assert.equal(declareRateInConfig(notARecord, { num: 60, den: 1 }).record, notARecord);
});

test('a take is given the even rate its frames fill it at, to a hundredth, between 1/100 and 60 a second', () => {
  const cases: [number, number, [number, number]][] = [
    [122, 3.0213, [2019, 50]], [53, 1.253, [423, 10]], [120, 2, [60, 1]], [45, 1, [45, 1]],
    [1, 0.001, [60, 1]], [3, 0, [60, 1]], [1, 1000, [1, 100]],
  ];
  for (const [frames, seconds, [num, den]] of cases) assert.deepEqual(steadyRate(frames, seconds), { num, den }, `${frames} in ${seconds} s`);
});
