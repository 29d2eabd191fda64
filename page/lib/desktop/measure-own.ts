// Where a newcomer starts: the intro names measuring, and the header's button leads to the form, which
// lives in the left panel's Corpus tab.
export function showWayToMeasure(doc: Document): void {
  const button = doc.getElementById('measure-own');
  const note = doc.getElementById('intro-measure');
  if (note) note.hidden = false;
  if (!button) return;
  button.hidden = false;
  button.addEventListener('click', () => {
    const left = doc.getElementById('left');
    if (left?.classList.contains('shut')) left.querySelector<HTMLElement>('.handle')?.click();
    left?.querySelector<HTMLElement>('[role="tab"][data-tab="t-corpus"]')?.click();
    const form = doc.getElementById('measure');
    form?.scrollIntoView({ block: 'start' });
    doc.getElementById('measure-target')?.focus();
  });
}
