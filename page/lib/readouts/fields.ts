// Reading a document's objects field by field: a document that passed the check may still lack any of them.
export interface Fields {
  num(key: string): number | null;
  str(key: string): string | null;
  obj(key: string): Fields | null;
  keys(): string[];
}

export function fields(raw: unknown): Fields {
  const o = (raw !== null && typeof raw === 'object' && !Array.isArray(raw) ? raw : {}) as Record<string, unknown>;
  return {
    num: (key) => (typeof o[key] === 'number' && Number.isFinite(o[key]) ? (o[key] as number) : null),
    str: (key) => (typeof o[key] === 'string' ? (o[key] as string) : null),
    obj: (key) => (o[key] !== null && typeof o[key] === 'object' && !Array.isArray(o[key]) ? fields(o[key]) : null),
    keys: () => Object.keys(o),
  };
}

/** A metric or flag row's value needs its number; without it the row is left out. */
export function withNumber<T>(n: number | null, make: (n: number) => T): T | null {
  return n === null ? null : make(n);
}
