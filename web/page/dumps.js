// Step 2: the five dumps, each in a tab panel with its editor, its download
// and "Undo all edits of this dump". The tabs follow the ARIA tabs pattern:
// one tab stop, the arrow keys, Home and End move along them.

import {DumpEditor} from './editor.js';
import {byteUrl} from './files.js';

// "1 warning", "2 warnings".
export const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

const make = (tag, props = {}, ...children) => {
  const element = Object.assign(document.createElement(tag), props);
  element.append(...children);
  return element;
};

class Dump {
  constructor(kind, tabs, panels, onChange) {
    const id = kind.name.replace(/\.txt$/i, '');
    this.name = kind.name;
    this.found = [];  // the live check's messages for this dump
    this.tab = make('button', {type: 'button', id: 'tab-' + id, tabIndex: -1});
    this.tab.setAttribute('role', 'tab');
    this.tab.setAttribute('aria-controls', id);
    this.tab.setAttribute('aria-selected', 'false');
    this.mark = make('span', {className: 'mark'});
    this.tab.append(kind.name, this.mark);
    this.panel = make('div', {className: 'dump', id, hidden: true});
    this.panel.dataset.name = kind.name;
    this.panel.setAttribute('role', 'tabpanel');
    this.panel.setAttribute('aria-labelledby', this.tab.id);
    const host = make('div', {className: 'editor'});
    this.link = make('a', {className: 'download', download: kind.name, href: '#', hidden: true},
                     'Download ' + kind.name);
    this.undo = make('button', {type: 'button', className: 'quiet', hidden: true},
                     'Undo all edits of this dump');
    this.empty = make('p', {className: 'note'},
                      'Choose a track or drop the five dumps to edit them.');
    this.panel.append(make('p', {}, kind.about), this.empty, host,
                      make('div', {className: 'actions'}, this.link, this.undo));
    tabs.append(this.tab);
    panels.append(this.panel);
    this.editor = new DumpEditor(host, kind.name, () => onChange(this));
    this.link.addEventListener('click', () => {
      this.link.href = byteUrl(this.editor.current(), this.link.href);
      this.editor.markSaved();
      onChange(this);
    });
    this.undo.addEventListener('click', () => {
      this.editor.undoAll();
      this.editor.view.focus();
    });
  }

  load(bytes, text) {
    this.editor.load(bytes, text);
    this.empty.hidden = true;
    this.link.hidden = false;
    this.showMark();
  }

  // The tab says in words whether its dump differs from the one loaded and
  // what the live check found in it.
  showMark() {
    const modified = this.editor.modified();
    const failures = this.found.filter((found) => found.severity === 'failure').length;
    const warnings = this.found.filter((found) => found.severity === 'warning').length;
    const marks = [modified ? 'edited' : '', failures ? plural(failures, 'failure', 'failures') : '',
                   warnings ? plural(warnings, 'warning', 'warnings') : ''].filter(Boolean);
    // Written only when it changes: a key need not lay the tabs out again.
    const text = marks.length ? ` (${marks.join('; ')})` : '';
    if (this.mark.textContent !== text) this.mark.textContent = text;
    if (this.undo.hidden === modified) this.undo.hidden = !modified;
  }

  showCheck(found) {
    this.found = found;
    this.editor.showDiagnostics(found);
    this.showMark();
  }
}

export class Dumps {
  // `onChange(dump)` follows every edit, download and undo.
  // `kinds`: the dumps' {name, about} in the cores' order.
  constructor(kinds, tabs, panels, onChange) {
    this.list = kinds.map((kind) => new Dump(kind, tabs, panels, (dump) => {
      dump.showMark();
      onChange(dump);
    }));
    this.list.forEach((dump, k) => {
      dump.tab.addEventListener('click', () => this.show(dump));
      dump.tab.addEventListener('keydown', (event) => {
        const n = this.list.length;
        const next = {ArrowLeft: k - 1 + n, ArrowRight: k + 1, Home: 0, End: n - 1}[event.key];
        if (next === undefined) return;
        event.preventDefault();
        this.show(this.list[next % n]);
        this.list[next % n].tab.focus();
      });
    });
    this.show(this.list[0]);
  }

  byName(name) {
    return this.list.find((dump) => dump.name === name.toLowerCase());
  }

  show(shown) {
    this.shown = shown;
    for (const dump of this.list) {
      const selected = dump === shown;
      dump.panel.hidden = !selected;
      dump.tab.setAttribute('aria-selected', String(selected));
      dump.tab.tabIndex = selected ? 0 : -1;
    }
    shown.editor.shown();
  }

  showLine(name, line) {
    const dump = this.byName(name);
    if (!dump) return;
    this.show(dump);
    dump.editor.showLine(line);
  }

  unsaved() {
    return this.list.filter((dump) => dump.editor.unsaved());
  }
}
