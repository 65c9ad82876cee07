// The extension's colour names against the cases of the clocks' own unit
// test (common/colour_names_test.cc): its database fixture and its tables,
// read from that file, so that both read names by the same cases.
//   gjs colours.test.js EXTENSION_DIR colour_names_test.cc
const { GLib } = imports.gi;

const [extension, cases] = ARGV;
imports.searchPath.unshift(extension);
const Colours = imports.colours;

const source = new TextDecoder().decode(GLib.file_get_contents(cases)[1]);

// A C string literal's text.
function unquote(literal) {
  return literal.replace(/\\([nt"\\])/g, (_, c) => ({ n: '\n', t: '\t', '"': '"', '\\': '\\' })[c]);
}

// The fixture: the string literals given to fputs, joined.
const fixture = /std::fputs\(((?:\s*"(?:[^"\\]|\\.)*")+)/.exec(source)[1];
const database = Colours.readDatabase(
  [...fixture.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => unquote(m[1])).join(''));
const debian = Colours.loadDatabase();

let failures = 0;
let checked = 0;
function expect(name, db, wanted) {
  checked++;
  const got = Colours.readColour(name, db);
  if (got !== wanted) {
    failures++;
    print(`"${name}": ${got === null ? 'none' : got.toString(16)}, not ${wanted === null ? 'none' : wanted.toString(16)}`);
  }
}

// {"name", known, 0xrgb} in the fixture's tests; {"name", 0xrgb} in
// Debian's database.
for (const test of source.split(/^TEST\(/m).slice(1)) {
  const db = /DebiansDatabase/.test(test) ? debian : database;
  const before = checked;
  for (const m of test.matchAll(/\{"((?:[^"\\]|\\.)*)",\s*(?:(true|false),\s*)?(0x[0-9a-fA-F]+|0)\}/g)) {
    const known = m[2] === undefined || m[2] === 'true';
    expect(unquote(m[1]), db, known ? Number(m[3]) : null);
  }
  if (checked === before) {
    failures++;
    print(`no cases read from TEST(${test.split(')')[0]})`);
  }
}
// A database that cannot be read names nothing.
expect('snow', Colours.loadDatabase('/nonexistent/rgb.txt'), null);
expect('#fff', new Map(), 0xf0f0f0);
expect('black', debian, 0);
print(`${checked} names, ${failures} wrong`);
if (failures > 0)
  imports.system.exit(1);
