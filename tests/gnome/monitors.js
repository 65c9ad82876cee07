// Changes the Shell's monitors for the tests, through Mutter's display
// configuration (for the session only): the first monitor at the scale
// given, the others kept or left out.
//   gjs monitors.js SCALE keep|drop
const { Gio, GLib } = imports.gi;

const [scale, others] = ARGV;
const bus = Gio.bus_get_sync(Gio.BusType.SESSION, null);
function call(method, parameters) {
  return bus.call_sync('org.gnome.Mutter.DisplayConfig', '/org/gnome/Mutter/DisplayConfig',
    'org.gnome.Mutter.DisplayConfig', method, parameters, null, Gio.DBusCallFlags.NONE, -1, null);
}

const [serial, monitors] = call('GetCurrentState', null).deepUnpack();
let x = 0;
const logical = [];
monitors.forEach(([identity, modes], i) => {
  if (i > 0 && others === 'drop')
    return;
  const [connector] = identity.deepUnpack ? identity.deepUnpack() : identity;
  const mode = modes.find((m) => m[6]['is-current']?.unpack()) ?? modes[0];
  const s = i === 0 ? Number(scale) : 1;
  logical.push([x, 0, s, 0, i === 0, [[connector, mode[0], {}]]]);
  x += Math.round(mode[1] / s);
});
call('ApplyMonitorsConfig', new GLib.Variant('(uua(iiduba(ssa{sv}))a{sv})', [serial, 1, logical, {}]));
