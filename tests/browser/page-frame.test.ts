// The frame: theme before the first paint and its toggle, the intro dialog, and the layout at four widths.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { type Browser, type BrowserContext, type Page } from 'playwright-core';
import { transitionsDone } from './panels-fixture.ts';
import { ROOT, useServedSite } from './site-server.ts';

const web = useServedSite();

const SHOTS = join(ROOT, 'build/screenshots');
const ready = (page: Page) => page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
const isDark = (page: Page) => page.evaluate(() => document.documentElement.classList.contains('dark'));

async function context(options: Parameters<Browser['newContext']>[0] = {}, introSeen = true): Promise<BrowserContext> {
  const ctx = await web.browser.newContext(options);
  if (introSeen) await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
  return ctx;
}

test('the theme follows the system preference until toggled, then the stored choice', async () => {
  for (const scheme of ['light', 'dark'] as const) {
    const ctx = await context({ colorScheme: scheme });
    const page = await ctx.newPage();
    await page.goto(web.served.url);
    await ready(page);
    assert.equal(await isDark(page), scheme === 'dark', `nothing stored, system ${scheme}`);
    await page.click('#theme');
    assert.equal(await isDark(page), scheme !== 'dark');
    assert.equal(await page.evaluate(() => localStorage.getItem('dw-theme')), scheme === 'dark' ? 'light' : 'dark');
    await page.emulateMedia({ colorScheme: scheme === 'dark' ? 'light' : 'dark' });
    await page.reload();
    assert.equal(await isDark(page), scheme !== 'dark', 'the stored choice wins whatever the system prefers');
    await page.emulateMedia({ colorScheme: scheme });
    await page.reload();
    assert.equal(await isDark(page), scheme !== 'dark');
    await ctx.close();
  }
});

test('the intro shows once per profile, closes by button, Escape or backdrop, and "?" reopens it', async () => {
  const ctx = await context({ viewport: { width: 1200, height: 800 } }, false);
  const page = await ctx.newPage();
  const open = () => page.evaluate(() => (document.getElementById('intro') as HTMLDialogElement).open);
  await page.goto(web.served.url);
  await ready(page);
  assert.equal(await open(), true, 'first start shows the intro');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'intro-go');
  assert.equal(await page.evaluate(() => localStorage.getItem('dw-intro-seen')), null);
  await page.keyboard.press('Escape');
  assert.equal(await open(), false);
  await page.waitForFunction(() => localStorage.getItem('dw-intro-seen') === '1');
  await page.reload();
  await ready(page);
  assert.equal(await open(), false, 'not shown again after Escape');
  await page.click('#what');
  assert.equal(await open(), true);
  await page.mouse.click(6, 400);
  assert.equal(await open(), false, 'a click on the backdrop closes it');
  await page.click('#what');
  await page.click('#intro .intro-card p');
  assert.equal(await open(), true, 'a click inside the card does not');
  await page.click('#intro-go');
  assert.equal(await open(), false);
  await ctx.close();
});

test('the layout at 1440, 1000, 760 and 400 px in both themes', async () => {
  mkdirSync(SHOTS, { recursive: true });
  for (const width of [1440, 1000, 760, 400]) {
    for (const scheme of ['light', 'dark'] as const) {
      const ctx = await context({ viewport: { width, height: 900 }, colorScheme: scheme });
      const page = await ctx.newPage();
      await page.goto(web.served.url);
      await ready(page);
      // The fonts, the footer's height as the layout reads it and the panels' slides settle first.
      await page.evaluate(() => document.fonts.ready);
      await page.waitForFunction(() => getComputedStyle(document.documentElement).getPropertyValue('--foot')
        === `${Math.round(document.querySelector('footer')!.getBoundingClientRect().height)}px`);
      await transitionsDone(page);
      await page.screenshot({ path: join(SHOTS, `page-${width}-${scheme}.png`) });
      // A string, so the test runner's transform leaves the helper functions alone.
      const m = await page.evaluate(`(() => {
        const box = (sel) => document.querySelector(sel).getBoundingClientRect();
        const shown = (sel) => getComputedStyle(document.querySelector(sel)).display !== 'none';
        return {
          header: box('header').height,
          panel: box('#right').width,
          panelTop: box('#right').top,
          panelBottom: box('#right').bottom,
          footerTop: box('footer').top,
          foot: getComputedStyle(document.documentElement).getPropertyValue('--foot'),
          footer: Math.round(box('footer').height),
          status: shown('#statusline'),
          badge: shown('#repo-badge'),
          spin: shown('#spin'),
          speedWord: shown('.speed-word'),
          scrolls: document.scrollingElement.scrollHeight > innerHeight,
        };
      })()`) as Record<string, number | string | boolean>;
      const name = `${width} ${scheme}`;
      assert.equal(m.header, width <= 760 ? 46 : 52, name);
      assert.equal(m.panel, width <= 760 ? width - 44 : Math.min(390, width * 0.92), name);
      assert.equal(m.panelTop, m.header, name);
      assert.equal(m.foot, `${m.footer}px`, `${name}: --foot follows the footer`);
      assert.ok(Math.abs(Number(m.panelBottom) - Number(m.footerTop)) < 1, `${name}: panels end at the footer`);
      assert.equal(m.status, width > 1250, name);
      assert.equal(m.badge, width > 760, name);
      assert.equal(m.spin, width > 400, name);
      assert.equal(m.speedWord, width > 400, name);
      assert.equal(m.scrolls, false, `${name}: the page never scrolls`);
      await ctx.close();
    }
  }
});

test('--foot follows the footer when it wraps', async () => {
  const ctx = await context({ viewport: { width: 1440, height: 900 } });
  const page = await ctx.newPage();
  await page.goto(web.served.url);
  await ready(page);
  const foot = () => page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--foot'));
  const wide = await foot();
  await page.setViewportSize({ width: 700, height: 900 });
  await page.waitForFunction((w) => getComputedStyle(document.documentElement).getPropertyValue('--foot') !== w, wide);
  const narrow = await foot();
  assert.ok(parseInt(narrow, 10) > parseInt(wide, 10), `${narrow} after ${wide}`);
  assert.equal(narrow, `${Math.round(await page.evaluate(() => document.querySelector('footer')!.getBoundingClientRect().height))}px`);
  await ctx.close();
});
