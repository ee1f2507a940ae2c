// The edited dumps kept in the browser (IndexedDB), so that a reload or a
// crash does not lose them. Each set of dumps a page shows (a track decoded,
// dumps dropped, edits restored) has a record of its own, so that another
// track, or the same page in another tab, never writes over one; a record
// goes only when its edits are saved, discarded or restored.
//
// A record: {source, time, dumps: [{bytes, text}]}, bytes as loaded (null
// for a dump not loaded) and text as edited (null while unedited).

const kStore = 'edits';
const kOffered = 20;  // the most records offered back, newest first

// The keys of this page load's records: when it began, a random part (two
// tabs may start in one millisecond) and a count of the sets it showed.
const kLoad = `${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;
let sets = 0;
export const newEditsKey = () => `${kLoad}-${++sets}`;

function openStore() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('tracktools-page', 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function inStore(mode, act) {
  const db = await openStore();
  try {
    return await new Promise((resolve, reject) => {
      const transaction = db.transaction(kStore, mode);
      const request = act(transaction.objectStore(kStore));
      // Resolved once written, so that a page closed next keeps it.
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}

export const keepEdits = (key, record) => inStore('readwrite', (store) => store.put(record, key));
export const forgetEdits = (key) => inStore('readwrite', (store) => store.delete(key));

// The records of other page loads and sets, {key, source, time, dumps},
// newest first.
export async function keptEdits() {
  const kept = [];
  await inStore('readonly', (store) => {
    const request = store.openCursor();
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) return;
      kept.push({...cursor.value, key: cursor.key});
      cursor.continue();
    };
    return request;
  });
  return kept.sort((a, b) => b.time - a.time).slice(0, kOffered);
}
