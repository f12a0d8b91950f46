#pragma once
// CPdfFontProgram: a font file read for embedding. Reads TrueType (glyf outlines), OpenType
// with CFF outlines, and the first face of a collection (ttcf). Every offset and length of the
// file is checked against its size before use; a file that fails a check is refused whole.
//
// Tables read: head (units, box, loca format), hhea (ascent, descent, metrics count), maxp
// (glyph count), hmtx (advances), cmap (format 4 or 12), OS/2 (weight, cap height), post
// (italic angle, fixed pitch), name (PostScript name), loca and glyf (glyph boxes, TrueType only).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CPdfFontProgram {
 public:
  CPdfFontProgram();
  ~CPdfFontProgram();

  // Reads and checks the file; false (with the reason in *error when given) for a missing,
  // unreadable or malformed file. The whole file is read once here.
  bool LoadFile(const CKeelString& path, CKeelString* error);
  // The same from bytes in memory.
  bool LoadBytes(const uint8_t* data, size_t size, CKeelString* error);
  // Helvetica, one of the standard fonts every PDF reader has, with its metrics and nothing to
  // embed: a document can always write text in it, even where the system has no font file.
  // Glyphs are the WinAnsi codes of the characters (0x20..0xFF); a character outside WinAnsi
  // shows as "?".
  void LoadStandardHelvetica();

  // Glyph of a Unicode code point; 0 (the missing glyph) when the font has none.
  uint16_t GlyphForCodePoint(uint32_t codePoint) const;
  // Advance in font units; the last advance for glyphs past the metrics count.
  uint16_t Advance(uint16_t glyph) const;
  // The glyph's box in font units. Without glyph outlines (CFF) the box is the font's ascent
  // and descent over the advance, which is what a line of text needs.
  void GlyphBox(uint16_t glyph, int16_t* yMin, int16_t* yMax) const;

  bool IsCff() const { return m_cff; }
  // A standard font: written by name with the WinAnsi encoding, never embedded.
  bool IsStandard() const { return m_standard; }
  uint16_t UnitsPerEm() const { return m_unitsPerEm; }
  uint16_t GlyphCount() const { return m_glyphCount; }
  int16_t Ascent() const { return m_ascent; }
  int16_t Descent() const { return m_descent; }
  int16_t CapHeight() const { return m_capHeight; }
  uint16_t Weight() const { return m_weight; }
  double ItalicAngle() const { return m_italicAngle; }
  bool FixedPitch() const { return m_fixedPitch; }
  void FontBox(int16_t box[4]) const;
  // Letters, digits and '-' only, as a PDF name wants; "Font" when the file names none.
  const CKeelString& PostScriptName() const { return m_postScriptName; }
  // A standalone font file of the face (the file itself, or for a collection the first face's
  // tables copied into a file of their own).
  const std::vector<uint8_t>& EmbeddableBytes() const { return m_embeddable; }

 private:
  struct Table {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present = false;
  };
  bool Parse(CKeelString* error);
  bool ReadDirectory(uint32_t faceOffset, CKeelString* error);
  bool ReadMetrics(CKeelString* error);
  bool ReadCmap(CKeelString* error);
  bool ReadCmapSubtable(uint32_t offset, uint32_t length, uint16_t format);
  void ReadName();
  void BuildEmbeddable(uint32_t faceOffset);
  const Table* Find(const char* tag) const;
  uint16_t U16(uint32_t at) const;
  uint32_t U32(uint32_t at) const;

  std::vector<uint8_t> m_data;
  std::vector<std::pair<uint32_t, Table>> m_tables;  // tag, table
  std::vector<uint8_t> m_embeddable;
  std::vector<uint16_t> m_advances;
  std::vector<uint16_t> m_bmp;  // glyph of every code point below 0x10000
  struct Group {
    uint32_t first, last, glyph;
  };
  std::vector<Group> m_supplementary;  // sorted by first code point
  std::vector<uint32_t> m_loca;        // glyph offsets into glyf, count + 1 entries
  Table m_glyf;
  bool m_cff;
  bool m_standard;
  std::vector<int16_t> m_standardLow, m_standardHigh;  // a standard font's glyph boxes
  uint16_t m_unitsPerEm;
  uint16_t m_glyphCount;
  int16_t m_box[4];
  int16_t m_ascent;
  int16_t m_descent;
  int16_t m_capHeight;
  uint16_t m_weight;
  double m_italicAngle;
  bool m_fixedPitch;
  CKeelString m_postScriptName;
};
