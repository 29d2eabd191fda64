// Work for a pane that nobody sees waits: while the pane is not the active tab of an open panel, only the
// latest request is kept, and it runs once the pane shows.
const shownOf = (pane: HTMLElement) => pane.hasAttribute('data-active') && !pane.closest('.panel')?.classList.contains('shut');

export function whenShown(pane: HTMLElement): (work: () => void) => void {
  let waiting: (() => void) | null = null;
  const run = () => {
    if (waiting === null || !shownOf(pane)) return;
    const work = waiting;
    waiting = null;
    work();
  };
  const watch = new MutationObserver(run);
  watch.observe(pane, { attributes: true, attributeFilter: ['data-active'] });
  const panel = pane.closest('.panel');
  if (panel) watch.observe(panel, { attributes: true, attributeFilter: ['class'] });
  return (work) => {
    if (shownOf(pane)) {
      waiting = null;
      work();
    } else waiting = work;
  };
}
