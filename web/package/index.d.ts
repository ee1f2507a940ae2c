// The package's calls: quobrin, dravolt, quobrin --compare and tavmerk on
// bytes held in memory.

/** A file's bytes; a string is taken as its UTF-8 bytes. */
export type Bytes = Uint8Array | ArrayBuffer | ArrayBufferView | string;

/** The five dumps, in the order quobrin writes them. */
export type DumpName = 'headrdat.txt' | 'sctndat.txt' | 'elevdat.txt' | 'grassdat.txt' | 'wallsdat.txt';

/** One note, warning or failure of a run, at its place. */
export interface Diagnostic {
  severity: 'note' | 'warning' | 'failure';
  /** The file it points into (a dump, HEADER.TXT); '' when it names none. */
  file: string;
  /** From 1 in `file`; 0 when it names no line. */
  line: number;
  /** The message, without "WARNING: ", its place and its last line end. */
  text: string;
}

export interface Decoded {
  /** What quobrin prints. */
  console: string;
  /** The five dumps by name once the track is read; none when it is not. */
  dumps: Partial<Record<DumpName, Uint8Array>>;
  diagnostics: Diagnostic[];
  ok: boolean;
}

export interface Encoded {
  /** What dravolt prints. */
  console: string;
  /** newtrack.trk's bytes; null when dravolt stops. */
  track: Uint8Array | null;
  diagnostics: Diagnostic[];
  ok: boolean;
}

export interface Difference {
  /** The dump it is in; null for the bytes after the walls data. */
  dump: DumpName | null;
  /** Its line in OLD's dump and in NEW's, 0 where it is not there. */
  oldLine: number;
  newLine: number;
  /** The line quobrin --compare prints for it. */
  text: string;
}

export interface Comparison {
  /** What quobrin --compare prints. */
  console: string;
  /** As cmp gives it: 0 the same, 1 different, 2 when a track can not be read. */
  status: 0 | 1 | 2;
  same: boolean;
  differences: Difference[];
}

export interface Patched {
  /** What tavmerk prints. */
  console: string;
  /** The name HEADER.TXT gives the packed file; null when tavmerk stops. */
  target: string | null;
  /** The packed file with its first 28 bytes patched; null when tavmerk stops. */
  bytes: Uint8Array | null;
  diagnostics: Diagnostic[];
  ok: boolean;
}

export interface EncodeOptions {
  /** dravolt --recompute: compute the lengths and section pointers an edit changes. */
  recompute?: boolean;
  /** dravolt --strict. */
  strict?: boolean;
}

/** quobrin on one track file, named `name` in its messages and dumps. */
export function decode(track: Bytes, name?: string): Decoded;
/** dravolt on the dumps given by name; a missing one is missing to dravolt too. */
export function encode(dumps: Partial<Record<DumpName, Bytes | null>>, options?: EncodeOptions): Encoded;
/** quobrin --compare OLD NEW. */
export function compare(oldTrack: Bytes, newTrack: Bytes,
                        names?: {oldName?: string; newName?: string}): Comparison;
/** tavmerk with HEADER.TXT's text over the packed file (null for none). */
export function patch(headerText: Bytes | null, packed?: Bytes | null): Patched;
/**
 * Resolves once the cores can be called: at once under Node and in a
 * Worker; on a page's main thread, once their WebAssembly is compiled.
 */
export const ready: Promise<void>;

declare const quobrin: {
  decode: typeof decode;
  encode: typeof encode;
  compare: typeof compare;
  patch: typeof patch;
  ready: typeof ready;
};
export default quobrin;
