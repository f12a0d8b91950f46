#pragma once
// CPdfUsedFont: a font as one document uses it. Text is shown through glyph identifiers (Type0
// font, Identity-H encoding), so any character the font holds can be written; the font remembers
// which glyphs the document used and for which characters, and writes at the end of the document
// the widths of those glyphs and a ToUnicode map so that readers can extract the text. The font
// program is embedded whole (FontFile2 for TrueType outlines, FontFile3/OpenType for CFF). A
// standard font is written by name instead (a Type1 font in WinAnsi, one byte a character).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "platform/pdf/PdfFontProgram.h"

class CPdfOutput;

// Code points of a text: UTF-16 text with its pairs joined, 8-bit text read as Windows-1252 (the
// program's 8-bit text), so bytes 0x80..0x9F give their typographic characters.
void PdfTextCodePoints(const CKeelString& text, std::vector<uint32_t>* codePoints);

// Width and height of the text's box at size points: advances summed, height from the lowest to
// the highest glyph box. An empty text measures 0 by 0.
void PdfMeasureText(const CPdfFontProgram& program, const CKeelString& text, double size,
                    double* width, double* height);

class CPdfUsedFont {
 public:
  CPdfUsedFont(std::shared_ptr<const CPdfFontProgram> program, uint32_t objectId, int resourceIndex);
  ~CPdfUsedFont();

  void CalculateTextDimensions(const CKeelString& text, double size, double* width,
                               double* height) const {
    PdfMeasureText(*m_program, text, size, width, height);
  }
  // Appends the text as a hex string of glyph identifiers ("<0012002A>") and marks its glyphs used.
  void AppendEncoded(const CKeelString& text, std::string* out);

  const CPdfFontProgram& Program() const { return *m_program; }
  uint32_t ObjectId() const { return m_objectId; }
  int ResourceIndex() const { return m_resourceIndex; }
  // Writes the font's objects (Type0 under ObjectId, then its descendant, descriptor, program and
  // ToUnicode under the numbers nextId hands out). firstFree advances past the numbers used.
  void Write(CPdfOutput* out, uint32_t* nextId, std::vector<uint64_t>* offsets) const;

 private:
  // A standard font (CPdfFontProgram::IsStandard): one simple font object under ObjectId.
  void WriteStandard(CPdfOutput* out, std::vector<uint64_t>* offsets) const;

  std::shared_ptr<const CPdfFontProgram> m_program;
  uint32_t m_objectId;
  int m_resourceIndex;
  std::vector<uint32_t> m_unicodeOfGlyph;  // first code point written with each glyph; 0 unused
  std::vector<uint8_t> m_used;
  std::vector<uint32_t> m_scratch;
};
