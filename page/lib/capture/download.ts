// Hands a finished file to the browser as a download; in the desktop program the shell saves it.
import { LINK_LIFETIME_MS } from './containers.ts';

export function downloadFile(doc: Document, file: Blob, name: string): void {
  const address = URL.createObjectURL(file);
  const link = doc.createElement('a');
  link.href = address;
  link.download = name;
  link.rel = 'noopener';
  link.hidden = true;
  doc.body.append(link);
  link.click();
  setTimeout(() => {
    link.remove();
    URL.revokeObjectURL(address);
  }, LINK_LIFETIME_MS);
}
