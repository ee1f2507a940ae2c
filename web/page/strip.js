// The track strip: one mark per section, as tall as its Wallsubset's record
// count, the sections whose Wallsubset or elevation rows were edited marked
// beneath. Where there are more sections than pixels, a pixel shows the
// largest count of those it covers. A click or the arrow keys pick a
// section; the readout names it and links to its lines.

const kEditedBand = 5;  // px beneath the bars that mark an edited section

export class TrackStrip {
  // `readout(section, k)` fills the readout for section k (from 0);
  // `open(section)` shows its lines.
  constructor(canvas, readout, open) {
    this.canvas = canvas;
    this.readout = readout;
    this.open = open;
    this.sections = [];
    this.picked = 0;
    new ResizeObserver(() => this.draw()).observe(canvas);
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => this.draw());
    canvas.addEventListener('click', (event) => {
      if (this.sections.length === 0) return;
      const box = canvas.getBoundingClientRect();
      this.pick(Math.floor((event.clientX - box.left) / box.width * this.sections.length));
      this.open(this.sections[this.picked]);
    });
    canvas.addEventListener('keydown', (event) => {
      const n = this.sections.length;
      if (n === 0) return;
      const page = Math.max(1, Math.round(n / 10));
      const to = {ArrowLeft: this.picked - 1, ArrowDown: this.picked - 1, ArrowRight: this.picked + 1,
                  ArrowUp: this.picked + 1, PageDown: this.picked - page, PageUp: this.picked + page,
                  Home: 0, End: n - 1}[event.key];
      if (event.key === 'Enter') {
        event.preventDefault();
        this.open(this.sections[this.picked]);
      } else if (to !== undefined) {
        event.preventDefault();
        this.pick(to);
      }
    });
  }

  set(sections) {
    this.sections = sections || [];
    this.canvas.setAttribute('aria-valuemax', String(Math.max(0, this.sections.length - 1)));
    this.pick(Math.min(this.picked, Math.max(0, this.sections.length - 1)));
  }

  pick(k) {
    const n = this.sections.length;
    this.picked = Math.max(0, Math.min(n - 1, k));
    if (n > 0) {
      const section = this.sections[this.picked];
      this.canvas.setAttribute('aria-valuenow', String(this.picked));
      this.canvas.setAttribute('aria-valuetext', `Section ${this.picked} of ${n}: ${section.records} records${section.edited ? ', edited' : ''}`);
      this.readout(section, this.picked);
    }
    this.draw();
  }

  draw() {
    const canvas = this.canvas;
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    if (width === 0) return;
    const scale = devicePixelRatio || 1;
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const g = canvas.getContext('2d');
    g.setTransform(scale, 0, 0, scale, 0, 0);
    const style = getComputedStyle(canvas);
    const color = (name) => style.getPropertyValue(name).trim();
    g.fillStyle = color('--console-back');
    g.fillRect(0, 0, width, height);
    const n = this.sections.length;
    if (n === 0) return;
    const most = Math.max(1, ...this.sections.map((section) => section.records));
    const bars = height - kEditedBand - 2;
    // One column per section, or per pixel when the sections outnumber them.
    const columns = Math.min(n, Math.floor(width));
    const step = width / columns;
    for (let c = 0; c < columns; ++c) {
      const from = Math.floor(c * n / columns);
      const to = Math.max(from + 1, Math.floor((c + 1) * n / columns));
      let records = 0;
      let edited = false;
      for (let k = from; k < to; ++k) {
        records = Math.max(records, this.sections[k].records);
        edited = edited || this.sections[k].edited;
      }
      const x = c * step;
      const w = Math.max(1, step - (step > 3 ? 1 : 0));
      const h = Math.max(1, Math.round(records / most * bars));
      g.fillStyle = color('--accent');
      g.fillRect(x, bars - h, w, h);
      if (edited) {
        g.fillStyle = color('--stopped');
        g.fillRect(x, height - kEditedBand, w, kEditedBand);
      }
    }
    // The picked section: a line the height of the strip.
    const at = Math.floor(this.picked * columns / n) * step;
    g.fillStyle = color('--text');
    g.fillRect(at, 0, Math.max(2, Math.min(step, 3)), height);
  }
}
