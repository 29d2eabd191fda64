import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { HoldReport } from '../../../viewer/index.ts';
import { cardContent } from './held-card-content.ts';
import {
  cardPosition, choosePlacement, chooseSide, inBox, nextAnchor, pinZone, visibleShare, type Box, type Placement, type Room, type Side,
} from './held-card-place.ts';

/** A stage this big with open panels covering it left of `left` and right of `right`. */
function columns(left: number, right: number, width: number, height: number): Room {
  const obstacles = [];
  if (left > 0) obstacles.push({ left: 0, right: left, top: 0, bottom: height });
  if (right < width) obstacles.push({ left: right, right: width, top: 0, bottom: height });
  return { width, height, top: 0, bottom: height, obstacles };
}

const report = (over: Partial<HoldReport> = {}): HoldReport => ({
  unit: 3, pinned: false, id: 'src/lib.rs', area: 'core', lines: 1234, rate: 0.35, rework: 0.125,
  cc: { max: 11, mean: 4, long: 1 }, x: 100, y: 100, partners: [], ...over,
});

test('card content for a file and for a folder', () => {
  const file = cardContent(report(), null, true);
  assert.deepEqual(file.rows, [
    ['lines', '1,234'], ['touched', '7 of the last 20 commits'], ['being redone', '13 % of its recent change is deletion'],
    ['peak complexity', 'CC 11 · halo'],
  ]);
  assert.deepEqual(file.action, { act: 'code', text: 'View code' });
  assert.equal(file.note, 'Held still while you point at it.');
  assert.equal(cardContent(report(), null, false).action, null, 'no code source, no action');
  const quiet = cardContent(report({ rate: 0, cc: { max: 10, mean: 2, long: 0 } }), null, false);
  assert.deepEqual(quiet.rows.slice(1).map((r) => r[1]), ['not in the last 20 commits', '13 % of its recent change is deletion', 'CC 10']);
  assert.equal(cardContent(report({ cc: null }), null, false).rows[3][1], 'not parsed');

  const folder = cardContent(report({ id: 'src/parser/' }), 1500, true);
  assert.deepEqual(folder.rows[0], ['files', '1,500 in this folder']);
  assert.deepEqual(folder.action, { act: 'open', text: 'Open folder', small: '1,500 files' });
  assert.equal(folder.note, 'A folder drawn as one orbit.');
});

test('the card keeps its place while the head stays within 24 px, and stays between the panels', () => {
  const a = nextAnchor(null, 3, 100, 100);
  assert.equal(nextAnchor(a, 3, 124, 100), a);
  assert.equal(nextAnchor(a, 3, 116, 116), a, 'about 23 px diagonally');
  assert.deepEqual(nextAnchor(a, 3, 125, 100), { unit: 3, x: 125, y: 100 });
  assert.deepEqual(nextAnchor(a, 4, 100, 100), { unit: 4, x: 100, y: 100 }, 'another unit places it again');

  const card = { width: 268, height: 200 };
  const room = columns(390, 1050, 1440, 800);
  const cases: [x: number, y: number, want: { x: number; y: number }][] = [
    [500, 400, { x: 512, y: 300 }],
    [100, 400, { x: 402, y: 300 }], // behind the left panel
    [1000, 400, { x: 770, y: 300 }], // would run under the right panel
    [500, 20, { x: 512, y: 12 }],
    [500, 790, { x: 512, y: 588 }],
    [500.4, 400.6, { x: 512, y: 301 }],
  ];
  for (const [x, y, want] of cases) assert.deepEqual(cardPosition({ unit: 0, x, y }, room, card), want, `${x},${y}`);
  assert.deepEqual(pinZone({ left: 100, right: 368, top: 50, bottom: 250 }), { left: 52, right: 380, top: 26, bottom: 274 });
});

test('the card takes the first side where it and its zone leave the pointer and the head uncovered', () => {
  const card = { width: 268, height: 330 };
  const room = columns(0, 1440, 1440, 820);
  const head = { unit: 0, x: 600, y: 400 };
  const cases: [pointer: { x: number; y: number } | null, want: Side][] = [
    [null, 'right'],
    [{ x: 560, y: 420 }, 'right'], // left of the head
    [{ x: 620, y: 400 }, 'left'], // just right of the head: under the right-hand card or its zone
    [{ x: 880, y: 300 }, 'left'], // 280 px right
    [{ x: 888, y: 560 }, 'left'], // right of the card, inside its zone
    [{ x: 930, y: 400 }, 'right'], // beyond the zone
  ];
  for (const [pointer, want] of cases) {
    const side = chooseSide(head, room, card, pointer, head);
    assert.equal(side, want, JSON.stringify(pointer));
    const at = cardPosition(head, room, card, side);
    const box = { left: at.x, top: at.y, right: at.x + card.width, bottom: at.y + card.height };
    assert.ok(!inBox(box, head.x, head.y), 'the head stays uncovered');
    if (pointer) assert.ok(!inBox(pinZone(box, side, head), pointer.x, pointer.y), 'and the pointer out of the zone');
  }
  // Near the right edge the right-hand card is pushed back over the head: it goes to the left.
  assert.equal(chooseSide({ unit: 0, x: 1300, y: 400 }, room, card, null, { x: 1300, y: 400 }), 'left');
  // Near the left edge with the pointer just right of the head: neither beside it, so above.
  const near = { unit: 0, x: 200, y: 400 };
  assert.equal(chooseSide(near, room, card, { x: 230, y: 410 }, near), 'above');
  assert.deepEqual(pinZone({ left: 100, right: 368, top: 50, bottom: 250 }, 'left'), { left: 88, right: 416, top: 26, bottom: 274 });
  assert.deepEqual(pinZone({ left: 100, right: 368, top: 50, bottom: 250 }, 'above'), { left: 76, right: 392, top: 26, bottom: 298 });
  assert.deepEqual(pinZone({ left: 100, right: 368, top: 50, bottom: 250 }, 'right', { x: 88, y: 150 }), { left: 89, right: 380, top: 26, bottom: 274 },
    'the zone stops short of the head');
});

/** The open panels as the page lays them out in a window this wide and 900 px high, footer 60 px. */
function layout(width: number, open: { left?: boolean; right?: boolean; code?: boolean }): Room {
  const height = 900;
  const foot = 60;
  const top = width <= 760 ? 46 : 52;
  const side = width <= 760 ? width - 44 : Math.min(390, width * 0.92);
  const code = Math.min(580, width - 32);
  const obstacles = [];
  if (open.left) obstacles.push({ left: 0, right: side, top, bottom: height - foot });
  if (open.right) obstacles.push({ left: width - side, right: width, top, bottom: height - foot });
  if (open.code) obstacles.push({ left: width - 16 - code, right: width - 16, top: 64, bottom: height - foot - 12 });
  return { width, height, top, bottom: height - foot, obstacles };
}

test('with the code panel open the card stays in the window, whole between the panels where it fits, else mostly shown', () => {
  const card = { width: 268, height: 300 };
  const cases: [label: string, room: Room, head: [number, number], side: Side, at: [number, number], share: number][] = [
    ['1440, beside the head', layout(1440, { code: true }), [500, 400], 'right', [512, 250], 1],
    ['1440, head at the top: the card stays below the header', layout(1440, { code: true }), [500, 60], 'right', [512, 64], 1],
    ['1440, head near the code panel', layout(1440, { code: true }), [800, 400], 'left', [520, 250], 1],
    ['1440, left panel open too: neither beside the head fits, above does', layout(1440, { left: true, code: true }), [600, 400], 'above', [466, 88], 1],
    ['1440, right panel open under the code panel', layout(1440, { right: true, code: true }), [700, 400], 'left', [420, 250], 1],
    ['1200, head near the code panel', layout(1200, { code: true }), [550, 400], 'left', [270, 250], 1],
    ['1200, left panel open: over the gap, clear of the head', layout(1200, { left: true, code: true }), [500, 400], 'above', [366, 88], 214 / 268],
    ['1200, left panel open, head high: below', layout(1200, { left: true, code: true }), [500, 200], 'below', [366, 212], 214 / 268],
    ['760, over the strip the code panel leaves', layout(760, { code: true }), [380, 400], 'right', [12, 250], 152 / 268],
    ['760, head high: the card stays below the header', layout(760, { code: true }), [380, 100], 'right', [12, 58], 0.576],
    ['760, head over the strip: above it', layout(760, { code: true }), [100, 400], 'above', [12, 88], 152 / 268],
    ['760, left panel open too: only the right edge is free', layout(760, { left: true, code: true }), [380, 400], 'right', [480, 250], 4 / 268],
  ];
  for (const [label, room, [x, y], side, [cx, cy], share] of cases) {
    const anchor = { unit: 0, x, y };
    const got = chooseSide(anchor, room, card, null, { x, y });
    const at = cardPosition(anchor, room, card, got);
    const box = { left: at.x, top: at.y, right: at.x + card.width, bottom: at.y + card.height };
    assert.deepEqual({ side: got, ...at }, { side, x: cx, y: cy }, label);
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= room.width && box.bottom <= room.height, `${label}: inside the window`);
    assert.ok(!inBox(box, x, y), `${label}: the head stays uncovered`);
    assert.ok(Math.abs(visibleShare(box, room) - share) < 0.01, `${label}: ${visibleShare(box, room)} of it shows`);
  }
});

test('at 900, 1,200 and 1,440 px, with each panel open, the card leaves the pointer, its pin zone and the head clear', () => {
  const card = { width: 268, height: 300 };
  const panels: [string, { left?: boolean; right?: boolean; code?: boolean }][] = [
    ['none', {}], ['left', { left: true }], ['right', { right: true }], ['code', { code: true }], ['both sides', { left: true, right: true }],
  ];
  // The orbit note above the footer, as the page centres it: 560 px wide at most, 34 px high.
  const note = (width: number): Box => {
    const w = Math.min(560, width - 32);
    return { left: (width - w) / 2, right: (width + w) / 2, top: 900 - 60 - 12 - 34, bottom: 900 - 60 - 12 };
  };
  for (const width of [900, 1200, 1440]) {
    for (const [name, open] of panels) {
      const room = layout(width, open);
      room.obstacles.push(note(width));
      let holds = 0;
      for (let x = 40; x < width - 40; x += 65) {
        for (let y = 90; y < 800; y += 95) {
          // The pointer on the trail, a few px from the knot on either side.
          for (const [dx, dy] of [[-14, 0], [14, 0], [0, -9], [0, 9], [10, 10]]) {
            const head = { x, y };
            const pointer = { x: x + dx, y: y + dy };
            const anchor = { unit: 0, x, y };
            const placed = choosePlacement(anchor, room, card, pointer, head);
            const at = cardPosition(anchor, room, card, placed.side, placed.shift);
            const box = { left: at.x, top: at.y, right: at.x + card.width, bottom: at.y + card.height };
            const label = `${width} px, ${name} open, head (${x}, ${y}), pointer (${pointer.x}, ${pointer.y}): ${placed.side} ${placed.shift}`;
            assert.ok(!inBox(box, head.x, head.y), `${label}: the head is clear`);
            assert.ok(!inBox(pinZone(box, placed.side, head), pointer.x, pointer.y), `${label}: the pointer is out of the pin zone`);
            assert.ok(box.left >= 0 && box.right <= width && box.top >= 0 && box.bottom <= 900, `${label}: inside the window`);
            holds += 1;
          }
        }
      }
      assert.ok(holds > 300);
    }
  }
});

test('placements at 900 px: beside the head where it fits, slid along a side where the middle would cover the pointer', () => {
  const card = { width: 268, height: 300 };
  const cases: [label: string, open: { left?: boolean; right?: boolean; code?: boolean }, head: [number, number], pointer: [number, number], want: Placement][] = [
    ['nothing open, head left of the middle', {}, [300, 400], [286, 400], { side: 'right', shift: 0 }],
    ['right panel open, head near it', { right: true }, [400, 400], [414, 400], { side: 'left', shift: 0 }],
    ['left panel open, head near it', { left: true }, [480, 400], [466, 400], { side: 'right', shift: 0 }],
    ['both sides open: the free middle is 120 px', { left: true, right: true }, [450, 450], [464, 450], { side: 'above', shift: 0 }],
  ];
  for (const [label, open, [x, y], [px, py], want] of cases) {
    assert.deepEqual(choosePlacement({ unit: 0, x, y }, layout(900, open), card, { x: px, y: py }, { x, y }), want, label);
  }
});
