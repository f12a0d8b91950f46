/*
 * Loads a whole file or a copy of a buffer into memory, finds its encoding and splits it into
 * lines without decoding them. Both loads run through ParseBuffer, which calls DetectEncoding
 * before BuildLineTable because the unit width depends on the encoding. GetLine makes a line's
 * entry on first request, and the entry's GetText asks the manager to decode its bytes. Entries
 * point back to the manager, which owns them, so Close or a new load ends their life.
 */
#include "foundation/TextFileReader.h"

#include <cstring>
#include <new>
#include <vector>

#include "foundation/TextKind.h"

namespace {

// Byte-order marks in the order they are tested; a later match replaces an earlier one, so the
// four-byte marks win over the two-byte marks they begin with.
struct ByteOrderMark {
  unsigned char bytes[4];
  int32_t length;
  int32_t encoding;
};
const ByteOrderMark kMarks[] = {
    {{0xEF, 0xBB, 0xBF, 0}, 3, kTextEncodingUtf8},
    {{0xFE, 0xFF, 0, 0}, 2, kTextEncodingUtf16BigEndian},
    {{0xFF, 0xFE, 0, 0}, 2, kTextEncodingUtf16LittleEndian},
    {{0xFE, 0xFF, 0x00, 0x00}, 4, kTextEncodingMarkFeFf0000},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, kTextEncodingUtf32BigEndian},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, kTextEncodingUtf32LittleEndian},
};

// Compared with whole units, so the byte 0x0A inside a UTF-16 character such as U+0A41 does not
// end a line.
const uint32_t kLineFeed = 0x0A;
const uint32_t kCarriageReturn = 0x0D;

void AppendUtf16(uint32_t codePoint, std::vector<char16_t>* out) {
  // Surrogate values and values past U+10FFFF become U+FFFD.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
  if (codePoint < 0x10000) {
    out->push_back(static_cast<char16_t>(codePoint));
  } else {
    // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower bits 0x200 give 0xD83D and 0xDE00.
    codePoint -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
  }
}

}  // namespace

CReadOnlyTextFileLineEntry::CReadOnlyTextFileLineEntry(CTextFileManager* manager, int32_t index,
                                                       int32_t offset, int32_t length)
    : m_manager(manager), m_length(length), m_index(index), m_offset(offset), m_decoded(0) {}

CReadOnlyTextFileLineEntry::~CReadOnlyTextFileLineEntry() {}

CKeelString CReadOnlyTextFileLineEntry::GetText() {
  if (m_length == 0 || m_manager == nullptr) return CKeelString();
  // Text cached earlier is returned even after caching has been switched off.
  if (m_decoded) return m_text;
  CKeelString text = m_manager->DecodeLine(m_offset, m_length);
  if (m_manager->m_cacheDecodedText) {
    m_text = text;
    m_decoded = 1;
  }
  return text;
}

CTextFileManager::CTextFileManager()
    : m_textKind(kTextFilePlain),
      m_encoding(kTextEncodingUtf8),
      m_markLength(0),
      m_data(nullptr),
      m_dataSize(0),
      m_lines(nullptr),
      m_entries(nullptr),
      m_lineCount(0),
      m_cacheDecodedText(1) {}

CTextFileManager::~CTextFileManager() {}

int32_t CTextFileManager::UnitWidth() const {
  // Text without a mark is read byte by byte, whatever m_encoding holds.
  if (m_textKind != kTextFileWithMark || m_encoding == kTextEncodingUtf8) return 1;
  if (m_encoding == kTextEncodingUtf32BigEndian || m_encoding == kTextEncodingUtf32LittleEndian) {
    return 4;
  }
  // kTextEncodingMarkFeFf0000 lands here too, and UnitAt reads its units big-endian.
  return 2;
}

// The caller keeps offset plus the unit width inside the data. Bytes are combined one by one, so
// the result does not depend on the machine's byte order: 41 00 in little-endian UTF-16 gives
// 0x41.
uint32_t CTextFileManager::UnitAt(int32_t offset) const {
  const uint8_t* p = m_data + offset;
  switch (UnitWidth()) {
    case 1:
      return p[0];
    case 2:
      return m_encoding == kTextEncodingUtf16LittleEndian ? (p[0] | (p[1] << 8))
                                                          : ((p[0] << 8) | p[1]);
    default:
      if (m_encoding == kTextEncodingUtf32LittleEndian) {
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
      }
      return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  }
}

CKeelString CTextFileManager::DecodeLine(int32_t offset, int32_t length) const {
  CKeelString text;
  const int32_t width = UnitWidth();
  if (width == 1) {
    // 8-bit text byte for byte; ReleaseBuffer ends it at the first zero byte.
    if (!text.Allocate(length + 1)) return CKeelString();
    memcpy(text.GetBuffer(), m_data + offset, static_cast<size_t>(length));
    text.ReleaseBuffer();
    return text;
  }
  std::vector<char16_t> units;
  units.reserve(static_cast<size_t>(length / width) + 1);
  for (int32_t at = offset; at + width <= offset + length; at += width) {
    const uint32_t unit = UnitAt(at);
    // A zero unit ends the text, as a zero byte does in 8-bit text.
    if (unit == 0) break;
    if (width == 2) {
      units.push_back(static_cast<char16_t>(unit));
    } else {
      AppendUtf16(unit, &units);
    }
  }
  // Assign receives no length, so the text has to end with a zero unit.
  units.push_back(0);
  text.Assign(units.data());
  return text;
}

CReadOnlyTextFileManager::CReadOnlyTextFileManager() { ResetState(); }

CReadOnlyTextFileManager::~CReadOnlyTextFileManager() { Close(); }

int32_t CReadOnlyTextFileManager::LoadFile(const CKeelString& path) {
  Close();
  if (path.GetLength() == 0) return kTextFileNoPath;
  m_path = path;
  if (!m_file.OpenForReading(path)) return kTextFileCannotOpen;
  const int64_t size = m_file.GetSize();
  int32_t result = kTextFileLoaded;
  if (size < 1) {
    result = kTextFileEmptyOrNoLines;
  } else if (size > kMaxTextFileSize) {
    result = kTextFileCannotRead;
  } else {
    m_dataSize = static_cast<int32_t>(size);
    result = ReadWholeFile();
    if (result == kTextFileLoaded) result = ParseBuffer();
  }
  m_file.Close();
  if (result != kTextFileLoaded) {
    // Close clears m_path; the copy lets the manager still name the file that failed to load.
    const CKeelString keptPath = m_path;
    Close();
    m_path = keptPath;
  }
  return result;
}

int32_t CReadOnlyTextFileManager::LoadBuffer(const void* data, int32_t size) {
  // data must not point into this manager's own buffer, which is freed here before the copy.
  Close();
  if (data == nullptr || size < 1 || size > kMaxTextFileSize) return kTextFileEmptyOrNoLines;
  m_data = static_cast<uint8_t*>(m_memory.Allocate(size));
  if (m_data == nullptr) return kTextFileNoPath;
  memcpy(m_data, data, static_cast<size_t>(size));
  m_dataSize = size;
  const int32_t result = ParseBuffer();
  if (result != kTextFileLoaded) Close();
  return result;
}

bool CReadOnlyTextFileManager::Close() {
  m_file.Close();
  // Lines go before ResetState, which zeroes the m_lineCount that FreeLines needs to delete the
  // entries.
  FreeLines();
  FreeBuffer();
  ResetState();
  return true;
}

CReadOnlyTextFileLineEntry* CReadOnlyTextFileManager::GetLine(int32_t index) {
  if (m_data == nullptr || m_lines == nullptr || index < 0 || index >= m_lineCount) return nullptr;
  // The entry is made once and returned again later; when memory runs out the result is null and
  // the next call tries again.
  if (m_entries[index] == nullptr) {
    m_entries[index] = new (std::nothrow)
        CReadOnlyTextFileLineEntry(this, index, m_lines[index].offset, m_lines[index].length);
  }
  return m_entries[index];
}

int32_t CReadOnlyTextFileManager::ReadWholeFile() {
  m_data = static_cast<uint8_t*>(m_memory.Allocate(m_dataSize));
  if (m_data == nullptr) return kTextFileCannotRead;
  int32_t read = 0;
  if (!m_file.Read(m_data, m_dataSize, &read, true)) {
    FreeBuffer();
    return kTextFileCannotRead;
  }
  return kTextFileLoaded;
}

void CReadOnlyTextFileManager::FreeBuffer() {
  if (m_data != nullptr) m_memory.Free(m_data);
  m_data = nullptr;
  m_dataSize = 0;
}

void CReadOnlyTextFileManager::ResetState() {
  m_path = CKeelString();
  m_textKind = kTextFilePlain;
  m_encoding = kTextEncodingUtf8;
  m_markLength = 0;
  m_lineCount = 0;
}

int32_t CReadOnlyTextFileManager::ParseBuffer() {
  if (m_data == nullptr || m_dataSize < 1) return kTextFileEmptyOrNoLines;
  DetectEncoding();
  if (m_textKind == kTextFileOther) return kTextFileNotText;
  return BuildLineTable() ? kTextFileLoaded : kTextFileEmptyOrNoLines;
}

void CReadOnlyTextFileManager::DetectEncoding() {
  m_encoding = kTextEncodingUtf8;
  m_markLength = 0;
  m_textKind = ::GetTextKind(m_data, m_dataSize);
  if (m_textKind != kTextFileWithMark) return;
  for (const ByteOrderMark& mark : kMarks) {
    if (StartsWithBytes(m_data, m_dataSize, mark.bytes, mark.length)) {
      m_encoding = mark.encoding;
      m_markLength = mark.length;
    }
  }
}

bool CReadOnlyTextFileManager::BuildLineTable() {
  const int32_t width = UnitWidth();
  const int32_t start = m_markLength;
  // A trailing partial unit is not read.
  const int32_t end = start + (m_dataSize - start) / width * width;
  int32_t count = 0;
  for (int32_t at = start; at < end; at += width) {
    if (UnitAt(at) == kLineFeed) ++count;
  }
  // Counts a last line without a line feed, while a final line feed opens no empty line: "a\nb"
  // and "a\nb\n" both have 2 lines.
  if (end > start && UnitAt(end - width) != kLineFeed) ++count;
  // A file with nothing after its mark loads successfully with no lines.
  if (count == 0) return true;
  m_lines = new (std::nothrow) LineSpan[count];
  // The parentheses make every pointer null, which GetLine takes for an entry not made yet.
  m_entries = new (std::nothrow) CReadOnlyTextFileLineEntry*[count]();
  if (m_lines == nullptr || m_entries == nullptr) {
    FreeLines();
    return false;
  }
  int32_t line = 0, lineStart = start;
  // The pass runs on to end so that a last line without a line feed is stored too. For "ab\r\nc"
  // the line feed at 3 gives offset 0 and, with the carriage return cut, length 2; at 5, which is
  // end, the rest gives offset 4 and length 1.
  for (int32_t at = start; at <= end && line < count; at += width) {
    if (at < end && UnitAt(at) != kLineFeed) continue;
    int32_t lineEnd = at;
    // Removes every carriage return just before the line feed; one inside the line stays in its
    // text.
    while (lineEnd > lineStart) {
      const uint32_t last = UnitAt(lineEnd - width);
      if (last != kCarriageReturn && last != kLineFeed) break;
      lineEnd -= width;
    }
    m_lines[line].offset = lineStart;
    m_lines[line].length = lineEnd - lineStart;
    ++line;
    lineStart = at + width;
  }
  m_lineCount = count;
  return true;
}

void CReadOnlyTextFileManager::FreeLines() {
  if (m_entries != nullptr) {
    for (int32_t i = 0; i < m_lineCount; ++i) delete m_entries[i];
  }
  delete[] m_entries;
  delete[] m_lines;
  m_entries = nullptr;
  m_lines = nullptr;
  m_lineCount = 0;
}
