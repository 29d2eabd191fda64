// The page's identity: the title on /open/, the repository link and the producer badge.
import { CODE_HOST } from './settings.ts';

const BADGE_TEXT: Record<string, string> = {
  agentic: 'agentic',
  human: 'human control',
  added: 'added',
  local: 'your file',
};

const OWNER_NAME = /^[A-Za-z0-9_.-]+\/[A-Za-z0-9_.-]+$/;

/** The code host address of a repo text whose first word is owner/name, else null. */
export function repoAddress(repo: string, host = CODE_HOST): string | null {
  const first = repo.split(' ')[0];
  return OWNER_NAME.test(first) ? `${host}/${first}` : null;
}

export const badgeText = (producer: string): string => BADGE_TEXT[producer] ?? producer;

export interface IdentityParts {
  doc: Document;
  link: HTMLAnchorElement;
  badge: HTMLElement;
}

export function setIdentity(repo: string, producer: string, { doc, link, badge }: IdentityParts): void {
  if (producer === 'local') doc.title = `${repo} · Driftwork`;
  link.textContent = repo;
  const address = repoAddress(repo);
  if (address === null) link.removeAttribute('href');
  else link.href = address;
  if (producer !== '') badge.classList.add(producer);
  badge.textContent = badgeText(producer);
}
