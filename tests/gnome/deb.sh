#!/bin/bash
# The GNOME Shell extension in the Debian package made from the build under
# test (which has it, being built with the web package; the packaging
# installs into a folder of the test's own): its files in the extension's
# folder, its schema where Debian compiles them all, and lintian on the
# package without a single error or warning.
. "$(dirname "$0")/../install/common.sh"

uuid=quadrantine@example.org
cd "$work"
(umask 0002 && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/packages") \
    >cpack.log 2>&1 || { cat cpack.log >&2; fail "cpack -G DEB failed"; finish; }
programs=$(ls "$work"/packages/quadrantine_*.deb)

folder=./usr/share/gnome-shell/extensions/$uuid
expected="./usr/share/glib-2.0/schemas/org.gnome.shell.extensions.quadrantine.gschema.xml
$folder/colours.js
$folder/extension.js
$folder/metadata.json
$folder/prefs.js
$folder/quadface.js
$folder/quadface.wasm"
actual=$(dpkg-deb -c "$programs" | awk '$1 !~ /^d/ { print $6 }' | grep -E 'gnome|glib' |
    LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "the package's extension files:$(sed 's/^/\n  /' <<<"$actual")"

dpkg-deb -x "$programs" root
cmp -s root/$folder/quadface.wasm "$BUILD_DIR/web/quadface.wasm" ||
    fail "the packaged quadface.wasm is not the web package's"
grep -q "\"uuid\": \"$uuid\"" root/$folder/metadata.json || fail "metadata.json names another uuid"
glib-compile-schemas --strict --dry-run root/usr/share/glib-2.0/schemas ||
    fail "the packaged schema does not compile"

lintian --fail-on none --tag-display-limit 0 --display-info --display-experimental --pedantic \
    "$programs" >lintian.txt 2>lintian.err ||
    { cat lintian.txt lintian.err >&2; fail "lintian itself failed"; }
cat lintian.txt
problems=$(grep -cE '^[EW]: ' lintian.txt || true)
[ "$problems" -eq 0 ] || fail "lintian reports $problems error(s) or warning(s), above"

finish
