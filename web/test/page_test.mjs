// The web page in a real browser (the system's Chromium, headless), checked
// against the programs themselves: the same console text, the same dumps,
// the same newtrack.trk and the same patched file, byte for byte.
//
//   node --test web/test/page_test.mjs
//
// PAGE_DIR is the built page (default build/web/web), PROGRAM_DIR the
// programs and trackgen (default build/default), CHROMIUM the browser
// (default /usr/bin/chromium). The screenshots go beside the page.

import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = path.resolve(process.env.PAGE_DIR || path.join(root, 'build/web/web'));
const programDir = path.resolve(process.env.PROGRAM_DIR || path.join(root, 'build/default'));
const kDumps = ['headrdat.txt', 'sctndat.txt', 'elevdat.txt', 'grassdat.txt', 'wallsdat.txt'];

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

// The console as the page shows it: the programs end every line in CR LF.
const shown = (console) => console.replace(/\r\n/g, '\n');

// --- The page ---

let browser;
let page;
const requests = [];
const largest = path.join(os.tmpdir(), `largest-${process.pid}.trk`);

before(async () => {
  assert.equal(run('trackgen', ['largest', largest], root).status, 0);
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args});
  page = await browser.newPage({viewport: {width: 1000, height: 900}});
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
  await page.goto(pathToFileURL(path.join(pageDir, 'index.html')).href);
  await page.waitForSelector('#loading[data-ready]', {state: 'attached'});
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

// Drops files on a section of the page, as a file manager would.
function drop(section, files) {
  return page.evaluate(([section, files]) => {
    const data = new DataTransfer();
    for (const {name, bytes} of files) data.items.add(new File([new Uint8Array(bytes)], name));
    const target = document.getElementById(section);
    for (const type of ['dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, {dataTransfer: data, bubbles: true, cancelable: true}));
    }
  }, [section, files.map(({name, buffer}) => ({name, bytes: [...buffer]}))]);
}

async function decodeInPage(trackPath, name, dropped = false) {
  const file = {name, mimeType: 'application/octet-stream', buffer: fs.readFileSync(trackPath)};
  return waitForResult('decode-result', () => dropped ? drop('decode', [file])
                                                      : page.setInputFiles('#track-file', file));
}

const area = (dump) => `.dump[data-name="${dump}"] textarea`;
const dumpLink = (dump) => `.dump[data-name="${dump}"] a.download`;

const showDump = (dump) => page.click(`#tab-${dump.replace('.txt', '')}`);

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

// Replaces `length` characters at `line` (from 1) and `column` of a dump's
// text area by typing `text` (a "\n" is the Enter key); gives the dump's
// bytes as they should then be, with CR LF line ends.
async function typeInto(dump, line, column, length, text) {
  const value = await page.inputValue(area(dump));
  let at = 0;
  for (let k = 1; k < line; ++k) at = value.indexOf('\n', at) + 1;
  assert.ok(line === 1 || at > 0, `${dump} has no line ${line}`);
  at += column;
  await showDump(dump);
  await page.focus(area(dump));
  await page.$eval(area(dump), (ta, [from, to]) => ta.setSelectionRange(from, to), [at, at + length]);
  if (text === '') await page.keyboard.press('Backspace');
  else await page.keyboard.type(text);
  const edited = value.slice(0, at) + text + value.slice(at + length);
  assert.equal(await page.inputValue(area(dump)), edited);
  return Buffer.from(edited.replace(/\n/g, '\r\n'), 'latin1');
}

test('decodes tracks as quobrin does: console text and all five dumps', async () => {
  for (const [trackPath, name, dropped] of [[path.join(root, 'examples/demo.trk'), 'demo.trk', true],
                                            [largest, 'LARGEST.TRK', false]]) {
    const expected = quobrin(trackPath, name);
    assert.equal(expected.status, 0);
    const ms = await decodeInPage(trackPath, name, dropped);
    assert.equal(await page.textContent('#decode-console'), shown(expected.console));
    const dumps = await pageDumps();
    for (let k = 0; k < kDumps.length; ++k) {
      assert.ok(dumps[k].equals(expected.dumps[k]), `${kDumps[k]} of ${name}`);
      assert.equal(await page.inputValue(area(kDumps[k])), shown(expected.dumps[k].toString('latin1')));
    }
    if (trackPath !== largest) continue;
    console.log(`page time, decoding the largest track: ${ms} ms`);
    const shownIn = await page.evaluate(() => new Promise((done) => {
      const start = performance.now();
      document.getElementById('tab-wallsdat').click();
      requestAnimationFrame(() => setTimeout(() => done((performance.now() - start).toFixed(1))));
    }));
    console.log(`page time, showing its wallsdat.txt: ${shownIn} ms`);
  }
  // A track cut short fails its length check: quobrin's failure, no dumps.
  // Bytes after the walls data are warned of, and the dumps are written.
  const demo = fs.readFileSync(path.join(root, 'examples/demo.trk'));
  for (const [bytes, status, result] of [
    [demo.subarray(0, 100), 1, 'quobrin stopped: see its last message. No dump was written.'],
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
  await decodeInPage(path.join(root, 'examples/demo.trk'), 'demo.trk');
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
        ? /header word 6/ : /^header word 6 is 124 but the Wallsubsets hold 104 bytes; run dravolt --recompute/m);
    assert.equal(expected.status, recompute ? 0 : 1);
    const rebuilt = await rebuildInPage();
    assert.equal(rebuilt.console, shown(expected.console));
    if (recompute) assert.ok(rebuilt.track.equals(expected.track));
    else assert.equal(rebuilt.track, null);
    if (recompute) assert.equal(await page.textContent('#rebuild-result'), 'newtrack.trk is ready.');
    else assert.match(await page.textContent('#rebuild-result'), /dravolt stopped/);
  }
  await page.setChecked('#recompute', false);
});

test('a file:line message, a failure or a warning, takes the text area to that line', async () => {
  const cases = [
    // A letter typed into a number: dravolt stops there.
    {dump: 'grassdat.txt', line: 5000, length: 1, text: 'x', status: 1,
     message: /^grassdat\.txt:5000: a number is due/m, result: /dravolt stopped/},
    // A number typed before a row label: warned of there, the track written.
    {dump: 'elevdat.txt', line: 300, length: 0, text: '7 ', status: 0,
     message: /^WARNING: elevdat\.txt:300: row 296 is labelled 7/m, result: /with warnings/},
  ];
  for (const c of cases) {
    await decodeInPage(largest, 'largest.trk');
    const dumps = await pageDumps();
    dumps[kDumps.indexOf(c.dump)] = await typeInto(c.dump, c.line, 0, c.length, c.text);
    const expected = dravolt(dumps);
    assert.equal(expected.status, c.status);
    assert.match(expected.console, c.message);
    await waitForResult('rebuild-result', () => page.click('#rebuild-button'));
    const view = await page.$eval(area(c.dump), (ta) => ({
      top: ta.scrollTop, height: ta.clientHeight, line: parseFloat(getComputedStyle(ta).lineHeight),
      focused: document.activeElement === ta,
      selected: ta.value.slice(0, ta.selectionStart).split('\n').length,
    }));
    assert.ok(view.top > 0 && view.top <= (c.line - 1) * view.line &&
              c.line * view.line <= view.top + view.height, JSON.stringify(view));
    assert.deepEqual([view.focused, view.selected], [true, c.line]);
    assert.match(await page.textContent('#rebuild-result'), c.result);
    const rebuilt = await rebuildInPage();
    assert.equal(rebuilt.console, shown(expected.console));
    if (c.status === 0) assert.ok(rebuilt.track.equals(expected.track));
    else assert.equal(rebuilt.track, null);
  }
});

test('patches the packed file given with HEADER.TXT as tavmerk does', async () => {
  const packed = Buffer.from(Array.from({length: 100}, (_, k) => (k * 37) & 255));
  const good = 'TRACK.3DO\r\n1\r\n-2\r\n3\r\nskipped\r\n4\r\n5\r\nABCDEFGH';
  const cases = [
    [good, 'track.3do'],
    [good, null],  // no packed file: made, 28 bytes, with tavmerk's warning
    ['TRACK.3DO\r\n1\r\n\r\nx\r\n', 'track.3do'],  // number 2 missing: nothing patched
  ];
  for (const [header, packedName] of cases) {
    const folder = scratch();
    fs.writeFileSync(path.join(folder, 'PFLAVOR.EXE'), '');
    fs.writeFileSync(path.join(folder, 'HEADER.TXT'), header);
    if (packedName) fs.writeFileSync(path.join(folder, 'TRACK.3DO'), packed);
    const expected = run('tavmerk', [], folder);
    const given = [{name: 'HEADER.TXT', mimeType: 'text/plain', buffer: Buffer.from(header, 'latin1')}];
    if (packedName) given.push({name: packedName, mimeType: 'application/octet-stream', buffer: packed});
    await waitForResult('patch-result', () => page.setInputFiles('#patch-files', given));
    const found = '\r\n\r\nFound... Pflavor.exe file.\r\n';
    assert.ok(expected.console.includes(found));
    assert.equal(await page.textContent('#patch-console'), shown(expected.console.replace(found, '')));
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

test('every control is reached with the keyboard', async () => {
  await showDump('headrdat.txt');
  await page.focus('body');
  const reached = new Set();
  for (let k = 0; k < 40; ++k) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id ||
                                          document.activeElement.getAttribute('aria-label')));
  }
  for (const id of ['track-file', 'dump-files', 'tab-headrdat', 'tab-wallsdat', 'headrdat.txt',
                    'recompute', 'rebuild-button', 'patch-files']) {
    assert.ok(reached.has(id), `${id} is not reached: ${[...reached].join(', ')}`);
  }
  // The arrow keys go along the tabs; Tab then enters the dump shown.
  await page.focus('#tab-headrdat');
  for (let k = 0; k < 4; ++k) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
               'wallsdat.txt');
});

test('the page loads nothing but its two files and fits in 400 KB', async () => {
  const files = [...new Set(requests)].filter((url) => !url.startsWith('blob:'));
  assert.deepEqual(files.map((url) => path.basename(fileURLToPath(url))).sort(),
                   ['index.html', 'tracktools.js']);
  const size = ['index.html', 'tracktools.js']
                   .reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);
  console.log(`page download: ${size} bytes`);
  assert.ok(size < 400 * 1024);
  for (const [width, name] of [[1000, 'page.png'], [390, 'page-narrow.png']]) {
    await page.setViewportSize({width, height: 900});
    await page.screenshot({path: path.join(pageDir, '..', name), fullPage: true});
  }
});
