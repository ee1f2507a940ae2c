// The quobrin package from its tarball, installed into a scratch folder:
// required and imported, its types checked by tsc, and each call giving the
// bytes and the console text the programs give on the same files.
//
// QUOBRIN_BUILD names the programs' build folder (build/default),
// QUOBRIN_WEB_BUILD the web build that packs the tarball (build/web).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {inspect} from 'node:util';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const build = path.resolve(root, process.env.QUOBRIN_BUILD ?? 'build/default');
const webBuild = path.resolve(root, process.env.QUOBRIN_WEB_BUILD ?? 'build/web');
const scratch = mkdtempSync(path.join(tmpdir(), 'quobrin-package-'));
process.on('exit', () => rmSync(scratch, {recursive: true, force: true}));

const {version} = JSON.parse(readFileSync(path.join(webBuild, 'web/packages/quobrin/package.json')));
const tarball = path.join(webBuild, 'web', `quobrin-${version}.tgz`);
const installed = path.join(scratch, 'installed');
mkdirSync(installed);
writeFileSync(path.join(installed, 'package.json'), '{"private": true}');
execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error',
                     tarball], {cwd: installed});
const quobrin = createRequire(path.join(installed, 'index.js'))('quobrin');

// A folder of its own for each run of a program.
let runs = 0;
function folder(files = {}) {
  const dir = path.join(scratch, `run${++runs}`);
  mkdirSync(dir);
  for (const [name, bytes] of Object.entries(files)) writeFileSync(path.join(dir, name), bytes);
  return dir;
}
function run(program, args, dir) {
  const done = spawnSync(path.join(build, program), args, {cwd: dir, encoding: 'latin1'});
  return {status: done.status, console: done.stdout};
}
const bytes = (file) => new Uint8Array(readFileSync(file));
const text = (data) => new TextDecoder().decode(data);
const dumpNames = ['headrdat.txt', 'sctndat.txt', 'elevdat.txt', 'grassdat.txt', 'wallsdat.txt'];

// The worked example, tracks of every size and sign, the largest track.
const tracks = [['demo.trk', bytes(path.join(root, 'examples/demo.trk'))]];
for (const [kind, seed] of [['random', 1], ['random', 3], ['random', 16], ['largest-mixed']]) {
  const file = path.join(scratch, `${kind}${seed ?? ''}.trk`);
  execFileSync(path.join(build, 'trackgen'), seed === undefined ? [kind, file] : [kind, String(seed), file]);
  tracks.push([path.basename(file), bytes(file)]);
}

test('the package is one module to require and to import, with its track description', async () => {
  writeFileSync(path.join(installed, 'probe.mjs'),
                "export * from 'quobrin'; export {default} from 'quobrin';\n");
  const imported = await import(pathToFileURL(path.join(installed, 'probe.mjs')));
  for (const name of ['decode', 'encode', 'compare', 'patch']) {
    assert.equal(typeof quobrin[name], 'function', name);
    assert.equal(imported[name], quobrin[name], name);
  }
  assert.equal(imported.ready, quobrin.ready);
  assert.equal(await quobrin.ready, undefined);
  assert.equal(imported.default, quobrin);
  const docs = path.join(installed, 'node_modules/quobrin/docs');
  assert.deepEqual(readdirSync(docs).sort(), ['track.js', 'track.ksy']);
  for (const file of ['track.js', 'track.ksy']) {
    assert.equal(readFileSync(path.join(docs, file), 'utf8'),
                 readFileSync(path.join(root, 'docs/format', file), 'utf8'), file);
  }
});

// A page's main thread (a document stands) compiles the WebAssembly while
// the page goes on: a call before `ready` says so, and works after it.
test('on a page the calls wait for ready', () => {
  writeFileSync(path.join(installed, 'page.cjs'), `globalThis.document = {};
const quobrin = require('quobrin');
let early = null;
try { quobrin.decode(new Uint8Array(68)); } catch (error) { early = error.message; }
quobrin.ready.then(() => console.log(JSON.stringify({early, ok: quobrin.decode(new Uint8Array(68)).ok})));
`);
  const output = execFileSync(process.execPath, [path.join(installed, 'page.cjs')], {encoding: 'utf8'});
  assert.deepEqual(JSON.parse(output), {
    early: 'quobrin: the cores are still being compiled; await quobrin.ready first', ok: true});
});

test('index.d.ts types the calls as they are used, and refuses their misuse', () => {
  writeFileSync(path.join(installed, 'use.ts'), `
import {decode, encode, compare, patch, ready, type Diagnostic} from 'quobrin';
const later: Promise<boolean> = ready.then(() => decode(new Uint8Array(68)).ok);
const decoded = decode(new Uint8Array(68), 'empty.trk');
const walls: Uint8Array | undefined = decoded.dumps['wallsdat.txt'];
const encoded = encode(decoded.dumps, {recompute: true});
const track: Uint8Array | null = encoded.track;
const first: Diagnostic | undefined = encoded.diagnostics[0];
const line: number = first ? first.line : 0;
const status: 0 | 1 | 2 = compare(new Uint8Array(68), 'text is bytes too').status;
const target: string | null = patch('HEADER.TXT text', null).target;
// @ts-expect-error: no dump of that name
encode({'newtrack.trk': new Uint8Array(0)});
// @ts-expect-error: the options are dravolt's
encode({}, {force: true});
// @ts-expect-error: the track is bytes
decode(68);
export {later, walls, track, line, status, target};
`);
  writeFileSync(path.join(installed, 'tsconfig.json'), JSON.stringify({
    compilerOptions: {strict: true, noEmit: true, module: 'nodenext', moduleResolution: 'nodenext',
                      target: 'es2022', lib: ['es2022', 'dom'], types: []},
    files: ['use.ts'],
  }));
  const tsc = spawnSync(process.execPath, [path.join(here, 'node_modules/typescript/bin/tsc'), '-p',
                                           installed], {encoding: 'utf8'});
  assert.equal(tsc.status, 0, tsc.stdout + tsc.stderr);
});

test('decode and encode give the bytes and the console text of quobrin and dravolt', () => {
  for (const [name, track] of tracks) {
    const dir = folder({[name]: track});
    const program = run('quobrin', [name], dir);
    const decoded = quobrin.decode(track, name);
    assert.equal(decoded.ok, true, name);
    assert.equal(decoded.console, program.console, name);
    assert.deepEqual(Object.keys(decoded.dumps), dumpNames);
    for (const dump of dumpNames) {
      assert.deepEqual(decoded.dumps[dump], bytes(path.join(dir, dump)), `${name}: ${dump}`);
    }
    const rebuilt = run('dravolt', [], dir);
    const encoded = quobrin.encode(decoded.dumps);
    assert.equal(encoded.console, rebuilt.console, name);
    assert.deepEqual(encoded.track, track, name);
  }
});

// A wall record added to the worked example's first Wallsubset: without
// --recompute dravolt stops at the count line, with it the track is built.
test('encode stops where dravolt stops, each message at its place, and takes --recompute', () => {
  const {dumps} = quobrin.decode(tracks[0][1], 'demo.trk');
  const walls = text(dumps['wallsdat.txt']).replace(
      '0000000000 0000000000 0000000000 0000000001 \r\n',
      '0000000000 0000000000 0000000000 0000000002 \r\n1 2 3 4 5 \r\n');
  const edited = {...dumps, 'wallsdat.txt': new TextEncoder().encode(walls)};
  const dir = folder(edited);
  const stopped = quobrin.encode(edited);
  const program = run('dravolt', [], dir);
  assert.equal(program.status, 1);
  assert.equal(stopped.ok, false);
  assert.equal(stopped.track, null);
  assert.equal(stopped.console, program.console);
  const failure = stopped.diagnostics.find((d) => d.severity === 'failure');
  assert.ok(failure && failure.file === 'wallsdat.txt' && failure.line > 0, JSON.stringify(stopped.diagnostics));
  assert.ok(program.console.includes(`${failure.file}:${failure.line}: ${failure.text}`), program.console);

  const recomputed = quobrin.encode(edited, {recompute: true});
  assert.equal(run('dravolt', ['--recompute'], dir).status, 0);
  assert.equal(recomputed.ok, true, recomputed.console);
  assert.deepEqual(recomputed.track, bytes(path.join(dir, 'newtrack.trk')));
  assert.throws(() => quobrin.encode({'newtrack.trk': new Uint8Array(0)}), TypeError);
});

test('compare gives quobrin --compare\'s lines and status, each difference with its dump lines', () => {
  const [[, demo], [, other]] = tracks;
  const {dumps} = quobrin.decode(demo, 'demo.trk');
  const grass = text(dumps['grassdat.txt']).replace('0000000040', '0000000041');
  const changed = quobrin.encode({...dumps, 'grassdat.txt': new TextEncoder().encode(grass)}).track;
  const cases = [[demo, demo, 0], [demo, changed, 1], [demo, other, 1], [demo, demo.slice(0, 70), 2]];
  for (const [a, b, status] of cases) {
    const dir = folder({'old.trk': a, 'new.trk': b});
    const program = run('quobrin', ['--compare', 'old.trk', 'new.trk'], dir);
    const compared = quobrin.compare(a, b);
    assert.equal(program.status, status);
    assert.equal(compared.status, status);
    assert.equal(compared.console, program.console);
  }
  assert.deepEqual(quobrin.compare(demo, changed).differences,
                   [{dump: 'grassdat.txt', oldLine: 4, newLine: 4,
                     text: 'grassdat.txt row 0 value 2: 40 -> 41'}]);
});

test('patch writes what tavmerk writes, over a packed file and with none', () => {
  const header = 'track.3do\r\n-1\r\n2147483647\r\n3\r\nline five\r\n4\r\n5\r\nABCDEFGH\r\n';
  const packed = new Uint8Array(100).map((_, k) => k);
  for (const given of [packed, null]) {
    const dir = folder({'HEADER.TXT': header, 'PFLAVOR.EXE': '', ...(given ? {'track.3do': given} : {})});
    const program = run('tavmerk', [], dir);
    const patched = quobrin.patch(header, given);
    assert.equal(program.status, 0, program.console);
    assert.equal(patched.ok, true);
    assert.equal(patched.target, 'track.3do');
    assert.deepEqual(patched.bytes, bytes(path.join(dir, 'track.3do')));
    // The package does not look for the packing tool, so it says nothing of it.
    assert.equal(patched.console, program.console.replace('\n\nFound... Pflavor.exe file.\n\n', '\n'));
    // Each warning printed is a diagnostic: here, that the packed file was made.
    assert.deepEqual(patched.diagnostics.map((d) => `WARNING: ${d.text}\n`),
                     program.console.match(/^WARNING: .*\n/gm) ?? [], program.console);
  }
  const refused = quobrin.patch('track.3do\n1\n', packed);
  assert.equal(refused.ok, false);
  assert.equal(refused.bytes, null);
  assert.ok(refused.diagnostics.some((d) => d.severity === 'failure'), refused.console);
});

// The record count of each Wallsubset that quobrin's walls dump shows: the
// low 16 bits of its word 12, taken as signed.
function wallRecords(dumps) {
  return text(dumps['wallsdat.txt']).split(/\r\nWallsubset#\d+\r\n/).slice(1).map((subset) =>
    Math.max((Number(subset.match(/-?\d+/g)[12]) << 16) >> 16, 0));
}
const examples = (readme) => [...readFileSync(path.join(root, readme), 'utf8').matchAll(/```js\n([^]*?)```/g)]
    .map((block) => block[1]);

// The README's example, and the package's own, run in a folder of tracks.
test('the READMEs\' example counts the wall records of every track in a folder', () => {
  const dir = path.join(installed, 'tracks');
  mkdirSync(dir);
  const expected = [];
  for (const [name, track] of [...tracks, ['short.trk', tracks[0][1].slice(0, 60)]]) {
    writeFileSync(path.join(dir, name), track);
    const {ok, dumps} = quobrin.decode(track, name);
    const records = ok ? wallRecords(dumps).reduce((sum, n) => sum + n, 0) : 0;
    expected.push(`${name} ${ok ? `${records} wall records` : 'not read'}`);
  }
  assert.ok(expected.some((line) => /[1-9]\d* wall records/.test(line)));
  for (const readme of ['README.md', 'web/package/README.md']) {
    const script = examples(readme)[0];
    assert.equal(script.trim().split('\n').length, 5, readme);
    writeFileSync(path.join(installed, 'example.cjs'), script);
    const output = execFileSync(process.execPath, [path.join(installed, 'example.cjs')],
                                {cwd: dir, encoding: 'utf8'});
    assert.deepEqual(output.trim().split('\n').sort(), expected.sort(), readme);
  }
});

// The package's parser, with the runtime beside the package as a user
// installs it.
test('the package README\'s parser example reads the worked example\'s Wallsubsets', () => {
  symlinkSync(path.join(here, 'node_modules/kaitai-struct'),
              path.join(installed, 'node_modules/kaitai-struct'), 'dir');
  const dir = folder({'demo.trk': tracks[0][1]});
  writeFileSync(path.join(installed, 'parser.cjs'), examples('web/package/README.md')[1]);
  const output = execFileSync(process.execPath, [path.join(installed, 'parser.cjs')],
                              {cwd: dir, encoding: 'utf8'});
  assert.equal(output, inspect(wallRecords(quobrin.decode(tracks[0][1], 'demo.trk').dumps)) + '\n');
});
