// Compiles docs/format/track.ksy to its JavaScript parser, and loads a
// parser's source text with the Kaitai runtime this folder pins.
//
// node tests/format/compile.mjs writes the parser to docs/format/track.js.
import {createRequire} from 'node:module';
import {readFileSync, writeFileSync} from 'node:fs';
import {fileURLToPath} from 'node:url';

const require = createRequire(import.meta.url);
export const ksyPath = fileURLToPath(new URL('../../docs/format/track.ksy', import.meta.url));
export const parserPath = fileURLToPath(new URL('../../docs/format/track.js', import.meta.url));

export async function compileKsy(text = readFileSync(ksyPath, 'utf8')) {
  const compiler = require('kaitai-struct-compiler');
  const yaml = require('js-yaml');
  const files = await compiler.compile('javascript', yaml.load(text), null, false);
  return files['Track.js'];
}

// The parser's Track class, its runtime resolved from here.
export function loadParser(source) {
  const runtime = require('kaitai-struct/KaitaiStream');
  const module = {exports: {}};
  new Function('exports', 'require', source)(module.exports, (name) =>
    name === 'kaitai-struct/KaitaiStream' ? runtime : require(name));
  return {Track: module.exports.Track, KaitaiStream: runtime};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  writeFileSync(parserPath, await compileKsy());
}
