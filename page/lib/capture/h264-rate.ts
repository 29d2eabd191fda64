// The frame rate an H.264 stream declares in its sequence parameter sets. Some encoders (the webview's x264) stamp a
// fixed 1 frame a second there whatever they were fed; players and probes that trust it show the wrong rate, so the
// writer puts the container's rate there instead.

import type { Rate } from './frame-rate.ts';

const SPS = 7;
/** Profiles whose parameter sets carry chroma format, bit depths and scaling lists. */
const HIGH_PROFILES = new Set([100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135]);

/** The NAL unit's payload with the emulation-prevention bytes (0x03 after two zero bytes) taken out. */
export function unescapeNal(nal: Uint8Array): Uint8Array {
  const out: number[] = [];
  let zeros = 0;
  for (const byte of nal) {
    if (zeros >= 2 && byte === 3) {
      zeros = 0;
      continue;
    }
    out.push(byte);
    zeros = byte === 0 ? zeros + 1 : 0;
  }
  return Uint8Array.from(out);
}

export function escapeNal(rbsp: Uint8Array): Uint8Array {
  const out: number[] = [];
  let zeros = 0;
  for (const byte of rbsp) {
    if (zeros >= 2 && byte <= 3) {
      out.push(3);
      zeros = 0;
    }
    out.push(byte);
    zeros = byte === 0 ? zeros + 1 : 0;
  }
  return Uint8Array.from(out);
}

class Bits {
  pos = 0;
  constructor(private readonly bytes: Uint8Array) {}

  bit(): number {
    const byte = this.bytes[this.pos >> 3];
    if (byte === undefined) throw new RangeError('parameter set ends early');
    const value = (byte >> (7 - (this.pos & 7))) & 1;
    this.pos += 1;
    return value;
  }

  u(n: number): number {
    let value = 0;
    for (let i = 0; i < n; i++) value = value * 2 + this.bit();
    return value;
  }

  ue(): number {
    let zeros = 0;
    while (this.bit() === 0) {
      zeros += 1;
      if (zeros > 31) throw new RangeError('exp-Golomb code too long');
    }
    return 2 ** zeros - 1 + this.u(zeros);
  }

  se(): number {
    const k = this.ue();
    return k % 2 === 1 ? (k + 1) / 2 : -k / 2;
  }
}

function skipScalingList(bits: Bits, size: number): void {
  let last = 8;
  let next = 8;
  for (let j = 0; j < size; j++) {
    if (next !== 0) next = (last + bits.se() + 256) % 256;
    if (next !== 0) last = next;
  }
}

/** Reads a sequence parameter set (header byte first) up to its VUI's timing flag; the bit position of that flag,
 * or null when the set has no VUI. */
function timingFlagAt(rbsp: Uint8Array): number | null {
  const bits = new Bits(rbsp);
  bits.u(8);
  const profile = bits.u(8);
  bits.u(16);
  bits.ue();
  if (HIGH_PROFILES.has(profile)) {
    const chroma = bits.ue();
    if (chroma === 3) bits.u(1);
    bits.ue();
    bits.ue();
    bits.u(1);
    if (bits.u(1)) {
      for (let i = 0; i < (chroma === 3 ? 12 : 8); i++) if (bits.u(1)) skipScalingList(bits, i < 6 ? 16 : 64);
    }
  }
  bits.ue();
  const pocType = bits.ue();
  if (pocType === 0) bits.ue();
  else if (pocType === 1) {
    bits.u(1);
    bits.se();
    bits.se();
    const cycle = bits.ue();
    for (let i = 0; i < cycle; i++) bits.se();
  }
  bits.ue();
  bits.u(1);
  bits.ue();
  bits.ue();
  if (!bits.u(1)) bits.u(1);
  bits.u(1);
  if (bits.u(1)) for (let i = 0; i < 4; i++) bits.ue();
  if (!bits.u(1)) return null;
  if (bits.u(1) && bits.u(8) === 255) bits.u(32);
  if (bits.u(1)) bits.u(1);
  if (bits.u(1)) {
    bits.u(4);
    if (bits.u(1)) bits.u(24);
  }
  if (bits.u(1)) {
    bits.ue();
    bits.ue();
  }
  return bits.pos;
}

function writeBits(bytes: Uint8Array, at: number, value: number, n: number): void {
  for (let i = 0; i < n; i++) {
    const bit = Math.floor(value / 2 ** (n - 1 - i)) % 2;
    const pos = at + i;
    const mask = 1 << (7 - (pos & 7));
    bytes[pos >> 3] = bit ? bytes[pos >> 3] | mask : bytes[pos >> 3] & ~mask;
  }
}

/**
 * The SPS NAL unit declaring `rate` as a fixed frame rate, when it carries timing information; otherwise, or when it
 * cannot be read, the unit as it was. The timing fields have a fixed width, so only the escaping can change its length.
 */
export function declareRateInSps(nal: Uint8Array, rate: Rate): Uint8Array {
  if ((nal[0] & 0x1f) !== SPS) return nal;
  const rbsp = unescapeNal(nal);
  let at: number | null;
  try {
    at = timingFlagAt(rbsp);
  } catch {
    return nal;
  }
  if (at === null || at + 66 > rbsp.length * 8 || !((rbsp[at >> 3] >> (7 - (at & 7))) & 1)) return nal;
  // A frame lasts two ticks of the stream's clock: num_units_in_tick = den, time_scale = 2 num.
  writeBits(rbsp, at + 1, rate.den, 32);
  writeBits(rbsp, at + 33, 2 * rate.num, 32);
  writeBits(rbsp, at + 65, 1, 1);
  return escapeNal(rbsp);
}

/** A packet of length-prefixed NAL units with every SPS among them declaring `rate`. */
export function declareRateInPacket(data: Uint8Array, lengthSize: number, rate: Rate): Uint8Array {
  const units: Uint8Array[] = [];
  let changed = false;
  for (let at = 0; at + lengthSize <= data.length;) {
    let length = 0;
    for (let i = 0; i < lengthSize; i++) length = length * 256 + data[at + i];
    const nal = data.subarray(at + lengthSize, at + lengthSize + length);
    if (nal.length < length) return data;
    const declared = declareRateInSps(nal, rate);
    changed ||= declared !== nal;
    units.push(declared);
    at += lengthSize + length;
  }
  if (!changed) return data;
  const out = new Uint8Array(units.reduce((sum, u) => sum + lengthSize + u.length, 0));
  let at = 0;
  for (const unit of units) {
    for (let i = 0; i < lengthSize; i++) out[at + i] = Math.floor(unit.length / 256 ** (lengthSize - 1 - i)) % 256;
    out.set(unit, at + lengthSize);
    at += lengthSize + unit.length;
  }
  return out;
}

/** The decoder configuration record (avcC) with its parameter sets declaring `rate`, and the NAL length size its
 * packets use. A record that cannot be read is returned as it was. */
export function declareRateInConfig(avcc: Uint8Array, rate: Rate): { record: Uint8Array; lengthSize: number } {
  const lengthSize = ((avcc[4] ?? 3) & 3) + 1;
  if (avcc.length < 6 || avcc[0] !== 1) return { record: avcc, lengthSize };
  const parts: Uint8Array[] = [avcc.subarray(0, 6)];
  let at = 6;
  for (let i = 0; i < (avcc[5] & 0x1f); i++) {
    const length = (avcc[at] << 8) | avcc[at + 1];
    const sps = avcc.subarray(at + 2, at + 2 + length);
    if (sps.length < length) return { record: avcc, lengthSize };
    const declared = declareRateInSps(sps, rate);
    parts.push(Uint8Array.of(declared.length >> 8, declared.length & 0xff), declared);
    at += 2 + length;
  }
  parts.push(avcc.subarray(at));
  const record = new Uint8Array(parts.reduce((sum, p) => sum + p.length, 0));
  let out = 0;
  for (const part of parts) {
    record.set(part, out);
    out += part.length;
  }
  return { record, lengthSize };
}
