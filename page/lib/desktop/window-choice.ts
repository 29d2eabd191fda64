// Which commits to measure, as the form offers them: the latest N, the first N, the whole history, or the
// commits between two dates (either may be left open). The shell checks the same shapes again.
import { countLabel } from '../labels.ts';

export type WindowAsk = { last: number } | { first: number } | { all: true } | { since?: string; until?: string };
export type WindowKind = 'last' | 'first' | 'all' | 'dates';

export const DEFAULT_COUNT = 5000;
export const MAX_COUNT = 100_000_000;

export const COUNT_REFUSED = `Give the number of commits as a whole number from 1 to ${countLabel(MAX_COUNT)}.`;
export const NO_DATE = 'Give at least one of the two dates.';
export const DATES_REVERSED = 'The first date comes after the second.';

/** The window the form's values ask for, or the sentence that says what is wrong with them. */
export function askedWindow(kind: string, count: string, since: string, until: string): WindowAsk | string {
  if (kind === 'all') return { all: true };
  if (kind === 'dates') {
    if (!since && !until) return NO_DATE;
    if (since && until && since > until) return DATES_REVERSED;
    return { ...(since ? { since } : {}), ...(until ? { until } : {}) };
  }
  const n = Number(count.trim());
  if (!/^\d+$/.test(count.trim()) || n < 1 || n > MAX_COUNT) return COUNT_REFUSED;
  return kind === 'first' ? { first: n } : { last: n };
}

export interface WindowControls {
  kind: HTMLSelectElement;
  count: HTMLInputElement;
  since: HTMLInputElement;
  until: HTMLInputElement;
  /** The count and the dates, each shown only for the kinds that use it. */
  countPart: HTMLElement;
  datesPart: HTMLElement;
}

export interface WindowChoice {
  read: () => WindowAsk | string;
  setDisabled: (disabled: boolean) => void;
}

export function wireWindowChoice(c: WindowControls): WindowChoice {
  const show = () => {
    c.countPart.hidden = c.kind.value !== 'last' && c.kind.value !== 'first';
    c.datesPart.hidden = c.kind.value !== 'dates';
  };
  c.kind.addEventListener('change', show);
  show();
  return {
    read: () => askedWindow(c.kind.value, c.count.value, c.since.value, c.until.value),
    setDisabled: (disabled) => {
      for (const control of [c.kind, c.count, c.since, c.until]) control.disabled = disabled;
    },
  };
}
