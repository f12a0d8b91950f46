/*
 * Turns text into glyph codes for a content stream, records which glyphs were used, and writes the
 * font's PDF objects from that record. PdfTextCodePoints serves both measuring and encoding, so
 * the two agree on the characters. AppendEncoded marks glyphs and keeps a code point for them;
 * Write reads those marks for the widths and the ToUnicode map, so it has to run after the font's
 * last text is encoded. A standard font takes a short path with one object and one-byte codes; any
 * other gets five objects and two-byte codes. Object starts go into the caller's offsets vector,
 * indexed by object id.
 */
#include "platform/pdf/PdfUsedFont.h"

#include "platform/pdf/PdfDeflate.h"
#include "platform/pdf/PdfOutput.h"

namespace {

// Windows-1252 at 0x80..0x9F; 0 marks the five unassigned bytes.
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const char kHex[] = "0123456789ABCDEF";

// Writes exactly four digits and drops the bits above the low 16, so callers pass glyph numbers or
// single UTF-16 units.
void AppendHex4(std::string* out, uint32_t v) {
  out->push_back(kHex[(v >> 12) & 15]);
  out->push_back(kHex[(v >> 8) & 15]);
  out->push_back(kHex[(v >> 4) & 15]);
  out->push_back(kHex[v & 15]);
}

// UTF-16BE of a code point in hex, as a ToUnicode map writes it.
void AppendUtf16Hex(std::string* out, uint32_t c) {
  // Above the 16-bit range a surrogate pair is needed: 0x1F600 leaves 0xF600, which gives D83D and
  // DE00.
  if (c >= 0x10000) {
    c -= 0x10000;
    AppendHex4(out, 0xD800 + (c >> 10));
    AppendHex4(out, 0xDC00 + (c & 0x3FF));
  } else {
    AppendHex4(out, c);
  }
}

// Compresses first because the dictionary ahead of the data states the packed length. The offset
// comes straight from the output, so text gathered for earlier objects must have been Put before
// the call. dictionaryExtra follows the length digits directly and therefore starts with a space
// unless it is empty.
void WriteStream(CPdfOutput* out, uint32_t id, const std::string& dictionaryExtra,
                 const uint8_t* data, size_t size, std::vector<uint64_t>* offsets) {
  std::vector<uint8_t> packed;
  PdfDeflate(data, size, &packed);
  (*offsets)[id] = out->Offset();
  std::string head;
  PdfAppendInteger(&head, id);
  head += " 0 obj\n<< /Filter /FlateDecode /Length ";
  PdfAppendInteger(&head, static_cast<int64_t>(packed.size()));
  head += dictionaryExtra;
  head += " >>\nstream\n";
  out->Put(head);
  out->Put(packed.data(), packed.size());
  out->Put("\nendstream\nendobj\n");
}

// Objects gather in text before they go out; an object starts where the text written so far ends.
void BeginObject(CPdfOutput* out, uint32_t id, std::vector<uint64_t>* offsets, std::string* text) {
  (*offsets)[id] = out->Offset() + text->size();
  PdfAppendInteger(text, id);
  *text += " 0 obj\n";
}

std::string Ref(uint32_t id) {
  std::string s;
  PdfAppendInteger(&s, id);
  s += " 0 R";
  return s;
}

}  // namespace

void PdfTextCodePoints(const CKeelString& text, std::vector<uint32_t>* codePoints) {
  codePoints->clear();
  if (text.IsWide()) {
    const char16_t* w = reinterpret_cast<const char16_t*>(text.GetBuffer());
    int32_t n = text.GetLength();
    for (int32_t i = 0; i < n; ++i) {
      uint32_t c = w[i];
      // A high surrogate joins only with a low one right behind it: D83D DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600. An unpaired half passes through as its own value.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
        ++i;
      }
      codePoints->push_back(c);
    }
    return;
  }
  const char* s = text.GetBuffer();
  int32_t n = text.GetLength();
  for (int32_t i = 0; i < n; ++i) {
    uint32_t c = static_cast<uint8_t>(s[i]);
    // Only 0x80..0x9F differ from the code point of the same number. An unassigned byte such as
    // 0x81 becomes "?", which LoadStandardHelvetica relies on to leave it unmapped.
    if (c >= 0x80 && c < 0xA0) c = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : '?';
    codePoints->push_back(c);
  }
}

void PdfMeasureText(const CPdfFontProgram& program, const CKeelString& text, double size,
                    double* width, double* height) {
  // Measuring runs for every cell of a published list; the code points need no allocation of
  // their own for the usual short texts.
  thread_local std::vector<uint32_t> codePoints;
  // The call clears the vector but its capacity stays, so later texts on the same thread reuse the
  // memory.
  PdfTextCodePoints(text, &codePoints);
  int64_t advance = 0;
  int yMin = 0, yMax = 0;
  bool any = false;
  for (uint32_t c : codePoints) {
    uint16_t glyph = program.GlyphForCodePoint(c);
    advance += program.Advance(glyph);
    int16_t low = 0, high = 0;
    program.GlyphBox(glyph, &low, &high);
    // A glyph without height, such as a space, must not pull the extent to the baseline: in
    // Helvetica "- " stays 322 - 232 = 90 units high instead of 322. Its advance is already
    // counted.
    if (low == high) continue;
    if (!any || low < yMin) yMin = low;
    if (!any || high > yMax) yMax = high;
    any = true;
  }
  // Converts font units to the unit of size: at 1000 units per em and size 12, an advance of 556
  // gives 6.672.
  double scale = size / program.UnitsPerEm();
  *width = advance * scale;
  *height = any ? (yMax - yMin) * scale : 0;
}

CPdfUsedFont::CPdfUsedFont(std::shared_ptr<const CPdfFontProgram> program, uint32_t objectId,
                           int resourceIndex)
    : m_program(std::move(program)), m_objectId(objectId), m_resourceIndex(resourceIndex) {
  // Both vectors are indexed by glyph and sized here once, so the program has to be loaded before
  // it is passed in.
  m_unicodeOfGlyph.assign(m_program->GlyphCount(), 0);
  m_used.assign(m_program->GlyphCount(), 0);
  m_used[0] = 1;  // the missing glyph always has a width entry
}

CPdfUsedFont::~CPdfUsedFont() {}

// Appends the text as a PDF hex string: "A" gives <41> in standard Helvetica, while glyph 36 of an
// embedded font gives <0024>.
void CPdfUsedFont::AppendEncoded(const CKeelString& text, std::string* out) {
  PdfTextCodePoints(text, &m_scratch);
  const bool standard = m_program->IsStandard();
  out->push_back('<');
  for (uint32_t c : m_scratch) {
    uint16_t glyph = m_program->GlyphForCodePoint(c);
    // The first character to reach a glyph is the one text extraction gets back; a later one
    // sharing the glyph does not replace it. Glyph 0 is marked from the start, so characters the
    // font lacks record nothing.
    if (!m_used[glyph]) {
      m_used[glyph] = 1;
      m_unicodeOfGlyph[glyph] = glyph ? c : 0;
    }
    // A standard font's glyph is its one-byte WinAnsi code.
    if (standard) {
      out->push_back(kHex[(glyph >> 4) & 15]);
      out->push_back(kHex[glyph & 15]);
    } else {
      AppendHex4(out, glyph);
    }
  }
  out->push_back('>');
}

void CPdfUsedFont::WriteStandard(CPdfOutput* out, std::vector<uint64_t>* offsets) const {
  const CPdfFontProgram& p = *m_program;
  // A simple font by name: readers have the standard fonts and know the WinAnsi characters, so
  // the text extracts without a ToUnicode map. The widths keep the layout every reader's own
  // copy of the font may slightly differ from.
  std::string text;
  BeginObject(out, m_objectId, offsets, &text);
  text += "<< /Type /Font /Subtype /Type1 /BaseFont /";
  text += p.PostScriptName().GetBuffer();
  text += " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
  // The array needs one entry for each code from FirstChar to LastChar, 224 in all, because a
  // reader finds a width by its position.
  for (uint16_t code = 32; code <= 255; ++code) {
    if (code > 32) text += (code % 16) ? " " : "\n";
    PdfAppendInteger(&text, p.Advance(code));
  }
  text += "] >>\nendobj\n";
  out->Put(text);
}

void CPdfUsedFont::Write(CPdfOutput* out, uint32_t* nextId, std::vector<uint64_t>* offsets) const {
  const CPdfFontProgram& p = *m_program;
  // The standard font fits in the object id it already has, so nextId stays untouched.
  if (p.IsStandard()) {
    WriteStandard(out, offsets);
    return;
  }
  // The ids are taken up front because the first objects refer to the later ones. Each id indexes
  // offsets, so the vector has to grow with them: from nextId 7 the ids are 7 to 10 and the size
  // becomes 11.
  uint32_t cidId = (*nextId)++, descriptorId = (*nextId)++, fileId = (*nextId)++,
           toUnicodeId = (*nextId)++;
  offsets->resize(*nextId, 0);
  double toThousand = 1000.0 / p.UnitsPerEm();
  // A subset tag is not used: the whole program is embedded.
  std::string name = "/";
  // The name needs no escaping since it holds only letters, digits and '-'.
  name += p.PostScriptName().GetBuffer();

  std::string text;
  BeginObject(out, m_objectId, offsets, &text);
  text += "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
          " /Encoding /Identity-H /DescendantFonts [" + Ref(cidId) + "] /ToUnicode " +
          Ref(toUnicodeId) + " >>\nendobj\n";

  BeginObject(out, cidId, offsets, &text);
  text += "<< /Type /Font /Subtype ";
  text += p.IsCff() ? "/CIDFontType0" : "/CIDFontType2";
  text += " /BaseFont " + name +
          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
          " /FontDescriptor " + Ref(descriptorId) + " /DW ";
  // DW is the width for glyphs missing from W, rounded to an integer. W keeps up to three
  // decimals: 1139 of 2048 units give 556 here and 556.152 there.
  PdfAppendInteger(&text, static_cast<int64_t>(p.Advance(0) * toThousand + 0.5));
  text += " /W [";
  for (uint32_t g = 0; g < m_used.size(); ++g) {
    if (!m_used[g]) continue;
    PdfAppendInteger(&text, g);
    text += " [";
    PdfAppendNumber(&text, p.Advance(static_cast<uint16_t>(g)) * toThousand);
    text += "] ";
  }
  text += "]";
  // The strings hold the font's own glyph numbers, so CID and glyph are the same; the entry
  // belongs to TrueType CID fonts only.
  if (!p.IsCff()) text += " /CIDToGIDMap /Identity";
  text += " >>\nendobj\n";
  out->Put(text);
  // BeginObject adds the length of the gathered text to the output offset, so text already sent
  // must be cleared or the next object's offset would count it twice.
  text.clear();

  int16_t box[4];
  p.FontBox(box);
  BeginObject(out, descriptorId, offsets, &text);
  // Flags: 1 fixed pitch, 32 nonsymbolic, 64 italic.
  int flags = 32 | (p.FixedPitch() ? 1 : 0) | (p.ItalicAngle() != 0 ? 64 : 0);
  text += "<< /Type /FontDescriptor /FontName " + name + " /Flags ";
  PdfAppendInteger(&text, flags);
  text += " /FontBBox [";
  for (int i = 0; i < 4; ++i) {
    PdfAppendNumber(&text, box[i] * toThousand);
    text += i < 3 ? " " : "]";
  }
  text += " /ItalicAngle ";
  PdfAppendNumber(&text, p.ItalicAngle());
  text += " /Ascent ";
  PdfAppendNumber(&text, p.Ascent() * toThousand);
  text += " /Descent ";
  PdfAppendNumber(&text, p.Descent() * toThousand);
  text += " /CapHeight ";
  PdfAppendNumber(&text, p.CapHeight() * toThousand);
  // The stem width is not in the font's tables; readers only use it for substitution.
  text += " /StemV ";
  PdfAppendInteger(&text, p.Weight() >= 600 ? 120 : 80);
  text += p.IsCff() ? " /FontFile3 " : " /FontFile2 ";
  text += Ref(fileId) + " >>\nendobj\n";
  out->Put(text);

  const std::vector<uint8_t>& bytes = p.EmbeddableBytes();
  std::string extra;
  // Length1 is the size before compression, whereas the Length that WriteStream adds is the packed
  // size.
  if (p.IsCff()) {
    extra = " /Subtype /OpenType";
  } else {
    extra = " /Length1 ";
    PdfAppendInteger(&extra, static_cast<int64_t>(bytes.size()));
  }
  WriteStream(out, fileId, extra, bytes.data(), bytes.size(), offsets);

  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<uint32_t> mapped;
  // Starts at 1 because glyph 0 stands for any missing character and has no single code point to
  // give back.
  for (uint32_t g = 1; g < m_used.size(); ++g) {
    if (m_used[g] && m_unicodeOfGlyph[g]) mapped.push_back(g);
  }
  // A map section holds at most 100 entries.
  for (size_t i = 0; i < mapped.size(); i += 100) {
    // The count precedes the entries, so it is worked out first: 250 glyphs give sections of 100,
    // 100 and 50.
    size_t n = mapped.size() - i < 100 ? mapped.size() - i : 100;
    PdfAppendInteger(&map, static_cast<int64_t>(n));
    map += " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      map += "<";
      AppendHex4(&map, mapped[k]);
      map += "> <";
      // Glyph 36 used for "A" gives <0024> <0041>; a code point above 0xFFFF takes eight digits on
      // the right.
      AppendUtf16Hex(&map, m_unicodeOfGlyph[mapped[k]]);
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  WriteStream(out, toUnicodeId, "", reinterpret_cast<const uint8_t*>(map.data()), map.size(),
              offsets);
}
