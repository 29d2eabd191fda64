// Replaces the shipped corpus (assets/corpus) with a measured set: a folder holding manifest.json and one
// {slug}.json document per entry, as the measuring side writes it (../shared/corpus by default).
//   node tools/adopt-corpus.mjs [FOLDER] [--into DIR]
// The set is checked as the site build reads it before anything is replaced; rebuild afterwards.
// --into names another destination than assets/corpus (for tests).
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { tsImport } from 'tsx/esm/api';

const root = resolve(fileURLToPath(new URL('..', import.meta.url)));
const { values: opt, positionals } = parseArgs({ options: { into: { type: 'string' } }, allowPositionals: true });
const source = resolve(positionals[0] ?? join(root, '../shared/corpus'));
const dest = resolve(opt.into ?? join(root, 'assets/corpus'));
// Beside the destination, so the final move is a rename on one file system.
const staged = `${dest}.adopting`;

try {
  const manifestPath = join(source, 'manifest.json');
  if (!existsSync(manifestPath)) throw new Error(`${source} has no manifest.json`);
  let manifest;
  try {
    manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
  } catch (err) {
    throw new Error(`${manifestPath} is not JSON (${err.message})`);
  }
  if (!Array.isArray(manifest) || !manifest.every((e) => typeof e === 'object' && e !== null)) throw new Error(`${manifestPath} must be a list of repositories`);
  // The measured repositories' code belongs to them: the program ships their measurements only.
  const withCode = manifest.filter((e) => e?.code !== undefined).map((e) => e.slug);
  if (withCode.length) throw new Error(`${manifestPath} names code folders (${withCode.join(', ')}); the shipped corpus carries none`);

  // Copied as bytes, not with the source's permissions (a shared set is often read-only).
  const copy = (from, to) => writeFileSync(to, readFileSync(from));
  rmSync(staged, { recursive: true, force: true });
  mkdirSync(staged, { recursive: true });
  copy(manifestPath, join(staged, 'manifest.json'));
  for (const { slug } of manifest) {
    if (typeof slug !== 'string' || !/^[a-z0-9][a-z0-9._-]*$/.test(slug)) throw new Error(`${manifestPath}: slug ${JSON.stringify(slug)} is not a plain name`);
    const doc = join(source, `${slug}.json`);
    if (!existsSync(doc)) throw new Error(`${source} has no ${slug}.json`);
    copy(doc, join(staged, `${slug}.json`));
  }
  const { readCorpus } = await tsImport('./site/corpus.ts', import.meta.url);
  const repos = readCorpus(join(staged, 'manifest.json'));

  rmSync(dest, { recursive: true, force: true });
  renameSync(staged, dest);
  for (const r of repos) console.log(`adopt-corpus: ${r.slug} (${r.producer}) ${r.doc.repo}, ${r.doc.commits.length} commits, ${r.doc.units.length} units`);
  console.log(`adopt-corpus: ${repos.length} documents from ${source} in ${dest}; rebuild to ship them`);
} catch (err) {
  rmSync(staged, { recursive: true, force: true });
  console.error(`adopt-corpus: ${err instanceof Error ? err.message : err}`);
  process.exit(1);
}
