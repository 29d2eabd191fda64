// --foot follows the footer's rendered height, which changes when the footer wraps.
export function watchFooterHeight(footer: HTMLElement, root: HTMLElement): void {
  const set = () => root.style.setProperty('--foot', `${Math.round(footer.getBoundingClientRect().height)}px`);
  set();
  new ResizeObserver(set).observe(footer);
}
