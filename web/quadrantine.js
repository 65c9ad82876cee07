// Quadrantine in a web page: the Quadface library as WebAssembly, a function
// that draws the face on any 2D context, and the <quadrantine-clock>
// element.  One module, no dependencies; quadface.wasm lies beside it.
//
// The library draws through two primitives: face_set_pen(pen) chooses one
// of five colour roles, face_fill(x0, y0, x1, y1) fills a rectangle whose
// corners both belong to it, with rows counted from the bottom; a fill with
// x1 < x0 or y1 < y0 is empty.  A size it cannot lay out ends the drawing
// through face_layout_failure(message) before any primitive is called.

// The GNOME Shell extension is built with the parts between these marks.
// quadface-shared: begin
let face = null;      // the module's exports, once loaded
let loading = null;   // the promise of the first loadQuadface
let fills = null;     // the drawing in progress: pen, x, y, w, h per fill
let pen = 0;
let drawHeight = 0;

// The library's refusal: its own message, without the newline it ends with.
function failure(pointer) {
  const bytes = new Uint8Array(face.memory.buffer);
  let end = pointer;
  while (end < bytes.length && bytes[end] !== 0)
    end++;
  const error = new Error(new TextDecoder().decode(bytes.subarray(pointer, end)).replace(/\n$/, ''));
  error.name = 'QuadfaceError';
  throw error;
}

const imports = {
  env: {
    face_set_pen(p) {
      pen = p;
    },
    // Kept in canvas terms: rows from the top, a width and a height.
    face_fill(x0, y0, x1, y1) {
      if (x1 < x0 || y1 < y0)
        return;
      fills.push(pen, x0, drawHeight - 1 - y1, x1 - x0 + 1, y1 - y0 + 1);
    },
    face_layout_failure: failure,
  },
};
// quadface-shared: end

async function instantiate(source) {
  if (typeof source === 'string' || source instanceof URL) {
    try {
      source = await fetch(source);
    } catch (error) {
      // Node's fetch reads no file, and beside this module is a file there.
      if (!String(source).startsWith('file:'))
        throw error;
      throw new Error(`Quadface: cannot fetch ${source} (${error.message}). In Node, pass the `
        + `module's bytes: loadQuadface(await readFile(new URL('${source}'))), with readFile `
        + 'from node:fs/promises', { cause: error });
    }
  }
  if (typeof Response !== 'undefined' && source instanceof Response) {
    if (!source.ok)
      throw new Error(`Quadface: cannot load ${source.url} (${source.status})`);
    source = await source.arrayBuffer();
  }
  const result = await WebAssembly.instantiate(source, imports);
  face = (result.instance ?? result).exports;
}

// Loads quadface.wasm, by default from beside this module; source may also
// be a URL, a Response, the module's bytes or a WebAssembly.Module.  The
// first call loads it, later calls return the same promise; a failed load
// may be tried again.
export function loadQuadface(source = new URL('./quadface.wasm', import.meta.url)) {
  if (!loading)
    loading = instantiate(source).catch((error) => {
      loading = null;
      throw error;
    });
  return loading;
}

// quadface-shared: begin
// The fills of the face for that time, size and border, in canvas terms.
// Throws the library's refusal before anything is drawn.
function faceFills(hour, minute, second, width, height, border) {
  if (!face)
    throw new Error('Quadface: not loaded yet (await loadQuadface() first)');
  const list = [];
  fills = list;
  drawHeight = height;
  try {
    face.face_draw(hour, minute, second, width, height, border);
  } finally {
    fills = null;
  }
  return list;
}

function sameFills(a, b) {
  if (a === null || b === null || a.length !== b.length)
    return false;
  for (let i = 0; i < a.length; i++)
    if (a[i] !== b[i])
      return false;
  return true;
}

// Paints the fills in their pens' colours.  Fills are blended with what
// lies beneath, as any drawing on a canvas is, unless replace is set: then
// each one replaces the pixels it covers, as the library's fills do in an
// image, so that a colour that is not opaque shows neither the face's own
// fills beneath it (the inside of the square is filled over its rim) nor
// the picture before.
function paint(context, list, colours, replace = false) {
  let current = -1;
  for (let i = 0; i < list.length; i += 5) {
    if (list[i] !== current) {
      current = list[i];
      context.fillStyle = colours[current];
    }
    if (replace)
      context.clearRect(list[i + 1], list[i + 2], list[i + 3], list[i + 4]);
    context.fillRect(list[i + 1], list[i + 2], list[i + 3], list[i + 4]);
  }
}

// Whether a colour is given: not empty and, where the browser can tell, a
// CSS colour.
function given(value) {
  if (value === undefined || value === null || value === '')
    return false;
  return !globalThis.CSS?.supports || CSS.supports('color', value);
}

// Whether the context paints in that colour.  A canvas ignores a fillStyle
// it cannot parse, such as var(...) or inherit, and keeps the one before.
function paints(context, value) {
  context.fillStyle = '#000000';
  context.fillStyle = value;
  const first = context.fillStyle;
  context.fillStyle = '#ffffff';
  context.fillStyle = value;
  return context.fillStyle === first;
}

// The five pens' colours: bg white and fg black unless given; the inside of
// the square follows bg, the rim, the hour and the minutes follow fg.
// usable(value) gives the colour to paint for a value, or null for none.
function penColours({ bg, fg, ic, sc, hc, mc }, usable) {
  const colour = (value, fallback) => (given(value) && usable(value)) || fallback;
  const background = colour(bg, 'white');
  const foreground = colour(fg, 'black');
  // In the library's order of pens: background, inside, square, hour, minute.
  return [background, colour(ic, background), colour(sc, foreground),
    colour(hc, foreground), colour(mc, foreground)];
}
// quadface-shared: end

// Draws the face on a 2D context (a canvas's, an OffscreenCanvas's) in its
// current coordinates, from (0, 0): one pixel a unit when the context is
// not transformed.  Options: hour, minute, second (integers, taken modulo
// 12, 60, 60), width and height (default the context's canvas), border
// (pixels; negative or left out: chosen from the size), and the colours
// bg, fg, ic, sc, hc, mc as any CSS colour the context paints (one it does
// not counts as not given).  A size the library refuses throws an Error
// named QuadfaceError with its message, and draws nothing.
// loadQuadface() must have finished first.
export function drawFace(context, options = {}) {
  const {
    hour = 0, minute = 0, second = 0,
    width = context.canvas?.width, height = context.canvas?.height, border = -1,
  } = options;
  const list = faceFills(hour, minute, second, width, height, border);
  paint(context, list, penColours(options, (value) => (paints(context, value) ? value : null)));
}

// ---------------------------------------------------------------------------
// The element.

const DEFAULT_SIZE = 80;
// Redraws come this many milliseconds after the wall clock's multiples of
// the interval, so that the second has surely turned.
const AFTER_TURN = 5;
// The longest delay setTimeout keeps; a longer one fires at once.
const LONGEST_TIMER = 2 ** 31 - 1;

const INT_MAX = 2 ** 31 - 1;

// An int as the library takes it: beyond its limits, the limit.
function saturate(n) {
  return Math.min(Math.max(n, -INT_MAX - 1), INT_MAX);
}

// An integer as atoi reads it ("12px" is 12), or the fallback for none.
function integer(value, fallback) {
  const n = Number.parseInt(value ?? '', 10);
  return Number.isFinite(n) ? saturate(n) : fallback;
}

// "H:MM:SS" from 0:00:00 to 23:59:59, or null.
function parseTime(text) {
  const match = /^\s*(\d{1,2}):(\d\d):(\d\d)\s*$/.exec(text);
  if (!match)
    return null;
  const [hour, minute, second] = match.slice(1).map(Number);
  return hour < 24 && minute < 60 && second < 60 ? [hour, minute, second] : null;
}

function settingError(message) {
  const error = new Error(message);
  error.name = 'QuadrantineError';
  return error;
}

// Reads the hour, minute and second now in a time zone through Intl.
function zoneClock(timeZone) {
  let format;
  try {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: timeZone ?? undefined, hourCycle: 'h23',
      hour: 'numeric', minute: 'numeric', second: 'numeric',
    });
  } catch {
    throw settingError(`quadrantine-clock: unknown time zone "${timeZone}"`);
  }
  return () => {
    const parts = { hour: 0, minute: 0, second: 0 };
    for (const part of format.formatToParts(Date.now()))
      if (part.type in parts)
        parts[part.type] = Number(part.value);
    return [parts.hour % 24, parts.minute, parts.second];
  };
}

// The language the element is in, as HTML gives it: its own lang or its
// nearest ancestor's, the page's (the html element's) when none of them
// says, and the browser's when that is empty too.
function languageOf(element) {
  const lang = element.closest('[lang]')?.getAttribute('lang') ?? document.documentElement.lang;
  return lang || navigator.language;
}

// Hour and minute as they are said in a language ("10:07", "10:07 AM"),
// for a time already in the clock's time zone: formatted as a time in UTC.
// A lang that is not a language tag falls back to the browser's language.
function minuteFormat(language) {
  const options = { hour: 'numeric', minute: '2-digit', timeZone: 'UTC' };
  try {
    return new Intl.DateTimeFormat(language, options);
  } catch {
    return new Intl.DateTimeFormat(navigator.language, options);
  }
}

// Each attribute is also a property, as a built-in element's attributes
// are.  The numbers read as the clock takes them (an integer as integer()
// reads it, or the default) and set the attribute to an integer, converted
// as a built-in long attribute converts it ("12px" and NaN are 0); the
// others read the attribute, null when there is none, and set it to a
// string.  Null or undefined removes the attribute: the default again.
const number = (fallback, least = -INT_MAX - 1) => ({
  read: (text) => Math.max(least, integer(text, fallback)),
  write: (value) => `${value | 0}`,
});
const text = { read: (value) => value, write: (value) => `${value}` };
const PROPERTIES = {
  width: number(DEFAULT_SIZE), height: number(DEFAULT_SIZE), border: number(-1),
  bg: text, fg: text, ic: text, sc: text, hc: text, mc: text,
  time: text, timezone: text, interval: number(1, 1), label: text,
};
const ATTRIBUTES = Object.keys(PROPERTIES);

export const QuadrantineClock = globalThis.HTMLElement && class QuadrantineClock extends HTMLElement {
  static observedAttributes = ATTRIBUTES;

  #canvas;
  #context;
  #probe;             // an element of no layout whose style resolves colours
  #settings = null;   // what the attributes and the screen ask for
  #generation = 0;    // bumped on every restart and stop
  #timer = 0;
  #lastFills = null;  // what the canvas shows
  #ratioQuery = null;
  #restartSoon = false;
  #internals;         // the element's own role and accessible name
  #format = null;     // the name's language and its Intl.DateTimeFormat
  #name = null;       // the accessible name given

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    const style = document.createElement('style');
    style.textContent = ':host { display: inline-block; line-height: 0 } canvas { display: block }';
    this.#newCanvas();
    // The probe's parent is hidden and has no style of its own, so that
    // inherit resolves the same way whatever the page gives the element.
    this.#probe = document.createElement('span');
    const hidden = document.createElement('div');
    hidden.hidden = true;
    hidden.append(this.#probe);
    root.append(style, this.#canvas, hidden);
    // For a screen reader the clock is a picture named by its time.  These
    // are the element's defaults: a role or aria-label the page gives it
    // wins over them, as ARIA's rules say, and the element adds no
    // attribute of its own.  No live region: the time is read when asked
    // for, it does not interrupt.
    this.#internals = this.attachInternals?.();
    if (this.#internals && 'role' in this.#internals)
      this.#internals.role = 'img';
    // A property set on the element before this module defined it is an
    // own property that hides the prototype's; set it again through the
    // prototype's setter, which turns it into the attribute.
    for (const name of ATTRIBUTES) {
      if (Object.hasOwn(this, name)) {
        const value = this[name];
        delete this[name];
        this[name] = value;
      }
    }
  }

  connectedCallback() {
    this.#restart();
  }

  disconnectedCallback() {
    this.#stop();
  }

  // Several attributes set in a row restart the clock once, and not at all
  // when it restarts anyway, as when it is put on the page.
  attributeChangedCallback() {
    if (!this.isConnected || this.#restartSoon)
      return;
    this.#restartSoon = true;
    queueMicrotask(() => {
      if (this.#restartSoon && this.isConnected)
        this.#restart();
    });
  }

  #onRatioChange = () => this.#restart();

  // A canvas of no size in place of the one there is, if any.
  #newCanvas() {
    const canvas = document.createElement('canvas');
    canvas.setAttribute('part', 'canvas');
    canvas.width = 0;
    canvas.height = 0;
    this.#canvas?.replaceWith(canvas);
    this.#canvas = canvas;
    this.#context = canvas.getContext('2d');
  }

  // Whether the browser holds the canvas at its size.  Beyond its limits
  // (on a side, on the area; each browser has its own) a canvas keeps the
  // size it was given but draws nothing: one pixel drawn and read back
  // tells.
  #holds() {
    const context = this.#context;
    try {
      context.fillStyle = '#000000';
      context.fillRect(0, 0, 1, 1);
      return context.getImageData(0, 0, 1, 1).data[3] === 255;
    } catch {
      return false;
    } finally {
      context.clearRect(0, 0, 1, 1);
    }
  }

  // A colour as the element's style resolves it, for the canvas, which
  // knows neither the page's custom properties nor the element's colour:
  // var(--accent) and currentcolor as they are on the element.  Null for a
  // value that gives no colour there: inherit, initial, a custom property
  // that is not set.  Such a value makes a property fall back to its
  // initial value, which for background-color is transparent and for
  // border-top-color is currentcolor; a colour gives both the same.  (Only
  // when the element's colour is itself transparent do they agree there.)
  #resolve(value) {
    const probe = this.#probe;
    probe.style.backgroundColor = value;
    probe.style.borderTopColor = value;
    const style = getComputedStyle(probe);
    const resolved = style.backgroundColor;
    const same = resolved === style.borderTopColor;
    probe.removeAttribute('style');
    return same && paints(this.#context, resolved) ? resolved : null;
  }

  #stop() {
    this.#generation++;
    clearTimeout(this.#timer);
    this.#timer = 0;
    this.#ratioQuery?.removeEventListener('change', this.#onRatioChange);
    this.#ratioQuery = null;
  }

  #restart() {
    this.#restartSoon = false;
    this.#stop();
    const generation = this.#generation;
    const ratio = globalThis.devicePixelRatio || 1;
    const attribute = (name) => PROPERTIES[name].read(this.getAttribute(name));
    const cssWidth = attribute('width');
    const cssHeight = attribute('height');
    const border = attribute('border');
    const settings = {
      ratio,
      width: saturate(Math.round(cssWidth * ratio)),
      height: saturate(Math.round(cssHeight * ratio)),
      border: border >= 0 ? saturate(Math.round(border * ratio)) : -1,
      colours: penColours({
        bg: attribute('bg'), fg: attribute('fg'), ic: attribute('ic'),
        sc: attribute('sc'), hc: attribute('hc'), mc: attribute('mc'),
      }, (value) => this.#resolve(value)),
      interval: attribute('interval'),
      time: null,
      clock: null,
      error: null,
      refusedCanvas: null,  // reported when the library takes the size
    };
    // An empty attribute, as frameworks write for a value not set, counts
    // as none.
    try {
      if (attribute('time')) {
        settings.time = parseTime(attribute('time'));
        if (!settings.time)
          throw settingError(`quadrantine-clock: invalid time "${attribute('time')}"`);
      } else {
        settings.clock = zoneClock(attribute('timezone') || null);
      }
    } catch (error) {
      settings.error = error;
    }
    this.#settings = settings;

    // Device pixels, as many as the screen shows in that many CSS pixels;
    // setting the size clears the canvas.  A size the browser cannot hold
    // takes no room on the page: a blank box that large would be of no use.
    // (Chrome also takes a while to give the refused canvas's context back,
    // so a new canvas is made.)
    let width = Math.max(0, settings.width);
    let height = Math.max(0, settings.height);
    const resized = width !== this.#canvas.width || height !== this.#canvas.height;
    this.#canvas.width = width;
    this.#canvas.height = height;
    if (resized && width > 0 && height > 0 && !this.#holds()) {
      settings.refusedCanvas = settingError(
        `quadrantine-clock: the browser cannot make a canvas of ${width} × ${height} pixels`);
      this.#newCanvas();
      width = 0;
      height = 0;
    }
    this.#canvas.style.width = `${width / ratio}px`;
    this.#canvas.style.height = `${height / ratio}px`;
    this.#lastFills = null;

    if (globalThis.matchMedia) {
      this.#ratioQuery = matchMedia(`(resolution: ${ratio}dppx)`);
      this.#ratioQuery.addEventListener('change', this.#onRatioChange);
    }

    loadQuadface().then(() => {
      if (generation === this.#generation)
        this.#tick();
    }, (error) => {
      if (generation === this.#generation)
        this.#fail(error);
    });
  }

  // Draws if the picture has changed, and waits for the next redraw.  A
  // change of the pixel ratio that the media query did not report (not
  // every browser reports every change) starts again at the new one.
  #tick() {
    const s = this.#settings;
    if ((globalThis.devicePixelRatio || 1) !== s.ratio) {
      this.#restart();
      return;
    }
    if (s.error) {
      this.#fail(s.error);
      return;
    }
    const [hour, minute, second] = s.time ?? s.clock();
    let list;
    try {
      list = faceFills(hour, minute, second, s.width, s.height, s.border);
    } catch (error) {
      this.#fail(error);
      return;
    }
    if (s.refusedCanvas) {
      this.#fail(s.refusedCanvas);
      return;
    }
    if (!sameFills(list, this.#lastFills)) {
      paint(this.#context, list, s.colours, true);
      this.#lastFills = list;
    }
    this.#nameTime(hour, minute);
    if (s.time === null)
      this.#schedule();
  }

  // The next redraw, a little after the next multiple of the interval on
  // the wall clock; a timer never waits longer than the interval.
  #schedule() {
    const period = this.#settings.interval * 1000;
    const now = Date.now();
    const since = (((now - AFTER_TURN) % period) + period) % period;
    const generation = this.#generation;
    this.#timer = setTimeout(() => {
      if (generation === this.#generation)
        this.#tick();
    }, Math.min(period - since, LONGEST_TIMER));
  }

  // The accessible name: the minute the picture shows, as it is said in
  // the element's language, after the label if there is one.  Given anew
  // only when it changes: for the time in it, once a minute at most.
  #nameTime(hour, minute) {
    const language = languageOf(this);
    if (this.#format?.language !== language)
      this.#format = { language, intl: minuteFormat(language) };
    const time = this.#format.intl.format(Date.UTC(2000, 0, 1, hour, minute));
    const label = this.getAttribute('label');
    this.#setName(label ? `${label} ${time}` : time);
  }

  #setName(name) {
    if (name === this.#name || !this.#internals || !('ariaLabel' in this.#internals))
      return;
    this.#name = name;
    this.#internals.ariaLabel = name;
  }

  // Nothing drawn, no more redraws, no name, and an error event with the
  // message.  A change of an attribute or of the screen's pixel ratio
  // starts again.
  #fail(error) {
    clearTimeout(this.#timer);
    this.#timer = 0;
    this.#context.clearRect(0, 0, this.#canvas.width, this.#canvas.height);
    this.#lastFills = null;
    this.#setName(null);
    this.dispatchEvent(new ErrorEvent('error', { message: error.message, error }));
  }
};

if (QuadrantineClock) {
  for (const [name, { read, write }] of Object.entries(PROPERTIES)) {
    Object.defineProperty(QuadrantineClock.prototype, name, {
      get() {
        return read(this.getAttribute(name));
      },
      set(value) {
        if (value === null || value === undefined)
          this.removeAttribute(name);
        else
          this.setAttribute(name, write(value));
      },
      enumerable: true,
      configurable: true,
    });
  }
}

if (QuadrantineClock && globalThis.customElements && !customElements.get('quadrantine-clock'))
  customElements.define('quadrantine-clock', QuadrantineClock);
