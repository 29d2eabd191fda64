// The measure form's log: one line per event, failures in red, always scrolled to the latest line.
export type LineKind = 'good' | 'bad';

export class MeasureLog {
  constructor(private readonly list: HTMLOListElement) {}

  show(): void {
    this.list.hidden = false;
  }

  clear(): void {
    this.list.replaceChildren();
  }

  line(text: string, kind?: LineKind): void {
    const item = this.list.ownerDocument.createElement('li');
    item.textContent = text;
    if (kind) item.className = kind;
    this.list.append(item);
    this.list.scrollTop = this.list.scrollHeight;
  }

  /** A failure outside a measurement: the log appears with it. */
  failure(text: string): void {
    this.show();
    this.line(text, 'bad');
  }
}
