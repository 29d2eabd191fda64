// The long fuzz campaign over the drop path: many mutated documents and code snapshot files, shared out to a few
// worker processes. Prints what was run, what was refused and accepted, the slowest inputs, and every failure
// grouped by where it happened, with a case that replays it.
//   node --import tsx bench/fuzz/run.ts [documents] [snapshots] [workers] [corpus folder]
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const [documents = 80_000, snapshots = 20_000, workers = 4] = process.argv.slice(2, 5).map(Number);
const corpus = process.argv[5];
const CHUNK = 2000;
const worker = fileURLToPath(new URL('./worker.ts', import.meta.url));
const base = Number(process.env.DW_FUZZ_SEED ?? Date.now() % 1_000_000);

interface Summary {
  kind: string; count: number; accepted: number; refused: number; over2s: number;
  failures: { place: string; message: string; input: unknown }[]; slowest: { ms: number; cpu: number; bytes: number; input: unknown }[];
}

const jobs: [kind: string, count: number, seed: number][] = [];
for (const [kind, total] of [['documents', documents], ['snapshots', snapshots]] as const) {
  for (let done = 0; done < total; done += CHUNK) jobs.push([kind, Math.min(CHUNK, total - done), base + jobs.length]);
}

function runJob([kind, count, seed]: (typeof jobs)[number]): Promise<Summary> {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, ['--import', 'tsx', worker, kind, String(count), String(seed), ...(corpus ? [corpus] : [])],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.on('exit', (code) => {
      try {
        resolve(JSON.parse(out.trim().split('\n').pop()!) as Summary);
      } catch {
        reject(new Error(`worker ${kind} ${seed} ended with ${code} and no summary`));
      }
    });
  });
}

const started = Date.now();
const results: Summary[] = [];
let next = 0;
await Promise.all(Array.from({ length: workers }, async () => {
  while (next < jobs.length) {
    const job = jobs[next++];
    results.push(await runJob(job));
    process.stderr.write(`\r${results.length}/${jobs.length} chunks`);
  }
}));
process.stderr.write('\n');

for (const kind of ['documents', 'snapshots']) {
  const mine = results.filter((r) => r.kind === kind);
  const sum = (f: (r: Summary) => number) => mine.reduce((s, r) => s + f(r), 0);
  const failures = mine.flatMap((r) => r.failures);
  const slowest = mine.flatMap((r) => r.slowest).sort((a, b) => b.ms - a.ms).slice(0, 3);
  console.log(`${kind}: ${sum((r) => r.count)} run, ${sum((r) => r.refused)} refused, ${sum((r) => r.accepted)} accepted, `
    + `${failures.length} failed, ${sum((r) => r.over2s)} over 2 s; slowest ${slowest.map((s) => `${s.ms.toFixed(0)} ms, ${s.cpu.toFixed(0)} ms of processor (${s.bytes} B)`).join('; ')}`);
  if (slowest.length > 0) console.log(`  slowest replay: ${JSON.stringify(slowest[0].input).slice(0, 600)}`);
  const places = new Map<string, typeof failures>();
  for (const f of failures) places.set(f.place, [...(places.get(f.place) ?? []), f]);
  for (const [place, list] of places) {
    console.log(`  ${list.length} × ${list[0].message}\n    at ${place}\n    replay: ${JSON.stringify(list[0].input).slice(0, 600)}`);
  }
}
console.log(`seed ${base}, ${workers} workers, ${((Date.now() - started) / 1000).toFixed(0)} s`);
