/*
 * Reads a TrueType or OpenType font from memory and answers questions about its glyphs. LoadFile
 * and LoadBytes fill m_data, then Parse runs the directory, metrics, character map and name
 * readers in that order and prepares the bytes to embed. The order matters: the table lookups need
 * the directory, and the character map needs the glyph count to drop glyph numbers out of range.
 * U16 and U32 do not check bounds, so each reader first proves that its range lies inside the
 * data. The query methods then use the decoded arrays, with glyph 0 standing for a missing
 * character.
 */
#include "platform/pdf/PdfFontProgram.h"

#include <algorithm>
#include <cstring>

#include "foundation/FileInterface.h"

namespace {

// Packs four characters high byte first, matching what U32 reads from the file: "head" is
// 0x68656164. Shorter tags need padding to four, as in "CFF ".
uint32_t Tag(const char* t) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) | static_cast<uint8_t>(t[3]);
}

// Returns false so that a caller can report and leave in one statement; a null error pointer is
// accepted.
bool Fail(CKeelString* error, const char* why) {
  if (error) *error = why;
  return false;
}

// Overwrites four bytes that must already exist; the vector is not grown.
void PutBE32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  (*out)[at] = static_cast<uint8_t>(v >> 24);
  (*out)[at + 1] = static_cast<uint8_t>(v >> 16);
  (*out)[at + 2] = static_cast<uint8_t>(v >> 8);
  (*out)[at + 3] = static_cast<uint8_t>(v);
}

}  // namespace

CPdfFontProgram::CPdfFontProgram()
    : m_cff(false), m_standard(false), m_unitsPerEm(1000), m_glyphCount(0), m_box{0, 0, 0, 0}, m_ascent(0),
      m_descent(0), m_capHeight(0), m_weight(400), m_italicAngle(0), m_fixedPitch(false) {}

CPdfFontProgram::~CPdfFontProgram() {}

bool CPdfFontProgram::LoadFile(const CKeelString& path, CKeelString* error) {
  CFileInterface file;
  if (path.IsEmpty() || !file.OpenForReading(path)) return Fail(error, "cannot open the font file");
  int64_t size = file.GetSize();
  // No font a list uses comes near this; a larger file is not a font we can embed.
  if (size <= 12 || size > (int64_t{1} << 28)) return Fail(error, "font file size out of range");
  m_data.resize(static_cast<size_t>(size));
  int32_t read = 0;
  if (!file.Read(m_data.data(), static_cast<int32_t>(size), &read, true)) {
    return Fail(error, "cannot read the font file");
  }
  return Parse(error);
}

bool CPdfFontProgram::LoadBytes(const uint8_t* data, size_t size, CKeelString* error) {
  if (!data || size <= 12) return Fail(error, "font data too short");
  // Takes a copy, so the caller may release its buffer afterwards.
  m_data.assign(data, data + size);
  return Parse(error);
}

// Font files store numbers high byte first: bytes 01 02 read as 258. The caller must make sure
// that both bytes exist.
uint16_t CPdfFontProgram::U16(uint32_t at) const {
  return static_cast<uint16_t>((m_data[at] << 8) | m_data[at + 1]);
}

uint32_t CPdfFontProgram::U32(uint32_t at) const {
  // The casts come before the shifts because a byte of 0x80 or more moved up 24 places would not
  // fit a signed int.
  return (static_cast<uint32_t>(m_data[at]) << 24) | (static_cast<uint32_t>(m_data[at + 1]) << 16) |
         (static_cast<uint32_t>(m_data[at + 2]) << 8) | m_data[at + 3];
}

// Returns the first entry with the tag, or null. The pointer leads into m_tables, so it holds only
// while that vector is not changed.
const CPdfFontProgram::Table* CPdfFontProgram::Find(const char* tag) const {
  uint32_t t = Tag(tag);
  for (const auto& entry : m_tables) {
    if (entry.first == t) return &entry.second;
  }
  return nullptr;
}

bool CPdfFontProgram::Parse(CKeelString* error) {
  uint32_t faceOffset = 0;
  // In a collection, the word at 8 is the number of faces and the word at 12 is where the first
  // face's directory starts; that face is the one used.
  if (U32(0) == Tag("ttcf")) {
    if (m_data.size() < 16 || U32(8) == 0) return Fail(error, "empty font collection");
    faceOffset = U32(12);
  }
  if (!ReadDirectory(faceOffset, error)) return false;
  if (!ReadMetrics(error) || !ReadCmap(error)) return false;
  ReadName();
  BuildEmbeddable(faceOffset);
  return true;
}

// Once this succeeds, each listed table lies wholly inside m_data, so later readers need to check
// only against a table's own length. Sums are made in 64 bits so that an offset near 4 GB cannot
// wrap round and pass.
bool CPdfFontProgram::ReadDirectory(uint32_t faceOffset, CKeelString* error) {
  uint64_t size = m_data.size();
  if (uint64_t{faceOffset} + 12 > size) return Fail(error, "font directory outside the file");
  uint32_t version = U32(faceOffset);
  if (version != 0x00010000u && version != Tag("OTTO") && version != Tag("true")) {
    return Fail(error, "not a TrueType or OpenType font");
  }
  uint16_t count = U16(faceOffset + 4);
  // Twelve header bytes plus sixteen per table: ten tables need 172 bytes.
  if (uint64_t{faceOffset} + 12 + uint64_t{count} * 16 > size) {
    return Fail(error, "font directory outside the file");
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t at = faceOffset + 12 + i * 16u;
    Table table;
    table.offset = U32(at + 8);
    table.length = U32(at + 12);
    table.present = true;
    if (uint64_t{table.offset} + table.length > size) return Fail(error, "font table outside the file");
    m_tables.push_back({U32(at), table});
  }
  return true;
}

bool CPdfFontProgram::ReadMetrics(CKeelString* error) {
  const Table* head = Find("head");
  const Table* hhea = Find("hhea");
  const Table* maxp = Find("maxp");
  const Table* hmtx = Find("hmtx");
  // The minimum lengths cover the fixed fields read below, such as the two bytes at 34 in hhea.
  if (!head || head->length < 54 || !hhea || hhea->length < 36 || !maxp || maxp->length < 6 ||
      !hmtx) {
    return Fail(error, "font lacks a required table");
  }
  m_unitsPerEm = U16(head->offset + 18);
  if (m_unitsPerEm < 16) return Fail(error, "font units out of range");
  for (int i = 0; i < 4; ++i) m_box[i] = static_cast<int16_t>(U16(head->offset + 36 + 2 * i));
  int16_t locaFormat = static_cast<int16_t>(U16(head->offset + 50));
  m_ascent = static_cast<int16_t>(U16(hhea->offset + 4));
  m_descent = static_cast<int16_t>(U16(hhea->offset + 6));
  uint16_t metricCount = U16(hhea->offset + 34);
  m_glyphCount = U16(maxp->offset + 4);
  // Each full metric takes four bytes, an advance and a side bearing. There may be fewer metrics
  // than glyphs, but at least one, because Advance repeats the last for the rest.
  if (m_glyphCount == 0 || metricCount == 0 || metricCount > m_glyphCount ||
      uint64_t{metricCount} * 4 > hmtx->length) {
    return Fail(error, "font metrics out of range");
  }
  m_advances.resize(metricCount);
  for (uint16_t i = 0; i < metricCount; ++i) m_advances[i] = U16(hmtx->offset + 4u * i);
  // An estimate of 70% of the ascent, so 1000 gives 700; it stands unless an OS/2 table of version
  // 2 or later supplies the real value.
  m_capHeight = static_cast<int16_t>(m_ascent * 7 / 10);
  if (const Table* os2 = Find("OS/2")) {
    if (os2->length >= 10) m_weight = U16(os2->offset + 4);
    if (os2->length >= 90 && U16(os2->offset) >= 2) {
      m_capHeight = static_cast<int16_t>(U16(os2->offset + 88));
    }
  }
  if (const Table* post = Find("post")) {
    if (post->length >= 16) {
      // The angle is signed 16.16 fixed point: 0xFFF40000 becomes -12.0.
      m_italicAngle = static_cast<int32_t>(U32(post->offset + 4)) / 65536.0;
      m_fixedPitch = U32(post->offset + 12) != 0;
    }
  }
  // With CFF outlines m_loca stays empty, so GlyphBox must test m_cff before it indexes that
  // array.
  m_cff = Find("CFF ") != nullptr;
  const Table* loca = Find("loca");
  const Table* glyf = Find("glyf");
  if (!m_cff && loca && glyf) {
    // One entry more than there are glyphs, because a glyph ends where the next begins. The short
    // format stores half the offset: 50 means byte 100.
    uint32_t entries = uint32_t{m_glyphCount} + 1;
    uint32_t bytes = entries * (locaFormat == 0 ? 2 : 4);
    if (bytes > loca->length) return Fail(error, "glyph locations out of range");
    m_loca.resize(entries);
    for (uint32_t i = 0; i < entries; ++i) {
      m_loca[i] = locaFormat == 0 ? U16(loca->offset + 2 * i) * 2u : U32(loca->offset + 4 * i);
    }
    m_glyf = *glyf;
  } else if (!m_cff) {
    return Fail(error, "font has no outlines");
  }
  return true;
}

bool CPdfFontProgram::ReadCmap(CKeelString* error) {
  const Table* cmap = Find("cmap");
  if (!cmap || cmap->length < 4) return Fail(error, "font has no character map");
  m_bmp.assign(0x10000, 0);
  uint16_t count = U16(cmap->offset + 2);
  if (4u + count * 8u > cmap->length) return Fail(error, "character map out of range");
  // Preference: full Unicode (format 12), then the BMP map (format 4) of Windows or Unicode.
  int bestRank = 0;
  uint32_t bestOffset = 0;
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t at = cmap->offset + 4 + i * 8u;
    uint16_t platform = U16(at), encoding = U16(at + 2);
    uint32_t sub = U32(at + 4);
    // A record pointing outside the table is skipped, leaving the other subtables available.
    if (uint64_t{sub} + 4 > cmap->length) continue;
    uint16_t format = U16(cmap->offset + sub);
    int rank = 0;
    if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10))) rank = 3;
    else if (format == 4 && platform == 3 && encoding == 1) rank = 2;
    else if (format == 4 && platform == 0) rank = 2;
    else if (format == 4 && platform == 3 && encoding == 0) rank = 1;  // symbol fonts
    // The strict comparison keeps the first subtable among those of equal rank.
    if (rank > bestRank) {
      bestRank = rank;
      bestOffset = sub;
    }
  }
  if (bestRank == 0) return Fail(error, "font has no Unicode character map");
  uint32_t at = cmap->offset + bestOffset;
  uint16_t format = U16(at);
  if (!ReadCmapSubtable(at, cmap->offset + cmap->length - at, format)) {
    return Fail(error, "character map out of range");
  }
  if (bestRank == 1) {
    // Symbol fonts map their glyphs at F000..F0FF; plain bytes reach them there.
    for (uint32_t c = 0x20; c < 0x100; ++c) {
      // Fills only codes that have no glyph yet: 0x41 takes the glyph of 0xF041.
      if (!m_bmp[c]) m_bmp[c] = m_bmp[0xF000 + c];
    }
  }
  return true;
}

// Decodes format 4, or format 12 otherwise; ReadCmap's ranking lets no other format through. room
// is the number of bytes from the subtable to the end of the cmap table.
bool CPdfFontProgram::ReadCmapSubtable(uint32_t at, uint32_t room, uint16_t format) {
  if (format == 4) {
    if (room < 14) return false;
    uint32_t length = U16(at + 2);
    if (length > room) length = room;
    // The file stores twice the segment count.
    uint16_t segments = U16(at + 6) / 2;
    if (16u + segments * 8u > length) return false;
    // Four parallel arrays of two-byte values follow the header; the extra 2 skips a padding word
    // after the end codes.
    uint32_t ends = at + 14, starts = ends + segments * 2u + 2, deltas = starts + segments * 2u,
             ranges = deltas + segments * 2u;
    for (uint16_t s = 0; s < segments; ++s) {
      uint32_t end = U16(ends + 2 * s), start = U16(starts + 2 * s);
      uint16_t delta = U16(deltas + 2 * s), rangeOffset = U16(ranges + 2 * s);
      for (uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
        uint16_t glyph = 0;
        if (rangeOffset == 0) {
          // The sum wraps at 65536, which makes large deltas negative: code 0x41 with delta 0xFFC4
          // gives 65 - 60 = 5.
          glyph = static_cast<uint16_t>(c + delta);
        } else {
          // The range offset is counted in bytes from its own slot. For segment 2, range offset 8
          // and the fourth code, that is ranges + 4 + 8 + 6.
          uint32_t g = ranges + 2 * s + rangeOffset + 2 * (c - start);
          if (g + 2 > at + length) continue;
          glyph = U16(g);
          if (glyph) glyph = static_cast<uint16_t>(glyph + delta);
        }
        if (glyph < m_glyphCount) m_bmp[c] = glyph;
      }
    }
    return true;
  }
  if (room < 16) return false;
  uint32_t length = U32(at + 4);
  uint32_t groups = U32(at + 12);
  // Checking length first keeps length - 16 from wrapping, and dividing avoids a product of groups
  // that could overflow.
  if (length < 16 || length > room || groups > (length - 16) / 12) return false;
  for (uint32_t i = 0; i < groups; ++i) {
    uint32_t g = at + 16 + i * 12;
    uint32_t first = U32(g), last = U32(g + 4), glyph = U32(g + 8);
    if (last < first || last > 0x10FFFF) continue;
    for (uint32_t c = first; c <= last && c < 0x10000; ++c) {
      uint32_t id = glyph + (c - first);
      if (id < m_glyphCount) m_bmp[c] = static_cast<uint16_t>(id);
    }
    // A group crossing 0x10000 is split. With first 0xFFF0, last 0x1000F and glyph 100, m_bmp
    // receives glyphs 100 to 115 and the stored group starts at 0x10000 with glyph 116.
    if (last >= 0x10000) m_supplementary.push_back({std::max(first, 0x10000u), last, glyph + (std::max(first, 0x10000u) - first)});
  }
  // GlyphForCodePoint searches these by halves, so they must be in order of first code.
  std::sort(m_supplementary.begin(), m_supplementary.end(),
            [](const Group& a, const Group& b) { return a.first < b.first; });
  return true;
}

// Looks for name record 6, the PostScript name. This step cannot fail the load: bad or unsuitable
// records are passed over, and "Font" is used when none gives a character.
void CPdfFontProgram::ReadName() {
  m_postScriptName = "";
  const Table* name = Find("name");
  if (name && name->length >= 6) {
    uint16_t count = U16(name->offset + 2);
    uint32_t strings = name->offset + U16(name->offset + 4);
    for (uint16_t i = 0; i < count && 6u + (i + 1) * 12u <= name->length; ++i) {
      uint32_t rec = name->offset + 6 + i * 12u;
      uint16_t platform = U16(rec), nameId = U16(rec + 6);
      uint16_t length = U16(rec + 8), offset = U16(rec + 10);
      if (nameId != 6 || (platform != 1 && platform != 3)) continue;
      if (uint64_t{strings} + offset + length > name->offset + uint64_t{name->length}) continue;
      // Platform 3 stores two bytes per character and the low one is taken; platform 1 stores one.
      // Only letters, digits and hyphens are kept, so the result needs no escaping in a PDF name.
      int step = platform == 3 ? 2 : 1;
      char text[64];
      int n = 0;
      for (uint32_t k = 0; k + step <= length && n < 63; k += step) {
        char c = static_cast<char>(m_data[strings + offset + k + step - 1]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
          text[n++] = c;
        }
      }
      text[n] = 0;
      if (n > 0) {
        m_postScriptName = text;
        break;
      }
    }
  }
  if (m_postScriptName.IsEmpty()) m_postScriptName = "Font";
}

void CPdfFontProgram::BuildEmbeddable(uint32_t faceOffset) {
  // Offset 0 means a plain font file, which is used whole; a collection cannot get here with 0, as
  // ReadDirectory would reject its tag.
  if (faceOffset == 0) {
    m_embeddable = m_data;
    return;
  }
  // A collection's tables sit at offsets from the start of the collection; the face's own file
  // puts its directory first and its tables after it, each on a four-byte boundary.
  size_t count = m_tables.size();
  size_t at = 12 + 16 * count;
  m_embeddable.assign(at, 0);
  std::memcpy(m_embeddable.data(), m_data.data() + faceOffset, 12);
  for (size_t i = 0; i < count; ++i) {
    const Table& table = m_tables[i].second;
    size_t entry = 12 + 16 * i;
    // Tag and checksum are copied as they are; the offset and length are written anew below.
    std::memcpy(m_embeddable.data() + entry, m_data.data() + faceOffset + 12 + 16 * i, 8);
    // The current size is where this table will start. It is a multiple of four, since the
    // directory is 12 + 16 per table and each table is padded: three tables put the first at 60.
    PutBE32(&m_embeddable, entry + 8, static_cast<uint32_t>(m_embeddable.size()));
    PutBE32(&m_embeddable, entry + 12, table.length);
    m_embeddable.insert(m_embeddable.end(), m_data.begin() + table.offset,
                        m_data.begin() + table.offset + table.length);
    while (m_embeddable.size() % 4) m_embeddable.push_back(0);
  }
}

uint16_t CPdfFontProgram::GlyphForCodePoint(uint32_t codePoint) const {
  if (codePoint < 0x10000) return m_bmp.empty() ? 0 : m_bmp[codePoint];
  // Finds the first group that starts after the code point, so the one before it is the only group
  // that can contain it when groups do not overlap.
  auto it = std::upper_bound(m_supplementary.begin(), m_supplementary.end(), codePoint,
                             [](uint32_t c, const Group& g) { return c < g.first; });
  if (it == m_supplementary.begin()) return 0;
  --it;
  if (codePoint > it->last) return 0;
  uint32_t glyph = it->glyph + (codePoint - it->first);
  // Supplementary groups were stored without a glyph check, so the limit is applied here.
  return glyph < m_glyphCount ? static_cast<uint16_t>(glyph) : 0;
}

// Glyphs past the end share the last advance, as in fixed-pitch fonts that store just one. The
// result is in font units.
uint16_t CPdfFontProgram::Advance(uint16_t glyph) const {
  if (m_advances.empty()) return 0;
  return glyph < m_advances.size() ? m_advances[glyph] : m_advances.back();
}

// Gives a glyph's vertical extent, from the built-in arrays for the standard font or the glyph's
// own header for TrueType. CFF outlines are not decoded, so those glyphs all get the font's ascent
// and descent.
void CPdfFontProgram::GlyphBox(uint16_t glyph, int16_t* yMin, int16_t* yMax) const {
  *yMin = 0;
  *yMax = 0;
  if (m_standard) {
    if (glyph < m_standardLow.size()) {
      *yMin = m_standardLow[glyph];
      *yMax = m_standardHigh[glyph];
    }
    return;
  }
  if (m_cff || glyph >= m_glyphCount) {
    if (m_cff) {
      *yMin = m_descent < m_ascent ? m_descent : m_ascent;
      *yMax = m_descent < m_ascent ? m_ascent : m_descent;
    }
    return;
  }
  uint32_t start = m_loca[glyph], end = m_loca[glyph + 1];
  // An empty glyph (a blank) has no box; a damaged location gives none either.
  if (end <= start || uint64_t{start} + 10 > m_glyf.length) return;
  uint32_t at = m_glyf.offset + start;
  // The ten-byte glyph header holds the contour count, then xMin, yMin, xMax and yMax, which puts
  // the vertical limits at 4 and 8.
  int16_t low = static_cast<int16_t>(U16(at + 4));
  int16_t high = static_cast<int16_t>(U16(at + 8));
  // A damaged glyph may give its box upside down; the box is what lies between the two.
  *yMin = low < high ? low : high;
  *yMax = low < high ? high : low;
}

void CPdfFontProgram::FontBox(int16_t box[4]) const {
  for (int i = 0; i < 4; ++i) box[i] = m_box[i];
}
