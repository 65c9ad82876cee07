// The extension's preferences: where the face is shown, its border and
// interval, and its colours, each saved as it is changed.
'use strict';

const { Adw, Gio, Gtk } = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;

function init() {
}

function switchRow(settings, key, title) {
  const row = new Adw.ActionRow({ title });
  const toggle = new Gtk.Switch({ valign: Gtk.Align.CENTER });
  settings.bind(key, toggle, 'active', Gio.SettingsBindFlags.DEFAULT);
  row.add_suffix(toggle);
  row.activatable_widget = toggle;
  return row;
}

function numberRow(settings, key, title, subtitle, lower, upper) {
  const row = new Adw.ActionRow({ title, subtitle });
  const spin = new Gtk.SpinButton({
    adjustment: new Gtk.Adjustment({ lower, upper, step_increment: 1, page_increment: 10 }),
    valign: Gtk.Align.CENTER,
  });
  settings.bind(key, spin, 'value', Gio.SettingsBindFlags.DEFAULT);
  row.add_suffix(spin);
  return row;
}

function colourRow(settings, key, title) {
  const row = new Adw.ActionRow({ title, subtitle: 'An X11 colour name or #rrggbb; empty for the default' });
  const entry = new Gtk.Entry({ valign: Gtk.Align.CENTER, placeholder_text: 'default' });
  settings.bind(key, entry, 'text', Gio.SettingsBindFlags.DEFAULT);
  row.add_suffix(entry);
  return row;
}

function fillPreferencesWindow(window) {
  const settings = ExtensionUtils.getSettings();
  const page = new Adw.PreferencesPage();

  const where = new Adw.PreferencesGroup({ title: 'Where' });
  where.add(switchRow(settings, 'background', 'Background of every monitor'));
  where.add(switchRow(settings, 'top-bar', 'Clock in the top bar'));
  where.add(numberRow(settings, 'top-bar-width', 'Width of the top bar’s clock',
    'Pixels; 0 for a square', 0, 1000));
  page.add(where);

  const face = new Adw.PreferencesGroup({ title: 'Face' });
  face.add(numberRow(settings, 'border', 'Border of the background',
    'Pixels; −1 for the library’s choice', -1, 10000));
  face.add(numberRow(settings, 'interval', 'Interval', 'Seconds between redraws', 1, 86400));
  page.add(face);

  const colours = new Adw.PreferencesGroup({ title: 'Colours' });
  for (const [key, title] of [['bg', 'Background'], ['fg', 'Foreground'],
    ['ic', 'Inside of the square'], ['sc', 'Rim of the square'], ['hc', 'Hour'], ['mc', 'Minutes']])
    colours.add(colourRow(settings, key, title));
  page.add(colours);

  window.add(page);
}
