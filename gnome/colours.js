// Colour names read as the project's clocks without an X server read them:
// X's names from its rgb.txt, and X's # forms, in which each group of
// digits is the top of a 16-bit value (#f00 is 240, 0, 0).
'use strict';

const { GLib } = imports.gi;

var X_COLOUR_DATABASE = '/usr/share/X11/rgb.txt';

// #RGB, #RRGGBB, #RRRGGGBBB or #RRRRGGGGBBBB as 0xRRGGBB, or null.
function readHex(digits) {
  if (digits.length === 0 || digits.length % 3 !== 0 || digits.length > 12
      || !/^[0-9a-fA-F]+$/.test(digits))
    return null;
  const group = digits.length / 3;
  let rgb = 0;
  for (let part = 0; part < 3; part++) {
    const value = parseInt(digits.substr(part * group, group), 16);
    rgb = rgb * 256 + ((value << (16 - 4 * group)) >> 8);
  }
  return rgb;
}

// A name as the database is searched: lower case, without spaces.
function folded(name) {
  return name.replace(/[ \t]/g, '').replace(/[A-Z]/g, (c) => c.toLowerCase());
}

// The names of a database in rgb.txt's form, each with its first value:
// three numbers from 0 to 255, then the name to the end of the line.
function readDatabase(text) {
  const names = new Map();
  for (const line of text.split('\n')) {
    const match = /^[ \t]*(\d+)[ \t]+(\d+)[ \t]+(\d+)[ \t](.*)$/.exec(line);
    if (!match)
      continue;
    const numbers = match.slice(1, 4).map(Number);
    const name = folded(match[4]).replace(/[\r\n]+$/, '');
    if (numbers.some((n) => n > 255) || name === '' || names.has(name))
      continue;
    names.set(name, numbers[0] << 16 | numbers[1] << 8 | numbers[2]);
  }
  return names;
}

// The database in that file; empty if it cannot be read.
function loadDatabase(path = X_COLOUR_DATABASE) {
  try {
    const [, contents] = GLib.file_get_contents(path);
    return readDatabase(new TextDecoder().decode(contents));
  } catch (error) {
    return new Map();
  }
}

// The colour a name stands for as 0xRRGGBB, or null when it names none.
function readColour(name, database) {
  if (name.startsWith('#'))
    return readHex(name.substring(1));
  const wanted = folded(name);
  return wanted !== '' && database.has(wanted) ? database.get(wanted) : null;
}

// As #rrggbb.
function cssColour(rgb) {
  return `#${rgb.toString(16).padStart(6, '0')}`;
}
