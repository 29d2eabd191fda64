// Long real histories for the browser tests: a repository generated with git fast-import (bursts of commits
// minutes apart, pauses of hours and days, now and then an author clock running backwards), measured by this
// build's engine into a measurement document.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { seededRandom } from '../../viewer/index.ts';
import type { MeasurementDocument } from '../../data/document/types.ts';
import { ROOT } from './site-server.ts';

const AREAS = ['src/core', 'src/ui', 'src/net', 'tests', 'docs'];

function fileText(path: string, version: number): string {
  const branches = 1 + (version % 7);
  const body = Array.from({ length: branches }, (_, i) => `    if x == ${i + version}:\n        return ${i}`).join('\n');
  return path.endsWith('.md') ? `# Notes\n\nRevision ${version}.\n` : `def f(x):\n${body}\n    return -1\n# ${version}\n`;
}

/** The fast-import stream of `commits` commits over `files` files. */
function importStream(commits: number, files: number, seed: number): string {
  const random = seededRandom(seed);
  const paths = Array.from({ length: files }, (_, i) => {
    const area = AREAS[i % AREAS.length];
    return `${area}/m${i}.${area === 'docs' ? 'md' : 'py'}`;
  });
  const versions = new Array<number>(files).fill(0);
  let t = Date.UTC(2021, 2, 1, 9) / 1000;
  const out: string[] = [];
  for (let n = 0; n < commits; n++) {
    const pause = random();
    t += pause < 0.7 ? 60 + Math.floor(random() * 1800) : pause < 0.95 ? 3600 * (1 + Math.floor(random() * 20)) : 86400 * (1 + Math.floor(random() * 6));
    // One commit in fifty carries an author clock an hour or so behind its predecessor.
    const author = random() < 0.02 ? t - 3600 - Math.floor(random() * 36000) : t;
    const touched = n === 0 ? paths.map((_, i) => i) : Array.from({ length: 1 + Math.floor(random() * 3) }, () => Math.floor(random() * files));
    out.push('commit refs/heads/main', `mark :${n + 1}`, `author Ada <ada@example.org> ${author} +0000`,
      `committer Ada <ada@example.org> ${t} +0000`, `data <<END\nChange ${n + 1}\nEND`);
    if (n > 0) out.push(`from :${n}`);
    for (const i of new Set(touched)) {
      versions[i] += 1;
      const text = fileText(paths[i], versions[i]);
      out.push(`M 100644 inline ${paths[i]}`, `data ${Buffer.byteLength(text)}`, text);
    }
    out.push('');
  }
  return `${out.join('\n')}\n`;
}

/** A generated repository of `commits` commits over `files` files, measured by the engine. */
export function engineHistory(commits: number, files = 100, seed = 7): MeasurementDocument {
  const folder = mkdtempSync(join(tmpdir(), 'dw-history-'));
  try {
    const repo = join(folder, 'repo');
    mkdirSync(repo);
    execFileSync('git', ['init', '-q', '-b', 'main', repo]);
    execFileSync('git', ['-C', repo, 'fast-import', '--quiet'], { input: importStream(commits, files, seed), stdio: ['pipe', 'pipe', 'pipe'] });
    execFileSync('git', ['-C', repo, 'checkout', '-q', 'main']);
    const resources = join(ROOT, 'build/resources');
    execFileSync(join(resources, 'python/bin/python3'), [
      '-I', '-B', join(resources, 'engine/driftwork.py'), repo, '--out', join(folder, 'measurement.html'), '--keep-json', '--no-open',
      '--last', String(commits),
    ], { stdio: 'pipe', maxBuffer: 1 << 28 });
    return JSON.parse(readFileSync(join(folder, 'measurement.json'), 'utf8')) as MeasurementDocument;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
