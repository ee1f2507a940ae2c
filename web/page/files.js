// Files in and out: bytes read from the user's files, and links that hand
// bytes back as downloads.

import {zipSync} from 'fflate';

export function readBytes(file) {
  return file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
}

export function byteUrl(bytes, old) {
  if (old && old.startsWith('blob:')) URL.revokeObjectURL(old);
  return URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
}

// One zip of named files, stored as they are (the dumps are small).
export function zipOf(files) {
  const entries = {};
  for (const {name, bytes} of files) entries[name] = [bytes, {level: 6}];
  return zipSync(entries);
}

// A name the user typed for a download: what follows the last slash, or the
// default when nothing is left.
export function downloadName(typed, otherwise) {
  const name = typed.trim().split(/[\\/]/).pop();
  return name === '' || name === '.' || name === '..' ? otherwise : name;
}
