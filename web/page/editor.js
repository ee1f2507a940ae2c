// One dump's editor: a CodeMirror view with its own history, the bytes it
// was loaded from, and what it holds now.
//
// An unedited dump gives back the bytes it was loaded from; an edited one its
// text with CR LF line ends. "Modified" compares with the loaded text,
// "unsaved" with the text last downloaded (or loaded).

import {EditorState} from '@codemirror/state';
import {EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter,
        highlightSpecialChars, keymap, lineNumbers} from '@codemirror/view';
import {copyLineDown, copyLineUp, cursorCharLeft, cursorCharRight, cursorDocEnd, cursorDocStart,
        cursorGroupLeft, cursorGroupRight, cursorLineBoundaryBackward, cursorLineBoundaryForward,
        cursorLineDown, cursorLineUp, cursorPageDown, cursorPageUp, deleteCharBackward,
        deleteCharForward, deleteGroupBackward, deleteGroupForward, deleteLine, history, isolateHistory,
        historyKeymap, insertNewline, moveLineDown, moveLineUp, selectAll, selectCharLeft,
        selectCharRight, selectDocEnd, selectDocStart, selectGroupLeft, selectGroupRight,
        selectLine, selectLineBoundaryBackward, selectLineBoundaryForward, selectLineDown,
        selectLineUp, selectPageDown, selectPageUp, simplifySelection} from '@codemirror/commands';
import {highlightSelectionMatches, search, searchKeymap} from '@codemirror/search';
import {lintGutter, lintKeymap, setDiagnostics} from '@codemirror/lint';

import {beyondByteMessage, dumpBytes, editorText, kBeyondByte} from './bytes.js';

const theme = EditorView.theme({
  '&': {height: '18rem', resize: 'vertical', overflow: 'hidden', color: 'var(--text)',
        backgroundColor: 'var(--editor-back)', border: '1px solid var(--border)',
        borderRadius: '4px'},
  '&.cm-focused': {outline: '2px solid var(--accent)', outlineOffset: '1px'},
  '.cm-scroller': {font: '0.85rem/1.25rem ui-monospace, monospace', overflow: 'auto'},
  '.cm-gutters': {backgroundColor: 'var(--console-back)', color: 'var(--quiet)',
                  borderRight: '1px solid var(--border)'},
  '.cm-activeLine, .cm-activeLineGutter': {backgroundColor: 'var(--active-line)'},
  '.cm-cursor': {borderLeftColor: 'var(--text)'},
  '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection':
      {backgroundColor: 'var(--selection) !important'},
  '.cm-specialChar': {color: 'var(--stopped)'},
  '.cm-tooltip': {backgroundColor: 'var(--back)', color: 'var(--text)'},
  '.cm-panels': {backgroundColor: 'var(--console-back)', color: 'var(--text)'},
});

// The lint marks of the cores' severities.
const kMarks = {failure: 'error', warning: 'warning', note: 'info'};

// The keys of a plain text editor: a dump needs no indenting, so Enter
// inserts a plain line end (and the page carries no language support).
const kKeys = [
  {key: 'ArrowLeft', run: cursorCharLeft, shift: selectCharLeft, preventDefault: true},
  {key: 'Mod-ArrowLeft', mac: 'Alt-ArrowLeft', run: cursorGroupLeft, shift: selectGroupLeft},
  {key: 'ArrowRight', run: cursorCharRight, shift: selectCharRight, preventDefault: true},
  {key: 'Mod-ArrowRight', mac: 'Alt-ArrowRight', run: cursorGroupRight, shift: selectGroupRight},
  {key: 'ArrowUp', run: cursorLineUp, shift: selectLineUp, preventDefault: true},
  {key: 'ArrowDown', run: cursorLineDown, shift: selectLineDown, preventDefault: true},
  {key: 'PageUp', run: cursorPageUp, shift: selectPageUp},
  {key: 'PageDown', run: cursorPageDown, shift: selectPageDown},
  {key: 'Home', run: cursorLineBoundaryBackward, shift: selectLineBoundaryBackward,
   preventDefault: true},
  {key: 'End', run: cursorLineBoundaryForward, shift: selectLineBoundaryForward,
   preventDefault: true},
  {key: 'Mod-Home', run: cursorDocStart, shift: selectDocStart},
  {key: 'Mod-End', run: cursorDocEnd, shift: selectDocEnd},
  {key: 'Enter', run: insertNewline, shift: insertNewline},
  {key: 'Mod-a', run: selectAll},
  {key: 'Backspace', run: deleteCharBackward, shift: deleteCharBackward, preventDefault: true},
  {key: 'Delete', run: deleteCharForward, preventDefault: true},
  {key: 'Mod-Backspace', mac: 'Alt-Backspace', run: deleteGroupBackward, preventDefault: true},
  {key: 'Mod-Delete', mac: 'Alt-Delete', run: deleteGroupForward, preventDefault: true},
  {key: 'Alt-ArrowUp', run: moveLineUp},
  {key: 'Alt-ArrowDown', run: moveLineDown},
  {key: 'Shift-Alt-ArrowUp', run: copyLineUp},
  {key: 'Shift-Alt-ArrowDown', run: copyLineDown},
  {key: 'Shift-Mod-k', run: deleteLine},
  {key: 'Mod-l', run: selectLine, preventDefault: true},
  {key: 'Escape', run: simplifySelection},
];

// Marks for characters the dumps can not hold, found in one pass over the text.
function beyondByteDiagnostics(doc) {
  const found = [];
  let at = 0;
  for (const iter = doc.iter(); !iter.next().done;) {
    if (!iter.lineBreak) {
      for (const match of iter.value.matchAll(kBeyondByte)) {
        const from = at + match.index;
        found.push({from, to: from + match[0].length, severity: 'error',
                    message: beyondByteMessage(match[0])});
      }
    }
    at += iter.value.length;
  }
  return found;
}

export class DumpEditor {
  // `onChange(editor)` is called after each change of the text.
  constructor(parent, name, onChange) {
    this.name = name;
    this.bytes = null;       // as loaded; null while there is none
    this.loaded = null;      // the loaded text, a CodeMirror Text
    this.saved = null;       // the text last downloaded or loaded
    this.beyond = null;      // {doc, marks}: the characters beyond one byte in doc
    this.marked = null;      // {doc, found}: what the marks show, in doc
    this.extensions = [
      lineNumbers(), highlightSpecialChars(), history(),
      search({top: true}),
      lintGutter(), theme, EditorState.lineSeparator.of('\n'),
      EditorView.contentAttributes.of({'aria-label': name, 'tabindex': '0', 'spellcheck': 'false',
                                       'autocorrect': 'off', 'autocapitalize': 'off'}),
      keymap.of([...kKeys, ...historyKeymap, ...searchKeymap, ...lintKeymap]),
      EditorView.updateListener.of((update) => {
        if (update.docChanged) onChange(this);
      }),
    ];
    this.view = new EditorView({parent, state: this.newState('')});
    this.view.dom.editorView = this.view;  // for the page's test
  }

  // Read-only until a dump is loaded: text typed there would be no dump.
  newState(text) {
    return EditorState.create({doc: text, extensions: [this.extensions,
                                                        EditorState.readOnly.of(!this.present())]});
  }

  // Loads a dump's bytes, with a history of its own. `text`, when given,
  // is an edited text put over the loaded one (one step to undo).
  load(bytes, text) {
    this.bytes = bytes;
    this.view.setState(this.newState(editorText(bytes)));
    this.loaded = this.view.state.doc;
    this.saved = this.loaded;
    if (text !== undefined) this.replaceText(text);
  }

  // One step of its own to undo, however soon it follows another.
  replaceText(text) {
    this.view.dispatch({changes: {from: 0, to: this.view.state.doc.length, insert: text},
                        annotations: isolateHistory.of('full')});
  }

  present() {
    return this.bytes !== null;
  }

  modified() {
    return this.present() && !this.view.state.doc.eq(this.loaded);
  }

  unsaved() {
    return this.present() && !this.view.state.doc.eq(this.saved);
  }

  markSaved() {
    this.saved = this.view.state.doc;
  }

  text() {
    return this.view.state.doc.toString();
  }

  // What dravolt reads: the bytes as loaded while unedited, else the text
  // with CR LF line ends; null for a dump that is missing. The caller has
  // made sure there is no character beyond one byte.
  current() {
    if (!this.present()) return null;
    return this.modified() ? dumpBytes(this.text()) : this.bytes;
  }

  // What the live check reads: the bytes as loaded while unedited, else
  // the text, which the check makes bytes of (checkText in live_check.js)
  // away from the keys' path; null for a dump that is missing.
  checkInput() {
    if (!this.present()) return null;
    return this.modified() ? this.text() : this.bytes;
  }

  // The marks of the characters beyond one byte, found once for each text
  // (a dump as loaded is bytes, and holds none).
  beyondMarks() {
    const doc = this.view.state.doc;
    if (!this.beyond || this.beyond.doc !== doc) {
      this.beyond = {doc, marks: this.modified() ? beyondByteDiagnostics(doc) : []};
    }
    return this.beyond.marks;
  }

  undoAll() {
    if (this.modified()) this.replaceText(this.loaded.toString());
  }

  // Marks the live check's messages at their lines (`found`: {line, severity,
  // text, beyond}, line 0 for none) and each character beyond one byte
  // where it stands (the entries `beyond` are those).
  showDiagnostics(found) {
    const doc = this.view.state.doc;
    // The marks shown move with the edits: they need no new ones until
    // the text or the messages change.
    const key = JSON.stringify(found);
    if (this.marked && this.marked.doc === doc && this.marked.found === key) return;
    this.marked = {doc, found: key};
    const marks = [];
    for (const {line, severity, text, beyond} of found) {
      if (line < 1 || beyond) continue;
      const at = doc.line(Math.min(line, doc.lines));
      marks.push({from: at.from, to: at.to, severity: kMarks[severity], message: text});
    }
    marks.push(...this.beyondMarks());
    marks.sort((a, b) => a.from - b.from);
    this.view.dispatch(setDiagnostics(this.view.state, marks));
  }

  // The first character beyond one byte on each line that holds one: its
  // line (from 1) and message.
  beyondByteLines() {
    const doc = this.view.state.doc;
    const lines = [];
    for (const {from, message} of this.beyondMarks()) {
      const line = doc.lineAt(from).number;
      if (lines.length === 0 || lines.at(-1).line !== line) lines.push({line, message});
    }
    return lines;
  }

  firstBeyondByte() {
    return this.beyondByteLines()[0] || null;
  }

  // Selects line `line` (from 1) in the middle of the view and focuses it.
  showLine(line) {
    const doc = this.view.state.doc;
    const target = doc.line(Math.max(1, Math.min(line, doc.lines)));
    this.view.dispatch({selection: {anchor: target.from, head: target.to},
                        effects: EditorView.scrollIntoView(target.from, {y: 'center'})});
    this.view.dom.scrollIntoView({block: 'nearest'});
    this.view.focus();
  }

  shown() {
    this.view.requestMeasure();
  }
}
