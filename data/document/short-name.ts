// The name a document goes by where no page slug is at hand.
export function shortName(repo: string): string {
  const first = repo.split(/[ \t]/)[0];
  const tail = first.slice(first.lastIndexOf('/') + 1);
  return tail === '' ? repo : tail;
}
