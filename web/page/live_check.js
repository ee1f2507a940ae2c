// The live check: dravolt's reading of the dumps as they stand, run in a
// Worker so that typing never waits for it. The Worker is started from the
// cores' own source text (a Blob URL), which works from file:// too; where
// no Worker can be started the check runs here.

/* global tracktoolsCoreFactory, tracktoolsCores */

function workerSource() {
  return `const cores = (${tracktoolsCoreFactory.toString()})();
onmessage = async (event) => {
  await cores.ready;
  const {id, dumps, recompute} = event.data;
  postMessage({id, ...cores.check(dumps, recompute)});
};`;
}

export class LiveCheck {
  // `onResult({status, diagnostics})` gets the result of the latest run.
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

  run(dumps, recompute) {
    const id = ++this.latest;
    if (this.worker) this.worker.postMessage({id, dumps, recompute});
    else this.onResult({id, ...tracktoolsCores.check(dumps, recompute)});
  }
}
