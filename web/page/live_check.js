// The live check: dravolt's reading of the dumps as they stand, run in a
// Worker so that typing never waits for it. The Worker is started from the
// cores' own source text (a Blob URL), which works from file:// too; where
// no Worker can be started the check runs here.

import {pageCoreFactory, pageCores} from 'quobrin';

import {beyondByte, dumpBytes, textToBytes} from './bytes.js';

// One check, here or in the Worker (so it uses nothing but its arguments):
// dravolt's messages, and when it reads the dumps, the track strip's
// sections of the track they make, edited against `base`, each at the lines
// where dravolt read it in these dumps.
function checkDumps(cores, {dumps: given, options, base}) {
  const dumps = given.map((dump) => (typeof dump === 'string' ? checkText(dump) : dump));
  const checked = cores.check(dumps, options);
  const built = checked.status === 0 ? cores.dravolt(dumps, options) : null;
  const sections = built && built.status === 0 ? cores.sections(built.files[0], base) : null;
  return {...checked, sections: sections && placeSections(cores, sections, built.lines)};
}

// An edited dump's text as the check reads it: CR LF line ends, and each
// character beyond one byte as '?' (the page marks those itself).
export function checkText(text) {
  return dumpBytes(text.replace(beyondByte(), '?'));
}

// The strip's sections of a track dravolt built, each at the lines where it
// read them in its dumps (`lines`, dravolt's map), else where quobrin would
// write them.
export function placeSections(cores, sections, lines) {
  if (!lines) return sections;
  const names = cores.dumpKinds().map((kind) => kind.name);
  const read = (name, line) => (line > 0 && lines[names.indexOf(name)][line - 1]) || line;
  for (const section of sections) {
    section.wallsLine = read(section.wallsDump, section.wallsLine);
    section.elevationLine = read(section.elevationDump, section.elevationLine);
  }
  return sections;
}

// What a run hands the Worker in place of an input it holds from the run
// before (the dumps not edited, the track loaded): nothing is copied twice.
const kSame = 0;

// The functions checkDumps calls go by the names the bundle gives them.
// `inputs`: the five dumps, then the base track.
function workerSource() {
  const named = [placeSections, checkText, beyondByte, dumpBytes, textToBytes];
  return `const cores = (${pageCoreFactory.toString()})();
${named.map((f) => `const ${f.name} = ${f.toString()};`).join('\n')}
const checkDumps = ${checkDumps.toString()};
let held = [];
onmessage = async (event) => {
  await cores.ready;
  const {id, inputs, options} = event.data;
  held = inputs.map((input, k) => (input === ${kSame} ? held[k] : input));
  postMessage({id, ...checkDumps(cores, {dumps: held.slice(0, -1), options, base: held.at(-1)})});
};`;
}

export class LiveCheck {
  // `onResult({status, diagnostics, sections})` gets the latest run's result.
  constructor(onResult) {
    this.onResult = onResult;
    this.latest = 0;
    this.sent = [];  // the inputs the Worker holds
    try {
      const url = URL.createObjectURL(new Blob([workerSource()], {type: 'text/javascript'}));
      this.worker = new Worker(url);
      this.worker.onmessage = (event) => {
        if (event.data.id === this.latest) onResult(event.data);
      };
    } catch {
      this.worker = null;
    }
  }

  // A result on its way is for dumps no longer shown.
  cancel() {
    ++this.latest;
  }

  // `dumps`: each dump's bytes, or its edited text (checkText); `options`:
  // dravolt's {recompute, strict}.
  run(dumps, options, base) {
    const id = ++this.latest;
    if (!this.worker) {
      this.onResult({id, ...checkDumps(pageCores, {dumps, options, base})});
      return;
    }
    const inputs = [...dumps, base];
    this.worker.postMessage({id, options,
                             inputs: inputs.map((input, k) => (input === this.sent[k] ? kSame : input))});
    this.sent = inputs;
  }
}
