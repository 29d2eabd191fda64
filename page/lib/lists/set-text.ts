// Text that changes at every cursor move is written into the element's own text node. Setting textContent
// replaces that node: the new one is styled and laid out as an insertion, several times the cost of an edit.

/** Makes el's text this, editing its single text node in place. */
export function setText(el: Element, text: string): void {
  const node = el.firstChild;
  if (node && node === el.lastChild && node.nodeType === 3) {
    if ((node as Text).data !== text) (node as Text).data = text;
  } else if (el.textContent !== text) el.textContent = text;
}
