// The package's calls: quobrin, dravolt, quobrin --compare and tavmerk on
// bytes held in memory, each giving what the program prints and the files it
// would write. Appended to the cores (cores_begin.js ... cores_end.js) in
// index.cjs.

const cores = tracktoolsCoreFactory();
let names = null;

// The dumps' names in the cores' order, once the cores can be called (at
// once under Node and in a Worker, after `ready` on a page).
function dumpNames() {
  if (!cores.started()) {
    throw new Error('quobrin: the cores are still being compiled; await quobrin.ready first');
  }
  names = names || cores.dumpKinds().map((kind) => kind.name);
  return names;
}

function bytesOf(data, what) {
  if (typeof data === 'string') return new TextEncoder().encode(data);
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw new TypeError(`${what}: bytes (a Uint8Array, an ArrayBuffer or a string) are due`);
}

// quobrin on one track file: the five dumps by name once it is read.
function decode(track, name = 'track.trk') {
  const dumpsNamed = dumpNames();
  const run = cores.quobrin(bytesOf(track, 'decode'), String(name));
  const ok = run.status === 0;
  const dumps = ok ? Object.fromEntries(dumpsNamed.map((dump, k) => [dump, run.files[k]])) : {};
  return {console: run.console, dumps, diagnostics: run.diagnostics, ok};
}

// dravolt on the dumps given by name (a missing one is missing to dravolt
// too): newtrack.trk's bytes, or null when it stops.
function encode(dumps, {recompute = false, strict = false} = {}) {
  const dumpsNamed = dumpNames();
  if (dumps === null || typeof dumps !== 'object') throw new TypeError('encode: {name: bytes} is due');
  for (const name of Object.keys(dumps)) {
    if (!dumpsNamed.includes(name)) {
      throw new TypeError(`encode: ${name} is not one of ${dumpsNamed.join(', ')}`);
    }
  }
  const files = dumpsNamed.map((name) => (dumps[name] == null ? null : bytesOf(dumps[name], name)));
  const run = cores.dravolt(files, {recompute: Boolean(recompute), strict: Boolean(strict)});
  const ok = run.status === 0;
  return {console: run.console, track: ok ? run.files[0] : null, diagnostics: run.diagnostics, ok};
}

// quobrin --compare OLD NEW: its lines, each difference with the dump it is
// in and its lines in OLD's and NEW's dumps; status as cmp gives it.
function compare(oldTrack, newTrack, {oldName = 'old.trk', newName = 'new.trk'} = {}) {
  const dumpsNamed = dumpNames();
  const run = cores.compare(bytesOf(oldTrack, 'compare'), String(oldName),
                            bytesOf(newTrack, 'compare'), String(newName));
  return {
    console: run.console,
    status: run.status,
    same: run.status === 0,
    differences: run.differences.map(({dump, oldLine, newLine, text}) =>
      ({dump: dump >= 0 ? dumpsNamed[dump] : null, oldLine, newLine, text})),
  };
}

// tavmerk: HEADER.TXT's text over the first 28 bytes of the packed file
// (null for none, as for a missing file); `target` is the name HEADER.TXT
// gives it.
function patch(headerText, packed = null) {
  dumpNames();
  const run = cores.tavmerk(headerText == null ? null : bytesOf(headerText, 'patch'),
                            packed == null ? null : bytesOf(packed, 'patch'));
  const ok = run.status === 0;
  return {
    console: run.console,
    target: ok ? new TextDecoder().decode(run.files[1]) : null,
    bytes: ok ? run.files[0] : null,
    diagnostics: run.diagnostics,
    ok,
  };
}

module.exports = {
  decode, encode, compare, patch, ready: cores.ready.then(() => undefined),
  // The page's own calls, and the cores' factory for its Worker.
  pageCores: cores, pageCoreFactory: tracktoolsCoreFactory,
};
