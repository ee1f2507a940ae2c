// docs/format/track.ksy against quobrin: the tracks of format_tracks, each
// decoded by quobrin and parsed by the description's parser, agree on every
// value of every dump; what quobrin refuses the parser refuses.
//
// QUOBRIN_BUILD names the build folder (build/default by default).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, readFileSync, rmSync, copyFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {compileKsy, loadParser, parserPath} from './compile.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const build = path.resolve(root, process.env.QUOBRIN_BUILD ?? 'build/default');
const scratch = mkdtempSync(path.join(tmpdir(), 'track-ksy-'));
process.on('exit', () => rmSync(scratch, {recursive: true, force: true}));

execFileSync(path.join(build, 'format_tracks'), [path.join(scratch, 'tracks')]);
const tracks = readFileSync(path.join(scratch, 'tracks', 'tracks.txt'), 'utf8')
    .trim().split('\n').map((line) => {
      const [name, verdict] = line.split(' ');
      return {name, verdict, file: path.join(scratch, 'tracks', `${name}.trk`)};
    });
tracks.push({name: 'examples/demo', verdict: 'reads', file: path.join(root, 'examples/demo.trk')});

const source = await compileKsy();
const {Track, KaitaiStream} = loadParser(source);
const parse = (file) => new Track(new KaitaiStream(readFileSync(file)));

// quobrin on the track in a folder of its own: its status and the numbers of
// each dump, line by line, after the dump's three heading lines.
function quobrin(track) {
  const dir = path.join(scratch, 'runs', track.name.replace('/', '_'));
  mkdirSync(dir, {recursive: true});
  copyFileSync(track.file, path.join(dir, 'track.trk'));
  const run = spawnSync(path.join(build, 'quobrin'), ['track.trk'], {cwd: dir});
  if (run.status !== 0) return {status: run.status};
  const lines = (dump) => readFileSync(path.join(dir, dump), 'latin1').split('\r\n').slice(3)
      .map((line) => (line.match(/-?\d+/g) ?? []).map(Number));
  return {
    status: 0,
    header: lines('headrdat.txt').filter((l) => l.length).map(([, word]) => word),
    sections: lines('sctndat.txt').filter((l) => l.length).map(([, word]) => word),
    elevation: lines('elevdat.txt').filter((l) => l.length).map(([, ...row]) => row),
    grass: lines('grassdat.txt').filter((l) => l.length).flatMap(([, ...row]) => row),
    walls: readFileSync(path.join(dir, 'wallsdat.txt'), 'latin1').split(/\r\nWallsubset#\d+\r\n/)
        .slice(1).map((block) => (block.match(/-?\d+/g) ?? []).map(Number)),
  };
}

function valuesOf(t) {
  const h = t.header;
  return {
    header: [...h.words0To2, h.widthtype, h.sectionCount, h.grassLength, h.wallsLength,
             ...h.words7To16],
    sections: t.trksectionptr,
    elevation: t.elevation.map((row) => row.words),
    grass: [...t.grass.flatMap((g) => [g.atStart, g.atEnd, g.surfaceType]), ...t.grassRest],
    walls: t.walls.wallsubsets.map((w) => [...w.words0To11, w.word12,
                                           ...w.records.flatMap((r) => r.words)]),
    pointerOk: t.walls.wallsubsets.map((w) => w.pointerOk),
  };
}

test('docs/format/track.js is the parser track.ksy compiles to', async () => {
  assert.equal(readFileSync(parserPath, 'utf8'), source,
               'run node tests/format/compile.mjs to write it again');
});

test('every value of every track quobrin decodes agrees with its dumps', () => {
  const reads = tracks.filter((t) => t.verdict === 'reads');
  assert.ok(reads.length > 400);
  for (const track of reads) {
    const dumps = quobrin(track);
    assert.equal(dumps.status, 0, `quobrin refused ${track.name}`);
    let parsed;
    assert.doesNotThrow(() => (parsed = parse(track.file)), `${track.name} is refused`);
    const values = valuesOf(parsed);
    for (const dump of ['header', 'sections', 'elevation', 'grass', 'walls']) {
      assert.deepEqual(values[dump], dumps[dump], `${track.name}: ${dump}`);
    }
    // Each Wallsubset's byte offset, from the lengths of those before it.
    let offset = 0;
    const pointerOk = dumps.walls.map((words, k) => {
      const ok = dumps.sections[k] === offset;
      offset += 4 * words.length;
      return ok;
    });
    assert.deepEqual(values.pointerOk, pointerOk, `${track.name}: pointer_ok`);
  }
});

test('a track quobrin refuses is refused', () => {
  for (const track of tracks.filter((t) => t.verdict === 'refused')) {
    assert.equal(quobrin(track).status, 1, `quobrin decoded ${track.name}`);
    assert.throws(() => parse(track.file), undefined, `${track.name} is read`);
  }
});

test('walls that do not fill their Wallsubsets are refused, where quobrin warns', () => {
  for (const track of tracks.filter((t) => t.verdict === 'walls')) {
    assert.equal(quobrin(track).status, 0, `quobrin refused ${track.name}`);
    assert.throws(() => parse(track.file), undefined, `${track.name} is read`);
  }
});
