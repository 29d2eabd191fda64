// Keyboard shortcuts for playback and the camera. Keys typed into a field belong to the field.
import { pause, ZOOM_IN, ZOOM_OUT, type PlaybackScene } from './playback.ts';

export function wireKeys(
  target: Window, scene: PlaybackScene, buttons: { play: HTMLElement; step: HTMLElement },
): void {
  target.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement) return;
    switch (e.key) {
      case ' ':
        e.preventDefault();
        buttons.play.click();
        break;
      case 'ArrowRight':
        buttons.step.click();
        break;
      case 'ArrowLeft':
        pause(scene, buttons.play);
        scene.step(-1);
        break;
      case '+':
      case '=':
        scene.zoom(ZOOM_IN);
        break;
      case '-':
        scene.zoom(ZOOM_OUT);
        break;
      case '0':
        scene.reset();
        break;
    }
  });
}
