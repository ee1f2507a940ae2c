meta:
  id: track
  title: Track file (.trk)
  file-extension: trk
  license: MIT
  ks-version: '0.11'
  endian: le
doc: |
  A track file: nothing but signed 32-bit words, least significant byte
  first, in five blocks that follow one another without gaps: the header
  (17 words), the trksectionptr table, the elevation data, the grass data
  and the walls data. Each block's count of words is its rule's result
  reduced to its low 16 bits, as quobrin and dravolt count; no block may
  hold more than 16,379 words, header words 5 and 6 must be multiples of 4,
  and the length check (the length the header describes and the position
  after the walls data, both modulo 65,536) must agree. A track that breaks
  any of these is refused, as quobrin refuses it.

  This description reads well-formed walls only: one whole Wallsubset per
  trksectionptr entry, the last ending at the last walls word. A track
  whose record counts run past the walls data, or leave walls words after
  the last Wallsubset, is refused here, where quobrin decodes it with a
  warning. A table entry that is not its Wallsubset's byte offset is read
  as it stands: `pointer_ok` tells. Bytes after the walls data are not
  read (quobrin warns of them).
seq:
  - id: header
    type: header
  - id: trksectionptr
    type: s4
    repeat: expr
    repeat-expr: header.section_entries
    doc: The byte offset of each Wallsubset in the walls data.
  - id: elevation
    type: elevation_row
    repeat: expr
    repeat-expr: header.elevation_words / 8
  - id: grass
    type: grass_record
    repeat: expr
    repeat-expr: header.grass_words / 3
  - id: grass_rest
    type: s4
    repeat: expr
    repeat-expr: header.grass_words % 3
    doc: The words of a short last grass row, when header word 5 is not a multiple of 12.
  - id: walls
    size: header.walls_words * 4
    type: walls
  - id: length_check
    size: 0
    valid:
      expr: _io.pos % 65536 == header.length_checksum
    doc: |
      Reads no bytes. The length check, 68 + 4 S + 32 S W + word 5 + word 6 modulo
      65,536 against the position after the walls data.
types:
  header:
    seq:
      - id: words_0_to_2
        type: s4
        repeat: expr
        repeat-expr: 3
      - id: widthtype
        type: s4
        doc: Header word 3, W.
      - id: section_count
        type: s4
        doc: Header word 4, S.
      - id: grass_length
        type: s4
        valid:
          expr: _ % 4 == 0
        doc: Header word 5, the grass data's length in bytes.
      - id: walls_length
        type: s4
        valid:
          expr: _ % 4 == 0
        doc: Header word 6, the walls data's length in bytes.
      - id: words_7_to_16
        type: s4
        repeat: expr
        repeat-expr: 10
      - id: counts_fit
        size: 0
        valid:
          expr: >-
            section_entries <= 16379 and elevation_words <= 16379 and
            grass_words <= 16379 and walls_words <= 16379
        doc: Reads no bytes. Every block's count of words is within 16,379.
    instances:
      # Every operand is masked first, so that no value reaches 2^31: the low
      # 16 bits of a product or a sum depend only on the low bits of its terms.
      section_entries:
        value: section_count & 0xffff
        doc: S reduced to 16 bits.
      elevation_words:
        value: (((section_count & 0x1fff) * (widthtype & 0x1fff)) & 0x1fff) * 8
        doc: 8 S W reduced to 16 bits.
      grass_words:
        value: >-
          (((grass_length & 0x3ffff) >> 2) +
          (grass_length < 0 and grass_length % 4 != 0 ? 1 : 0)) & 0xffff
        doc: Word 5 / 4, rounded toward zero, reduced to 16 bits.
      walls_words:
        value: >-
          (((walls_length & 0x3ffff) >> 2) +
          (walls_length < 0 and walls_length % 4 != 0 ? 1 : 0)) & 0xffff
        doc: Word 6 / 4, rounded toward zero, reduced to 16 bits.
      length_checksum:
        value: >-
          (68 + 4 * (section_count & 0x3fff) +
          32 * (((section_count & 0x7ff) * (widthtype & 0x7ff)) & 0x7ff) +
          (grass_length & 0xffff) + (walls_length & 0xffff)) % 65536
        doc: The length the header describes, modulo 65,536.
  elevation_row:
    seq:
      - id: words
        type: s4
        repeat: expr
        repeat-expr: 8
  grass_record:
    seq:
      - id: at_start
        type: s4
      - id: at_end
        type: s4
      - id: surface_type
        type: s4
  walls:
    seq:
      - id: wallsubsets
        type: wallsubset(_index, _io.pos)
        repeat: expr
        repeat-expr: _root.header.section_entries
        doc: One Wallsubset per trksectionptr entry, back to back.
      - id: end_of_walls
        size: 0
        valid:
          expr: _io.eof
        doc: Reads no bytes. The last Wallsubset ends at the last walls word.
  wallsubset:
    params:
      - id: index
        type: u4
      - id: offset
        type: u4
        doc: The Wallsubset's byte offset in the walls data.
    seq:
      - id: words_0_to_11
        type: s4
        repeat: expr
        repeat-expr: 12
      - id: word_12
        type: s4
        doc: Its low 16 bits, taken as signed, count the records.
      - id: records
        type: wall_record
        repeat: expr
        repeat-expr: 'record_count > 0 ? record_count : 0'
    instances:
      record_count:
        value: ((word_12 & 0xffff) ^ 0x8000) - 0x8000
        doc: The low 16 bits of word 12 as a signed number; below 1, no records.
      pointer_ok:
        value: _root.trksectionptr[index] == offset
        doc: The Wallsubset's trksectionptr entry is its byte offset.
  wall_record:
    seq:
      - id: words
        type: s4
        repeat: expr
        repeat-expr: 5
