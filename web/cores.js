// The calls into the cores (web/page_core.cc), appended to the compiled cores
// so that they reach the module's memory. The page's code (web/page/) finds
// them as `tracktoolsCores` once `tracktoolsCores.ready` has resolved.
//
// Files go in and come out as bytes; the console text is decoded as UTF-8.

var tracktoolsCores = (() => {
  function copyIn(bytes) {
    const at = Module._malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    return at;
  }

  // Runs one core call with its inputs copied in; gives the exit status,
  // the console text and the files it would write.
  function runCore(call, inputs) {
    const held = inputs.map((bytes) => (bytes ? copyIn(bytes) : 0));
    const run = call(held);
    held.forEach((at) => at && Module._free(at));
    const output = (k) => {
      const at = Module._page_output(run, k);
      return HEAPU8.slice(at, at + Module._page_output_size(run, k));
    };
    const result = {
      status: Module._page_status(run),
      console: new TextDecoder().decode(output(0)),
      files: [output(1), output(2), output(3), output(4), output(5)],
    };
    Module._page_free(run);
    return result;
  }

  // quobrin TRACK, the track's bytes given with its file name.
  function quobrin(track, name) {
    return runCore(([at, nameAt]) => Module._page_decode(at, track.length, nameAt),
                   [track, new TextEncoder().encode(name + '\0')]);
  }

  // dravolt on five dumps (null for a missing one) in the cores' order.
  function dravolt(dumps, recompute) {
    return runCore((held) => {
      const table = Module._malloc(40);
      held.forEach((at, k) => {
        HEAPU32[(table >> 2) + k] = at;
        HEAPU32[(table >> 2) + 5 + k] = dumps[k] ? dumps[k].length : 0;
      });
      const run = Module._page_encode(table, table + 20, recompute ? 1 : 0);
      Module._free(table);
      return run;
    }, dumps);
  }

  // tavmerk on HEADER.TXT and the packed file (either may be null).
  function tavmerk(header, packed) {
    return runCore(([h, p]) => Module._page_patch(h, header ? header.length : 0, p,
                                                  packed ? packed.length : 0), [header, packed]);
  }

  const ready = new Promise((resolve) => {
    if (runtimeInitialized) resolve();
    else Module.onRuntimeInitialized = resolve;
  });
  return {quobrin, dravolt, tavmerk, ready};
})();
