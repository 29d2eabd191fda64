// The sliders' filled part: the style sheet draws the track in two colours split at --fill, which this keeps at
// the slider's value, whether the user moved it or the page set it.
export function paintFill(input: HTMLInputElement): void {
  const min = Number(input.min) || 0;
  const max = Number(input.max) || 0;
  const share = max > min ? (Number(input.value) - min) / (max - min) : 0;
  input.style.setProperty('--fill', `${Math.min(100, Math.max(0, share * 100))}%`);
}

export function wireFill(input: HTMLInputElement): void {
  input.addEventListener('input', () => paintFill(input));
  paintFill(input);
}
