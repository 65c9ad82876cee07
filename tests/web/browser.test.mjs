// The <quadrantine-clock> element in a real browser: Debian's chromium,
// headless, driven by playwright-core.  Its pixels, read back from the
// canvas and taken by screenshot, are compared with quadrix-image's
// pictures, both decoded by Pillow; the clock's time, time zones, timers,
// errors, a device pixel ratio of 2 and the demo page.
//
// Environment: WEB_PACKAGE, TRACE_HOST, QUADRIX_IMAGE, SOURCE_DIR (set by
// CTest), CHROMIUM (default /usr/bin/chromium).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  throw new Error('playwright-core is missing: run scripts/install-deps (npm ci in tests/web)');
}

const packageDir = process.env.WEB_PACKAGE;
const traceHost = process.env.TRACE_HOST;
const quadrixImage = process.env.QUADRIX_IMAGE;
const sourceDir = process.env.SOURCE_DIR;
assert.ok(packageDir && traceHost && quadrixImage && sourceDir,
  'WEB_PACKAGE, TRACE_HOST, QUADRIX_IMAGE and SOURCE_DIR must be set');
const rgbScript = join(fileURLToPath(new URL('.', import.meta.url)), 'rgb.py');

const ORIGIN = 'http://quadrantine.test';
const AFTER_TURN = 5;  // ms after the turn of the interval, as the element waits
// The fake clock's time in several tests: 12:34:56.500 UTC.
const T0 = Date.parse('2026-07-01T12:34:56.500Z');

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    chromiumSandbox: false,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--force-color-profile=srgb'],
  });
});
after(async () => {
  await browser?.close();
});

// A context whose origin serves the package at /web/, the demo at
// /docs/web/, the package again at /build/web/ (where the demo finds it
// when the source tree is served) and the page given at /page.html.
async function open(html, contextOptions = {}, beforeLoad = async () => {}) {
  const context = await browser.newContext({ deviceScaleFactor: 1, timezoneId: 'UTC', ...contextOptions });
  await context.route(`${ORIGIN}/**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/page.html')
      return route.fulfill({ body: html, contentType: 'text/html' });
    const roots = [['/web/', packageDir], ['/build/web/', packageDir], ['/docs/web/', join(sourceDir, 'docs/web')]];
    for (const [prefix, dir] of roots) {
      if (!path.startsWith(prefix))
        continue;
      const file = normalize(join(dir, path.slice(prefix.length) || 'index.html'));
      if (file.startsWith(dir) && existsSync(file))
        return route.fulfill({ path: file });
    }
    return route.fulfill({ status: 404, body: 'not found' });
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      problems.push(`console: ${message.text()}`);
  });
  await beforeLoad(page);
  await page.goto(html === null ? `${ORIGIN}/docs/web/` : `${ORIGIN}/page.html`);
  return { context, page, problems };
}

// A page with clocks at known places: each entry is [id, attributes, left, top].
function pageWith(clocks, script = '') {
  const items = clocks.map(([id, attributes, left, top]) => {
    const text = Object.entries(attributes).map(([k, v]) => ` ${k}="${v}"`).join('');
    return `<quadrantine-clock id="${id}"${text} style="position:absolute;left:${left}px;top:${top}px"></quadrantine-clock>`;
  }).join('\n');
  return `<!doctype html><html><head><meta charset="utf-8">
<style>html, body { margin: 0; background: #fff }</style>
<script type="module" src="/web/quadrantine.js"></script></head>
<body>${items}<script>${script}</script></body></html>`;
}

// Waits until every clock named has painted its background.
async function drawn(page, ids) {
  await page.waitForFunction((names) => names.every((id) => {
    const canvas = document.getElementById(id)?.shadowRoot?.querySelector('canvas');
    return canvas && canvas.width > 0 && canvas.getContext('2d').getImageData(0, 0, 1, 1).data[3] === 255;
  }), ids);
}

// The canvas of a clock: its size, its RGBA bytes and its CSS box.
async function canvasOf(page, id) {
  const result = await page.evaluate((name) => {
    const canvas = document.getElementById(name).shadowRoot.querySelector('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    const box = document.getElementById(name).getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, rgba: btoa(text),
      box: { x: box.x, y: box.y, width: box.width, height: box.height } };
  }, id);
  result.rgba = Buffer.from(result.rgba, 'base64');
  return result;
}

function decode(bytes) {
  const out = execFileSync('/usr/bin/python3', [rgbScript, '-'], { input: bytes, maxBuffer: 1 << 28 });
  const newline = out.indexOf(10);
  const [width, height] = out.subarray(0, newline).toString().split(' ').map(Number);
  return { width, height, rgb: out.subarray(newline + 1) };
}

// quadrix-image's picture, decoded: pens are [bg, ic, sc, hc, mc] as RGB.
const WHITE = [255, 255, 255];
const BLACK = [0, 0, 0];
const DEFAULT_PENS = [WHITE, WHITE, BLACK, BLACK, BLACK];
function reference({ width, height, border, pens = DEFAULT_PENS, time }) {
  const args = ['-', '-q', '-width', width, '-height', height];
  if (border !== undefined)
    args.push('-border', border);
  ['-bg', '-ic', '-sc', '-hc', '-mc'].forEach((option, i) => args.push(option, ...pens[i]));
  args.push(...time);
  return decode(execFileSync(quadrixImage, args.map(String), { maxBuffer: 1 << 28 }));
}

function rgbOf(rgba) {
  const rgb = Buffer.alloc(rgba.length / 4 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    assert.equal(rgba[i + 3], 255, 'a pixel of the canvas is not opaque');
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// The canvas equals the picture, read back and on the screen.
async function assertPicture(page, id, expected, what) {
  const canvas = await canvasOf(page, id);
  assert.deepEqual([canvas.width, canvas.height], [expected.width, expected.height], `${what}: canvas size`);
  assert.ok(rgbOf(canvas.rgba).equals(expected.rgb), `${what}: the canvas's pixels differ from quadrix-image's`);
  const shot = decode(await page.screenshot({ clip: canvas.box, scale: 'device' }));
  assert.deepEqual([shot.width, shot.height], [expected.width, expected.height], `${what}: screenshot size`);
  assert.ok(shot.rgb.equals(expected.rgb), `${what}: the screenshot differs from quadrix-image's picture`);
  return canvas;
}

test('clocks at known places show quadrix-image\'s pictures, byte for byte', async (t) => {
  const navy = [0, 0, 128];
  const cases = [
    // id, element attributes, left, top, quadrix-image's picture
    ['plain', { time: '10:07:30' }, 0, 0, { width: 80, height: 80, time: [10, 7, 30] }],
    ['navy', { width: '160px', height: 120, border: 3, time: '3:15:00', bg: 'navy', fg: 'white' }, 100, 10,
      { width: 160, height: 120, border: 3, time: [3, 15, 0], pens: [navy, navy, WHITE, WHITE, WHITE] }],
    ['every', { width: 200, height: 200, time: '21:45:10', bg: '#202020', ic: 'rgb(48, 48, 48)',
      sc: '#c8c8c8', hc: 'rgb(220 40 40)', mc: 'darkgreen' }, 280, 0,
    { width: 200, height: 200, time: [21, 45, 10],
      pens: [[32, 32, 32], [48, 48, 48], [200, 200, 200], [220, 40, 40], [0, 100, 0]] }],
    ['smallest', { width: 21, height: 21, time: '23:59:59' }, 0, 100, { width: 21, height: 21, time: [23, 59, 59] }],
    ['wide', { width: 300, height: 90, border: 0, time: '12:00:00', fg: 'rebeccapurple' }, 500, 20,
      { width: 300, height: 90, border: 0, time: [12, 0, 0], pens: [WHITE, WHITE, [102, 51, 153], [102, 51, 153], [102, 51, 153]] }],
    ['tall', { width: 90, height: 300, time: '6:30:45', ic: 'yellow' }, 30, 220,
      { width: 90, height: 300, time: [6, 30, 45], pens: [WHITE, [255, 255, 0], BLACK, BLACK, BLACK] }],
    ['large', { width: 640, height: 400, border: 10, time: '0:04:59', bg: 'black', fg: 'yellow', ic: '#333' }, 150, 240,
      { width: 640, height: 400, border: 10, time: [0, 4, 59],
        pens: [BLACK, [51, 51, 51], [255, 255, 0], [255, 255, 0], [255, 255, 0]] }],
    // A colour that is no CSS colour is left out, as quadrix-x leaves out a
    // colour name it does not know: the inside follows bg again.
    ['unknown colour', { time: '4:20:00', bg: 'navy', ic: 'no-such-colour' }, 820, 200,
      { width: 80, height: 80, time: [4, 20, 0], pens: [navy, navy, BLACK, BLACK, BLACK] }],
  ].map(([id, ...rest]) => [id.replace(' ', '-'), ...rest]);
  const { context, page, problems } = await open(pageWith(cases.map(([id, attributes, left, top]) => [id, attributes, left, top])),
    { viewport: { width: 1000, height: 700 } });
  await drawn(page, cases.map(([id]) => id));
  for (const [id, , left, top, picture] of cases) {
    const canvas = await assertPicture(page, id, reference(picture), id);
    assert.deepEqual(canvas.box, { x: left, y: top, width: picture.width, height: picture.height }, `${id}: its place`);
  }
  assert.deepEqual(problems, []);
  t.diagnostic(`${cases.length} clocks equal quadrix-image's pictures`);
  await context.close();
});

test('each attribute is a property, also when set before the element is defined', async () => {
  const navy = [0, 0, 128];
  // 'early' is given properties by a classic script, which runs before the
  // module defines the element: they must become its attributes then,
  // over those it was written with (fg is removed by null).
  const script = `const early = document.getElementById('early');
    Object.assign(early, { width: 100, bg: 'navy', time: '4:20:00', fg: null });`;
  const { context, page, problems } = await open(pageWith([
    ['early', { bg: 'red', fg: 'yellow', time: '1:00:00' }, 0, 0],
    ['later', { time: '1:00:00' }, 120, 0],
    ['every', {}, 300, 0],
  ], script));
  await drawn(page, ['early', 'later', 'every']);
  const early = await page.evaluate(() => {
    const clock = document.getElementById('early');
    return { own: Object.keys(clock), attributes: clock.getAttributeNames().sort() };
  });
  assert.deepEqual(early, { own: [], attributes: ['bg', 'id', 'style', 'time', 'width'] });
  await assertPicture(page, 'early', reference({ width: 100, height: 80, time: [4, 20, 0],
    pens: [navy, navy, BLACK, BLACK, BLACK] }), 'set before the element was defined');

  // Set on a running clock, the properties redraw it as the attributes do.
  await page.evaluate(async () => {
    Object.assign(document.getElementById('later'),
      { width: 160, height: 120, border: 3, time: '3:15:00', bg: 'navy', fg: 'white' });
    Object.assign(document.getElementById('every'), { width: 200, height: 200, time: '21:45:10',
      bg: '#202020', ic: 'rgb(48, 48, 48)', sc: '#c8c8c8', hc: 'rgb(220 40 40)', mc: 'darkgreen' });
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  await assertPicture(page, 'later', reference({ width: 160, height: 120, border: 3, time: [3, 15, 0],
    pens: [navy, navy, WHITE, WHITE, WHITE] }), 'later, set by properties');
  await assertPicture(page, 'every', reference({ width: 200, height: 200, time: [21, 45, 10],
    pens: [[32, 32, 32], [48, 48, 48], [200, 200, 200], [220, 40, 40], [0, 100, 0]] }), 'every colour set by properties');
  // Null takes the default again.
  await page.evaluate(async () => {
    Object.assign(document.getElementById('later'), { width: null, height: null, border: null, bg: null, fg: null });
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  await assertPicture(page, 'later', reference({ width: 80, height: 80, time: [3, 15, 0] }), 'later, back to the defaults');

  // Each property: set, the attribute and the value read; null, the
  // attribute removed and the default read.
  const roundTrips = {
    width: [160, '160', 160, 80], height: [120, '120', 120, 80], border: [3, '3', 3, -1],
    interval: [5, '5', 5, 1], time: ['10:07:30', '10:07:30', '10:07:30', null],
    timezone: ['Asia/Tokyo', 'Asia/Tokyo', 'Asia/Tokyo', null],
    ...Object.fromEntries(['bg', 'fg', 'ic', 'sc', 'hc', 'mc'].map((name) => [name, ['navy', 'navy', 'navy', null]])),
  };
  // The numbers read as the clock takes the attribute, and set integers as
  // a built-in element's long attributes do; the others are strings.
  const reads = [
    ['width', '160px', 160], ['width', '-5', -5], ['width', 'wide', 80], ['height', ' 42 ', 42],
    ['border', '', -1], ['border', '-3', -3], ['interval', '0', 1], ['interval', '-2', 1], ['interval', '2.9', 2],
    ['bg', '', ''], ['time', 'soon', 'soon'],
  ];
  const writes = [
    ['width', 120.7, '120'], ['width', '200', '200'], ['width', '12px', '0'], ['height', Number.NaN, '0'],
    ['border', -1, '-1'], ['interval', 2 ** 32 + 3, '3'], ['interval', undefined, null],
    ['bg', 0, '0'], ['fg', '', ''], ['timezone', undefined, null],
  ];
  const result = await page.evaluate(({ roundTrips, reads, writes }) => {
    const clock = document.createElement('quadrantine-clock');
    const out = { roundTrips: {}, reads: [], writes: [] };
    for (const [name, [value]] of Object.entries(roundTrips)) {
      clock[name] = value;
      const set = [clock.getAttribute(name), clock[name]];
      clock[name] = null;
      out.roundTrips[name] = [value, ...set, clock.hasAttribute(name) ? 'still there' : clock[name]];
    }
    for (const [name, text] of reads) {
      clock.setAttribute(name, text);
      out.reads.push([name, text, clock[name]]);
    }
    for (const [name, value] of writes) {
      clock.setAttribute(name, '7');
      clock[name] = value;
      out.writes.push([name, value, clock.getAttribute(name)]);
    }
    return out;
  }, { roundTrips, reads: reads.map(([name, text]) => [name, text]), writes });
  assert.deepEqual(result, { roundTrips, reads, writes });
  assert.deepEqual(problems, []);
  await context.close();
});

test('colours the canvas cannot parse: resolved on the element, or not given', async () => {
  const navy = [0, 0, 128];
  const tomato = [255, 99, 71];
  const teal = [0, 128, 128];
  const gold = [255, 215, 0];
  const pens = (bg, fg = BLACK, ic = bg) => [bg, ic, fg, fg, fg];
  const cases = [
    // id, element attributes, its style, the pens it must paint with
    ['accent', { bg: 'var(--accent, white)' }, '', pens(tomato)],
    ['fallback', { bg: 'var(--missing, navy)' }, '', pens(navy)],
    ['bare', { fg: 'var(--accent)' }, '', pens(WHITE, tomato)],
    // Where the element sets the custom property, its own value counts.
    ['own', { bg: 'var(--accent)' }, '--accent: gold', pens(gold)],
    ['missing', { bg: 'var(--missing)', ic: 'navy' }, '', pens(WHITE, BLACK, navy)],
    // inherit and initial name no colour: not given, even where the
    // element has colours to inherit; hc then follows fg.
    ['inherit', { bg: 'inherit', fg: 'inherit' }, 'color: teal; background: teal; border-color: teal', pens(WHITE)],
    ['initial', { fg: 'navy', hc: 'initial', bg: 'unset' }, '', pens(WHITE, navy)],
    ['current', { bg: 'currentcolor', mc: 'currentColor' }, 'color: teal', [teal, teal, BLACK, BLACK, teal]],
  ];
  const time = '10:07:30';
  const clocks = cases.map(([id, attributes], i) => [id, { ...attributes, time }, (i % 5) * 100, Math.floor(i / 5) * 100]);
  // A transparent background, still and running (on the fake clock, in UTC).
  clocks.push(['clear', { bg: 'transparent', time }, 0, 200], ['running', { bg: 'transparent' }, 100, 200]);
  // The styles, from a classic script, which runs before the module.
  const script = `document.documentElement.style.setProperty('--accent', 'tomato');
    ${JSON.stringify(cases.map(([id, , style]) => [id, style]))}
      .forEach(([id, style]) => document.getElementById(id).style.cssText += style);`;
  const { context, page, problems } = await open(pageWith(clocks, script), {}, (p) => p.clock.install({ time: T0 - 10_000 }));
  await drawn(page, cases.map(([id]) => id));
  for (const [id, , , expected] of cases)
    await assertPicture(page, id, reference({ width: 80, height: 80, time: [10, 7, 30], pens: expected }), id);

  // transparent is painted as such, also inside the square, which is
  // filled over its rim, and over the picture before: where quadrix-image
  // paints a mark colour for the background and the inside, the canvas is
  // transparent, and the page shows through.
  const transparent = (time) => {
    const mark = [1, 2, 3];
    const marked = reference({ width: 80, height: 80, time, pens: [mark, mark, BLACK, BLACK, BLACK] }).rgb;
    const rgba = Buffer.alloc(80 * 80 * 4);
    for (let i = 0, j = 0; i < marked.length; i += 3, j += 4) {
      if (marked[i] !== 1 || marked[i + 1] !== 2 || marked[i + 2] !== 3)
        rgba.set([marked[i], marked[i + 1], marked[i + 2], 255], j);
    }
    return rgba;
  };
  await page.waitForFunction((ids) => ids.every((id) => document.getElementById(id).shadowRoot
    .querySelector('canvas').getContext('2d').getImageData(0, 0, 80, 80).data.includes(255)), ['clear', 'running']);
  const clear = await canvasOf(page, 'clear');
  assert.ok(clear.rgba.equals(transparent([10, 7, 30])), 'transparent: the canvas\'s pixels');
  const shot = decode(await page.screenshot({ clip: clear.box }));
  assert.ok(shot.rgb.equals(reference({ width: 80, height: 80, time: [10, 7, 30] }).rgb), 'transparent: the screenshot');
  // A minute on, the square has moved: none of the earlier pictures shows.
  await page.clock.pauseAt(T0);
  await page.clock.runFor(60_000);
  assert.ok((await canvasOf(page, 'running')).rgba.equals(transparent([12, 35, 56])), 'transparent, a minute on');

  assert.deepEqual(problems, []);
  await context.close();
});

test('a device pixel ratio of 2: twice the pixels, the face drawn at that size', async () => {
  const cases = [
    ['bordered', { width: 100, height: 80, border: 3, time: '8:40:20', hc: 'red' }, 10, 10,
      { width: 200, height: 160, border: 6, time: [8, 40, 20], pens: [WHITE, WHITE, BLACK, [255, 0, 0], BLACK] }],
    ['automatic', { time: '2:05:00' }, 150, 10, { width: 160, height: 160, time: [2, 5, 0] }],
    // 15 CSS pixels are 30 pixels on this screen: the library takes them.
    ['small', { width: 15, height: 15, time: '7:00:00' }, 10, 120, { width: 30, height: 30, time: [7, 0, 0] }],
  ];
  const { context, page, problems } = await open(pageWith(cases.map(([id, attributes, left, top]) => [id, attributes, left, top])),
    { deviceScaleFactor: 2 });
  assert.equal(await page.evaluate(() => devicePixelRatio), 2);
  await drawn(page, cases.map(([id]) => id));
  for (const [id, attributes, left, top, picture] of cases) {
    const canvas = await assertPicture(page, id, reference(picture), id);
    assert.deepEqual(canvas.box, { x: left, y: top, width: attributes.width ?? 80, height: attributes.height ?? 80 },
      `${id}: its size in CSS pixels`);
  }
  // The screen's ratio changes (the window moves to another screen): a
  // running clock draws again at the new one by its next redraw.
  await page.clock.install({ time: T0 });
  await page.evaluate(() => {
    const clock = document.createElement('quadrantine-clock');
    clock.id = 'running';
    clock.setAttribute('width', '50');
    document.body.append(clock);
  });
  await drawn(page, ['running']);
  const widthOf = (id) => page.evaluate((name) => document.getElementById(name).shadowRoot.querySelector('canvas').width, id);
  assert.equal(await widthOf('running'), 100);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await page.clock.runFor(1000);
  await drawn(page, ['running']);
  const time = new Date(await page.evaluate(() => Date.now()));
  // Read back only: screenshots keep the context's scale of 2.
  const canvas = await canvasOf(page, 'running');
  assert.deepEqual([canvas.width, canvas.height], [50, 80]);
  assert.ok(rgbOf(canvas.rgba).equals(reference({ width: 50, height: 80,
    time: [time.getUTCHours(), time.getUTCMinutes(), time.getUTCSeconds()] }).rgb), 'running at a ratio of 1');
  assert.deepEqual(problems, []);
  await context.close();
});

// The calls of the native library for each case, as one text per case.
function nativePictures(cases) {
  const out = execFileSync(traceHost, { input: cases.map((c) => c.join(' ')).join('\n') + '\n', encoding: 'latin1' });
  return out.split('end\n').slice(0, cases.length);
}

test('without time: the time now, in the browser\'s time zone or the one given', async () => {
  const clocks = [
    ['local', { width: 200, height: 200 }, 0, 0],
    ['new-york', { width: 200, height: 200, timezone: 'America/New_York' }, 210, 0],
    ['utc', { width: 200, height: 200, timezone: 'UTC' }, 420, 0],
    ['adelaide', { width: 200, height: 200, timezone: 'Australia/Adelaide' }, 630, 0],
  ];
  const { context, page, problems } = await open(pageWith(clocks), { timezoneId: 'Asia/Kolkata' },
    (p) => p.clock.install({ time: T0 - 30_000 }));
  await drawn(page, clocks.map(([id]) => id));
  await page.clock.pauseAt(T0);
  // 12:34:56 UTC; Kolkata is 5:30 ahead, New York (summer) 4 behind,
  // Adelaide (winter) 9:30 ahead.
  const expected = { local: [18, 4, 56], 'new-york': [8, 34, 56], utc: [12, 34, 56], adelaide: [22, 4, 56] };
  for (const [id, time] of Object.entries(expected))
    await assertPicture(page, id, reference({ width: 200, height: 200, time }), `${id} at ${time.join(':')}`);

  // A minute and a second on, each shows its new time.
  await page.clock.runFor(61_000);
  for (const [id, [h, m, s]] of Object.entries(expected)) {
    const time = [h, m + 1, s + 1];
    await assertPicture(page, id, reference({ width: 200, height: 200, time }), `${id} at ${time.join(':')}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('an empty time, time zone or colour counts as not given', async () => {
  const clocks = [
    ['zone', { width: 200, height: 200, timezone: '' }, 0, 0],
    ['time', { width: 200, height: 200, time: '' }, 210, 0],
    ['all', { width: 200, height: 200, time: '', timezone: '', bg: '', fg: '', hc: '' }, 420, 0],
  ];
  const script = `window.errors = [];
    for (const clock of document.querySelectorAll('quadrantine-clock'))
      clock.addEventListener('error', (event) => window.errors.push(event.message));`;
  const { context, page, problems } = await open(pageWith(clocks, script), { timezoneId: 'Asia/Kolkata' },
    (p) => p.clock.install({ time: T0 - 10_000 }));
  await drawn(page, clocks.map(([id]) => id));
  await page.clock.pauseAt(T0);
  // The browser's time: 12:34:56 UTC is 18:04:56 in Kolkata.
  for (const [id] of clocks)
    await assertPicture(page, id, reference({ width: 200, height: 200, time: [18, 4, 56] }), id);
  assert.deepEqual(await page.evaluate(() => window.errors), []);
  assert.deepEqual(problems, []);
  await context.close();
});

test('without time, on the real clock: the picture of the second it is', async () => {
  const { context, page, problems } = await open(pageWith([['now', { width: 240, height: 240 }, 0, 0]]));
  await drawn(page, ['now']);
  let matched = false;
  for (let attempt = 0; attempt < 5 && !matched; attempt++) {
    // Read in the middle of a second, well after its redraw.
    await page.waitForFunction(() => Date.now() % 1000 > 300 && Date.now() % 1000 < 700);
    const before = await page.evaluate(() => Date.now());
    const canvas = await canvasOf(page, 'now');
    const after = await page.evaluate(() => Date.now());
    if (Math.floor(before / 1000) !== Math.floor(after / 1000))
      continue;
    const date = new Date(before);
    const time = [date.getUTCHours(), date.getUTCMinutes(), date.getUTCSeconds()];
    matched = rgbOf(canvas.rgba).equals(reference({ width: 240, height: 240, time }).rgb);
  }
  assert.ok(matched, 'the clock did not show the time of the second it was read in');
  assert.deepEqual(problems, []);
  await context.close();
});

// Records, in the page, the start of every painting of a clock (its
// background fill over the whole canvas) and the delay of every timer set.
const recorder = () => {
  window.paints = [];
  window.timers = [];
  const fillRect = CanvasRenderingContext2D.prototype.fillRect;
  CanvasRenderingContext2D.prototype.fillRect = function (x, y, w, h) {
    if (x === 0 && y === 0 && w === this.canvas.width && h === this.canvas.height)
      window.paints.push({ id: this.canvas.getRootNode().host?.id, t: Date.now() });
    return fillRect.call(this, x, y, w, h);
  };
  const setTimeout = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    window.timers.push(delay);
    return setTimeout.call(this, callback, delay, ...rest);
  };
};

test('redraws: on the turn of the interval, only when the picture changes, none once removed', async (t) => {
  const clocks = [
    ['big', { width: 400, height: 400 }, 0, 0],
    ['small', { width: 80, height: 80 }, 410, 0],
    ['five', { width: 400, height: 400, interval: 5 }, 0, 410],
    ['still', { width: 400, height: 400, time: '1:02:03' }, 410, 410],
  ];
  const start = T0 - 20_000;
  const { context, page, problems } = await open(pageWith(clocks), {}, async (p) => {
    await p.clock.install({ time: start });
    await p.addInitScript(recorder);
  });
  await drawn(page, clocks.map(([id]) => id));
  await page.clock.pauseAt(T0);
  await page.evaluate(() => {
    window.paints.length = 0;
    window.timers.length = 0;
  });
  const seconds = 120;
  await page.clock.runFor(seconds * 1000);
  const { paints, timers } = await page.evaluate(() => ({ paints: window.paints, timers: window.timers }));

  // Each clock paints exactly when its picture differs from the one of the
  // redraw before, as the native library draws them.  The first redraw
  // counted is the last one before T0, whose picture is already shown.
  const expectedPaints = (size, interval) => {
    const times = [];
    for (let s = Math.floor((T0 - AFTER_TURN) / (interval * 1000)) * interval;
      s * 1000 + AFTER_TURN <= T0 + seconds * 1000; s += interval)
      times.push(s);
    const pictures = nativePictures(times.map((s) => {
      const d = new Date(s * 1000);
      return [d.getUTCHours(), d.getUTCMinutes(), d.getUTCSeconds(), size, size, -1];
    }));
    return times.filter((s, i) => i > 0 && pictures[i] !== pictures[i - 1]).map((s) => s * 1000 + AFTER_TURN);
  };
  const paintedAt = (id) => paints.filter((p) => p.id === id).map((p) => p.t);
  const expected = { big: expectedPaints(400, 1), small: expectedPaints(80, 1), five: expectedPaints(400, 5), still: [] };
  for (const [id, times] of Object.entries(expected))
    assert.deepEqual(paintedAt(id), times, `${id}: the times of its paintings`);
  // The large clock's bars grow every second; the small one's do not.
  assert.ok(expected.big.length > seconds * 0.75, `big painted ${expected.big.length} times`);
  assert.ok(expected.small.length < seconds / 2, `small painted ${expected.small.length} times`);
  // Three clocks wait: each redraw sets one timer, to the next turn of its
  // interval, never longer.
  const counts = {};
  for (const delay of timers)
    counts[delay] = (counts[delay] ?? 0) + 1;
  assert.deepEqual(counts, { 1000: seconds * 2, 5000: seconds / 5 }, 'the timers set, by delay');
  t.diagnostic(`in ${seconds} s: big ${expected.big.length}, small ${expected.small.length}, five ${expected.five.length}, still 0 paintings`);

  // Removed: no timer, no painting.  Back on the page: it goes on.
  await page.evaluate(() => {
    for (const id of ['big', 'small', 'five'])
      document.getElementById(id).remove();
    window.paints.length = 0;
    window.timers.length = 0;
  });
  await page.clock.runFor(30_000);
  assert.deepEqual(await page.evaluate(() => [window.paints.length, window.timers.length]), [0, 0],
    'removed clocks still paint or set timers');
  await page.evaluate(() => document.body.append(document.createElement('quadrantine-clock')));
  await page.waitForFunction(() => window.paints.length === 1 && window.timers.length === 1);
  await page.clock.runFor(10_000);
  assert.equal(await page.evaluate(() => window.timers.length), 11);
  assert.deepEqual(problems, []);
  await context.close();
});

// The role and accessible name of each clock named, from chromium's own
// accessibility tree, as a screen reader is given them, with any white
// space (such as the narrow one before "PM") as a plain space; and whether
// any of them is a live region.
async function accessibleNames(page, ids) {
  const cdp = await page.context().newCDPSession(page);
  const { root } = await cdp.send('DOM.getDocument', { depth: 0 });
  const names = {};
  let live = false;
  for (const id of ids) {
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: `#${id}` });
    const [node] = (await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false })).nodes;
    names[id] = [node.role?.value, (node.name?.value ?? '').replace(/\s/g, ' ')];
    live ||= (node.properties ?? []).some((property) => property.name === 'live');
  }
  await cdp.detach();
  return { names, live };
}

test('the accessible name: the time in the element\'s language, given at the minute only', async () => {
  const cases = [
    // id, attributes, its name at 12:34:56 UTC and at 12:35:00
    ['local', {}, '18:04', '18:05'],
    ['tokyo', { timezone: 'Asia/Tokyo' }, '21:34', '21:35'],
    ['office', { timezone: 'UTC', label: 'Office' }, 'Office 12:34', 'Office 12:35'],
    ['still', { time: '10:07:30' }, '10:07', '10:07'],
    // The element's own language, over the page's.
    ['english', { time: '22:07:30', lang: 'en-US' }, '10:07 PM', '10:07 PM'],
    // A lang that is no language tag: the browser's language.
    ['no-tag', { lang: 'no such tag' }, '6:04 PM', '6:05 PM'],
    // The page's own aria-label wins.
    ['author', { 'aria-label': 'Station clock' }, 'Station clock', 'Station clock'],
  ];
  const ids = cases.map(([id]) => id);
  // Records each name given, by the clock and its time.
  const recorder = () => {
    window.names = [];
    const { set } = Object.getOwnPropertyDescriptor(ElementInternals.prototype, 'ariaLabel');
    Object.defineProperty(ElementInternals.prototype, 'ariaLabel', {
      set(value) {
        window.names.push({ id: this.shadowRoot?.host.id, t: Date.now() });
        set.call(this, value);
      },
    });
  };
  // A German page in a browser set to American English, in Kolkata.
  const html = pageWith(cases.map(([id, attributes], i) => [id, attributes, i * 90, 0]))
    .replace('<html>', '<html lang="de">');
  const { context, page, problems } = await open(html, { timezoneId: 'Asia/Kolkata', locale: 'en-US' }, async (p) => {
    await p.clock.install({ time: T0 - 10_000 });
    await p.addInitScript(recorder);
  });
  await drawn(page, ids);
  await page.clock.pauseAt(T0);
  const namesAt = (column) => Object.fromEntries(cases.map((c) => [c[0], ['image', c[column]]]));
  const at56 = await accessibleNames(page, ids);
  assert.deepEqual(at56, { names: namesAt(2), live: false }, 'at 12:34:56');
  await page.evaluate(() => {
    window.names.length = 0;
  });

  // The seconds go by: no name is given again.  At the minute, each
  // running clock is given its new name, once.
  await page.clock.runFor(3000);
  assert.deepEqual(await accessibleNames(page, ids), at56, 'at 12:34:59');
  assert.deepEqual(await page.evaluate(() => window.names), [], 'names given within the minute');
  await page.clock.runFor(1000);
  assert.deepEqual(await accessibleNames(page, ids), { names: namesAt(3), live: false }, 'at 12:35:00');
  const minute = Date.parse('2026-07-01T12:35:00Z') + AFTER_TURN;
  const given = await page.evaluate(() => window.names);
  for (const [id, { time }] of cases)
    assert.deepEqual(given.filter((name) => name.id === id).map((name) => name.t), time ? [] : [minute],
      `${id}: when it was given its name`);

  // The page's aria-label removed, the clock's own shows at once; the
  // page's language removed, the browser's is taken at the next redraw; the
  // label set as a property is the attribute; a clock that cannot be drawn
  // has no name.
  const label = await page.evaluate(() => {
    document.getElementById('author').removeAttribute('aria-label');
    document.documentElement.removeAttribute('lang');
    document.getElementById('office').width = 20;
    const tokyo = document.getElementById('tokyo');
    tokyo.label = 'Tokyo';
    return [tokyo.getAttribute('label'), tokyo.label];
  });
  assert.deepEqual(label, ['Tokyo', 'Tokyo']);
  await page.clock.runFor(1000);
  const { names } = await accessibleNames(page, ['author', 'local', 'tokyo', 'office']);
  assert.deepEqual(names, { author: ['image', '6:05 PM'], local: ['image', '6:05 PM'],
    tokyo: ['image', 'Tokyo 9:35 PM'], office: ['image', ''] });
  assert.deepEqual(problems, []);
  await context.close();
});

test('a setting the clock cannot draw: nothing drawn and an error event', async () => {
  const cases = [
    ['narrow', { width: 20 }, 'Quadface: too small'],
    ['low', { height: 10, time: '1:00:00' }, 'Quadface: too small'],
    ['bordered', { width: 100, height: 100, border: 40 }, 'Quadface: border too large for size'],
    ['time', { time: '24:00:00' }, 'quadrantine-clock: invalid time "24:00:00"'],
    ['zone', { timezone: 'Mars/Olympus_Mons' }, 'quadrantine-clock: unknown time zone "Mars/Olympus_Mons"'],
  ];
  const ids = cases.map(([id]) => id);
  // Listeners from a classic script, which runs before the module.
  const script = `window.errors = {};
    for (const id of ${JSON.stringify([...ids, 'good'])})
      document.getElementById(id).addEventListener('error', (event) =>
        (window.errors[id] ??= []).push({ message: event.message, errorEvent: event instanceof ErrorEvent,
          bubbles: event.bubbles }));`;
  const { context, page } = await open(pageWith(
    [...cases.map(([id, attributes], i) => [id, attributes, 0, i * 110]), ['good', {}, 200, 0]], script),
  {}, (p) => p.clock.install({ time: T0 }));
  await drawn(page, ['good']);
  await page.waitForFunction((names) => names.every((id) => window.errors[id]), ids);
  await page.clock.runFor(5_000);
  const errors = await page.evaluate(() => window.errors);
  for (const [id, , message] of cases) {
    assert.deepEqual(errors[id], [{ message, errorEvent: true, bubbles: false }], `${id}: one error event`);
    const canvas = await canvasOf(page, id);
    assert.ok(canvas.rgba.every((b) => b === 0), `${id}: something is drawn`);
  }
  assert.equal(errors.good, undefined);

  // A size it can draw, set later, is drawn.
  await page.evaluate(() => document.getElementById('narrow').setAttribute('width', '21'));
  await drawn(page, ['narrow']);
  const canvas = await canvasOf(page, 'narrow');
  assert.equal(canvas.width, 21);
  await context.close();
});

test('a size the browser cannot hold: an error event, and no room taken', async () => {
  const time = '10:07:30';
  const cases = [
    // Past chromium's limit on the area; the library would draw it.
    ['huge', { width: 17000, height: 17000, time },
      'quadrantine-clock: the browser cannot make a canvas of 17000 × 17000 pixels'],
    // Past its limit on a side, and too small for the library, which says so.
    ['long', { width: 100000, height: 10, time }, 'Quadface: too small'],
    ['vast', { width: 20000000, height: 100, time }, 'Quadface: too large'],
  ];
  const ids = cases.map(([id]) => id);
  const script = `window.errors = {};
    for (const id of ${JSON.stringify(ids)})
      document.getElementById(id).addEventListener('error', (event) => (window.errors[id] ??= []).push(event.message));`;
  const { context, page, problems } = await open(pageWith(cases.map(([id, attributes]) => [id, attributes, 10, 10]), script));
  await page.waitForFunction((names) => names.every((id) => window.errors[id]), ids);
  const result = await page.evaluate((names) => ({
    errors: window.errors,
    boxes: names.map((id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      const canvas = document.getElementById(id).shadowRoot.querySelector('canvas');
      return [id, box.width, box.height, canvas.width, canvas.height];
    }),
    page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
  }), ids);
  assert.deepEqual(result.errors, Object.fromEntries(cases.map(([id, , message]) => [id, [message]])));
  assert.deepEqual(result.boxes, ids.map((id) => [id, 0, 0, 0, 0]), 'the clocks take room');
  assert.deepEqual(result.page, [1280, 720], 'the page has grown');

  // A size it can hold, set later, is drawn.
  await page.evaluate(() => Object.assign(document.getElementById('huge'), { width: 100, height: 100 }));
  await drawn(page, ['huge']);
  await assertPicture(page, 'huge', reference({ width: 100, height: 100, time: [10, 7, 30] }), 'huge, made smaller');
  assert.deepEqual(problems, []);
  await context.close();
});

test('the demo page shows its clocks without an error', async () => {
  const { context, page, problems } = await open(null);
  const ids = await page.evaluate(() => Array.from(document.querySelectorAll('quadrantine-clock[id]'), (e) => e.id));
  assert.ok(ids.length >= 3, `the demo has ${ids.length} clocks with an id`);
  await drawn(page, ids);
  // The canvas drawn with drawFace, without the element.
  await page.waitForFunction(() => {
    const canvas = document.querySelector('canvas#own');
    return canvas && canvas.getContext('2d').getImageData(0, 0, 1, 1).data[3] === 255;
  });
  assert.deepEqual(problems, []);
  await context.close();
});

test('the README\'s example page draws its clocks', async () => {
  const readme = readFileSync(join(sourceDir, 'README.md'), 'utf8');
  const block = /```html\n([^`]*<quadrantine-clock[^`]*)```/.exec(readme);
  assert.ok(block, 'README.md has no html example with <quadrantine-clock>');
  const example = block[1].replace('src="quadrantine.js"', 'src="/web/quadrantine.js"');
  assert.notEqual(example, block[1], 'the example does not load quadrantine.js beside the page');
  const html = `<!doctype html><html><head><meta charset="utf-8"><style>body { margin: 0 }</style></head><body>
${example}<script>document.querySelectorAll('quadrantine-clock').forEach((e, i) => {
  e.id = 'clock' + i;
  e.addEventListener('error', (event) => console.error(event.message));
});</script></body></html>`;
  const { context, page, problems } = await open(html);
  const count = await page.evaluate(() => document.querySelectorAll('quadrantine-clock').length);
  assert.equal(count, 3);
  await drawn(page, ['clock0', 'clock1', 'clock2']);
  // The still one, in quadrix-image's colours of the README's wallpaper.
  const grey = [200, 200, 200];
  await assertPicture(page, 'clock2', reference({ width: 80, height: 80, time: [10, 7, 30],
    pens: [[32, 32, 32], [48, 48, 48], grey, [220, 40, 40], grey] }), 'the README\'s still clock');
  assert.deepEqual(problems, []);
  await context.close();
});
