// Lists the generated site, its content-security hashes and the window icon in one GResource
// manifest, so the shell carries every route in its binary and reads nothing from disk.
import { readdirSync, writeFileSync, statSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { parseArgs } from 'node:util';

const { values: opt } = parseArgs({
  options: { site: { type: 'string' }, csp: { type: 'string' }, icon: { type: 'string' }, xml: { type: 'string' } },
});

function* files(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = join(dir, entry.name);
    if (entry.isDirectory()) yield* files(full);
    else if (statSync(full).isFile()) yield full;
  }
}

const escape = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const site = resolve(opt.site);
const rows = [...files(site)].sort().map((f) =>
  `    <file alias="site/${escape(relative(site, f))}">${escape(f)}</file>`);
rows.push(`    <file alias="csp.json">${escape(resolve(opt.csp))}</file>`);
rows.push(`    <file alias="icon-32.png">${escape(resolve(opt.icon))}</file>`);
writeFileSync(opt.xml, `<?xml version="1.0" encoding="UTF-8"?>
<gresources>
  <gresource prefix="/com/lowmarsh/driftwork">
${rows.join('\n')}
  </gresource>
</gresources>
`);
