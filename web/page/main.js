// The page: decode a track (quobrin), edit its five dumps, rebuild the track
// (dravolt) and patch a packed file (tavmerk), each run by the cores that
// cores.js binds, with their console text shown as the programs print it.
//
// Nothing the user typed is lost without a word: a rebuilt track that no
// longer matches the dumps is withdrawn, replacing edited dumps asks first,
// leaving the page with unsaved edits asks, and the edits are kept in the
// browser to be offered back after a reload, each set of dumps shown under a
// record of its own.

import {nextDiagnostic, openLintPanel} from '@codemirror/lint';
import {gotoLine, openSearchPanel} from '@codemirror/search';

import {Dumps, plural} from './dumps.js';
import {byteUrl, downloadName, readBytes, zipOf} from './files.js';
import {bytesToText} from './bytes.js';
import {forgetEdits, keepEdits, keptEdits, newEditsKey} from './keep.js';
import {LiveCheck, checkText, placeSections} from './live_check.js';
import {TrackStrip} from './strip.js';
import {pageCores as cores} from 'quobrin';

const $ = (id) => document.getElementById(id);

// The cores, as the page's own console and its test reach them.
window.tracktoolsCores = cores;

let dumps = null;     // the five dumps' tabs and editors, once the cores are ready
let liveCheck = null;
let strip = null;
let source = null;    // the track the dumps were decoded from; null for dropped dumps
let sourceTrack = null;  // its bytes, or the track the dumps gave as loaded
let sourceLength = 0;    // the length of the file sourceTrack holds the start of
let built = null;     // the texts newtrack.trk was built from, while its link is shown
let editsKey = newEditsKey();  // the record the edits of the dumps shown are kept in

// --- Messages ---

const kPlace = /^(?:WARNING: )?([A-Za-z]+\.txt):(\d+):/i;

function placeLink(name, line, text) {
  const link = Object.assign(document.createElement('a'), {href: '#', textContent: text});
  link.addEventListener('click', (event) => {
    event.preventDefault();
    dumps.showLine(name, line);
  });
  return link;
}

// A console's text with each FILE:LINE of a dump a link to that line.
function showConsole(id, text) {
  const pre = $(id);
  pre.replaceChildren();
  for (const line of text.split(/(?<=\n)/)) {
    const place = kPlace.exec(line);
    if (!place || !dumps.byName(place[1])) {
      pre.append(line);
      continue;
    }
    const at = place[0].length - place[1].length - place[2].length - 2;
    pre.append(line.slice(0, at), placeLink(place[1], Number(place[2]), `${place[1]}:${place[2]}`),
               line.slice(place[0].length - 1));
  }
  pre.scrollTop = pre.scrollHeight;
}

// A result line, with a link to the line it names (`place`: [name, line]).
function showResult(id, text, stopped, place) {
  const p = $(id);
  p.replaceChildren(text);
  p.classList.toggle('stopped', stopped);
  if (place) p.append(' ', placeLink(place[0], place[1], `Go to ${place[0]} line ${place[1]}.`));
}

// Brings a step's result and download into view and gives the result line
// the focus.
function bringIntoView(outcomeId, resultId) {
  $(outcomeId).scrollIntoView({block: 'nearest'});
  $(resultId).focus({preventScroll: true});
}

// Notes on a result line how long the user waited for it: from `start` to
// the first paint after it.
function timePaint(id, start) {
  requestAnimationFrame(() => setTimeout(() => {
    $(id).dataset.ms = (performance.now() - start).toFixed(1);
  }));
}

const nameList = (names) => names.length === 1 ? names[0]
    : names.slice(0, -1).join(', ') + ' and ' + names[names.length - 1];

// --- Keeping the edits ---

function sourceLabel(name) {
  return name === null ? 'the dumps you loaded' : name;
}

// True when `targets` hold no unsaved edits or the user agrees to lose them.
function mayReplace(targets, by) {
  const unsaved = targets.filter((dump) => dump.editor.unsaved()).map((dump) => dump.name);
  return unsaved.length === 0 ||
         window.confirm(`Replace your unsaved edits of ${nameList(unsaved)} with ${by}? This browser keeps them, to offer them back when the page is next opened.`);
}

// Work that need not follow a key at once waits for a moment the page is
// idle, so that it never holds up the paint of what was typed.
const whenIdle = (work) => (window.requestIdleCallback
    ? requestIdleCallback(work, {timeout: 1000}) : setTimeout(work, 0));

let keepTimer = 0;
let keepPending = false;  // an edit is not yet kept
function keepNow() {
  clearTimeout(keepTimer);
  keepPending = false;
  const keep = dumps.unsaved().length === 0 ? forgetEdits(editsKey) : keepEdits(editsKey, {
    source,
    time: Date.now(),
    dumps: dumps.list.map((dump) => ({
      bytes: dump.editor.bytes,
      text: dump.editor.modified() ? dump.editor.text() : null,
    })),
  });
  return keep.catch(() => {});  // a browser that keeps nothing (private mode) still edits
}

// Before other dumps take the editors: the edits of those shown are kept
// as they stand, under their own record.
function keepBeforeReplacing() {
  if (keepPending) keepNow();
}

function keepSoon() {
  clearTimeout(keepTimer);
  keepPending = true;
  keepTimer = setTimeout(() => whenIdle(() => keepPending && keepNow()), 400);
}

// Each record of edits kept by an earlier page, or another tab, is offered
// back, newest first; it goes once restored (into this page's record) or
// discarded.
async function offerKept() {
  const offers = await keptEdits().catch(() => []);
  const list = $('restore-list');
  list.replaceChildren(...offers.map((kept, n) => {
    const time = new Date(kept.time).toLocaleTimeString([], {hour: '2-digit', minute: '2-digit'});
    const what = `the edits of ${sourceLabel(kept.source)} from ${time}`;
    const question = Object.assign(document.createElement('p'), {id: `restore-question-${n}`,
                                                                 textContent: `Restore ${what}?`});
    const button = (text, quiet) => {
      const b = Object.assign(document.createElement('button'), {type: 'button', textContent: text});
      if (quiet) b.className = 'quiet';
      b.setAttribute('aria-describedby', question.id);
      return b;
    };
    const yes = button('Restore them', false);
    const no = button('Discard them', true);
    const item = document.createElement('li');
    const actions = Object.assign(document.createElement('div'), {className: 'actions'});
    actions.append(yes, no);
    item.append(question, actions);
    const answered = async (restore) => {
      if (restore && !mayReplace(dumps.list, what)) return;
      item.remove();
      $('restore').hidden = list.children.length === 0;
      if (restore) {
        keepBeforeReplacing();
        // A record of another shape gives nothing to load.
        dumps.list.forEach((dump, k) => {
          const {bytes, text} = (kept.dumps && kept.dumps[k]) || {};
          if (bytes) dump.load(bytes, text === null ? undefined : text);
        });
        dumpsReplaced(kept.source);
        showResult('dumps-result', `Restored ${what}.`, false);
        dumps.show(dumps.list.find((dump) => dump.editor.modified()) || dumps.list[0]);
        await keepNow();
      }
      forgetEdits(kept.key).catch(() => {});
    };
    yes.addEventListener('click', () => answered(true));
    no.addEventListener('click', () => answered(false));
    return item;
  }));
  $('restore').hidden = offers.length === 0;
}

// --- The track strip ---

let shownSections = null;  // the strip's sections as shown, as JSON
function showSections(sections) {
  const key = JSON.stringify(sections);
  if (key === shownSections) return;
  shownSections = key;
  $('strip-area').hidden = !sections || sections.length === 0;
  strip.set(sections);
}

function stripReadout(section, k) {
  const readout = $('strip-readout');
  readout.replaceChildren(`Section ${k} of ${strip.sections.length}: ` +
                          plural(section.records, 'record', 'records') +
                          `${section.edited ? ', edited' : ''}.`);
  const places = [[section.wallsDump, section.wallsLine],
                  [section.elevationDump, section.elevationLine]]
                     .filter(([, line]) => line > 0);
  places.forEach(([name, line], j) => {
    readout.append(j === 0 ? ' ' : ', ', placeLink(name, line, `${name} line ${line}`));
  });
  if (places.length) readout.append('.');
}

function openSection(section) {
  if (section.wallsLine > 0) dumps.showLine(section.wallsDump, section.wallsLine);
  else if (section.elevationLine > 0) dumps.showLine(section.elevationDump, section.elevationLine);
}

// --- Step 2: the dumps ---

// After new dumps are loaded, what the other steps say of the old ones goes.
function dumpsReplaced(from, track = null, trackLength = null) {
  source = from;
  editsKey = newEditsKey();
  clearCheck();
  let lines = null;  // where dravolt read the dumps loaded, for their strip's lines
  if (track === null) {
    const loaded = cores.dravolt(dumps.list.map((dump) => dump.editor.bytes));
    track = loaded.status === 0 ? loaded.files[0] : null;
    lines = loaded.lines;
  }
  sourceTrack = track;
  sourceLength = trackLength ?? (track ? track.length : 0);
  const sections = track && cores.sections(track, null);
  showSections(sections && placeSections(cores, sections, lines));
  built = null;
  $('changes').hidden = true;
  $('compare').hidden = true;  // OLD is another track now
  showConsole('rebuild-console', '');
  showResult('rebuild-result', '', false);
  $('newtrack-link').hidden = true;
  $('zip-link').hidden = false;
  $('zip-link').download = from === null ? 'dumps.zip'
                                         : `${from.replace(/\.[^.]*$/, '')}-dumps.zip`;
  liveCheck.cancel();
  checkSoon();
  if (from !== null) showResult('dumps-result', '', false);
}

const checkInputBytes = (input) => (typeof input === 'string' ? checkText(input) : input);

// dravolt's options as the boxes of step 3 give them.
function dravoltOptions() {
  return {recompute: $('recompute').checked, strict: $('strict').checked};
}

// --- The live check ---

let checkTimer = 0;
let checkPending = false;  // the marks shown are not yet those of the dumps as they stand
function checkSoon() {
  checkPending = true;
  clearTimeout(checkTimer);
  checkTimer = setTimeout(() => {
    if (!dumps.list.some((dump) => dump.editor.present())) return;
    liveCheck.run(dumps.list.map((dump) => dump.editor.checkInput()), dravoltOptions(),
                  sourceTrack);
  }, 300);
}

// Each message at its line in its dump, in the tabs' labels and in the list
// under the dumps, each entry a link to its line.
let shownDiagnostics = [];  // the live check's messages as its marks show them
let shownList = '[]';       // those the list under the dumps shows, as JSON

// A check's result lays out only what changed.
function setText(id, text) {
  if ($(id).textContent !== text) $(id).textContent = text;
}

// What the check said of other dumps goes at once.
function clearCheck() {
  clearTimeout(checkTimer);
  shownDiagnostics = [];
  shownList = '[]';
  $('check').hidden = true;
  $('check-list').replaceChildren();
  dumps.list.forEach((dump) => dump.showCheck([]));
}

// The check reads a character beyond one byte as '?': its failure there is
// given in the words the mark and the rebuild use, and each such character
// after the check's failures is listed too.
function withBeyondBytes(diagnostics) {
  const beyond = dumps.list.map((dump, k) => dump.editor.beyondByteLines().map(
      ({line, message}) => ({dump: k, line, severity: 'failure', text: message, beyond: true})));
  const named = (found) => found.severity === 'failure' && found.dump >= 0 &&
                           beyond[found.dump].find((entry) => entry.line === found.line);
  const list = diagnostics.map((found) => named(found) || found);
  return list.concat(...beyond.map((entries) => entries.filter((entry) => !list.includes(entry))));
}

function showCheck({status, diagnostics: checked, sections}) {
  checkPending = false;
  const diagnostics = withBeyondBytes(checked);
  shownDiagnostics = diagnostics;
  if (sections) showSections(sections);
  dumps.list.forEach((dump, k) => dump.showCheck(diagnostics.filter((found) => found.dump === k)));
  const failures = diagnostics.filter((found) => found.severity === 'failure').length;
  const warnings = diagnostics.filter((found) => found.severity === 'warning').length;
  const counts = [failures ? plural(failures, 'failure', 'failures') : '',
                  warnings ? plural(warnings, 'warning', 'warnings') : ''].filter(Boolean);
  $('check').hidden = false;
  setText('check-summary', counts.length === 0
      ? 'dravolt\'s check of the dumps as they stand: no message.'
      : `dravolt's check of the dumps as they stand: ${counts.join(' and ')}.`);
  setText('check-note', status === 0 ? ''
      : 'dravolt stops at its first failure; the check goes on to the first failure of each dump, and checks what follows one, and what needs two dumps, once it is mended.');
  const listed = JSON.stringify(diagnostics);
  if (listed === shownList) return;
  shownList = listed;
  $('check-list').replaceChildren(...diagnostics.map(({dump, line, severity, text}) => {
    const item = document.createElement('li');
    item.append({warning: 'WARNING: ', note: 'NOTE: '}[severity] || '');
    const name = dump >= 0 ? dumps.list[dump].name : null;
    if (name && line > 0) item.append(placeLink(name, line, `${name}:${line}`), ': ');
    else if (name) item.append(`${name}: `);
    item.append(text);
    return item;
  }));
}

// The download of newtrack.trk goes once it is not what a rebuild would give.
function withdrawBuilt(why) {
  built = null;
  $('newtrack-link').hidden = true;
  $('changes').hidden = true;
  showResult('rebuild-result', why, false);
}

function dumpChanged() {
  if (built && dumps.list.some((dump, k) => !dump.editor.view.state.doc.eq(built[k]))) {
    withdrawBuilt('The dumps have changed since newtrack.trk was built: press Rebuild for a track of the dumps as they stand.');
  }
  keepSoon();
  checkSoon();
}

function optionsChanged() {
  if (built) {
    withdrawBuilt('The options have changed since newtrack.trk was built: press Rebuild for a track built with them.');
  }
  checkSoon();
}

async function readDumpFiles(files) {
  const start = performance.now();
  const known = [];
  const unknown = [];
  for (const file of files) {
    const dump = dumps.byName(file.name);
    if (dump) known.push([dump, file]);
    else unknown.push(file.name);
  }
  $('dumps-loaded').textContent = 'Chosen: ' + nameList([...files].map((file) => file.name)) + '.';
  if (known.length > 0 && !mayReplace(known.map(([dump]) => dump), 'the files you gave')) {
    showResult('dumps-result', 'Nothing was replaced: your edits are kept.', false);
    timePaint('dumps-result', start);
    return;
  }
  const read = await Promise.all(known.map(([, file]) => readBytes(file)));
  if (known.length > 0) keepBeforeReplacing();
  known.forEach(([dump], k) => dump.load(read[k]));
  if (known.length > 0) dumpsReplaced(null);
  showResult('dumps-result', unknown.length ? 'Not one of the five dumps: ' + unknown.join(', ') + '.'
                                            : `Read ${plural(known.length, 'dump', 'dumps')}.`,
             unknown.length > 0);
  timePaint('dumps-result', start);
}

function zipDumps() {
  const present = dumps.list.filter((dump) => dump.editor.present());
  $('zip-link').href = byteUrl(zipOf(present.map((dump) => ({name: dump.name,
                                                                bytes: dump.editor.current()}))),
                               $('zip-link').href);
  present.forEach((dump) => dump.editor.markSaved());
  dumpChanged();
}

// --- Step 1: decode ---

// Only the part of a track file the cores read is read: the module's memory
// never shrinks.
const readTrack = (file) => readBytes(file.slice(0, cores.mostBytesRead() + 1));

async function decodeFile(file) {
  const track = await readTrack(file);
  const start = performance.now();
  const run = cores.quobrin(track, file.name, file.size);
  $('track-loaded').textContent = `Chosen: ${file.name} (${file.size} bytes).`;
  showConsole('decode-console', run.console);
  const present = dumps.list.some((dump) => dump.editor.present());
  if (run.status !== 0) {
    const kept = present ? ` The dumps under step 2 are still ${sourceLabel(source)}'s.` : '';
    showResult('decode-result', `quobrin stopped: see its last message. No dump was written.${kept}`,
               true);
  } else if (!mayReplace(dumps.list, `the dumps of ${file.name}`)) {
    showResult('decode-result', `The dumps of ${file.name} were not shown: your edits are kept.`,
               false);
  } else {
    keepBeforeReplacing();
    dumps.show(dumps.list[0]);  // the header, which sizes all the rest (and lays out fast)
    run.files.forEach((bytes, k) => dumps.list[k].load(bytes));
    dumpsReplaced(file.name, track, file.size);
    keepNow();
    const warned = /^WARNING: /m.test(run.console) ? ', with warnings: read them above' : '';
    showResult('decode-result', `The five dumps of ${file.name} are under step 2${warned}.`, false);
  }
  timePaint('decode-result', start);
}

// --- Step 3: rebuild ---

function newtrackName() {
  return downloadName($('newtrack-name').value, 'newtrack.trk');
}

// A character the dumps can not hold stops the rebuild at its line, as
// dravolt would stop at a number it can not read.
function firstBeyondByte() {
  for (const dump of dumps.list) {
    const found = dump.editor.firstBeyondByte();
    if (found) return {name: dump.name, ...found};
  }
  return null;
}

function rebuild() {
  const start = performance.now();
  const link = $('newtrack-link');
  // The check's marks are brought up to date first: the result names its
  // first message from them, and none arriving later moves it out of view.
  if (checkPending) {
    clearTimeout(checkTimer);
    liveCheck.cancel();
    showCheck(cores.check(dumps.list.map((dump) => checkInputBytes(dump.editor.checkInput())),
                          dravoltOptions()));
  }
  const beyond = firstBeyondByte();
  const run = beyond ? {status: 1, console: `${beyond.name}:${beyond.line}: ${beyond.message}\n`}
                     : cores.dravolt(dumps.list.map((dump) => dump.editor.current()),
                                     dravoltOptions());
  showConsole('rebuild-console', run.console);
  link.hidden = run.status !== 0;
  built = run.status === 0 ? dumps.list.map((dump) => dump.editor.view.state.doc) : null;
  if (run.status === 0) {
    link.href = byteUrl(run.files[0], link.href);
    nameNewtrack();
    showChanges(run.files[0], run.lines);
  } else {
    $('changes').hidden = true;
  }
  // The failure's line, or else the first warning's: fixing that one
  // usually mends the later ones.
  const placed = shownDiagnostics.filter((found) => found.dump >= 0 && found.line > 0);
  const first = (run.status !== 0 && placed.find((found) => found.severity === 'failure')) ||
                placed.find((found) => found.severity === 'warning');
  const at = beyond ? [beyond.name, beyond.line] : first && [dumps.list[first.dump].name, first.line];
  if (beyond) {
    showResult('rebuild-result', `Not rebuilt: ${beyond.name} line ${beyond.line} holds a character the dumps can not hold.`, true, at);
  } else if (run.status === 0) {
    showResult('rebuild-result', shownDiagnostics.some((found) => found.severity === 'warning')
        ? 'newtrack.trk is ready, with warnings: read them above.' : 'newtrack.trk is ready.',
               false, at);
  } else {
    showResult('rebuild-result',
               'dravolt stopped: see its last message. No newtrack.trk was written.', true, at);
  }
  bringIntoView('rebuild-outcome', 'rebuild-result');
  timePaint('rebuild-result', start);
}

function nameNewtrack() {
  const link = $('newtrack-link');
  link.download = newtrackName();
  link.textContent = 'Download ' + newtrackName();
}

// The Changes view: what differs between the track the dumps came from and
// the one just built, in quobrin --compare's words, each line a link to its
// place in the dumps: NEW's line where the rebuild read it in the dumps
// shown (`readLines`, dravolt's map), else the line quobrin would give it.
function showChanges(newTrack, readLines) {
  const oldTrack = sourceTrack;
  $('changes').hidden = oldTrack === null;
  if (oldTrack === null) return;
  const from = source || 'the dumps as loaded';
  const compared = cores.compare(oldTrack, source || 'loaded.trk', newTrack, newtrackName(),
                                 sourceLength);
  $('changes-summary').textContent = compared.status === 0
      ? `${newtrackName()} is the same as the track of ${from}.`
      : `What ${newtrackName()} changes in the track of ${from}` +
        (compared.status === 1 ? ` (${plural(compared.differences.length, 'difference', 'differences')}):`
                               : ':');
  listDifferences('changes-list', compared, (difference) => {
    const read = difference.newLine > 0 && readLines && readLines[difference.dump];
    return (read && read[difference.newLine - 1]) || difference.newLine || difference.oldLine;
  });
}

// quobrin --compare's lines in the list `id`, each difference a link to the
// line `lineOf(difference)` gives in the dumps shown.
function listDifferences(id, compared, lineOf) {
  const lines = compared.console.split('\n').filter((line) => line !== '');
  $(id).replaceChildren(...lines.map((text, k) => {
    const item = document.createElement('li');
    const difference = compared.differences[k];
    const line = difference && difference.dump >= 0 && lineOf(difference);
    if (line > 0 && difference.text === text) {
      item.append(placeLink(dumps.list[difference.dump].name, line, text));
    } else {
      item.append(text);
    }
    return item;
  }));
}

// Another track compared with the one loaded, as quobrin --compare OLD NEW
// compares them: the loaded track is OLD, and each difference a link to
// OLD's line where the dumps shown hold it (dravolt's map of them).
async function compareFile(file) {
  const start = performance.now();
  $('compare').hidden = false;
  if (sourceTrack === null) {
    $('compare-summary').textContent = `Choose a track under step 1 first: it is compared with ${file.name}.`;
    $('compare-list').replaceChildren();
    timePaint('compare-summary', start);
    return;
  }
  const oldName = source || 'loaded.trk';
  const compared = cores.compare(sourceTrack, oldName, await readTrack(file), file.name,
                                 sourceLength, file.size);
  const shown = cores.dravolt(dumps.list.map((dump) => checkInputBytes(dump.editor.checkInput())));
  $('compare-summary').textContent = compared.status === 0
      ? `${file.name} is the same as ${oldName}.`
      : compared.status === 1
      ? `What ${file.name} changes in ${oldName} (${plural(compared.differences.length, 'difference', 'differences')}):`
      : `quobrin --compare ${oldName} ${file.name}:`;
  listDifferences('compare-list', compared, (difference) => {
    const read = difference.oldLine > 0 && shown.lines && shown.lines[difference.dump];
    return (read && read[difference.oldLine - 1]) || difference.oldLine;
  });
  timePaint('compare-summary', start);
}

// --- Step 4: patch ---

async function patchFiles(files) {
  const start = performance.now();
  let header = null;
  let packed = null;
  for (const file of files) {
    if (file.name.toUpperCase() === 'HEADER.TXT') header = header || file;
    else packed = packed || file;
  }
  $('patch-loaded').textContent = 'Chosen: ' + nameList([...files].map((file) => file.name)) + '.';
  const run = cores.tavmerk(header && await readBytes(header), packed && await readBytes(packed));
  showConsole('patch-console', run.console);
  const link = $('patched-link');
  link.hidden = run.status !== 0;
  if (run.status !== 0) {
    showResult('patch-result', 'tavmerk stopped: see its last message. Nothing was patched.', true);
  } else {
    const named = bytesToText(run.files[1]);
    const name = packed ? packed.name : named;
    link.href = byteUrl(run.files[0], link.href);
    link.download = name;
    link.textContent = 'Download ' + name;
    showResult('patch-result', packed ? `Patched ${name}; HEADER.TXT names ${named}.`
                                      : `No packed file was given: made ${name}, as HEADER.TXT names it.`,
               false);
  }
  bringIntoView('patch-outcome', 'patch-result');
  timePaint('patch-result', start);
}

// --- Files dropped anywhere, or chosen ---

// What was dropped decides the step: HEADER.TXT goes to the patch, dumps to
// step 2, one other file is tried as a track.
function dropped(files) {
  const names = [...files].map((file) => file.name);
  const say = (text) => { $('dropped').textContent = text; };
  // The chooser of the step shows what was dropped on it.
  const choose = (id) => { try { $(id).files = files; } catch { /* kept as chosen */ } };
  if (names.some((name) => name.toUpperCase() === 'HEADER.TXT')) {
    say(`${nameList(names)}: to step 4, patched by tavmerk.`);
    choose('patch-files');
    $('patch').scrollIntoView({block: 'start'});
    return patchFiles(files);
  }
  if (names.some((name) => dumps.byName(name))) {
    say(`${nameList(names)}: to step 2, as dumps.`);
    choose('dump-files');
    $('dumps').scrollIntoView({block: 'start'});
    return readDumpFiles(files);
  }
  if (files.length === 1) {
    say(`${names[0]}: to step 1, decoded by quobrin.`);
    choose('track-file');
    $('decode').scrollIntoView({block: 'start'});
    return decodeFile(files[0]);
  }
  say(`Not taken: ${nameList(names)}. Drop one track file, dumps, or HEADER.TXT with its packed file.`);
}

// A file chosen again is a change too (to start over): the choice is
// cleared as the chooser opens, and put back when it is closed unchosen.
function acceptFiles(inputId, handle) {
  const input = $(inputId);
  input.disabled = false;
  let chosen = null;  // a copy: the input's own list empties with it
  input.addEventListener('click', () => {
    const copy = new DataTransfer();
    for (const file of input.files) copy.items.add(file);
    chosen = copy.files;
    input.value = '';
  });
  input.addEventListener('cancel', () => {
    if (chosen) input.files = chosen;
  });
  input.addEventListener('change', () => {
    $('dropped').textContent = '';  // what was dropped before is no longer the news
    if (input.files.length) handle(input.files);
  });
}

// The editor's tools, named beside it; each works on the dump shown.
const kTools = {search: openSearchPanel, line: gotoLine, next: nextDiagnostic, marks: openLintPanel};

function startTools() {
  const mac = /Mac|iPhone|iPad/.test(navigator.platform);
  for (const button of $('editor-tools').querySelectorAll('button')) {
    const keys = button.querySelector('kbd');
    if (mac) keys.textContent = keys.textContent.replace('Ctrl', 'Cmd');
    button.setAttribute('aria-keyshortcuts', keys.textContent.replace('Cmd', 'Meta')
                                                .replace('Ctrl', 'Control'));
    button.addEventListener('click', () => {
      const view = dumps.shown.editor.view;
      view.focus();
      kTools[button.dataset.tool](view);
    });
  }
  if (mac) $('editor-tools').querySelector('.note kbd').textContent = 'Cmd+Enter';
  // Ctrl+Enter rebuilds from anywhere but the search fields, where it
  // finds the next match.
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || !(mac ? event.metaKey : event.ctrlKey) || event.altKey ||
        event.shiftKey || event.target.closest('.cm-panels') || $('rebuild-button').disabled) {
      return;
    }
    event.preventDefault();
    rebuild();
  }, true);
}

function start() {
  dumps = new Dumps(cores.dumpKinds(), $('dump-tabs'), $('dump-panels'), dumpChanged);
  startTools();
  liveCheck = new LiveCheck(showCheck);
  strip = new TrackStrip($('strip'), stripReadout, openSection);
  $('recompute').addEventListener('change', optionsChanged);
  $('strict').addEventListener('change', optionsChanged);
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    if (event.dataTransfer.files.length) dropped(event.dataTransfer.files);
  });
  window.addEventListener('beforeunload', (event) => {
    if (dumps.unsaved().length === 0) return;
    keepNow();
    event.preventDefault();
    event.returnValue = '';
  });
  window.addEventListener('pagehide', () => keepPending && keepNow());
  acceptFiles('track-file', (files) => decodeFile(files[0]));
  acceptFiles('dump-files', readDumpFiles);
  acceptFiles('compare-file', (files) => compareFile(files[0]));
  acceptFiles('patch-files', patchFiles);
  $('zip-link').addEventListener('click', zipDumps);
  $('newtrack-name').addEventListener('input', nameNewtrack);
  $('rebuild-button').disabled = false;
  $('rebuild-button').addEventListener('click', rebuild);
  $('loading').textContent = '';
  $('loading').dataset.ready = 'yes';
  offerKept();
}

cores.ready.then(start);
