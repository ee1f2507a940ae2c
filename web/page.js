// The page's own code, appended to the compiled cores in tracktools.js.
//
// Files are read as bytes and every text dump is shown one byte to one
// character, so an unedited dump gives back exactly the bytes it came from.
// A text area keeps its line ends as LF; an edited dump goes to dravolt and
// to its download with CR LF, as the programs write them.


const kDumpNames = ['headrdat.txt', 'sctndat.txt', 'elevdat.txt', 'grassdat.txt', 'wallsdat.txt'];

function bytesToText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return text;
}

// A character beyond one byte (typed by the user) becomes '?'.
function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 256 ? c : 63;
  }
  return bytes;
}

// --- Calls into the cores (web/page_core.cc) ---

function copyIn(bytes) {
  const at = Module._malloc(bytes.length + 1);
  HEAPU8.set(bytes, at);
  return at;
}

// Runs one core call with its inputs copied in; returns the exit status,
// the console text and the files it would write.
function runCore(call, inputs, extra) {
  const held = inputs.map((bytes) => (bytes ? copyIn(bytes) : 0));
  const run = call(held, extra);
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

function quobrin(track, name) {
  return runCore(([at, nameAt]) => Module._page_decode(at, track.length, nameAt),
                 [track, new TextEncoder().encode(name + '\0')]);
}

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

function tavmerk(header, packed) {
  return runCore(([h, p]) => Module._page_patch(h, header ? header.length : 0, p,
                                                packed ? packed.length : 0), [header, packed]);
}

// --- The page ---

const $ = (id) => document.getElementById(id);

function byteUrl(bytes, old) {
  if (old) URL.revokeObjectURL(old);
  return URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
}

function showConsole(id, text) {
  $(id).textContent = text;
  $(id).scrollTop = $(id).scrollHeight;
}

function showResult(id, text, stopped) {
  const p = $(id);
  p.textContent = text;
  p.classList.toggle('stopped', stopped);
}

// Notes on a result line how long the user waited for it: from `start` to
// the first paint after it.
function timePaint(id, start) {
  requestAnimationFrame(() => setTimeout(() => {
    $(id).dataset.ms = (performance.now() - start).toFixed(1);
  }));
}

// One dump: its text area with line numbers, its bytes and its download.
// Only the line numbers in view are drawn: a pre of thousands of numbers
// would take longer to lay out than the dump itself.
class Dump {
  constructor(element, tab) {
    this.name = element.dataset.name;
    this.panel = element;
    this.tab = tab;
    this.area = element.querySelector('textarea');
    this.gutter = element.querySelector('.gutter');
    this.numbers = element.querySelector('.gutter pre');
    this.bytes = null;  // as read or decoded; null while there is none
    this.edited = false;
    this.lines = 1;
    this.link = document.createElement('a');
    this.link.className = 'download';
    this.link.download = this.name;
    this.link.textContent = 'Download ' + this.name;
    this.link.hidden = true;
    element.append(this.link);
    this.area.addEventListener('input', () => {
      this.edited = true;
      this.link.hidden = false;
      this.countLines();
    });
    this.area.addEventListener('scroll', () => this.drawNumbers());
    new ResizeObserver(() => this.drawNumbers()).observe(this.area);
    this.link.addEventListener('click', () => {
      if (this.edited) this.link.href = byteUrl(this.current(), this.link.href);
    });
  }

  set(bytes) {
    this.bytes = bytes;
    this.edited = false;
    this.area.value = bytesToText(bytes);
    this.area.scrollTop = 0;
    this.link.href = byteUrl(bytes, this.link.href);
    this.link.hidden = false;
    this.countLines();
  }

  // What dravolt reads: the bytes as they came, or the edited text with
  // CR LF line ends; null for a dump that is missing.
  current() {
    if (!this.edited) return this.bytes;
    return textToBytes(this.area.value.replace(/\n/g, '\r\n'));
  }

  countLines() {
    const value = this.area.value;
    let lines = 1;
    for (let at = value.indexOf('\n'); at >= 0; at = value.indexOf('\n', at + 1)) ++lines;
    this.lines = lines;
    this.numbers.style.minWidth = String(lines).length + 'ch';
    this.drawNumbers();
  }

  lineHeight() {
    return parseFloat(getComputedStyle(this.area).lineHeight);
  }

  drawNumbers() {
    if (this.panel.hidden) return;
    const height = this.lineHeight();
    const top = this.area.scrollTop;
    const first = Math.floor(top / height);
    const last = Math.min(this.lines, first + Math.ceil(this.area.clientHeight / height) + 1);
    const numbers = [];
    for (let n = first + 1; n <= last; ++n) numbers.push(n);
    this.numbers.textContent = numbers.join('\n');
    this.numbers.style.transform = `translateY(${first * height - top}px)`;
  }

  show() {
    for (const dump of dumps) {
      dump.panel.hidden = dump !== this;
      dump.tab.setAttribute('aria-selected', String(dump === this));
    }
    this.drawNumbers();
  }

  // Shows line `line` (from 1) selected in the middle of the text area,
  // which gets the focus.
  showLine(line) {
    this.show();
    const value = this.area.value;
    let start = 0;
    for (let k = 1; k < line && start >= 0; ++k) start = value.indexOf('\n', start) + 1 || -1;
    if (start < 0) start = value.length;
    let end = value.indexOf('\n', start);
    if (end < 0) end = value.length;
    this.area.scrollIntoView({block: 'center'});
    this.area.focus({preventScroll: true});
    this.area.setSelectionRange(start, end);
    const height = this.lineHeight();
    this.area.scrollTop = Math.max(0, (line - 1) * height - (this.area.clientHeight - height) / 2);
  }
}

const dumps = [...document.querySelectorAll('.dump')].map(
    (panel) => new Dump(panel, $('tab-' + panel.id)));

// The tabs: a click (or Enter) shows a dump; the arrow keys move along.
dumps.forEach((dump, k) => {
  dump.tab.addEventListener('click', () => dump.show());
  dump.tab.addEventListener('keydown', (event) => {
    const step = {ArrowLeft: -1, ArrowRight: 1}[event.key];
    if (!step) return;
    const next = dumps[(k + step + dumps.length) % dumps.length];
    next.show();
    next.tab.focus();
  });
});

function readBytes(file) {
  return file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
}

async function decodeFile(file) {
  const track = await readBytes(file);
  const start = performance.now();
  const run = quobrin(track, file.name);
  showConsole('decode-console', run.console);
  if (run.status === 0) {
    dumps[0].show();  // the header, which sizes all the rest (and lays out fast)
    run.files.forEach((bytes, k) => dumps[k].set(bytes));
    const warned = /^WARNING: /m.test(run.console) ? ', with warnings: read them above' : '';
    showResult('decode-result', `The five dumps of ${file.name} are under step 2${warned}.`, false);
  } else {
    showResult('decode-result', 'quobrin stopped: see its last message. No dump was written.',
               true);
  }
  timePaint('decode-result', start);
}

async function readDumpFiles(files) {
  const start = performance.now();
  const unknown = [];
  for (const file of files) {
    const k = kDumpNames.indexOf(file.name.toLowerCase());
    if (k < 0) unknown.push(file.name);
    else dumps[k].set(await readBytes(file));
  }
  const read = files.length - unknown.length;
  showResult('dumps-result', unknown.length ? 'Not one of the five dumps: ' + unknown.join(', ') + '.'
                                            : `Read ${read} dump${read === 1 ? '' : 's'}.`,
             unknown.length > 0);
  timePaint('dumps-result', start);
}

function rebuild() {
  const start = performance.now();
  const run = dravolt(dumps.map((dump) => dump.current()), $('recompute').checked);
  showConsole('rebuild-console', run.console);
  const link = $('newtrack-link');
  link.hidden = run.status !== 0;
  if (run.status === 0) link.href = byteUrl(run.files[0], link.href);
  timePaint('rebuild-result', start);
  // A failure names its line last; a warning names the first mistake's line,
  // and fixing that one usually mends the later ones.
  const places = [...run.console.matchAll(/^(WARNING: )?([a-z]+\.txt):(\d+):/gim)];
  const warned = places.find((place) => place[1]);
  if (run.status === 0) {
    showResult('rebuild-result', /^WARNING: /m.test(run.console)
                                     ? 'newtrack.trk is ready, with warnings: read them above.'
                                     : 'newtrack.trk is ready.', false);
  } else {
    showResult('rebuild-result',
               'dravolt stopped: see its last message. No newtrack.trk was written.', true);
  }
  const place = run.status === 0 ? warned : places[places.length - 1];
  const dump = place && dumps[kDumpNames.indexOf(place[2].toLowerCase())];
  if (dump) dump.showLine(Number(place[3]));
}

async function patchFiles(files) {
  const start = performance.now();
  let header = null;
  let packed = null;
  for (const file of files) {
    if (file.name.toUpperCase() === 'HEADER.TXT') header = header || file;
    else packed = packed || file;
  }
  const run = tavmerk(header && await readBytes(header), packed && await readBytes(packed));
  showConsole('patch-console', run.console);
  const link = $('patched-link');
  link.hidden = run.status !== 0;
  timePaint('patch-result', start);
  if (run.status !== 0) {
    showResult('patch-result', 'tavmerk stopped: see its last message. Nothing was patched.', true);
    return;
  }
  const named = bytesToText(run.files[1]);
  const name = packed ? packed.name : named;
  link.href = byteUrl(run.files[0], link.href);
  link.download = name;
  link.textContent = 'Download ' + name;
  showResult('patch-result', packed ? `Patched ${name}; HEADER.TXT names ${named}.`
                                    : `No packed file was given: made ${name}, as HEADER.TXT names it.`,
             false);
}

// A file input and the section around it (where files may be dropped) feed
// the same handler.
function acceptFiles(inputId, sectionId, handle) {
  const input = $(inputId);
  const section = $(sectionId);
  input.disabled = false;
  input.addEventListener('change', () => input.files.length && handle(input.files));
  section.addEventListener('dragover', (event) => {
    event.preventDefault();
    section.classList.add('dragging');
  });
  section.addEventListener('dragleave', () => section.classList.remove('dragging'));
  section.addEventListener('drop', (event) => {
    event.preventDefault();
    section.classList.remove('dragging');
    if (event.dataTransfer.files.length) handle(event.dataTransfer.files);
  });
}

function start() {
  // A file dropped beside the drop places must not replace the page.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
  acceptFiles('track-file', 'decode', (files) => decodeFile(files[0]));
  acceptFiles('dump-files', 'dumps', readDumpFiles);
  acceptFiles('patch-files', 'patch', patchFiles);
  $('rebuild-button').disabled = false;
  $('rebuild-button').addEventListener('click', rebuild);
  $('loading').textContent = '';
  $('loading').dataset.ready = 'yes';
}

if (runtimeInitialized) start();
else Module.onRuntimeInitialized = start;
