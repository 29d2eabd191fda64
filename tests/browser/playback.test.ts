// Playback in the real page: every control and key moves the position, and the footer, strip, now-card and
// lists follow; keys typed into a field stay there; the end of history and the way back to its start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { type Page } from 'playwright-core';
import { clickStrip, frames, openDocument, sceneState, slide, smallDocument } from './panels-fixture.ts';
import { holdClock } from './hold-clock.ts';
import { ROOT, useServedSite } from './site-server.ts';

const web = useServedSite();

const doc = smallDocument();
const N = doc.commits.length;

/**
 * Everything that reads the position, as the page shows it. The now-card follows the cursor while the Time tab is
 * on show and catches up when it shows: it is read with that tab shown for a moment.
 */
const readout = (page: Page) => page.evaluate(async () => {
  const t = (id: string) => document.getElementById(id)!.textContent;
  const shown = {
    play: t('play'), tl: t('tl'), commitN: t('commitN'), dateline: t('dateline'), status: t('statusline'),
    scrub: (document.getElementById('scrub') as HTMLInputElement).value,
    strip: (document.querySelector('#stripholder .strip') as HTMLElement).dataset.k,
    log: [...document.querySelectorAll('#log .c')].map((c) => Number((c as HTMLElement).dataset.c)),
    cur: (document.querySelector('#log .c.cur') as HTMLElement | null)?.dataset.c ?? null,
    units: document.querySelectorAll('#files .f').length,
  };
  const tab = (name: string | null | undefined) => document.querySelector<HTMLElement>(`#right [data-tab="${name}"]`)?.click();
  const was = document.querySelector('#right [role="tab"][aria-selected="true"]')?.getAttribute('data-tab');
  tab('time');
  await Promise.resolve();
  const sofar = [...document.querySelectorAll('#sofar .m')].map((m) => m.querySelector('.num')!.textContent);
  const card = { recent: document.querySelector('#recent .m .num')?.textContent ?? document.querySelector('#recent')!.textContent, sofar: sofar[0] ?? '' };
  tab(was);
  await Promise.resolve();
  return { ...shown, ...card };
});

/** The read-outs agree with the scene's position k. */
async function expectAt(page: Page, k: number, note: string) {
  assert.equal((await sceneState(page)).k, k, note);
  const r = await readout(page);
  const c = doc.commits[k - 1];
  assert.equal(r.tl, `commit ${k} of ${N}`, note);
  assert.equal(r.commitN, String(k), note);
  assert.equal(r.scrub, String(k), note);
  assert.equal(r.status, k === N ? 'end of history' : k === 0 ? 'empty repository' : c.s, note);
  assert.equal(r.dateline, k === 0 ? 'Mar 5, 2024' : `Mar 5, 2024 · ${c.t.slice(11, 16)}`, note);
  assert.equal(r.strip, String(k), `${note}: the strip marks the position`);
  assert.equal(r.recent, k === 0 ? 'Nothing has happened yet.' : String(Math.min(20, k)), note);
  assert.equal(r.sofar, k === 0 ? '' : `${k} of ${N}`, note);
  // The Log, on show, draws the rows near its view: the newest first, down from k.
  const newest = Array.from({ length: Math.min(80, k) }, (_, i) => k - 1 - i);
  assert.deepEqual(r.log, newest.slice(0, r.log.length), note);
  assert.ok(r.log.length >= Math.min(k, 8), `${note}: ${r.log.length} rows drawn`);
  assert.equal(r.cur, k === 0 ? null : String(k - 1), note);
}

async function paused(page: Page) {
  if ((await sceneState(page)).playing) await page.click('#play');
  assert.equal((await readout(page)).play, 'Play');
}

test('every control and key moves the position, and every read-out follows', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { clock: true });
  await page.click('#right [data-tab="log"]');
  assert.equal((await readout(page)).play, 'Pause', 'the page starts playing');
  await paused(page);
  await slide(page, 'scrub', 0);
  await expectAt(page, 0, 'scrubbed to 0');
  await page.click('#step');
  await expectAt(page, 1, 'Next');
  await page.keyboard.press('ArrowRight');
  await expectAt(page, 2, 'Right arrow');
  await page.keyboard.press('ArrowLeft');
  await expectAt(page, 1, 'Left arrow');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await expectAt(page, 0, 'Left arrow stops at 0');
  await slide(page, 'scrub', 25);
  await expectAt(page, 25, 'scrubber');
  // The strip stands in the Time tab; the Log, on show again, comes up at the bar's commit.
  await page.click('#right [data-tab="time"]');
  await frames(page, 2);
  await clickStrip(page, 6, N);
  await page.click('#right [data-tab="log"]');
  await expectAt(page, 7, 'a bar click');
  await slide(page, 'scrub', 3);
  await expectAt(page, 3, 'back by the scrubber');

  // Held, playback cannot reach the next commit between Space and the click that must find it playing at 3.
  await holdClock(page);
  await page.keyboard.press('Space');
  assert.equal((await sceneState(page)).playing, true, 'Space plays');
  assert.equal((await readout(page)).play, 'Pause');
  await page.click('#step');
  assert.equal((await sceneState(page)).playing, false, 'Next pauses first');
  assert.equal((await readout(page)).play, 'Play');
  await page.focus('#step');
  await page.keyboard.press('Space');
  await page.clock.runFor(50); // three frames, far short of a commit's 1.4 s
  const s = await sceneState(page);
  assert.equal(s.playing, true, 'Space clicks play, not the focused button');
  assert.equal(s.k, 4);
  await page.click('#play');

  await page.click('#restart');
  assert.equal((await readout(page)).play, 'Pause');
  assert.deepEqual([(await sceneState(page)).k, (await sceneState(page)).playing], [0, true]);
  await paused(page);
  await ctx.close();
});

test('speed, zoom, reset and spin', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc);
  for (const [value, shown] of [[0.25, '0.25×'], [2.75, '2.75×'], [6, '6×'], [1, '1×']] as const) {
    await slide(page, 'speed', value);
    assert.equal(await page.textContent('#speedv'), shown);
    assert.equal((await sceneState(page)).speed, value);
  }
  const dist = async () => (await sceneState(page)).dist;
  await page.click('#zin');
  assert.ok(Math.abs((await dist()) - 1.25) < 1e-9);
  await page.keyboard.press('Equal');
  await page.keyboard.press('+');
  assert.ok(Math.abs((await dist()) - 1.25 ** 3) < 1e-9, '"+" and "=" zoom in');
  await page.keyboard.press('0');
  assert.equal(await dist(), 1, '"0" resets the view');
  await page.click('#zout');
  await page.keyboard.press('-');
  assert.ok(Math.abs((await dist()) - 0.64) < 1e-9);
  await page.click('#recenter');
  assert.equal(await dist(), 1);
  await page.click('#spin');
  assert.deepEqual([await page.textContent('#spin'), (await sceneState(page)).spin], ['Stop spin', true]);
  await page.click('#spin');
  assert.deepEqual([await page.textContent('#spin'), (await sceneState(page)).spin], ['Auto-spin', false]);
  await ctx.close();
});

test('keys typed into a text field or a slider do not drive playback', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc);
  await paused(page);
  await slide(page, 'scrub', 5);
  await page.evaluate(() => { document.getElementById('measure')!.hidden = false; });
  if (await page.evaluate(() => document.getElementById('left')!.classList.contains('shut'))) await page.click('#left .handle');
  await page.click('[data-tab="t-corpus"]');
  await page.click('#measure-target');
  await page.keyboard.type('a b+-=0');
  for (const key of ['Space', 'ArrowRight', 'ArrowLeft', '+', '-', '0']) await page.keyboard.press(key);
  const s = await sceneState(page);
  assert.deepEqual([s.k, s.playing, s.dist], [5, false, 1]);
  assert.equal(await page.inputValue('#measure-target'), 'a b+-=0+-0 ');
  await page.focus('#speed');
  await page.keyboard.press('Space');
  await page.keyboard.press('0');
  assert.deepEqual([(await sceneState(page)).playing, (await sceneState(page)).dist], [false, 1], 'nor on the speed slider');
  await ctx.close();
});

test('scrubbing to 0 while playing stops at "empty repository"; the end of history reads Play, and Play replays', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { clock: true });
  await page.click('#right [data-tab="log"]');
  await slide(page, 'scrub', 0);
  assert.equal((await sceneState(page)).playing, false, 'the scrubber paused playback');
  await expectAt(page, 0, 'scrubbed to 0 while playing');
  assert.equal((await readout(page)).play, 'Play');

  await slide(page, 'speed', 6);
  await slide(page, 'scrub', N - 2);
  // Held, replay cannot run on between Play and the reading of where it starts.
  await holdClock(page);
  await page.click('#play');
  await page.clock.runFor(2000); // two commits at 6× take 0.47 s
  assert.equal((await sceneState(page)).playing, false, 'playback stops at the end');
  await expectAt(page, N, 'end by playback');
  assert.equal((await readout(page)).play, 'Play');
  await page.click('#play');
  const s = await sceneState(page);
  assert.ok(s.k <= 1 && s.playing, `Play at the end replays from 0 (k ${s.k})`);
  assert.equal((await readout(page)).play, 'Pause');

  await slide(page, 'scrub', N);
  await page.keyboard.press('ArrowLeft');
  await expectAt(page, N - 1, 'Left arrow at the end');
  await ctx.close();
});

test('the footer at 1440, 1000, 760 and 400 px in both themes', async () => {
  const shots = join(ROOT, 'build/screenshots');
  mkdirSync(shots, { recursive: true });
  for (const width of [1440, 1000, 760, 400]) {
    for (const dark of [false, true]) {
      const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width, height: 800, dark });
      await paused(page);
      await slide(page, 'scrub', 12);
      const box = await page.evaluate(() => {
        const r = (sel: string) => {
          const el = document.querySelector(sel) as HTMLElement;
          const b = el.getBoundingClientRect();
          return { x: b.left, y: b.top, r: b.right, shown: getComputedStyle(el).display !== 'none' };
        };
        return { play: r('#play'), cam: r('footer .cam'), counter: r('footer .counter'), scrub: r('#scrub'), status: r('#statusline'),
          speed: r('footer .speed'), zin: r('#zin'), word: r('.speed-word'), spin: r('#spin'), footer: r('footer') };
      });
      const where = `${width} px`;
      assert.equal(box.status.shown, width > 1250, `${where}: status line`);
      assert.equal(box.zin.shown, width > 760, `${where}: zoom buttons`);
      assert.equal(box.word.shown && box.spin.shown, width > 400, `${where}: "speed" and "Auto-spin"`);
      if (width > 760) {
        // One wrapping row: the visual order holds line by line.
        const order = [box.play, box.counter, box.scrub, box.speed, box.cam];
        const later = (a: { x: number; y: number }, b: { x: number; y: number }) => b.y > a.y + 20 || (Math.abs(b.y - a.y) <= 20 && b.x > a.x);
        assert.ok(order.every((b, i) => i === 0 || later(order[i - 1], b)), where);
      } else {
        assert.ok(Math.abs(box.cam.y - box.play.y) < 4 && box.cam.r > width - 16, `${where}: camera beside the transport, at the right`);
        assert.ok(box.counter.y > box.play.y + 20, `${where}: counter on the second line`);
        assert.ok(Math.abs(box.speed.y - box.scrub.y) < 12 && box.counter.x < box.scrub.x && box.scrub.x < box.speed.x, `${where}: one second line`);
      }
      await page.screenshot({ path: join(shots, `playback-${width}-${dark ? 'dark' : 'light'}.png`) });
      await ctx.close();
    }
  }
});
