// The web page in a real browser (the system's Chromium, headless), checked
// against the programs themselves: the same console text, the same dumps,
// the same newtrack.trk and the same patched file, byte for byte; and what
// the page promises around them: no stale download, no edit lost, every
// control by keyboard, no WCAG A/AA violation, and its speed.
//
//   node --test web/test/page_test.mjs
//
// PAGE_DIR is the built page (default build/web/web), PROGRAM_DIR the
// programs and trackgen (default build/default), CHROMIUM the browser
// (default /usr/bin/chromium). The screenshots go beside the page.

import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';
import zlib from 'node:zlib';

import {chromium} from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = path.resolve(process.env.PAGE_DIR || path.join(root, 'build/web/web'));
const programDir = path.resolve(process.env.PROGRAM_DIR || path.join(root, 'build/default'));
const kDumps = ['headrdat.txt', 'sctndat.txt', 'elevdat.txt', 'grassdat.txt', 'wallsdat.txt'];
const demoPath = path.join(root, 'examples/demo.trk');

// --- The programs ---

function scratch() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'page-test-'));
}

function run(program, args, folder) {
  const result = spawnSync(path.join(programDir, program), args, {cwd: folder});
  assert.equal(result.error, undefined);
  return {status: result.status, console: result.stdout.toString('latin1')};
}

function quobrin(trackPath, name) {
  const folder = scratch();
  fs.copyFileSync(trackPath, path.join(folder, name));
  const result = run('quobrin', [name], folder);
  if (result.status === 0) result.dumps = kDumps.map((dump) => fs.readFileSync(path.join(folder, dump)));
  return result;
}

function dravolt(dumps, args = []) {
  const folder = scratch();
  dumps.forEach((bytes, k) => fs.writeFileSync(path.join(folder, kDumps[k]), bytes));
  const result = run('dravolt', args, folder);
  const track = path.join(folder, 'newtrack.trk');
  result.track = fs.existsSync(track) ? fs.readFileSync(track) : null;
  return result;
}

// The console as the page shows it: "\n" line ends, as the Linux programs give.
const shown = (console) => console.replace(/\r\n/g, '\n');

// The files of a zip, as {name: bytes}.
function unzip(zip) {
  const files = {};
  for (let at = 0; zip.readUInt32LE(at) === 0x04034b50;) {
    const method = zip.readUInt16LE(at + 8);
    const size = zip.readUInt32LE(at + 18);
    const nameLength = zip.readUInt16LE(at + 26);
    const start = at + 30 + nameLength + zip.readUInt16LE(at + 28);
    const name = zip.toString('latin1', at + 30, at + 30 + nameLength);
    const data = zip.subarray(start, start + size);
    files[name] = method === 0 ? data : zlib.inflateRawSync(data);
    at = start + size;
  }
  return files;
}

// --- The page ---

let browser;
let page;
const requests = [];
const dialogs = [];
let dialogAnswer = true;
const largest = path.join(os.tmpdir(), `largest-${process.pid}.trk`);

const kContext = {viewport: {width: 1000, height: 900}, acceptDownloads: true};

// The page opened in a tab of `context`, ready, its dialogs answered as
// dialogAnswer says.
async function openPage(context) {
  const tab = await context.newPage();
  tab.on('request', (request) => requests.push(request.url()));
  tab.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
  tab.on('dialog', (dialog) => {
    dialogs.push({type: dialog.type(), message: dialog.message()});
    (dialogAnswer ? dialog.accept() : dialog.dismiss()).catch(() => {});
  });
  await tab.goto(pathToFileURL(path.join(pageDir, 'index.html')).href);
  await tab.waitForSelector('#loading[data-ready]', {state: 'attached'});
  return tab;
}

before(async () => {
  assert.equal(run('trackgen', ['largest', largest], root).status, 0);
  const args = [];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args});
  page = await openPage(await browser.newContext(kContext));
});

after(async () => {
  await browser?.close();
  fs.rmSync(largest, {force: true});
});

// Runs `action` and waits for the page's result line `id` to be set again;
// gives the page's time in milliseconds.
async function waitForResult(id, action) {
  await page.$eval(`#${id}`, (p) => { p.textContent = ''; delete p.dataset.ms; });
  await action();
  await page.waitForFunction((id) => document.getElementById(id).textContent !== '', id);
  const ms = page.waitForFunction((id) => document.getElementById(id).dataset.ms, id);
  return Number(await (await ms).jsonValue());
}

async function download(selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return {name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path())};
}

// Drops files on an element of the page, as a file manager would.
function drop(selector, files) {
  return page.evaluate(([selector, files]) => {
    const data = new DataTransfer();
    for (const {name, bytes} of files) data.items.add(new File([new Uint8Array(bytes)], name));
    const target = document.querySelector(selector);
    for (const type of ['dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, {dataTransfer: data, bubbles: true, cancelable: true}));
    }
  }, [selector, files.map(({name, buffer}) => ({name, bytes: [...buffer]}))]);
}

const trackFile = (trackPath, name) =>
  ({name, mimeType: 'application/octet-stream', buffer: fs.readFileSync(trackPath)});

async function decodeInPage(trackPath, name, dropOn = null) {
  const file = trackFile(trackPath, name);
  return waitForResult('decode-result', () => dropOn ? drop(dropOn, [file])
                                                     : page.setInputFiles('#track-file', file));
}

const editorOf = (dump) => `.dump[data-name="${dump}"] .cm-editor`;
const contentOf = (dump) => `.dump[data-name="${dump}"] .cm-content`;
const dumpLink = (dump) => `.dump[data-name="${dump}"] a.download`;
const tabOf = (dump) => `#tab-${dump.replace('.txt', '')}`;
const showDump = (dump) => page.click(tabOf(dump));
const dumpText = (dump) => page.$eval(editorOf(dump), (e) => e.editorView.state.doc.toString());

async function pageDumps() {
  const dumps = [];
  for (const dump of kDumps) {
    await showDump(dump);
    dumps.push((await download(dumpLink(dump))).bytes);
  }
  return dumps;
}

async function rebuildInPage() {
  const ms = await waitForResult('rebuild-result', () => page.click('#rebuild-button'));
  const ok = await page.$eval('#newtrack-link', (a) => !a.hidden);
  return {
    ms,
    console: await page.textContent('#rebuild-console'),
    track: ok ? (await download('#newtrack-link')).bytes : null,
  };
}

// Replaces `length` characters at `line` (from 1) and `column` of a dump by
// typing `text` (a "\n" is the Enter key); gives the dump's bytes as they
// should then be, with CR LF line ends.
async function typeInto(dump, line, column, length, text, options = {}) {
  const value = await dumpText(dump);
  let at = 0;
  for (let k = 1; k < line; ++k) at = value.indexOf('\n', at) + 1;
  assert.ok(line === 1 || at > 0, `${dump} has no line ${line}`);
  at += column;
  await showDump(dump);
  await page.$eval(editorOf(dump), (e, [from, to]) => {
    e.editorView.dispatch({selection: {anchor: from, head: to}, scrollIntoView: true});
    e.editorView.focus();
  }, [at, at + length]);
  if (options.delay) await page.waitForTimeout(200);  // as a typist's first key comes
  if (text === '') await page.keyboard.press('Backspace');
  else await page.keyboard.type(text, options);
  const edited = value.slice(0, at) + text + value.slice(at + length);
  assert.equal(await dumpText(dump), edited);
  return Buffer.from(edited.replace(/\n/g, '\r\n'), 'latin1');
}

// The offers of kept edits a tab shows, newest first.
const offers = (tab = page) => tab.$$eval('#restore:not([hidden]) #restore-list li p',
                                         (items) => items.map((p) => p.textContent));

// Forgets the edits that earlier tests left kept in the browser.
const forgetKeptEdits = () => page.evaluate(() => new Promise((done) => {
  const request = indexedDB.deleteDatabase('tracktools-page');
  request.onsuccess = request.onerror = request.onblocked = () => done();
}));

// Where a dump's editor stands: the line its selection starts on, whether
// that line is in view, and whether the editor has the focus.
const editorPlace = async (dump) => page.$eval(editorOf(dump), async (e) => {
  // The editor scrolls in its next frame.
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const view = e.editorView;
  const head = view.state.selection.main.from;
  const box = view.scrollDOM.getBoundingClientRect();
  const coords = view.coordsAtPos(head);
  return {line: view.state.doc.lineAt(head).number, focused: view.hasFocus,
          inView: coords !== null && coords.top >= box.top && coords.bottom <= box.bottom};
});

test('decodes tracks as quobrin does: console text and all five dumps', async () => {
  for (const [trackPath, name, dropOn] of [[demoPath, 'demo.trk', '#decode'],
                                           [largest, 'LARGEST.TRK', null]]) {
    const expected = quobrin(trackPath, name);
    assert.equal(expected.status, 0);
    const ms = await decodeInPage(trackPath, name, dropOn);
    assert.equal(await page.textContent('#decode-console'), shown(expected.console));
    const dumps = await pageDumps();
    for (let k = 0; k < kDumps.length; ++k) {
      assert.ok(dumps[k].equals(expected.dumps[k]), `${kDumps[k]} of ${name}`);
      assert.equal(await dumpText(kDumps[k]), shown(expected.dumps[k].toString('latin1')));
    }
    if (trackPath !== largest) continue;
    console.log(`page time, decoding the largest track: ${ms} ms`);
    // Showing each dump first after a decode, as a user going along the tabs.
    await decodeInPage(trackPath, name);
    const times = [];
    for (const dump of kDumps.slice(1)) {
      times.push(Number(await page.evaluate((tab) => new Promise((done) => {
        const start = performance.now();
        document.querySelector(tab).click();
        requestAnimationFrame(() => setTimeout(() => done((performance.now() - start).toFixed(1))));
      }), tabOf(dump))));
    }
    console.log(`page time, showing each dump of the largest track: ${times.join(', ')} ms ` +
                `(target 50 ms: ${Math.max(...times) <= 50 ? 'held' : 'MISSED'})`);
  }
  // A track cut short fails its length check: quobrin's failure, no dumps,
  // and those shown stay. Bytes after the walls data are warned of, and the
  // dumps are written.
  const demo = fs.readFileSync(demoPath);
  for (const [bytes, status, result] of [
    [demo.subarray(0, 100), 1, 'quobrin stopped: see its last message. No dump was written. ' +
                               'The dumps under step 2 are still LARGEST.TRK\'s.'],
    [Buffer.concat([demo, Buffer.from('xyz')]), 0,
     'The five dumps of t.trk are under step 2, with warnings: read them above.'],
  ]) {
    const track = path.join(scratch(), 't.trk');
    fs.writeFileSync(track, bytes);
    const expected = quobrin(track, 't.trk');
    assert.equal(expected.status, status);
    await decodeInPage(track, 't.trk');
    assert.equal(await page.textContent('#decode-console'), shown(expected.console));
    assert.equal(await page.textContent('#decode-result'), result);
  }
});

test('every other generated track decodes and rebuilds in the page as the programs do', async () => {
  const folder = scratch();
  for (const args of [['largest-mixed'], ['random', '1'], ['random', '2'], ['random', '3']]) {
    const trackPath = path.join(folder, `${args.join('-')}.trk`);
    assert.equal(run('trackgen', [...args, trackPath], root).status, 0);
    const name = path.basename(trackPath);
    const expected = quobrin(trackPath, name);
    await decodeInPage(trackPath, name);
    assert.equal(await page.textContent('#decode-console'), shown(expected.console), name);
    if (expected.status !== 0) continue;
    for (let k = 0; k < kDumps.length; ++k) {
      assert.equal(await dumpText(kDumps[k]), shown(expected.dumps[k].toString('latin1')),
                   `${kDumps[k]} of ${name}`);
    }
    const rebuilt = await rebuildInPage();
    const built = dravolt(expected.dumps);
    assert.equal(rebuilt.console, shown(built.console), name);
    assert.ok(built.track === null ? rebuilt.track === null : rebuilt.track.equals(built.track), name);
  }
});

test('the largest track\'s five dumps, dropped as files, rebuild as dravolt rebuilds them',
     async () => {
  const dumps = quobrin(largest, 'largest.trk').dumps;
  await waitForResult('dumps-result', () => page.setInputFiles('#dump-files', dumps.map(
      (buffer, k) => ({name: kDumps[k].toUpperCase(), mimeType: 'text/plain', buffer}))));
  assert.equal(await page.textContent('#dumps-result'), 'Read 5 dumps.');
  const rebuilt = await rebuildInPage();
  const expected = dravolt(dumps);
  assert.equal(rebuilt.console, shown(expected.console));
  assert.ok(rebuilt.track.equals(fs.readFileSync(largest)));
  console.log(`page time, rebuilding the largest track: ${rebuilt.ms} ms`);
});

test('a wall record edited by keyboard rebuilds as dravolt does, with and without --recompute', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  // Wallsubset 0 loses its one record (line 9) and its count goes to 0; a
  // line is split with Enter, which reaches dravolt as CR LF.
  await typeInto('wallsdat.txt', 9, 0, 56, '');
  await typeInto('wallsdat.txt', 8, 33, 10, '0');
  const walls = await typeInto('wallsdat.txt', 6, 22, 0, '\n');
  const dumps = await pageDumps();
  assert.ok(dumps[4].equals(walls));
  // Plainly, header word 6 no longer describes the walls: dravolt stops and
  // writes nothing; with --recompute it writes the track with the lengths
  // the dumps hold.
  for (const recompute of [false, true]) {
    await page.setChecked('#recompute', recompute);
    const expected = dravolt(dumps, recompute ? ['--recompute'] : []);
    assert.match(expected.console, recompute
        ? /header word 6/ : /^headrdat\.txt:10: header word 6 is 124 but the Wallsubsets hold 104 bytes; run dravolt --recompute/m);
    assert.equal(expected.status, recompute ? 0 : 1);
    const rebuilt = await rebuildInPage();
    assert.equal(rebuilt.console, shown(expected.console));
    if (recompute) assert.ok(rebuilt.track.equals(expected.track));
    else assert.equal(rebuilt.track, null);
    assert.match(await page.textContent('#rebuild-result'),
                 recompute ? /^newtrack\.trk is ready\.$/ : /^dravolt stopped/);
    assert.equal(await page.$eval('#changes', (e) => e.hidden), !recompute);
    if (!recompute) continue;
    // The Changes view says what quobrin --compare says, each line a link
    // to its place in the dumps.
    const folder = scratch();
    fs.copyFileSync(demoPath, path.join(folder, 'demo.trk'));
    fs.writeFileSync(path.join(folder, 'newtrack.trk'), expected.track);
    const compared = run('quobrin', ['--compare', 'demo.trk', 'newtrack.trk'], folder);
    assert.equal(compared.status, 1);
    const lines = shown(compared.console).split('\n').filter((line) => line !== '');
    assert.deepEqual(await page.$$eval('#changes-list li', (items) => items.map((li) => li.textContent)),
                     lines);
    const walls = lines.findIndex((line) => line.startsWith('wallsdat.txt'));
    await showDump('headrdat.txt');
    await page.click(`#changes-list li:nth-child(${walls + 1}) a`);
    assert.equal((await editorPlace('wallsdat.txt')).focused, true);
  }
  await page.setChecked('#recompute', false);
});

test('another track compared with the one loaded, as quobrin --compare, each line a link', async () => {
  const folder = scratch();
  fs.copyFileSync(demoPath, path.join(folder, 'demo.trk'));
  const dumps = quobrin(demoPath, 'demo.trk').dumps;
  // NEW: grass row 0 value 1 and elevation row 1 value 1 retyped.
  dumps[3] = Buffer.from(dumps[3].toString('latin1').replace('0000000005', '0000000006'), 'latin1');
  dumps[2] = Buffer.from(dumps[2].toString('latin1').replace('0000000009', '0000000019'), 'latin1');
  fs.writeFileSync(path.join(folder, 'new.trk'), dravolt(dumps).track);
  const expected = run('quobrin', ['--compare', 'demo.trk', 'new.trk'], folder);
  assert.equal(expected.status, 1);
  const lines = shown(expected.console).split('\n').filter((line) => line !== '');
  assert.equal(lines.length, 2);
  await decodeInPage(demoPath, 'demo.trk');
  // An empty line above grass row 0: OLD's row 0 is on line 5 of the dump shown.
  await typeInto('grassdat.txt', 4, 0, 0, '\n');
  await waitForResult('compare-summary', () => page.setInputFiles('#compare-file',
                                                                  path.join(folder, 'new.trk')));
  assert.equal(await page.textContent('#compare-summary'),
               'What new.trk changes in demo.trk (2 differences):');
  assert.deepEqual(await page.$$eval('#compare-list li a', (items) => items.map((a) => a.textContent)),
                   lines);
  for (const [k, dump, line] of [[lines.findIndex((l) => l.startsWith('grassdat')), 'grassdat.txt', 5],
                                 [lines.findIndex((l) => l.startsWith('elevdat')), 'elevdat.txt', 5]]) {
    await showDump('headrdat.txt');
    await page.click(`#compare-list li:nth-child(${k + 1}) a`);
    assert.deepEqual(await editorPlace(dump), {line, focused: true, inView: true});
  }
  await assertNoAxeViolation();
  // Another track decoded is another OLD: the comparison goes.
  await decodeInPage(demoPath, 'demo.trk');
  assert.ok(await page.$eval('#compare', (e) => e.hidden));
});

test('a Changes link lands on its row where the edited dump holds it', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  // Elevation row 1 (line 5) gets a new first value, then an empty line is
  // added above row 0: quobrin would write row 1 on line 5, the dump shown
  // holds it on line 6.
  await typeInto('elevdat.txt', 5, 11, 10, '0000000099');
  await typeInto('elevdat.txt', 4, 0, 0, '\n');
  const rebuilt = await rebuildInPage();
  assert.notEqual(rebuilt.track, null, rebuilt.console);
  assert.deepEqual(await page.$$eval('#changes-list li', (items) => items.map((li) => li.textContent)),
                   ['elevdat.txt row 1 value 1: 9 -> 99']);
  await showDump('headrdat.txt');
  await page.click('#changes-list li:nth-child(1) a');
  assert.deepEqual(await editorPlace('elevdat.txt'), {line: 6, focused: true, inView: true});
});

test('after a rebuild the result takes the focus, and each FILE:LINE is a link to its line', async () => {
  const cases = [
    // A letter typed into a number: dravolt stops there.
    {dump: 'grassdat.txt', line: 5000, length: 1, text: 'x', status: 1,
     message: /^grassdat\.txt:5000: a number is due/m, result: /^dravolt stopped/},
    // A row label that is not its row's number: warned of there, the track
    // written.
    {dump: 'elevdat.txt', line: 300, length: 10, text: '0000000007', status: 0,
     message: /^WARNING: elevdat\.txt:300: row 296 is labelled 7/m, result: /with warnings/},
  ];
  for (const width of [1280, 390]) {
    await page.setViewportSize({width, height: 800});
    for (const c of cases) {
      await decodeInPage(largest, 'largest.trk');
      const dumps = await pageDumps();
      dumps[kDumps.indexOf(c.dump)] = await typeInto(c.dump, c.line, 0, c.length, c.text);
      const expected = dravolt(dumps);
      assert.equal(expected.status, c.status);
      assert.match(expected.console, c.message);
      const rebuilt = await rebuildInPage();
      assert.equal(rebuilt.console, shown(expected.console));
      if (c.status === 0) assert.ok(rebuilt.track.equals(expected.track));
      else assert.equal(rebuilt.track, null);
      await showDump('headrdat.txt');
      await page.click('#rebuild-button');
      // The result line has the focus and is in view with the download.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'rebuild-result');
      for (const id of ['#rebuild-result', ...(c.status === 0 ? ['#newtrack-link'] : [])]) {
        assert.ok(await page.$eval(id, (e) => {
          const box = e.getBoundingClientRect();
          return box.top >= 0 && box.bottom <= innerHeight && box.height > 0;
        }), `${id} is out of view at ${width} px`);
      }
      assert.match(await page.textContent('#rebuild-result'), c.result);
      // The first message's line is one link away, and so is each one in
      // the console; consoles wrap rather than cut their lines.
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      assert.deepEqual(await editorPlace(c.dump), {line: c.line, focused: true, inView: true});
      await showDump('headrdat.txt');
      await page.click(`#rebuild-console a:text-is("${c.dump}:${c.line}")`);
      assert.deepEqual(await editorPlace(c.dump), {line: c.line, focused: true, inView: true});
      assert.ok(await page.$eval('#rebuild-console', (pre) => pre.scrollWidth <= pre.clientWidth));
      if (c.status !== 0 || width !== 1280) continue;
      // The strict box is dravolt --strict: the warning stops the rebuild.
      await page.setChecked('#strict', true);
      const strict = dravolt(dumps, ['--strict']);
      assert.equal(strict.status, 1);
      const stopped = await rebuildInPage();
      assert.equal(stopped.console, shown(strict.console));
      assert.equal(stopped.track, null);
      await page.setChecked('#strict', false);
    }
  }
  await page.setViewportSize({width: 1000, height: 900});
});

test('an edit or a changed box after a rebuild withdraws the download', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  await rebuildInPage();
  await page.fill('#newtrack-name', 'mine.trk');
  const named = await download('#newtrack-link');
  assert.equal(named.name, 'mine.trk');
  assert.ok(named.bytes.equals(fs.readFileSync(demoPath)));
  await typeInto('elevdat.txt', 5, 0, 0, '1');
  assert.ok(await page.$eval('#newtrack-link', (a) => a.hidden));
  assert.match(await page.textContent('#rebuild-result'), /changed since newtrack\.trk was built/);
  // Undone, the dumps are again those of the track, but the link stays
  // withdrawn only while they differ from what it was built from.
  await page.keyboard.press('Control+z');
  assert.equal(await dumpText('elevdat.txt'), shown(quobrin(demoPath, 'demo.trk').dumps[2]
                                                      .toString('latin1')));
  await page.fill('#newtrack-name', 'newtrack.trk');
  // Either box, ticked or unticked after a rebuild: the track offered was
  // built without it, and goes.
  for (const [box, ticked] of [['#recompute', true], ['#recompute', false], ['#strict', true],
                               ['#strict', false]]) {
    assert.notEqual((await rebuildInPage()).track, null);
    await page.setChecked(box, ticked);
    assert.ok(await page.$eval('#newtrack-link', (a) => a.hidden), box);
    assert.equal(await page.textContent('#rebuild-result'),
                 'The options have changed since newtrack.trk was built: press Rebuild for a ' +
                 'track built with them.');
  }
});

test('edits are not lost: replacing them asks, a reload offers them back, each dump undoes alone',
     async () => {
  const demo = quobrin(demoPath, 'demo.trk');
  await forgetKeptEdits();
  await decodeInPage(demoPath, 'demo.trk');
  const grass = await typeInto('grassdat.txt', 4, 4, 1, '7');
  await typeInto('elevdat.txt', 5, 0, 0, '9');
  assert.match(await page.textContent(tabOf('grassdat.txt')), /^grassdat\.txt \(edited[;)]/);
  assert.doesNotMatch(await page.textContent(tabOf('headrdat.txt')), /edited/);
  // Undo and redo work in each dump alone.
  await page.keyboard.press('Control+z');
  assert.equal(await dumpText('elevdat.txt'), shown(demo.dumps[2].toString('latin1')));
  assert.doesNotMatch(await page.textContent(tabOf('elevdat.txt')), /edited/);
  assert.equal(await dumpText('grassdat.txt'), shown(grass.toString('latin1')));
  await page.keyboard.press('Control+y');
  assert.match(await page.textContent(tabOf('elevdat.txt')), /^elevdat\.txt \(edited[;)]/);

  // Each way of replacing the edited dumps asks first; declined, nothing goes.
  const large = quobrin(largest, 'largest.trk');
  const ways = [
    () => decodeInPage(largest, 'largest.trk'),
    () => decodeInPage(largest, 'largest.trk', 'h1'),
    () => waitForResult('dumps-result', () => drop('#patch', [
      {name: 'grassdat.txt', buffer: large.dumps[3]}])),
  ];
  for (const way of ways) {
    dialogs.length = 0;
    dialogAnswer = false;
    await way();
    assert.equal(dialogs.length, 1);
    assert.match(dialogs[0].message, /unsaved edits of (elevdat\.txt and )?grassdat\.txt with/);
    assert.equal(await dumpText('grassdat.txt'), shown(grass.toString('latin1')));
  }
  // A file that is not a track replaces nothing and asks nothing.
  dialogs.length = 0;
  const png = {name: 'picture.png', buffer: Buffer.from('\x89PNG\r\n\x1a\n', 'latin1')};
  await waitForResult('decode-result', () => drop('main', [png]));
  assert.match(await page.textContent('#decode-result'), /^quobrin stopped.*still demo\.trk's\.$/);
  assert.match(await page.textContent('#dropped'), /picture\.png: to step 1/);
  assert.equal(dialogs.length, 0);
  assert.equal(await dumpText('grassdat.txt'), shown(grass.toString('latin1')));
  dialogAnswer = true;

  // A reload asks, and then offers the edits back.
  await page.reload();
  assert.deepEqual(dialogs.map((d) => d.type), ['beforeunload']);
  await page.waitForSelector('#loading[data-ready]', {state: 'attached'});
  await page.waitForSelector('#restore:not([hidden])');
  const offered = await offers();
  assert.equal(offered.length, 1, offered.join('\n'));
  assert.match(offered[0], /^Restore the edits of demo\.trk from \d\d:\d\d( [AP]M)?\?$/);
  await page.click('#restore-list li:first-child button:text("Restore them")');
  const restored = await pageDumps();
  assert.ok(restored[3].equals(grass));
  assert.ok(restored[0].equals(demo.dumps[0]));
  assert.match(await page.textContent(tabOf('grassdat.txt')), /^grassdat\.txt \(edited[;)]/);
  // "Undo all edits of this dump" gives back the decoded bytes, and Undo
  // the edits again.
  await showDump('grassdat.txt');
  await page.click('.dump[data-name="grassdat.txt"] button:text("Undo all edits of this dump")');
  assert.ok((await download(dumpLink('grassdat.txt'))).bytes.equals(demo.dumps[3]));
  assert.doesNotMatch(await page.textContent(tabOf('grassdat.txt')), /edited/);
  await page.focus(contentOf('grassdat.txt'));
  await page.keyboard.press('Control+z');
  assert.equal(await dumpText('grassdat.txt'), shown(grass.toString('latin1')));

  // Downloaded (here all five in one zip), the edits are saved: a reload
  // neither asks nor offers them.
  const zip = await download('#zip-link');
  assert.equal(zip.name, 'demo-dumps.zip');
  const files = unzip(zip.bytes);
  assert.deepEqual(Object.keys(files), kDumps);
  assert.ok(files['grassdat.txt'].equals(grass));
  assert.ok(files['headrdat.txt'].equals(demo.dumps[0]));
  dialogs.length = 0;
  await page.waitForTimeout(600);
  await page.reload();
  await page.waitForSelector('#loading[data-ready]', {state: 'attached'});
  await page.waitForTimeout(200);
  assert.equal(dialogs.length, 0);
  assert.ok(await page.$eval('#restore', (e) => e.hidden));
});

test('kept edits: each track and each tab under a record of its own, offered newest first',
     async () => {
  const main = page;
  await forgetKeptEdits();
  const context = await browser.newContext(kContext);
  try {
    // Before a track is loaded the editors take no typing, and say why.
    page = await openPage(context);
    assert.ok(await page.isVisible('.dump[data-name="headrdat.txt"] ' +
                                   'p:text-is("Choose a track or drop the five dumps to edit them.")'));
    await page.focus(contentOf('headrdat.txt'));
    await page.keyboard.type('12');
    await page.keyboard.press('Control+v');
    assert.equal(await dumpText('headrdat.txt'), '');
    // Tab 1: demo.trk edited, then largest.trk shown over it and edited;
    // tab 2: demo.trk edited. Both are closed once their edits are kept.
    await decodeInPage(demoPath, 'demo.trk');
    const grass = await typeInto('grassdat.txt', 4, 4, 1, '7');
    await decodeInPage(largest, 'largest.trk');
    await typeInto('elevdat.txt', 300, 0, 1, '8');
    const first = page;
    page = await openPage(context);
    await decodeInPage(demoPath, 'demo.trk');
    await typeInto('wallsdat.txt', 9, 0, 1, '5');
    await page.waitForTimeout(600);
    await first.close();
    await page.close();
    // A new tab offers all three, newest first; restored, tab 1's demo.trk
    // edits are back.
    page = await openPage(context);
    await page.waitForSelector('#restore:not([hidden])');
    assert.deepEqual((await offers()).map((text) => /of (\S+) from/.exec(text)[1]),
                     ['demo.trk', 'largest.trk', 'demo.trk']);
    await assertNoAxeViolation();
    await page.click('#restore-list li:nth-child(3) button:text("Restore them")');
    assert.equal(await dumpText('grassdat.txt'), shown(grass.toString('latin1')));
    // Another track shown over the two offers standing deletes nothing: a
    // reload offers them, and the edits restored, which are this tab's now.
    await decodeInPage(largest, 'largest.trk');
    assert.equal((await offers()).length, 2);
    await page.waitForTimeout(600);
    await page.reload();
    await page.waitForSelector('#restore:not([hidden])');
    assert.deepEqual((await offers()).map((text) => /of (\S+) from/.exec(text)[1]),
                     ['demo.trk', 'demo.trk', 'largest.trk']);
    // No more than 20 are offered, the newest.
    await page.evaluate(() => new Promise((done) => {
      const request = indexedDB.open('tracktools-page', 1);
      request.onsuccess = () => {
        const transaction = request.result.transaction('edits', 'readwrite');
        for (let k = 0; k < 22; ++k) {
          transaction.objectStore('edits').put({source: `old-${k}.trk`, time: k, dumps: []}, `old-${k}`);
        }
        transaction.oncomplete = () => { request.result.close(); done(); };
      };
    }));
    await page.reload();
    await page.waitForSelector('#restore:not([hidden])');
    const offered = await offers();
    assert.equal(offered.length, 20);
    assert.match(offered.at(-1), /of old-5\.trk from/);
  } finally {
    await context.close();
    page = main;
  }
});

test('a track chosen again is decoded again, and the old dumps\' check goes at once', async () => {
  const choose = async (trackPath) => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#track-file')]);
    await waitForResult('decode-result', () => chooser.setFiles(trackPath));
  };
  await choose(demoPath);
  // A row label that is not its row's number: the check's warning, listed
  // and named in the tab.
  await typeInto('elevdat.txt', 5, 0, 10, '0000000007');
  await page.waitForSelector('#check-list li');
  dialogs.length = 0;
  await choose(demoPath);
  assert.deepEqual(dialogs.map((d) => d.type), ['confirm']);
  assert.equal(await dumpText('elevdat.txt'), shown(quobrin(demoPath, 'demo.trk').dumps[2]
                                                      .toString('latin1')));
  assert.ok(await page.$eval('#check', (e) => e.hidden || e.querySelectorAll('li').length === 0));
  assert.doesNotMatch(await page.textContent(tabOf('elevdat.txt')), /warning/);
  // The chooser closed with nothing chosen still names the track.
  await Promise.all([page.waitForEvent('filechooser'), page.click('#track-file')]);
  await page.$eval('#track-file', (input) => input.dispatchEvent(new Event('cancel')));
  assert.deepEqual(await page.$eval('#track-file', (input) => [...input.files].map((f) => f.name)),
                   ['demo.trk']);
});

test('a 100 MB track file is read only as far as the cores read it', async () => {
  const folder = scratch();
  const big = path.join(folder, 'big.trk');
  fs.copyFileSync(demoPath, big);
  fs.truncateSync(big, 100 << 20);
  const expected = run('quobrin', ['big.trk'], folder);
  await waitForResult('decode-result', () => page.setInputFiles('#track-file', big));
  assert.equal(await page.textContent('#decode-console'), shown(expected.console));
  const memory = await page.evaluate(() => tracktoolsCores.memoryBytes());
  console.log(`the cores' memory after a 100 MB track: ${(memory / 2 ** 20).toFixed(1)} MiB`);
  assert.ok(memory < 64 * 2 ** 20, `${memory} bytes`);
  fs.rmSync(folder, {recursive: true});
});

test('the live check marks each of dravolt\'s messages at its line as the user types', async () => {
  const cases = [
    {name: 'an extra number', dump: 'elevdat.txt', line: 5, column: 0, length: 0, text: '7 '},
    {name: 'a letter', dump: 'grassdat.txt', line: 4, column: 4, length: 1, text: 'x'},
    {name: 'a deleted count line', dump: 'wallsdat.txt', line: 8, column: 0, length: 45, text: ''},
  ];
  for (const recompute of [false, true]) {
    await page.setChecked('#recompute', recompute);
    for (const c of cases) {
      await decodeInPage(demoPath, 'demo.trk');
      const dumps = quobrin(demoPath, 'demo.trk').dumps;
      dumps[kDumps.indexOf(c.dump)] = await typeInto(c.dump, c.line, c.column, c.length, c.text);
      const expected = dravolt(dumps, recompute ? ['--recompute'] : []);
      // Every message that names a place, in dravolt's words; the list
      // under the dumps gives them all, each FILE:LINE a link.
      const placed = shown(expected.console).split('\n')
                         .filter((line) => /^(WARNING: )?[a-z]+\.txt:\d+: /.test(line));
      assert.ok(placed.length > 0, `${c.name}: ${expected.console}`);
      const listed = () => page.$$eval('#check-list li', (items) => items.map((li) => li.textContent));
      await page.waitForFunction((placed) => {
        const items = [...document.querySelectorAll('#check-list li')];
        return JSON.stringify(items.filter((li) => li.querySelector('a')).map((li) => li.textContent)) ===
               JSON.stringify(placed);
      }, placed, {timeout: 5000}).catch(async () => assert.fail(`${c.name}: ${await listed()}`));
      assert.equal(await page.$eval('#check-note', (p) => p.textContent !== ''), expected.status !== 0);
      // Each is marked on its line, and named in its dump's tab.
      for (const line of placed) {
        const [, warning, dump, at] = /^(WARNING: )?([a-z]+\.txt):(\d+):/.exec(line);
        assert.match(await page.textContent(tabOf(dump)), warning ? /warning/ : /failure/);
        // (A warning and a failure on one line show as one failure mark.)
        assert.ok(await page.$eval(editorOf(dump), (e, [at, marks]) => {
          const view = e.editorView;
          return [...view.dom.querySelectorAll(marks)].some(
              (mark) => view.state.doc.lineAt(view.posAtDOM(mark)).number === at);
        }, [Number(at), warning ? '.cm-lintRange-warning, .cm-lintRange-error' : '.cm-lintRange-error']),
        `${c.name}: no mark for ${line}`);
      }
      await showDump(c.dump);
      await page.click(`.dump[data-name="${c.dump}"] button:text("Undo all edits of this dump")`);
    }
  }
  await page.setChecked('#recompute', false);
});

test('the track strip shows every section of the largest track, by mouse and by keyboard', async () => {
  const {dumps} = quobrin(largest, 'largest.trk');
  // Each Wallsubset's record count and its Wallsubset# line, from quobrin's dump.
  const walls = shown(dumps[4].toString('latin1')).split('\n');
  const subsets = [];
  walls.forEach((line, k) => {
    if (line.startsWith('Wallsubset#')) subsets.push({line: k + 1, records: 0});
    else if (subsets.length && /^(\S+ ){5}$/.test(line) && k + 1 > subsets.at(-1).line + 3) {
      ++subsets.at(-1).records;
    }
  });
  assert.equal(subsets.length, 1259);
  for (const width of [1280, 390]) {
    await page.setViewportSize({width, height: 800});
    await decodeInPage(largest, 'largest.trk');
    assert.equal(await page.getAttribute('#strip', 'aria-valuemax'), '1258');
    await page.focus('#strip');
    for (const [key, k] of [['Home', 0], ['ArrowRight', 1], ['End', 1258], ['ArrowLeft', 1257],
                            ['PageDown', 1131]]) {
      await page.keyboard.press(key);
      assert.equal(await page.getAttribute('#strip', 'aria-valuenow'), String(k));
      assert.match(await page.textContent('#strip-readout'),
                   new RegExp(`^Section ${k} of 1259: ${subsets[k].records} records?\\. ` +
                              `wallsdat\\.txt line ${subsets[k].line}, elevdat\\.txt line ${k + 4}\\.$`));
    }
    await page.keyboard.press('Enter');
    assert.deepEqual(await editorPlace('wallsdat.txt'),
                     {line: subsets[1131].line, focused: true, inView: true});
    // A click picks the section under the pointer (a pixel covers one or
    // two) and shows its lines.
    await page.$eval('#strip', (c) => c.scrollIntoView());
    const box = await page.$eval('#strip', (c) => c.getBoundingClientRect().toJSON());
    await page.mouse.click(box.x + box.width * (600.5 / 1259), box.y + box.height / 2);
    const picked = Number(await page.getAttribute('#strip', 'aria-valuenow'));
    assert.ok(Math.abs(picked - 600) <= 2, `picked ${picked}`);
    assert.equal((await editorPlace('wallsdat.txt')).line, subsets[picked].line);
  }
  await page.focus('#strip');
  await page.keyboard.press('Home');
  for (let k = 0; k < 600; ++k) await page.keyboard.press('ArrowRight');
  // An edit of Wallsubset 600 marks its section once the check has read it.
  await typeInto('wallsdat.txt', subsets[600].line + 1, 0, 10, '0000000009');
  await page.waitForFunction(() => /edited/.test(document.getElementById('strip').getAttribute('aria-valuetext')));
  assert.match(await page.textContent('#strip-readout'), /^Section 600 of 1259: \d+ records?, edited\./);
  // An empty line added above Wallsubset 0: the section's link follows its
  // Wallsubset# line to where it now stands.
  await typeInto('wallsdat.txt', 4, 0, 0, '\n');
  const moved = `wallsdat.txt line ${subsets[600].line + 1},`;
  await page.waitForFunction((text) => document.getElementById('strip-readout').textContent.includes(text),
                             moved);
  await page.focus('#strip');
  await page.keyboard.press('Enter');
  assert.equal((await editorPlace('wallsdat.txt')).line, subsets[600].line + 1);
  await page.$eval('#strip', (c) => c.scrollIntoView());
  const box = await page.$eval('#strip', (c) => c.getBoundingClientRect().toJSON());
  await page.screenshot({path: path.join(pageDir, '..', 'strip-390.png'), clip: box});
  await page.setViewportSize({width: 1000, height: 900});
});

test('the live check shows the first failure of each dump at once', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  const decoded = quobrin(demoPath, 'demo.trk').dumps;
  const dumps = [...decoded];
  dumps[2] = await typeInto('elevdat.txt', 5, 4, 1, 'x');
  dumps[3] = await typeInto('grassdat.txt', 4, 4, 1, 'y');
  // The messages of each dump as dravolt gives them with that dump alone
  // edited, each ending in its failure.
  const messages = [2, 3].flatMap((k) => {
    const alone = [...decoded];
    alone[k] = dumps[k];
    return shown(dravolt(alone).console).split('\n')
        .filter((line) => /^(WARNING: )?[a-z]+\.txt:\d+: /.test(line));
  });
  assert.match(messages.join('\n'), /\nelevdat\.txt:5: .*\ngrassdat\.txt:4: [^\n]*$/);
  const listed = () => page.$$eval('#check-list li', (items) => items.map((li) => li.textContent));
  await page.waitForFunction((n) => document.querySelectorAll('#check-list li').length === n,
                             messages.length).catch(async () => assert.fail(await listed()));
  assert.deepEqual(await listed(), messages);
  for (const dump of ['elevdat.txt', 'grassdat.txt']) {
    assert.match(await page.textContent(tabOf(dump)), /1 failure/);
  }
  // Rebuild's console is dravolt's, which stops at the first.
  const rebuilt = await rebuildInPage();
  assert.equal(rebuilt.console, shown(dravolt(dumps).console));
  assert.doesNotMatch(rebuilt.console, /grassdat\.txt:4/);
});

test('a trksectionptr entry that misses its Wallsubset is marked, counted and linked at its row', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  // Entry 1 moved down a line by an empty one, and made 76.
  await typeInto('sctndat.txt', 5, 0, 14, '\n001 0000000076');
  const warning = 'trksectionptr entry 1 is 76 but Wallsubset 1 starts at byte 72.';
  await page.waitForSelector('#check-list li a');
  assert.deepEqual(await page.$$eval('#check-list li', (items) => items.map((li) => li.textContent)),
                   [`WARNING: sctndat.txt:6: ${warning}`]);
  assert.match(await page.textContent(tabOf('sctndat.txt')), /1 warning/);
  await showDump('headrdat.txt');
  await page.click('#check-list li a');
  assert.deepEqual(await editorPlace('sctndat.txt'), {line: 6, focused: true, inView: true});
  assert.ok(await page.$eval(editorOf('sctndat.txt'), (e) => [...e.querySelectorAll('.cm-lintRange-warning')]
      .some((mark) => e.editorView.state.doc.lineAt(e.editorView.posAtDOM(mark)).number === 6)));
  // The rebuild: dravolt's console as it is, at the same place, the result linking the row.
  const rebuilt = await rebuildInPage();
  assert.ok(rebuilt.console.includes(`\nWARNING: sctndat.txt:6: ${warning}\n`), rebuilt.console);
  await page.click('#rebuild-result a');
  assert.equal((await editorPlace('sctndat.txt')).line, 6);
});

test('each console is a region named for its program', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  await rebuildInPage();
  for (const name of ['quobrin\'s messages', 'dravolt\'s messages']) {
    assert.equal(await page.getByRole('region', {name, exact: true}).count(), 1, name);
  }
});

test('line ends: an unedited dump keeps its bytes; an edited one gets CR LF and keeps a lone CR', async () => {
  const demo = quobrin(demoPath, 'demo.trk');
  // grassdat.txt with LF line ends and a lone CR in its third line.
  const text = demo.dumps[3].toString('latin1').replace(/\r\n/g, '\n').replace('Ref#,', 'Ref#,\r');
  await decodeInPage(demoPath, 'demo.trk');
  await waitForResult('dumps-result', () => page.setInputFiles('#dump-files', [
    {name: 'grassdat.txt', mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1')}]));
  await showDump('grassdat.txt');
  assert.ok((await download(dumpLink('grassdat.txt'))).bytes.equals(Buffer.from(text, 'latin1')));
  assert.equal(await page.$$eval('.dump[data-name="grassdat.txt"] .cm-specialChar', (e) => e.length), 1);
  const edited = await typeInto('grassdat.txt', 4, 4, 1, '7');
  assert.ok((await download(dumpLink('grassdat.txt'))).bytes.equals(edited));
  // typeInto's bytes: the lone CR kept, each LF as CR LF.
  assert.ok(edited.toString('latin1').startsWith(text.split('\n').slice(0, 3).join('\r\n')));
});

test('a character beyond one byte is marked where it stands, listed in the same words, and stops the rebuild', async () => {
  const message = 'U+2212 is not a character the dumps can hold (the minus sign is -).';
  await decodeInPage(demoPath, 'demo.trk');
  await typeInto('elevdat.txt', 5, 0, 1, '\u2212');
  await page.waitForSelector('.dump[data-name="elevdat.txt"] .cm-lintRange-error');
  await page.waitForSelector('#check-list li');
  assert.deepEqual(await page.$$eval('#check-list li', (items) => items.map((li) => li.textContent)),
                   [`elevdat.txt:5: ${message}`]);
  assert.match(await page.textContent(tabOf('elevdat.txt')), /\(edited; 1 failure\)/);
  await rebuildInPage();
  assert.equal(await page.textContent('#rebuild-console'), `elevdat.txt:5: ${message}\n`);
  assert.match(await page.textContent('#rebuild-result'), /^Not rebuilt: elevdat\.txt line 5/);
  assert.ok(await page.$eval('#newtrack-link', (a) => a.hidden));
  await showDump('elevdat.txt');
  await page.click('.dump[data-name="elevdat.txt"] button:text("Undo all edits of this dump")');
});

test('patches the packed file given with HEADER.TXT as tavmerk does', async () => {
  const packed = Buffer.from(Array.from({length: 100}, (_, k) => (k * 37) & 255));
  const good = 'TRACK.3DO\r\n1\r\n-2\r\n3\r\nskipped\r\n4\r\n5\r\nABCDEFGH';
  const cases = [
    [good, 'track.3do', false],
    [good, null, true],  // no packed file: made, 28 bytes, with tavmerk's warning
    ['TRACK.3DO\r\n1\r\n\r\nx\r\n', 'track.3do', true],  // number 2 missing: nothing patched
  ];
  for (const [header, packedName, dropped] of cases) {
    const folder = scratch();
    fs.writeFileSync(path.join(folder, 'PFLAVOR.EXE'), '');
    fs.writeFileSync(path.join(folder, 'HEADER.TXT'), header);
    if (packedName) fs.writeFileSync(path.join(folder, 'TRACK.3DO'), packed);
    const expected = run('tavmerk', [], folder);
    const given = [{name: 'HEADER.TXT', mimeType: 'text/plain', buffer: Buffer.from(header, 'latin1')}];
    if (packedName) given.push({name: packedName, mimeType: 'application/octet-stream', buffer: packed});
    await waitForResult('patch-result', () => dropped ? drop('#decode', given)
                                                      : page.setInputFiles('#patch-files', given));
    const found = '\n\nFound... Pflavor.exe file.\n';
    assert.ok(expected.console.includes(found));
    assert.equal(await page.textContent('#patch-console'), shown(expected.console.replace(found, '')));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'patch-result');
    if (dropped) assert.match(await page.textContent('#dropped'), /HEADER\.TXT.*: to step 4/);
    if (expected.status !== 0) {
      assert.ok(await page.$eval('#patched-link', (a) => a.hidden));
      continue;
    }
    const patched = await download('#patched-link');
    assert.equal(patched.name, packedName || 'TRACK.3DO');
    assert.ok(patched.bytes.equals(fs.readFileSync(path.join(folder, 'TRACK.3DO'))));
    if (packedName) assert.match(await page.textContent('#patch-result'), /track\.3do.*TRACK\.3DO/);
  }
});

// Keydown to the next paint of each of `keys`, typed where the focus is,
// each key after the last one's paint and `gap` ms after it was pressed:
// the times in ms, in order.
async function keyToPaint(keys, gap) {
  await page.evaluate(() => {
    if (window.keyPaints) return;
    document.addEventListener('keydown', (event) => {
      const start = event.timeStamp;
      window.painted = new Promise((done) => requestAnimationFrame(() => {
        // A task queued in the frame runs once it is painted.
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done(performance.now() - start);
        channel.port2.postMessage(0);
      }));
    }, true);
    window.keyPaints = true;
  });
  const times = [];
  for (const key of keys) {
    const pressed = Date.now();
    await page.keyboard.press(key);
    times.push(await page.evaluate(() => window.painted));
    if (gap) await page.waitForTimeout(Math.max(0, gap - (Date.now() - pressed)));
  }
  return times;
}

function keyFigures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {median: at(0.5), p90: at(0.9), worst: sorted.at(-1)};
}

// Printed, not asserted: the figures depend on the machine's load. The
// plain text box, holding the same text in the same page, is the speed to
// match.
test('typing in the largest dump: keydown to the next paint, beside a plain text box', async () => {
  await decodeInPage(largest, 'largest.trk');
  const dump = 'grassdat.txt';
  const size = (await dumpText(dump)).length;
  const keys = [...'1234567890'.repeat(10)];
  const where = async () => {
    await showDump(dump);
    await page.$eval(editorOf(dump), (e) => {
      const view = e.editorView;
      view.dispatch({selection: {anchor: view.state.doc.line(2700).from}, scrollIntoView: true});
      view.focus();
    });
    await page.waitForTimeout(400);
  };
  await where();
  const editor = keyFigures(await keyToPaint(keys, 0));
  await page.click(`.dump[data-name="${dump}"] button:text("Undo all edits of this dump")`);
  await where();
  const spaced = keyFigures(await keyToPaint(keys, 350));
  await page.click(`.dump[data-name="${dump}"] button:text("Undo all edits of this dump")`);
  await page.$eval(editorOf(dump), (e) => {
    const box = Object.assign(document.createElement('textarea'), {id: 'plain', rows: 20, cols: 80,
                                                                   value: e.editorView.state.doc.toString()});
    box.setAttribute('aria-label', 'plain');
    e.after(box);
    box.selectionStart = box.selectionEnd = box.value.split('\n').slice(0, 2699).join('\n').length + 1;
    box.focus();
  });
  await page.waitForTimeout(400);
  const plain = keyFigures(await keyToPaint(keys, 0));
  await page.$eval('#plain', (box) => box.remove());
  const ms = (n) => `${n.toFixed(1)} ms`;
  const held = (n, target) => `${ms(n)} (target ${target} ms: ${n <= target ? 'held' : 'MISSED'})`;
  console.log(`page time, typing in ${dump} of the largest track (${size} characters), keydown to ` +
              `the next paint, ${keys.length} keys back to back: median ${held(editor.median, 16)}, ` +
              `worst ${held(editor.worst, 33)}; with 350 ms between keys: median ${ms(spaced.median)}, ` +
              `p90 ${ms(spaced.p90)}, worst ${ms(spaced.worst)}; a plain text box back to back: ` +
              `median ${ms(plain.median)}, worst ${ms(plain.worst)}`);
});

test('the editor\'s tools are named beside it, Ctrl+Enter rebuilds, and the zip is named after the track',
     async () => {
  await decodeInPage(demoPath, 'demo.trk');
  // A row label that is not its row's number: a warning on line 5.
  await typeInto('elevdat.txt', 5, 0, 10, '0000000007');
  await page.waitForSelector('#check-list li');
  const shownDump = '.dump[data-name="elevdat.txt"]';
  for (const [tool, opened] of [['Search and replace', '.cm-search'], ['Go to line', '.cm-goto-line'],
                                ['List of marks', '.cm-panel-lint']]) {
    await page.click(`#editor-tools button:has-text("${tool}")`);
    assert.ok(await page.isVisible(`${shownDump} ${opened}`), tool);
    await page.keyboard.press('Escape');
  }
  await page.$eval(editorOf('elevdat.txt'), (e) => e.editorView.dispatch({selection: {anchor: 0}}));
  await page.click('#editor-tools button:has-text("Next mistake")');
  assert.equal((await editorPlace('elevdat.txt')).line, 5);
  assert.equal(await page.getAttribute('#editor-tools button:has-text("Next mistake")',
                                       'aria-keyshortcuts'), 'F8');
  // Ctrl+Enter in the editor rebuilds, and types nothing.
  const before = await dumpText('elevdat.txt');
  await waitForResult('rebuild-result', () => page.keyboard.press('Control+Enter'));
  assert.match(await page.textContent('#rebuild-result'), /^newtrack\.trk is ready, with warnings/);
  assert.equal(await dumpText('elevdat.txt'), before);
  assert.equal((await download('#zip-link')).name, 'demo-dumps.zip');
});

test('every control is reached with the keyboard, and the tabs are one tab stop', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  await showDump('headrdat.txt');
  await page.focus('body');
  const reached = new Set();
  for (let k = 0; k < 40; ++k) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id ||
                                          document.activeElement.getAttribute('aria-label')));
  }
  for (const id of ['track-file', 'dump-files', 'strip', 'tab-headrdat', 'headrdat.txt',
                    'zip-link', 'recompute', 'strict', 'newtrack-name', 'rebuild-button',
                    'patch-files']) {
    assert.ok(reached.has(id), `${id} is not reached: ${[...reached].join(', ')}`);
  }
  assert.ok(!reached.has('tab-wallsdat'));
  // The arrow keys, Home and End go along the tabs; Tab then goes on into
  // the dump shown.
  await page.focus('#tab-headrdat');
  for (const [key, tab] of [['ArrowRight', 'tab-sctndat'], ['End', 'tab-wallsdat'],
                            ['ArrowRight', 'tab-headrdat'], ['ArrowLeft', 'tab-wallsdat'],
                            ['Home', 'tab-headrdat'], ['ArrowLeft', 'tab-wallsdat']]) {
    await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => document.activeElement.id), tab);
    assert.equal(await page.getAttribute(`#${tab}`, 'aria-selected'), 'true');
  }
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
               'wallsdat.txt');
  // Tab leaves an editor rather than being typed into it.
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
                  'wallsdat.txt');
});

// What axe-core finds against WCAG A and AA in the page as it stands, in
// light and dark.
async function assertNoAxeViolation() {
  await page.addScriptTag({path: createRequire(import.meta.url).resolve('axe-core/axe.min.js')});
  for (const colorScheme of ['light', 'dark']) {
    await page.emulateMedia({colorScheme});
    const found = await page.evaluate(() => window.axe.run(document, {
      runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']},
    }));
    const violations = found.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
    assert.deepEqual(violations, [], colorScheme);
  }
  await page.emulateMedia({colorScheme: 'light'});
}

test('axe-core finds no WCAG A or AA violation, in light and dark', async () => {
  await decodeInPage(demoPath, 'demo.trk');
  await rebuildInPage();
  await assertNoAxeViolation();
});

test('the page loads nothing but its two files, and its size', async () => {
  const files = [...new Set(requests)].filter((url) => url.startsWith('file:'));
  assert.deepEqual([...new Set(files.map((url) => path.basename(fileURLToPath(url))))].sort(),
                   ['index.html', 'tracktools.js']);
  let size = 0;
  let gzipped = 0;
  for (const name of ['index.html', 'tracktools.js']) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    size += bytes.length;
    gzipped += zlib.gzipSync(bytes, {level: 9}).length;
  }
  console.log(`page download: ${size} bytes, ${gzipped} bytes gzipped`);
  assert.ok(size <= 600 * 1024 && gzipped <= 200 * 1024);
  await decodeInPage(largest, 'largest.trk');
  await typeInto('elevdat.txt', 300, 0, 0, '7 ');
  await page.click('#rebuild-button');
  for (const [width, scheme] of [[1280, 'light'], [1000, 'dark'], [390, 'light']]) {
    await page.emulateMedia({colorScheme: scheme});
    await page.setViewportSize({width, height: 900});
    await page.screenshot({path: path.join(pageDir, '..', `page-${width}.png`), fullPage: true});
  }
  await page.emulateMedia({colorScheme: 'light'});
});
