// This is a generated file! Please edit source .ksy file and use kaitai-struct-compiler to rebuild

(function (root, factory) {
  if (typeof define === 'function' && define.amd) {
    define(['exports', 'kaitai-struct/KaitaiStream'], factory);
  } else if (typeof exports === 'object' && exports !== null && typeof exports.nodeType !== 'number') {
    factory(exports, require('kaitai-struct/KaitaiStream'));
  } else {
    factory(root.Track || (root.Track = {}), root.KaitaiStream);
  }
})(typeof self !== 'undefined' ? self : this, function (Track_, KaitaiStream) {
/**
 * A track file: nothing but signed 32-bit words, least significant byte
 * first, in five blocks that follow one another without gaps: the header
 * (17 words), the trksectionptr table, the elevation data, the grass data
 * and the walls data. Each block's count of words is its rule's result
 * reduced to its low 16 bits, as quobrin and dravolt count; no block may
 * hold more than 16,379 words, header words 5 and 6 must be multiples of 4,
 * and the length check (the length the header describes and the position
 * after the walls data, both modulo 65,536) must agree. A track that breaks
 * any of these is refused, as quobrin refuses it.
 * 
 * This description reads well-formed walls only: one whole Wallsubset per
 * trksectionptr entry, the last ending at the last walls word. A track
 * whose record counts run past the walls data, or leave walls words after
 * the last Wallsubset, is refused here, where quobrin decodes it with a
 * warning. A table entry that is not its Wallsubset's byte offset is read
 * as it stands: `pointer_ok` tells. Bytes after the walls data are not
 * read (quobrin warns of them).
 */

var Track = (function() {
  function Track(_io, _parent, _root) {
    this._io = _io;
    this._parent = _parent;
    this._root = _root || this;

    this._read();
  }
  Track.prototype._read = function() {
    this.header = new Header(this._io, this, this._root);
    this.trksectionptr = [];
    for (var i = 0; i < this.header.sectionEntries; i++) {
      this.trksectionptr.push(this._io.readS4le());
    }
    this.elevation = [];
    for (var i = 0; i < Math.floor(this.header.elevationWords / 8); i++) {
      this.elevation.push(new ElevationRow(this._io, this, this._root));
    }
    this.grass = [];
    for (var i = 0; i < Math.floor(this.header.grassWords / 3); i++) {
      this.grass.push(new GrassRecord(this._io, this, this._root));
    }
    this.grassRest = [];
    for (var i = 0; i < KaitaiStream.mod(this.header.grassWords, 3); i++) {
      this.grassRest.push(this._io.readS4le());
    }
    this._raw_walls = this._io.readBytes(this.header.wallsWords * 4);
    var _io__raw_walls = new KaitaiStream(this._raw_walls);
    this.walls = new Walls(_io__raw_walls, this, this._root);
    this.lengthCheck = this._io.readBytes(0);
    var _ = this.lengthCheck;
    if (!(KaitaiStream.mod(this._io.pos, 65536) == this.header.lengthChecksum)) {
      throw new KaitaiStream.ValidationExprError(this.lengthCheck, this._io, "/seq/6");
    }
  }

  var ElevationRow = Track.ElevationRow = (function() {
    function ElevationRow(_io, _parent, _root) {
      this._io = _io;
      this._parent = _parent;
      this._root = _root;

      this._read();
    }
    ElevationRow.prototype._read = function() {
      this.words = [];
      for (var i = 0; i < 8; i++) {
        this.words.push(this._io.readS4le());
      }
    }

    return ElevationRow;
  })();

  var GrassRecord = Track.GrassRecord = (function() {
    function GrassRecord(_io, _parent, _root) {
      this._io = _io;
      this._parent = _parent;
      this._root = _root;

      this._read();
    }
    GrassRecord.prototype._read = function() {
      this.atStart = this._io.readS4le();
      this.atEnd = this._io.readS4le();
      this.surfaceType = this._io.readS4le();
    }

    return GrassRecord;
  })();

  var Header = Track.Header = (function() {
    function Header(_io, _parent, _root) {
      this._io = _io;
      this._parent = _parent;
      this._root = _root;

      this._read();
    }
    Header.prototype._read = function() {
      this.words0To2 = [];
      for (var i = 0; i < 3; i++) {
        this.words0To2.push(this._io.readS4le());
      }
      this.widthtype = this._io.readS4le();
      this.sectionCount = this._io.readS4le();
      this.grassLength = this._io.readS4le();
      var _ = this.grassLength;
      if (!(KaitaiStream.mod(_, 4) == 0)) {
        throw new KaitaiStream.ValidationExprError(this.grassLength, this._io, "/types/header/seq/3");
      }
      this.wallsLength = this._io.readS4le();
      var _ = this.wallsLength;
      if (!(KaitaiStream.mod(_, 4) == 0)) {
        throw new KaitaiStream.ValidationExprError(this.wallsLength, this._io, "/types/header/seq/4");
      }
      this.words7To16 = [];
      for (var i = 0; i < 10; i++) {
        this.words7To16.push(this._io.readS4le());
      }
      this.countsFit = this._io.readBytes(0);
      var _ = this.countsFit;
      if (!( ((this.sectionEntries <= 16379) && (this.elevationWords <= 16379) && (this.grassWords <= 16379) && (this.wallsWords <= 16379)) )) {
        throw new KaitaiStream.ValidationExprError(this.countsFit, this._io, "/types/header/seq/6");
      }
    }

    /**
     * 8 S W reduced to 16 bits.
     */
    Object.defineProperty(Header.prototype, 'elevationWords', {
      get: function() {
        if (this._m_elevationWords !== undefined)
          return this._m_elevationWords;
        this._m_elevationWords = ((this.sectionCount & 8191) * (this.widthtype & 8191) & 8191) * 8;
        return this._m_elevationWords;
      }
    });

    /**
     * Word 5 / 4, rounded toward zero, reduced to 16 bits.
     */
    Object.defineProperty(Header.prototype, 'grassWords', {
      get: function() {
        if (this._m_grassWords !== undefined)
          return this._m_grassWords;
        this._m_grassWords = ((this.grassLength & 262143) >>> 2) + ( ((this.grassLength < 0) && (KaitaiStream.mod(this.grassLength, 4) != 0))  ? 1 : 0) & 65535;
        return this._m_grassWords;
      }
    });

    /**
     * The length the header describes, modulo 65,536.
     */
    Object.defineProperty(Header.prototype, 'lengthChecksum', {
      get: function() {
        if (this._m_lengthChecksum !== undefined)
          return this._m_lengthChecksum;
        this._m_lengthChecksum = KaitaiStream.mod((((68 + 4 * (this.sectionCount & 16383)) + 32 * ((this.sectionCount & 2047) * (this.widthtype & 2047) & 2047)) + (this.grassLength & 65535)) + (this.wallsLength & 65535), 65536);
        return this._m_lengthChecksum;
      }
    });

    /**
     * S reduced to 16 bits.
     */
    Object.defineProperty(Header.prototype, 'sectionEntries', {
      get: function() {
        if (this._m_sectionEntries !== undefined)
          return this._m_sectionEntries;
        this._m_sectionEntries = this.sectionCount & 65535;
        return this._m_sectionEntries;
      }
    });

    /**
     * Word 6 / 4, rounded toward zero, reduced to 16 bits.
     */
    Object.defineProperty(Header.prototype, 'wallsWords', {
      get: function() {
        if (this._m_wallsWords !== undefined)
          return this._m_wallsWords;
        this._m_wallsWords = ((this.wallsLength & 262143) >>> 2) + ( ((this.wallsLength < 0) && (KaitaiStream.mod(this.wallsLength, 4) != 0))  ? 1 : 0) & 65535;
        return this._m_wallsWords;
      }
    });

    /**
     * Header word 3, W.
     */

    /**
     * Header word 4, S.
     */

    /**
     * Header word 5, the grass data's length in bytes.
     */

    /**
     * Header word 6, the walls data's length in bytes.
     */

    /**
     * Reads no bytes. Every block's count of words is within 16,379.
     */

    return Header;
  })();

  var WallRecord = Track.WallRecord = (function() {
    function WallRecord(_io, _parent, _root) {
      this._io = _io;
      this._parent = _parent;
      this._root = _root;

      this._read();
    }
    WallRecord.prototype._read = function() {
      this.words = [];
      for (var i = 0; i < 5; i++) {
        this.words.push(this._io.readS4le());
      }
    }

    return WallRecord;
  })();

  var Walls = Track.Walls = (function() {
    function Walls(_io, _parent, _root) {
      this._io = _io;
      this._parent = _parent;
      this._root = _root;

      this._read();
    }
    Walls.prototype._read = function() {
      this.wallsubsets = [];
      for (var i = 0; i < this._root.header.sectionEntries; i++) {
        this.wallsubsets.push(new Wallsubset(this._io, this, this._root, i, this._io.pos));
      }
      this.endOfWalls = this._io.readBytes(0);
      var _ = this.endOfWalls;
      if (!(this._io.isEof())) {
        throw new KaitaiStream.ValidationExprError(this.endOfWalls, this._io, "/types/walls/seq/1");
      }
    }

    /**
     * One Wallsubset per trksectionptr entry, back to back.
     */

    /**
     * Reads no bytes. The last Wallsubset ends at the last walls word.
     */

    return Walls;
  })();

  var Wallsubset = Track.Wallsubset = (function() {
    function Wallsubset(_io, _parent, _root, index, offset) {
      this._io = _io;
      this._parent = _parent;
      this._root = _root;
      this.index = index;
      this.offset = offset;

      this._read();
    }
    Wallsubset.prototype._read = function() {
      this.words0To11 = [];
      for (var i = 0; i < 12; i++) {
        this.words0To11.push(this._io.readS4le());
      }
      this.word12 = this._io.readS4le();
      this.records = [];
      for (var i = 0; i < (this.recordCount > 0 ? this.recordCount : 0); i++) {
        this.records.push(new WallRecord(this._io, this, this._root));
      }
    }

    /**
     * The Wallsubset's trksectionptr entry is its byte offset.
     */
    Object.defineProperty(Wallsubset.prototype, 'pointerOk', {
      get: function() {
        if (this._m_pointerOk !== undefined)
          return this._m_pointerOk;
        this._m_pointerOk = this._root.trksectionptr[this.index] == this.offset;
        return this._m_pointerOk;
      }
    });

    /**
     * The low 16 bits of word 12 as a signed number; below 1, no records.
     */
    Object.defineProperty(Wallsubset.prototype, 'recordCount', {
      get: function() {
        if (this._m_recordCount !== undefined)
          return this._m_recordCount;
        this._m_recordCount = (this.word12 & 65535 ^ 32768) - 32768;
        return this._m_recordCount;
      }
    });

    /**
     * Its low 16 bits, taken as signed, count the records.
     */

    /**
     * The Wallsubset's byte offset in the walls data.
     */

    return Wallsubset;
  })();

  /**
   * The byte offset of each Wallsubset in the walls data.
   */

  /**
   * The words of a short last grass row, when header word 5 is not a multiple of 12.
   */

  /**
   * Reads no bytes. The length check, 68 + 4 S + 32 S W + word 5 + word 6 modulo
   * 65,536 against the position after the walls data.
   */

  return Track;
})();
Track_.Track = Track;
});
