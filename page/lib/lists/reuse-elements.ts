// Which element each entry of a windowed list is drawn into. Entries have fixed heights, so any element can
// show any entry of its sort. Two things cost: rewriting an element for another entry, and, about
// four times more, moving one among the body's children (it is taken out of the layout and put back). Of two
// ways to give out the elements, the cheaper is taken: by key, where an entry that had an element keeps it and
// a new entry takes one leaving the view from between the same neighbours (a scroll rewrites only the rows it
// brings), or in order, where the elements of each sort are handed out as they stand (a jump moves nothing).
import { longestRun } from './place-children.ts';

/** What moving an element costs against rewriting one. */
const MOVE_COST = 4;

export interface Drawn<E> {
  key: string;
  el: E;
  /** The sort of entry the element was drawn for; only an entry of the same sort is given it. */
  sort: string;
}

/**
 * wanted: the entries to draw, in order; before: the entries drawn last time, in the body's order; held: an
 * element that must keep its entry. Gives per entry its element, or undefined where a new one must be made.
 */
export function reuseElements<E>(
  wanted: ReadonlyArray<{ key: string; sort: string }>, before: ReadonlyArray<Drawn<E>>, held?: E,
): (E | undefined)[] {
  const byKey = keyed(wanted, before, held);
  const keyedCost = cost(byKey, wanted, before);
  if (keyedCost.moves === 0) return byKey;
  const inOrder = ordered(wanted, before, held);
  const orderedCost = cost(inOrder, wanted, before);
  const total = (c: { moves: number; rewrites: number }) => c.moves * MOVE_COST + c.rewrites;
  return total(orderedCost) < total(keyedCost) ? inOrder : byKey;
}

/** The elements moved and the entries drawn afresh (into another entry's element or a new one). */
function cost<E>(given: readonly (E | undefined)[], wanted: ReadonlyArray<{ key: string }>, before: ReadonlyArray<Drawn<E>>) {
  const place = new Map(before.map((d, i) => [d.el, i]));
  const order = given.map((el) => (el === undefined ? -1 : place.get(el)!));
  const used = order.filter((at) => at >= 0).length;
  const rewrites = given.filter((el, n) => el === undefined || before[place.get(el)!].key !== wanted[n].key).length;
  return { moves: used - longestRun(order).length, rewrites };
}

function addTo<E>(pools: Map<string, E[]>, sort: string, el: E): void {
  const pool = pools.get(sort);
  if (pool) pool.push(el);
  else pools.set(sort, [el]);
}

/** Each sort's elements given out in the body's order, the held one aside. */
function ordered<E>(wanted: ReadonlyArray<{ key: string; sort: string }>, before: ReadonlyArray<Drawn<E>>, held?: E): (E | undefined)[] {
  const heldKey = before.find((d) => d.el === held)?.key;
  const pools = new Map<string, E[]>();
  for (const d of before) if (d.el !== held) addTo(pools, d.sort, d.el);
  return wanted.map((w) => (w.key === heldKey ? held : pools.get(w.sort)?.shift()));
}

function keyed<E>(
  wanted: ReadonlyArray<{ key: string; sort: string }>, before: ReadonlyArray<Drawn<E>>, held?: E,
): (E | undefined)[] {
  const place = new Map(before.map((d, i) => [d.key, i]));
  const own = wanted.map((w) => place.get(w.key) ?? -1);
  const out = own.map((at) => (at >= 0 ? before[at].el : undefined));
  const keys = new Set(wanted.map((w) => w.key));
  const spare = before.map((d) => !keys.has(d.key) && d.el !== held);
  const left = new Map<string, E[]>();
  const take = (pool: Map<string, E[]>, sort: string) => pool.get(sort)?.shift();
  // The entries that keep their element in order stay; between two of them, new entries take the spare
  // elements that stand between the same two.
  const anchors = [...longestRun(own), wanted.length];
  let n = 0;
  let from = 0;
  for (const anchor of anchors) {
    const to = anchor < wanted.length ? own[anchor] : before.length;
    const here = new Map<string, E[]>();
    for (let s = from; s < to; s++) {
      if (!spare[s]) continue;
      const { sort, el } = before[s];
      addTo(here, sort, el);
    }
    for (; n < anchor; n++) if (own[n] < 0) out[n] = take(here, wanted[n].sort);
    for (const [sort, els] of here) for (const el of els) addTo(left, sort, el);
    n = anchor + 1;
    from = to + 1;
  }
  // What is still wanted takes what is still spare of its sort, and moves.
  for (let i = 0; i < wanted.length; i++) if (out[i] === undefined && own[i] < 0) out[i] = take(left, wanted[i].sort);
  return out;
}
