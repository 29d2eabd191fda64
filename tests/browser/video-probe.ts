// What ffprobe, a reader independent of the page, makes of a video file: the rate its container and stream declare,
// the rate its frames average, how many frames it holds and how long it plays.
import { execFileSync } from 'node:child_process';

export interface Probed {
  /** r_frame_rate and avg_frame_rate as ffprobe prints them, e.g. "2019/50". */
  rate: string;
  average: string;
  frames: number;
  seconds: number;
}

export const rateOf = (fraction: string): number => {
  const [num, den] = fraction.split('/').map(Number);
  return num / den;
};

export function probeVideo(path: string): Probed {
  const out = execFileSync('ffprobe', [
    '-v', 'error', '-select_streams', 'v:0', '-count_frames', '-of', 'json',
    '-show_entries', 'stream=r_frame_rate,avg_frame_rate,nb_read_frames,duration:format=duration', path,
  ], { encoding: 'utf8' });
  const probed = JSON.parse(out) as { streams: Record<string, string>[]; format: { duration: string } };
  const stream = probed.streams[0];
  return {
    rate: stream.r_frame_rate, average: stream.avg_frame_rate, frames: Number(stream.nb_read_frames),
    seconds: Number(stream.duration ?? probed.format.duration),
  };
}
