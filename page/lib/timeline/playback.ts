// The footer's transport, camera and position controls, and its read-out of where the playback stands.
import type { Commit } from '../../../data/document/types.ts';
import { dateLabel, timeLabel } from '../labels.ts';

export interface PlaybackScene {
  readonly N: number;
  toggle(): boolean;
  playing(): boolean;
  step(delta: number): void;
  setK(k: number): void;
  restart(): void;
  setSpeed(factor: number): void;
  zoom(factor: number): void;
  reset(): void;
  spin(on?: boolean): boolean;
}

export const ZOOM_IN = 1.25;
export const ZOOM_OUT = 0.8;

export interface FooterParts {
  play: HTMLButtonElement;
  step: HTMLElement;
  restart: HTMLElement;
  scrub: HTMLInputElement;
  speed: HTMLInputElement;
  speedv: HTMLElement;
  zin: HTMLElement;
  zout: HTMLElement;
  recenter: HTMLElement;
  spin: HTMLElement;
  commitN: HTMLElement;
  tl: HTMLElement;
  dateline: HTMLElement;
  statusline: HTMLElement;
}

export function footerParts(doc: Document): FooterParts {
  const el = <T extends HTMLElement>(id: string) => doc.getElementById(id) as T;
  return {
    play: el('play'), step: el('step'), restart: el('restart'), scrub: el('scrub'), speed: el('speed'),
    speedv: el('speedv'), zin: el('zin'), zout: el('zout'), recenter: el('recenter'), spin: el('spin'),
    commitN: el('commitN'), tl: el('tl'), dateline: el('dateline'), statusline: el('statusline'),
  };
}

const playText = (playing: boolean) => (playing ? 'Pause' : 'Play');

/** Stops playback without moving the position; the play button then offers "Play". */
export function pause(scene: Pick<PlaybackScene, 'playing' | 'toggle'>, play: HTMLElement): void {
  if (scene.playing()) scene.toggle();
  play.textContent = playText(false);
}

/** The footer's read-out at position k: counter, date line, status line, scrubber and play button. */
export function showPosition(parts: FooterParts, scene: Pick<PlaybackScene, 'N' | 'playing'>, k: number, commit: Commit | null, first: Commit): void {
  const n = scene.N;
  parts.scrub.value = String(k);
  parts.tl.textContent = `commit ${k} of ${n}`;
  parts.commitN.textContent = String(k);
  parts.dateline.textContent = commit ? `${dateLabel(commit.t)} · ${timeLabel(commit.t)}` : dateLabel(first.t);
  // A recording's notice keeps the line until it is over.
  if (parts.statusline.dataset.notice === undefined) {
    parts.statusline.textContent = k === n ? 'end of history' : commit ? commit.s : 'empty repository';
  }
  if (k === 0) parts.play.textContent = playText(scene.playing());
  else if (k === n) parts.play.textContent = playText(false);
}

export function wirePlayback(parts: FooterParts, scene: PlaybackScene): void {
  const stop = () => pause(scene, parts.play);
  parts.play.addEventListener('click', () => { parts.play.textContent = playText(scene.toggle()); });
  parts.step.addEventListener('click', () => { stop(); scene.step(1); });
  parts.restart.addEventListener('click', () => { scene.restart(); parts.play.textContent = playText(true); });
  parts.scrub.addEventListener('input', () => { stop(); scene.setK(Number(parts.scrub.value)); });
  parts.speed.addEventListener('input', () => {
    scene.setSpeed(Number(parts.speed.value));
    parts.speedv.textContent = `${parts.speed.value}×`;
  });
  parts.zin.addEventListener('click', () => scene.zoom(ZOOM_IN));
  parts.zout.addEventListener('click', () => scene.zoom(ZOOM_OUT));
  parts.recenter.addEventListener('click', () => scene.reset());
  parts.spin.addEventListener('click', () => { parts.spin.textContent = scene.spin() ? 'Stop spin' : 'Auto-spin'; });
}
