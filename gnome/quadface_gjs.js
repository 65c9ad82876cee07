// The extension's own part of quadface.js: the module is read from a file
// and compiled at once, so that enable() fails with it.

// Loads the module from its bytes (a GLib.Bytes or a Uint8Array); a module
// that is not one, or that wants other imports, throws.
function loadModule(bytes) {
  const data = bytes instanceof Uint8Array ? bytes : bytes.toArray();
  face = new WebAssembly.Instance(new WebAssembly.Module(data), imports).exports;
}
