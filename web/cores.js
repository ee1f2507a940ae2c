// The calls into the cores (web/page_core.cc), appended to the compiled cores
// so that they reach the module's memory, as `Module.cores`. The package's
// calls (package/api.js), the page's code (web/page/) and the live check's
// Worker use them once `ready` has resolved.
//
// Files go in and come out as bytes; the console text is decoded as UTF-8.

Module.cores = (() => {
  function copyIn(bytes) {
    const at = Module._malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    return at;
  }

  // A list the cores give back (web/page_core.cc, WireList): its entries,
  // each the array of its fields.
  function entries(bytes) {
    return new TextDecoder().decode(bytes).split('\x1e').slice(0, -1)
        .map((entry) => entry.split('\x1f').slice(0, -1));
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
    const diagnostics = HEAPU8.subarray(Module._page_diagnostics(run),
        Module._page_diagnostics(run) + Module._page_diagnostics_size(run));
    const result = {
      status: Module._page_status(run),
      console: new TextDecoder().decode(output(0)),
      files: Array.from({length: Module._page_dump_count()}, (_, k) => output(k + 1)),
      // {file ('' for none), line (0 for none), severity, text} each.
      diagnostics: entries(diagnostics).map(([file, line, severity, text]) =>
        ({file, line: Number(line), severity, text})),
    };
    Module._page_free(run);
    return result;
  }

  // quobrin TRACK, the track's bytes (at most mostBytesRead() of them)
  // given with its file name and the file's length (by default their count).
  function quobrin(track, name, length = track.length) {
    return runCore(([at, nameAt]) => Module._page_decode(at, track.length, nameAt, length),
                   [track, new TextEncoder().encode(name + '\0')]);
  }

  // How much of a track file the cores read; the rest need not be read.
  const mostBytesRead = () => Module._page_most_bytes_read();

  // A call of dravolt's core on five dumps (null for a missing one) in the
  // cores' order.
  function onDumps(call, dumps, {recompute = false, strict = false} = {}) {
    return runCore((held) => {
      const count = Module._page_dump_count();
      const table = Module._malloc(8 * count);
      held.forEach((at, k) => {
        HEAPU32[(table >> 2) + k] = at;
        HEAPU32[(table >> 2) + count + k] = dumps[k] ? dumps[k].length : 0;
      });
      const run = call(table, table + 4 * count, Module._page_options(recompute, strict));
      Module._free(table);
      return run;
    }, dumps);
  }

  // dravolt on the five dumps: its run, and once newtrack.trk is written,
  // `lines`, for each dump (in the cores' order) the line where dravolt read
  // what quobrin writes on line L + 1 of newtrack.trk's dump at index L (0
  // for none).
  function dravolt(dumps, options) {
    const run = onDumps(Module._page_encode, dumps, options);
    run.lines = run.files[1].length === 0 ? null
                                          : entries(run.files[1]).map((dump) => dump.map(Number));
    return run;
  }

  // dravolt's reading of the five dumps for the live check: its status and
  // its messages as {dump (an index, -1 for none), line (0 for none),
  // severity ('note', 'warning' or 'failure'), text}.
  function check(dumps, options) {
    const run = onDumps(Module._page_check, dumps, options);
    const diagnostics = entries(run.files[0]).map(([dump, line, severity, text]) =>
      ({dump: Number(dump), line: Number(line), severity, text}));
    return {status: run.status, diagnostics};
  }

  // The dumps' names and what each holds, {name, about}, in the cores' order.
  function dumpKinds() {
    const text = (at) => new TextDecoder().decode(HEAPU8.subarray(at, HEAPU8.indexOf(0, at)));
    return Array.from({length: Module._page_dump_count()}, (_, k) => ({
      name: text(Module._page_dump_name(k)),
      about: text(Module._page_dump_about(k)),
    }));
  }

  // quobrin --compare OLD NEW: the status as cmp gives it, the console text
  // and the differences as {dump (an index, -1 for none), oldLine, newLine
  // (0 when not there), text}.
  function compare(oldTrack, oldName, newTrack, newName, oldLength = oldTrack.length,
                   newLength = newTrack.length) {
    const run = runCore(([o, on, n, nn]) => Module._page_compare(o, oldTrack.length, on, n,
                                                                 newTrack.length, nn, oldLength,
                                                                 newLength),
                        [oldTrack, new TextEncoder().encode(oldName + '\0'), newTrack,
                         new TextEncoder().encode(newName + '\0')]);
    const differences = entries(run.files[0]).map(([dump, oldLine, newLine, text]) =>
      ({dump: Number(dump), oldLine: Number(oldLine), newLine: Number(newLine), text}));
    return {status: run.status, console: run.console, differences};
  }

  // The track strip's sections of TRACK: {records, wallsLine, elevationLine,
  // edited} each, edited against BASE (null for none); null for a track that
  // can not be read.
  function sections(track, base) {
    const run = runCore(([t, b]) => Module._page_sections(t, track.length, b,
                                                          base ? base.length : 0), [track, base]);
    if (run.status !== 0) return null;
    const names = dumpKinds().map((kind) => kind.name);
    return entries(run.files[0]).map((entry) => {
      const [records, wallsLine, elevationLine, edited, walls, elevation] = entry.map(Number);
      return {records, wallsLine, elevationLine, edited: edited === 1,
              wallsDump: names[walls], elevationDump: names[elevation]};
    });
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
  // Whether `ready` has resolved, known at once.
  const started = () => runtimeInitialized;
  // The module's memory, which never shrinks (for the page's test).
  const memoryBytes = () => HEAPU8.length;
  return {quobrin, dravolt, check, compare, sections, dumpKinds, tavmerk, mostBytesRead,
          memoryBytes, ready, started};
})();
