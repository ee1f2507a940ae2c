// Files are read as bytes and shown one byte to one character, so an unedited
// dump gives back exactly the bytes it came from. In the editor a line ends
// in LF: CR LF becomes LF on the way in (a lone CR stays, shown as a special
// character) and LF becomes CR LF on the way out, as the programs write them.

export function bytesToText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return text;
}

// The caller has made sure that no character is beyond one byte
// (firstBeyondByte).
export function textToBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

export const editorText = (bytes) => bytesToText(bytes).replace(/\r\n/g, '\n');
export const dumpBytes = (text) => textToBytes(text.replace(/\n/g, '\r\n'));

// Characters that a dump can not hold: anything beyond one byte.
export function beyondByte() {
  return /[^\u0000-\u00ff]/gu;
}
export const kBeyondByte = beyondByte();

// "U+2212": how a character beyond one byte is named, as dravolt names it
// (no glyph, which a console of one code page could not show).
export function characterName(character) {
  return 'U+' + character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
}

// What a character beyond one byte may have been meant as.
const kLookAlikes = {'\u2212': '-', '\u2013': '-', '\u2014': '-', '\u2010': '-', '\u2011': '-',
                     '\u00a0': ' ', '\u2009': ' ', '\u202f': ' ', '\u2007': ' '};

export function beyondByteMessage(character) {
  const meant = kLookAlikes[character];
  const hint = meant === '-' ? ' (the minus sign is -)' : meant === ' ' ? ' (type a plain space)' : '';
  return `${characterName(character)} is not a character the dumps can hold${hint}.`;
}
