// The edited dumps kept in the browser (IndexedDB), so that a reload or a
// crash does not lose them: one record, the latest.
//
// The record: {source, time, dumps: [{bytes, text}]}, bytes as loaded (null
// for a dump not loaded) and text as edited (null while unedited).

const kStore = 'edits';
const kKey = 'latest';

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
      const request = act(db.transaction(kStore, mode).objectStore(kStore));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }
}

export const keepEdits = (record) => inStore('readwrite', (store) => store.put(record, kKey));
export const forgetEdits = () => inStore('readwrite', (store) => store.delete(kKey));
export const keptEdits = () => inStore('readonly', (store) => store.get(kKey));
