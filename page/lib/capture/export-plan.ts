// What an export will come to before it starts: its length and its rough size at a chosen speed.
import { STEP_MS } from '../../../viewer/index.ts';
import { BIT_RATE, FRAME_RATE } from './containers.ts';

/** Speeds an export offers; long histories want the fast ones. */
export const EXPORT_SPEEDS = [1, 2, 4, 6, 12, 24, 48] as const;

export interface ExportPlan {
  frames: number;
  seconds: number;
  /** Bytes at the encoder's target bit rate. */
  bytes: number;
}

/**
 * Playback moves one commit once more than 1.4 s / speed has gathered, in whole frames of 1/60 s, so each commit
 * takes floor(step / frame) + 1 frames; the first frame shows the start and the last commit stays a second.
 */
export function planExport(commits: number, speed: number): ExportPlan {
  const framesPerCommit = Math.floor(STEP_MS / speed / (1000 / FRAME_RATE) + 1e-9) + 1;
  const frames = 1 + commits * framesPerCommit + FRAME_RATE - 1;
  const seconds = frames / FRAME_RATE;
  return { frames, seconds, bytes: (seconds * BIT_RATE) / 8 };
}

const duration = (seconds: number): string => {
  const s = Math.round(seconds);
  if (s < 60) return `${s} s`;
  if (s < 3600) return `${Math.floor(s / 60)} min ${s % 60} s`;
  return `${Math.floor(s / 3600)} h ${Math.floor((s % 3600) / 60)} min`;
};

const size = (bytes: number): string =>
  bytes >= 1e9 ? `${(bytes / 1e9).toFixed(1)} GB` : `${Math.max(1, Math.round(bytes / 1e6))} MB`;

/** "A video of about 8 min 40 s and up to about 780 MB." */
export function planText(plan: ExportPlan): string {
  return `A video of about ${duration(plan.seconds)} and up to about ${size(plan.bytes)}.`;
}
