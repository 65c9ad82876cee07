// Quadrantine in GNOME Shell: the face as the background of every monitor,
// above the Shell's own background and below the windows, and as a clock in
// the top bar.  The Quadface library's WebAssembly module gives the fills;
// each fill is a Clutter actor of one colour, which the compositor moves and
// paints without a texture of ours.
'use strict';

const { Clutter, GLib, St } = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;
const Main = imports.ui.main;

const Me = ExtensionUtils.getCurrentExtension();
const Quadface = Me.imports.quadface;
const Colours = Me.imports.colours;

// Redraws come this many milliseconds after the wall clock's multiples of
// the interval, so that the second has surely turned.
const AFTER_TURN = 5;

// For the tests: geometry and the stage's actors in the log.
const TEST_LOG = GLib.getenv('QUADRANTINE_TEST_LOG') !== null;

let clock = null;  // what the enabled extension has made

function testLog(message) {
  if (TEST_LOG)
    log(`quadrantine-test: ${message}`);
}

function countActors(actor) {
  let count = 1;
  for (const child of actor.get_children())
    count += countActors(child);
  return count;
}

// The module, from the extension's folder.
function loadQuadface() {
  const file = Me.dir.get_child('quadface.wasm');
  try {
    const [, contents] = file.load_contents(null);
    Quadface.loadModule(contents);
  } catch (error) {
    throw new Error(`cannot load ${file.get_path()}: ${error.message}`);
  }
}

// The five pens' colours from the settings, as Clutter colours.
function penColours(settings, database) {
  const names = {};
  for (const key of ['bg', 'fg', 'ic', 'sc', 'hc', 'mc'])
    names[key] = settings.get_string(key);
  const usable = (name) => {
    const rgb = Colours.readColour(name, database);
    return rgb === null ? null : Colours.cssColour(rgb);
  };
  return Quadface.penColours(names, usable).map((name) => Clutter.Color.from_string(name)[1]);
}

// A face: an actor whose children are its fills, width × height device
// pixels, shown at scale pixels a unit of the stage.
function newFace(parent, x, y, width, height, border, scale) {
  const actor = new Clutter.Actor({ x, y, scale_x: 1 / scale, scale_y: 1 / scale });
  parent.add_child(actor);
  return { actor, width, height, border, scale, fills: null };
}

// Whether a face is no longer at the scale of the stage's view where it is
// (the views can follow a change of the monitors later than the signal).
function rescaled(face) {
  const [x, y] = face.actor.get_transformed_position();
  return Number.isFinite(x) && Number.isFinite(y) && scaleAt(x, y) !== face.scale;
}

// Shows the fills of the face at that time, if they changed.
function drawFace(face, time, colours) {
  const list = Quadface.faceFills(...time, face.width, face.height, face.border);
  if (Quadface.sameFills(list, face.fills))
    return;
  const count = list.length / 5;
  while (face.actor.get_n_children() < count)
    face.actor.add_child(new Clutter.Actor());
  while (face.actor.get_n_children() > count)
    face.actor.get_last_child().destroy();
  for (let i = 0; i < count; i++) {
    const [pen, x, y, width, height] = list.slice(5 * i, 5 * i + 5);
    const fill = face.actor.get_child_at_index(i);
    fill.set_position(x, y);
    fill.set_size(width, height);
    fill.background_color = colours[pen];
  }
  face.fills = list;
}

function localTime() {
  const now = GLib.DateTime.new_now_local();
  return [now.get_hour(), now.get_minute(), now.get_second()];
}

// Device pixels per unit of the stage at (x, y): the scale of the stage's
// view there, which is the monitor's scale when the stage is laid out in
// logical pixels, and 1 when it is in the monitors' own pixels.
function scaleAt(x, y) {
  for (const view of global.stage.peek_stage_views()) {
    const rect = new imports.gi.cairo.RectangleInt();
    view.get_layout(rect);
    if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
      return view.get_scale();
  }
  return 1;
}

// A face on each monitor, at its size in its own pixels.
function backgroundFaces(state) {
  const border = state.settings.get_int('border');
  for (const monitor of Main.layoutManager.monitors) {
    const scale = scaleAt(monitor.x, monitor.y);
    const face = newFace(state.background, monitor.x, monitor.y,
      Math.round(monitor.width * scale), Math.round(monitor.height * scale), border, scale);
    state.faces.push(face);
  }
}

// The top bar's clock, first among the indicators on its right, with the
// library's own border.
function topBarFace(state) {
  const monitor = Main.layoutManager.primaryMonitor;
  const scale = scaleAt(monitor.x, monitor.y);
  const height = state.panelHeight;
  const width = state.settings.get_int('top-bar-width') || height;
  state.topBar = new St.Widget({ width, height, y_align: Clutter.ActorAlign.CENTER });
  Main.panel._rightBox.insert_child_at_index(state.topBar, 0);
  state.faces.push(newFace(state.topBar, 0, 0, width * scale, height * scale, -1, scale));
}

// Everything the settings ask for, drawn at once; throws the library's
// refusal of a size.
function build(state) {
  state.colours = penColours(state.settings, state.database);
  state.panelHeight = Main.panel.height;
  state.interval = state.settings.get_int('interval');
  if (state.settings.get_boolean('background')) {
    state.background = new Clutter.Actor();
    global.window_group.insert_child_above(state.background, Main.layoutManager._backgroundGroup);
    backgroundFaces(state);
  }
  if (state.settings.get_boolean('top-bar'))
    topBarFace(state);
  state.builds++;
  tick(state);
}

// For the tests: where each face is on the stage in device pixels, at each
// redraw after it was laid out or moved.
function logPlaces(state) {
  state.faces.forEach((face, i) => {
    const [x, y] = face.actor.get_transformed_position();
    const name = face === state.faces.at(-1) && state.topBar ? 'top-bar' : `monitor-${i}`;
    const place = `${name} ${Math.round(x * face.scale)} ${Math.round(y * face.scale)} ${face.width} ${face.height}`;
    if (Number.isFinite(x) && Number.isFinite(y) && place !== face.logged)
      testLog(`face ${state.builds} ${place}`);
    face.logged = place;
  });
}

// No face and no timer.
function clear(state) {
  if (state.timer)
    GLib.source_remove(state.timer);
  state.timer = 0;
  state.background?.destroy();
  state.background = null;
  state.topBar?.destroy();
  state.topBar = null;
  state.faces = [];
}

function tick(state) {
  if (state.faces.some(rescaled)) {
    rebuild(state);
    return;
  }
  const time = localTime();
  for (const face of state.faces)
    drawFace(face, time, state.colours);
  if (TEST_LOG)
    logPlaces(state);
  schedule(state);
}

// The next redraw, a little after the wall clock's next multiple of the
// interval.
function schedule(state) {
  const period = state.interval * 1000;
  const since = ((Date.now() - AFTER_TURN) % period + period) % period;
  state.timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, period - since, () => {
    state.timer = 0;
    try {
      tick(state);
    } catch (error) {
      stopDrawing(state, error);
    }
    return GLib.SOURCE_REMOVE;
  });
}

// After a change of the settings, the monitors or the top bar: all again.
function rebuild(state) {
  clear(state);
  try {
    build(state);
  } catch (error) {
    stopDrawing(state, error);
  }
}

// A fault after enable(): one line in the log, and nothing drawn until the
// settings or the monitors change.
function stopDrawing(state, error) {
  clear(state);
  log(`Extension ${Me.uuid}: ${error.message}; nothing is drawn until the settings or the monitors change`);
}

// Rebuilds after signal, when changed(state) says that something changed.
function connect(state, object, signal, changed = () => true) {
  state.handlers.push([object, object.connect(signal, () => {
    if (changed(state))
      rebuild(state);
  })]);
}

function stop(state) {
  clear(state);
  for (const [object, id] of state.handlers)
    object.disconnect(id);
  state.handlers = [];
}

function init() {
}

// A module that cannot load or a size the library refuses throws, and the
// Shell logs it and keeps the extension off.
function enable() {
  const state = {
    settings: ExtensionUtils.getSettings(), database: null, colours: null, interval: 1,
    faces: [], background: null, topBar: null, panelHeight: 0, timer: 0, handlers: [],
    builds: 0,
  };
  try {
    const started = GLib.get_monotonic_time();
    loadQuadface();
    testLog(`module loaded in ${(GLib.get_monotonic_time() - started) / 1000} ms`);
    state.database = Colours.loadDatabase();
    build(state);
  } catch (error) {
    stop(state);
    throw error;
  }
  connect(state, state.settings, 'changed');
  connect(state, Main.layoutManager, 'monitors-changed');
  connect(state, Main.panel, 'notify::height', () => Main.panel.height !== state.panelHeight);
  connect(state, St.ThemeContext.get_for_stage(global.stage), 'notify::scale-factor');
  clock = state;
  testLog(`enabled, ${countActors(global.stage)} actors`);
}

function disable() {
  if (clock)
    stop(clock);
  clock = null;
  testLog(`disabled, ${countActors(global.stage)} actors`);
}
