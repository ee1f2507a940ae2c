// The live check: dravolt's reading of the dumps as they stand, run in a
// Worker so that typing never waits for it. The Worker is started from the
// cores' own source text (a Blob URL), which works from file:// too; where
// no Worker can be started the check runs here.

import {pageCoreFactory, pageCores} from 'quobrin';

// One check, here or in the Worker (so it uses nothing but its arguments):
// dravolt's messages, and when it reads the dumps, the track strip's
// sections of the track they make, edited against `base`, each at the lines
// where dravolt read it in these dumps.
function checkDumps(cores, {dumps, options, base}) {
  const checked = cores.check(dumps, options);
  const built = checked.status === 0 ? cores.dravolt(dumps, options) : null;
  const sections = built && built.status === 0 ? cores.sections(built.files[0], base) : null;
  return {...checked, sections: sections && placeSections(cores, sections, built.lines)};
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

// checkDumps calls placeSections by the name the bundle gives it.
function workerSource() {
  return `const cores = (${pageCoreFactory.toString()})();
const ${placeSections.name} = ${placeSections.toString()};
const checkDumps = ${checkDumps.toString()};
onmessage = async (event) => {
  await cores.ready;
  postMessage({id: event.data.id, ...checkDumps(cores, event.data)});
};`;
}

export class LiveCheck {
  // `onResult({status, diagnostics, sections})` gets the latest run's result.
  constructor(onResult) {
    this.onResult = onResult;
    this.latest = 0;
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

  // `options`: dravolt's {recompute, strict}.
  run(dumps, options, base) {
    const id = ++this.latest;
    if (this.worker) this.worker.postMessage({id, dumps, options, base});
    else this.onResult({id, ...checkDumps(pageCores, {dumps, options, base})});
  }
}
