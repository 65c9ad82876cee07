// Takes screenshots of the running Shell for the tests: owns the name that
// the Shell lets call its screenshot method, then for each file name read
// on standard input saves the screen there and writes "ok" or the error.
const { Gio, GLib } = imports.gi;

const bus = Gio.bus_get_sync(Gio.BusType.SESSION, null);
bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
  'RequestName', new GLib.Variant('(su)', ['org.gnome.Screenshot', 4]),
  null, Gio.DBusCallFlags.NONE, -1, null);

const input = new Gio.DataInputStream({
  base_stream: new Gio.UnixInputStream({ fd: 0, close_fd: false }),
});
const output = new Gio.DataOutputStream({
  base_stream: new Gio.UnixOutputStream({ fd: 1, close_fd: false }),
});
for (;;) {
  const [line] = input.read_line_utf8(null);
  if (line === null)
    break;
  let answer = 'ok';
  try {
    const result = bus.call_sync('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot',
      'org.gnome.Shell.Screenshot', 'Screenshot', new GLib.Variant('(bbs)', [false, false, line]),
      null, Gio.DBusCallFlags.NONE, 10000, null);
    if (!result.deepUnpack()[0])
      answer = 'failed';
  } catch (error) {
    answer = error.message.replace(/\n/g, ' ');
  }
  output.put_string(`${answer}\n`, null);
  output.flush(null);
}
