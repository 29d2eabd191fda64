// The orbit note's width: as wide as its text needs, at most 560 px and the window less 32 px.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { foldingDocument, openDocument } from './panels-fixture.ts';
import { useServedSite } from './site-server.ts';

const web = useServedSite();

test('the orbit note is as wide as its text needs, up to the smaller of 560 px and the window less 32 px', async () => {
  for (const width of [1440, 760, 500, 360]) {
    const { ctx, page } = await openDocument(web.browser, web.served.url, foldingDocument(), { width });
    const note = await page.evaluate(() => {
      const box = document.getElementById('orbit-note')!;
      const text = document.getElementById('orbit-note-text')!;
      const r = box.getBoundingClientRect();
      const lineHeight = parseFloat(getComputedStyle(text).lineHeight) || 16;
      // The text's width on one line, measured apart from the note.
      const probe = document.body.appendChild(text.cloneNode(true) as HTMLElement);
      Object.assign(probe.style, { position: 'fixed', whiteSpace: 'nowrap', visibility: 'hidden', font: getComputedStyle(text).font });
      const oneLine = probe.getBoundingClientRect().width;
      probe.remove();
      return { shown: !box.hidden, left: r.left, right: r.right, width: r.width, lines: Math.round(text.getBoundingClientRect().height / lineHeight), oneLine, padding: r.width - text.getBoundingClientRect().width };
    });
    const cap = Math.min(560, width - 32);
    assert.ok(note.shown, `${width}: the note shows`);
    assert.ok(note.width <= cap + 0.5, `${width}: ${note.width} px is within ${cap}`);
    assert.ok(Math.abs(note.left - (width - note.right)) < 1, `${width}: centred`);
    if (note.oneLine + note.padding <= cap) assert.equal(note.lines, 1, `${width}: the text fits on one line, so it takes one`);
    else assert.ok(note.width >= cap - 24, `${width}: a text that must wrap uses the width it may have (${note.width} of ${cap})`);
    await ctx.close();
  }
});
