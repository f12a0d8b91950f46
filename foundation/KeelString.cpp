/*
 * Stores text in one zero-terminated block of 8-bit or UTF-16 units, described by m_buffer, m_size
 * (bytes, terminator included) and m_wide. Assigning and appending fill a new block before they
 * release the old one; empty text points at a shared static block. GetLength follows from m_size
 * while TextEnd stops at the first zero unit, and the two can differ after a growth or a write
 * through a handed-out pointer until ReleaseBuffer is called. Appending takes over the width of
 * the appended text, and narrowing ends in plain ASCII, so it can lose characters.
 */
#include "foundation/KeelString.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "foundation/Checksum.h"
#include "foundation/KeelFormat.h"

#pragma push_macro("LoadString")
#undef LoadString

namespace {

const int32_t kFormatArea = 4096;
const int32_t kWideFormatBytesArea = 8192;

// Only ASCII letters change, whatever the locale: 'A' (0x41) becomes 0x61, while 0xC4 stays 0xC4
// in either width.
uint32_t FoldCase(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
uint32_t RaiseCase(uint32_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
bool IsBlank(uint32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsDecimalDigit(uint32_t c) { return c >= '0' && c <= '9'; }

// A fixed rule instead of iswprint, whose answer differs between runtimes: C0 controls and DEL
// are not printable. The C1 range stays, because text widened byte by byte from Windows-1252
// carries its typographic quotes there and the byte table of MakePlainAscii maps them.
bool IsPrintable(uint32_t c) { return c >= 0x20 && c != 0x7F; }

// Reads unit i of a block of either width, unsigned.
uint32_t BlockUnit(const char* block, bool wide, int32_t i) {
  // The index counts units, not bytes. Widening through unsigned char makes byte 0xE4 read as
  // 0x00E4 instead of a negative value, so 8-bit and wide text can be compared directly.
  if (wide) return reinterpret_cast<const char16_t*>(block)[i];
  return static_cast<unsigned char>(block[i]);
}

template <typename NeedleT>
int32_t NeedleLength(const NeedleT* needle) {
  int32_t n = 0;
  while (needle[n] != 0) ++n;
  return n;
}

template <typename NeedleT>
uint32_t NeedleUnit(const NeedleT* needle, int32_t i) {
  return sizeof(NeedleT) == 1 ? static_cast<unsigned char>(needle[i]) : static_cast<uint32_t>(needle[i]);
}

// First occurrence of needle in block[start, end); case folding touches ASCII letters only.
template <typename NeedleT>
int32_t SearchBlock(const char* block, bool wide, int32_t start, int32_t end, const NeedleT* needle,
                    bool ignoreCase) {
  const int32_t length = NeedleLength(needle);
  // An empty needle is found at start when case counts, provided start is not past end, and never
  // when case is ignored.
  if (ignoreCase && length == 0) return -1;
  // The needle must fit before end: with end 6 and length 2 the last position tried is 4.
  for (int32_t p = start; p + length <= end; ++p) {
    int32_t k = 0;
    for (; k < length; ++k) {
      uint32_t a = BlockUnit(block, wide, p + k);
      uint32_t b = NeedleUnit(needle, k);
      if (ignoreCase) {
        a = FoldCase(a);
        b = FoldCase(b);
      }
      if (a != b) break;
    }
    if (k == length) return p;
  }
  return -1;
}

// Units to UTF-8, as WideCharToMultiByte does it: an unpaired surrogate becomes U+FFFD. With a
// null out only counts. Returns the number of bytes.
int32_t EncodeUtf8(const char16_t* units, int32_t count, char* out) {
  int32_t n = 0;
  // Counting and writing share this path, so the size from the counting run matches the bytes of
  // the writing run.
  auto put = [&](uint32_t byte) {
    if (out != nullptr) out[n] = static_cast<char>(byte);
    ++n;
  };
  for (int32_t i = 0; i < count; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
      // The extra ++i skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return n;
}

struct Utf8Replacement {
  const char* find;
  const char* replacement;
};

// Typographic characters that survive as UTF-8 after a conversion from wide text; order matters.
const Utf8Replacement kUtf8Replacements[] = {
    {"\xE2\x80\xA6", "..."},  // U+2026 horizontal ellipsis
    {"\xE2\x80\x93", "-"},    // U+2013 en dash
    {"\xE2\x80\xA2", "O"},    // U+2022 bullet
    {"\xEF\x82\xA7", "\""},   // U+F0A7 bullet of symbol fonts
    {"\xE2\x80\x9C", "\""},   // U+201C left double quotation mark
    {"\xE2\x80\x9D", "\""},   // U+201D right double quotation mark
};

// Windows-1252 punctuation (and the grave accent) to ASCII; 0 keeps the byte.
unsigned char PlainAsciiByte(unsigned char c) {
  switch (c) {
    case 0x93:
    case 0x94:
      return '"';
    case 0x91:
    case 0x92:
    case 0x60:
    case 0xB4:
    case 0x99:
      return '\'';
    case 0x96:
      return '-';
    default:
      return 0;
  }
}

// The block every empty string points at until it is written: an empty string is made far more
// often than it is filled (each column, file and record object holds several), and one
// allocation for each was a sizeable part of opening a database. Two zero bytes serve as the
// terminator of either width. It is never written: whatever hands out a writable address or
// writes in place takes a block of the string's own first (OwnBlock), and const storage makes a
// write that slipped through fault at once instead of changing every empty string.
alignas(char16_t) const char kSharedEmpty[2] = {0, 0};

char* SharedEmptyBlock() { return const_cast<char*>(kSharedEmpty); }

// Compares the address, not the content: an empty string may also have a block of its own, after
// OwnBlock or Truncate(0).
bool IsSharedEmpty(const char* block) { return block == kSharedEmpty; }

void FreeBlock(char* block) {
  // The shared block is static storage and must not reach free; a null block may.
  if (!IsSharedEmpty(block)) free(block);
}

}  // namespace

// --- Construction and storage ---

CKeelString::CKeelString() : m_buffer(SharedEmptyBlock()), m_size(1), m_wide(0) {}

// Copies and texts are made in one allocation: the block of the text itself, never an empty
// block first (a list of 100,000 rows makes close to a million of them).
CKeelString::CKeelString(const CKeelString& other) : m_buffer(nullptr), m_size(0), m_wide(0) {
  // Copies GetLength units, zeros inside included. A source without a block, or a copy that fails,
  // still gives a valid empty string.
  if (other.m_buffer == nullptr || !AssignUnits(other.m_buffer, other.GetLength(), other.m_wide != 0))
    Allocate(1);
}

CKeelString::CKeelString(CKeelString&& other) noexcept
    : m_buffer(other.m_buffer), m_size(other.m_size), m_wide(other.m_wide) {
  // The source is left without a block rather than with the shared one; its length is then 0, and
  // it can be assigned to or destroyed.
  other.m_buffer = nullptr;
  other.m_size = 0;
  other.m_wide = 0;
}

CKeelString& CKeelString::operator=(CKeelString&& other) noexcept {
  // Without this test a self-move would free the text and end without a block.
  if (&other == this) return *this;
  FreeBlock(m_buffer);
  m_buffer = other.m_buffer;
  m_size = other.m_size;
  m_wide = other.m_wide;
  other.m_buffer = nullptr;
  other.m_size = 0;
  other.m_wide = 0;
  return *this;
}

CKeelString::CKeelString(const CKeelString* other) : CKeelString() {
  if (other != nullptr) Assign(*other);
}

CKeelString::CKeelString(char c) : CKeelString() {
  const char text[2] = {c, 0};
  if (c != 0) Assign(text);
}

CKeelString::CKeelString(const char* text) : m_buffer(nullptr), m_size(0), m_wide(0) {
  if (text == nullptr || !Assign(text)) Allocate(1);
}

CKeelString::~CKeelString() {
  FreeBlock(m_buffer);
  m_buffer = nullptr;
  m_size = 0;
  m_wide = 0;
}

bool CKeelString::Allocate(int32_t bytes) {
  // The old text goes first, so after a failure or for a count below 1 the string has no block at
  // all. The count includes the terminator, which calloc has already zeroed.
  Free();
  if (bytes <= 0) return false;
  if (bytes == 1) return BecomeEmpty(false);
  m_buffer = static_cast<char*>(calloc(static_cast<size_t>(bytes), 1));
  if (m_buffer == nullptr) return false;
  m_size = bytes;
  return true;
}

bool CKeelString::Free() {
  const bool had = m_buffer != nullptr;
  FreeBlock(m_buffer);
  m_buffer = nullptr;
  m_size = 0;
  m_wide = 0;
  return had;
}

bool CKeelString::BecomeEmpty(bool wide) {
  FreeBlock(m_buffer);
  m_buffer = SharedEmptyBlock();
  // The size of one terminator, 2 bytes for wide text, so that GetLength gives 0 in either width.
  // Nothing is allocated, so this cannot fail.
  m_size = wide ? 2 : 1;
  m_wide = wide ? 1 : 0;
  return true;
}

bool CKeelString::OwnBlock() {
  if (!IsSharedEmpty(m_buffer)) return m_buffer != nullptr;
  // The private block is just m_size zero bytes, 1 or 2, and the width stays. When memory runs out
  // the string loses its block, so callers must be ready for a null m_buffer.
  char* block = static_cast<char*>(calloc(static_cast<size_t>(m_size), 1));
  if (block == nullptr) {
    Free();
    return false;
  }
  m_buffer = block;
  return true;
}

bool CKeelString::AssignUnits(const void* units, int32_t count, bool wide) {
  const int32_t unit = wide ? 2 : 1;
  // Leaves room for the terminator and keeps the byte size in int32_t: at most 1,073,741,822 wide
  // units, which take 2,147,483,646 bytes. A refusal here changes nothing, unlike the memory
  // failure below, which drops the old text.
  if (count < 0 || count > (INT32_MAX / unit) - 1) return false;
  // For a count of 0 units is not read, so callers may pass null.
  if (count == 0) return BecomeEmpty(wide);
  const int32_t size = (count + 1) * unit;
  char* block = static_cast<char*>(calloc(static_cast<size_t>(size), 1));
  if (block == nullptr) {
    Free();
    return false;
  }
  // Copied before the old block is freed, because TrimLeft, TrimRight, ReleaseBuffer and
  // MakePlainAscii pass units that lie in that block.
  memcpy(block, units, static_cast<size_t>(count * unit));
  FreeBlock(m_buffer);
  m_buffer = block;
  m_size = size;
  m_wide = wide ? 1 : 0;
  return true;
}

bool CKeelString::AssignJoined(const void* first, int32_t firstCount, const void* second,
                               int32_t secondCount, bool wide) {
  const int32_t unit = wide ? 2 : 1;
  // Subtracting secondCount from the limit avoids the overflow that adding the two counts could
  // cause.
  if (firstCount < 0 || secondCount <= 0 || firstCount > INT32_MAX / unit - 1 - secondCount) {
    return false;
  }
  const int32_t size = (firstCount + secondCount + 1) * unit;
  char* block = static_cast<char*>(calloc(static_cast<size_t>(size), 1));
  // Unlike AssignUnits and AppendUnits, a failure keeps the current content; operator+ then falls
  // back to copy and Append.
  if (block == nullptr) return false;
  memcpy(block, first, static_cast<size_t>(firstCount * unit));
  memcpy(block + firstCount * unit, second, static_cast<size_t>(secondCount * unit));
  FreeBlock(m_buffer);
  m_buffer = block;
  m_size = size;
  m_wide = wide ? 1 : 0;
  return true;
}

bool CKeelString::AppendUnits(const void* units, int32_t count, bool wide) {
  const int32_t unit = wide ? 2 : 1;
  // Drops the old terminator: 8-bit "ab" has m_size 3, so 2 bytes stay, and adding "cd" needs 2 +
  // 3 = 5. The string must already have the width that wide names. Zeros left by a growth count as
  // text, so ReleaseBuffer belongs before an append.
  const int32_t oldBytes = m_size > 0 ? m_size - unit : 0;
  if (count <= 0 || count > (INT32_MAX - oldBytes) / unit - 1) return false;
  const int32_t size = oldBytes + (count + 1) * unit;
  char* block = static_cast<char*>(calloc(static_cast<size_t>(size), 1));
  if (block == nullptr) {
    Free();
    return false;
  }
  if (oldBytes > 0) memcpy(block, m_buffer, static_cast<size_t>(oldBytes));
  // The old block is still alive here, so a string can be appended to itself.
  memcpy(block + oldBytes, units, static_cast<size_t>(count * unit));
  FreeBlock(m_buffer);
  m_buffer = block;
  m_size = size;
  m_wide = wide ? 1 : 0;
  return true;
}

// Makes no range check: i must lie between 0 and GetLength(), and GetLength() itself reads the
// terminator.
uint32_t CKeelString::UnitAt(int32_t i) const { return BlockUnit(m_buffer, m_wide != 0, i); }

int32_t CKeelString::TextEnd() const {
  // For "abc" grown to 10 units GetLength gives 10 and this method 3.
  const int32_t length = GetLength();
  int32_t i = 0;
  while (i < length && UnitAt(i) != 0) ++i;
  return i;
}

bool CKeelString::CopyIntoBuffer(const char* text) {
  if (text == nullptr || m_buffer == nullptr) return false;
  const size_t length = strlen(text);
  // Writes into the existing block without resizing it: an m_size of 260 takes up to 259
  // characters, and GetLength still reports 259 until ReleaseBuffer. OwnBlock comes last, so a
  // text that is too long causes no allocation.
  if (length > static_cast<size_t>(m_size - 1) || !OwnBlock()) return false;
  memcpy(m_buffer, text, length + 1);
  m_wide = 0;
  return true;
}

bool CKeelString::CopyIntoBuffer(const char16_t* text) {
  if (text == nullptr || m_buffer == nullptr) return false;
  // Measured in UTF-16 units whatever the current width, and the flag changes only on success,
  // so a refused copy leaves the string readable as before.
  const size_t length = KeelWideLength(text);
  // With m_size 1 the first limit is -1, which as size_t is huge and lets any length pass; the
  // m_size < 2 test is what refuses that case.
  if (length > static_cast<size_t>(m_size / 2 - 1) || m_size < 2 || !OwnBlock()) return false;
  memcpy(m_buffer, text, (length + 1) * 2);
  m_wide = 1;
  return true;
}

// The caller may write through the address, so it must be this string's own block.
char* CKeelString::GetBuffer() {
  // If OwnBlock runs out of memory the block is gone and null is returned. After writing, the
  // caller needs ReleaseBuffer to bring the length in line.
  if (m_buffer != nullptr) OwnBlock();
  return m_buffer;
}

const char* CKeelString::GetBuffer() const { return m_buffer; }

// --- Assignment ---

bool CKeelString::Assign(const char* text) {
  if (text == nullptr) return false;
  const size_t length = strlen(text);
  if (length >= INT32_MAX) return false;
  return AssignUnits(text, static_cast<int32_t>(length), false);
}

bool CKeelString::Assign(const char16_t* text) {
  if (text == nullptr) return false;
  const size_t length = KeelWideLength(text);
  if (length >= INT32_MAX / 2) return false;
  return AssignUnits(text, static_cast<int32_t>(length), true);
}

bool CKeelString::Assign(const CKeelString& other) {
  // Self-assignment reports false although nothing failed.
  if (&other == this) return false;
  if (IsEmpty() && other.IsEmpty() && m_wide == other.m_wide) return true;
  // A source without a block, such as one moved from, assigns as empty 8-bit text.
  if (other.m_buffer == nullptr) return AssignUnits(nullptr, 0, false);
  return AssignUnits(other.m_buffer, other.GetLength(), other.m_wide != 0);
}

CKeelString& CKeelString::operator=(const CKeelString& other) {
  Assign(other);
  return *this;
}

CKeelString& CKeelString::operator=(const char* text) {
  Assign(text);
  return *this;
}

CKeelString& CKeelString::operator=(const char16_t* text) {
  Assign(text);
  return *this;
}

// --- Append ---

bool CKeelString::Append(const char* text) {
  // Checked before the conversion, so an empty text does not narrow a wide string.
  if (text == nullptr || *text == 0) return false;
  ConvertToNarrow(true);
  const size_t length = strlen(text);
  if (length >= INT32_MAX) return false;
  return AppendUnits(text, static_cast<int32_t>(length), false);
}

bool CKeelString::Append(const char16_t* text) {
  if (text == nullptr) return false;
  // Comes before the length test, so even an empty wide text turns the string wide, and the call
  // then returns false.
  ConvertToWide();
  const size_t length = KeelWideLength(text);
  if (length == 0 || length >= INT32_MAX / 2) return false;
  return AppendUnits(text, static_cast<int32_t>(length), true);
}

bool CKeelString::Append(const CKeelString& other) {
  if (other.IsEmpty()) return false;
  // The width of the appended text wins, so wide text plus 8-bit text ends as 8-bit.
  if (other.m_wide != m_wide) {
    if (other.m_wide != 0) {
      ConvertToWide();
    } else {
      ConvertToNarrow(true);
    }
  }
  return AppendUnits(other.m_buffer, other.GetLength(), other.m_wide != 0);
}

CKeelString& CKeelString::operator+=(const char* text) {
  if (text != nullptr) Append(text);
  return *this;
}

CKeelString& CKeelString::operator+=(const CKeelString& other) {
  Append(other);
  return *this;
}

// Texts of one width are joined in one block instead of a copy that the append then replaces:
// the engine puts many of its paths together this way. Anything else converts as Append does.
CKeelString CKeelString::operator+(const CKeelString& other) const {
  if (m_buffer != nullptr && m_wide == other.m_wide && !other.IsEmpty()) {
    CKeelString joined;
    if (joined.AssignJoined(m_buffer, GetLength(), other.m_buffer, other.GetLength(), m_wide != 0))
      return joined;
  }
  CKeelString result(*this);
  result.Append(other);
  return result;
}

CKeelString CKeelString::operator+(const char* text) const {
  const size_t length = text != nullptr ? strlen(text) : 0;
  // A wide left side takes the path below, where Append narrows the copy and leaves this string as
  // it is.
  if (m_buffer != nullptr && m_wide == 0 && length > 0 && length < INT32_MAX) {
    CKeelString joined;
    if (joined.AssignJoined(m_buffer, GetLength(), text, static_cast<int32_t>(length), false))
      return joined;
  }
  CKeelString result(*this);
  if (text != nullptr) result.Append(text);
  return result;
}

// --- Formatting and string resources ---

bool CKeelString::Format(const char* format, ...) {
  if (format == nullptr) return false;
  char area[kFormatArea];
  va_list args;
  va_start(args, format);
  // Formats into the stack area first, so arguments may point into this string's own text.
  const int32_t written = KeelFormatV(area, sizeof(area), format, args);
  va_end(args);
  // Output that does not fit is refused rather than cut: a cut amount or path would be wrong in a
  // way nobody notices.
  if (written <= 0) return false;
  return Assign(area);
}

bool CKeelString::Format(CKeelString format, ...) {
  if (format.IsEmpty()) return false;
  va_list args;
  va_start(args, format);
  int32_t written = -1;
  bool assigned = false;
  // The format is a copy, so a string can serve as its own format; its width picks the formatter
  // and the width of the result.
  if (format.IsWide()) {
    char16_t area[kFormatArea];
    written = KeelFormatWideV(area, kFormatArea, reinterpret_cast<const char16_t*>(format.m_buffer),
                              args);
    if (written > 0) assigned = Assign(area);
  } else {
    char area[kWideFormatBytesArea];
    written = KeelFormatV(area, sizeof(area), format.m_buffer, args);
    if (written > 0) assigned = Assign(area);
  }
  va_end(args);
  return assigned;
}

bool CKeelString::LoadString(uint32_t id, void* module) {
  if (id == 0) return false;
  char area[kFormatArea];
  // Lets the test below catch a loader that reports a length but leaves the area untouched.
  area[0] = 0;
  const int32_t length = KeelLoadStringResource(id, module, area, kFormatArea);
  if (length <= 0 || area[0] == 0) return false;
  return Assign(area);
}

// --- Width conversion ---

bool CKeelString::ConvertToWide() {
  if (m_wide != 0) return false;
  const int32_t length = GetLength();
  if (length == 0) return BecomeEmpty(true);
  if (length > INT32_MAX / 2 - 1) return false;
  char16_t* block = static_cast<char16_t*>(calloc(static_cast<size_t>(length) + 1, 2));
  if (block == nullptr) {
    Free();
    return false;
  }
  // Each byte becomes one unit without decoding: the UTF-8 pair C3 A4 becomes U+00C3 U+00A4, not
  // U+00E4. Zeros inside are carried over.
  for (int32_t i = 0; i < length; ++i) block[i] = static_cast<unsigned char>(m_buffer[i]);
  FreeBlock(m_buffer);
  m_buffer = reinterpret_cast<char*>(block);
  m_size = 2 * length + 2;
  m_wide = 1;
  return true;
}

bool CKeelString::ConvertToNarrow(bool blankNonPrintable) {
  if (m_wide == 0) return false;
  // The old block becomes the working copy; this string restarts as empty 8-bit text.
  char16_t* copy = reinterpret_cast<char16_t*>(m_buffer);
  // Measured while m_buffer and m_wide still describe the old block, since TextEnd reads both.
  // Text after the first zero is dropped.
  const int32_t end = TextEnd();
  m_buffer = nullptr;
  m_size = 0;
  m_wide = 0;
  if (blankNonPrintable) {
    // Writes into the old block directly; the shared empty block has end 0 and is not touched.
    for (int32_t i = 0; i < end; ++i) {
      const char16_t c = copy[i];
      if (c != '\n' && c != '\r' && c != '\t' && !IsPrintable(c)) copy[i] = ' ';
    }
  }
  const int32_t count = EncodeUtf8(copy, end, nullptr);
  // A wide string without text also ends here: it becomes empty 8-bit text, yet the result is
  // false, so false does not mean that the string is still wide.
  if (count < 1 || !Allocate(count + 1)) {
    FreeBlock(reinterpret_cast<char*>(copy));
    if (m_buffer == nullptr) Allocate(1);
    return false;
  }
  EncodeUtf8(copy, end, m_buffer);
  FreeBlock(reinterpret_cast<char*>(copy));
  // U+0093, widened from byte 0x93, is encoded as C2 93; here 93 becomes a quotation mark and C2
  // is dropped. U+00E4 (C3 A4) disappears altogether.
  MakePlainAscii();
  return true;
}

bool CKeelString::MakePlainAscii() {
  if (m_wide != 0 || IsEmpty()) return false;
  bool changed = false;
  // Whole sequences go first: the byte loop below would otherwise turn the 0x93 that ends the en
  // dash E2 80 93 into a quotation mark.
  for (const Utf8Replacement& r : kUtf8Replacements) {
    if (Replace(r.find, r.replacement, false)) changed = true;
  }
  const int32_t length = GetLength();
  bool highRemains = false;
  for (int32_t i = 0; i < length; ++i) {
    const unsigned char mapped = PlainAsciiByte(static_cast<unsigned char>(m_buffer[i]));
    if (mapped != 0) {
      // Writing in place is allowed because a non-empty string has a block of its own.
      m_buffer[i] = static_cast<char>(mapped);
      changed = true;
    }
    if (static_cast<unsigned char>(m_buffer[i]) >= 0x80) highRemains = true;
  }
  if (!highRemains) return changed;
  int32_t kept = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(m_buffer[i]) < 0x80) m_buffer[kept++] = m_buffer[i];
  }
  AssignUnits(m_buffer, kept, false);
  // The rebuilt text ends at its first zero, as an assignment of the text would.
  ReleaseBuffer();
  return true;
}

char* CKeelString::GetNarrowText() {
  // Narrows the string itself, not a copy, so later calls see 8-bit text. Null comes back only
  // when OwnBlock finds no memory.
  ConvertToNarrow(true);
  if (m_buffer == nullptr) Allocate(1);
  if (m_buffer != nullptr) OwnBlock();
  return m_buffer;
}

char16_t* CKeelString::GetWideText() {
  ConvertToWide();
  // Reached when ConvertToWide ran out of memory and dropped the text; the string then goes on as
  // empty wide text.
  if (m_buffer == nullptr) AssignUnits(nullptr, 0, true);
  if (m_buffer != nullptr) OwnBlock();
  return reinterpret_cast<char16_t*>(m_buffer);
}

// --- Length and characters ---

int32_t CKeelString::GetLength() const {
  if (m_size < 1) return 0;
  return m_wide != 0 ? m_size / 2 - 1 : m_size - 1;
}

int32_t CKeelString::GetByteLength() const { return GetLength() * UnitSize(); }

bool CKeelString::GrowLength(int32_t n) {
  // False here means long enough already, and further down that growing failed with the old text
  // kept. EnsureLength tells the two apart by asking for the length again.
  if (GetLength() >= n) return false;
  const bool wide = m_wide != 0;
  const int32_t unit = wide ? 2 : 1;
  if (n > INT32_MAX / unit - 1) return false;
  char* block = static_cast<char*>(calloc(static_cast<size_t>(n) + 1, static_cast<size_t>(unit)));
  if (block == nullptr) return false;
  // Only the text up to the first zero is copied; the rest stays zero from calloc.
  if (m_buffer != nullptr) memcpy(block, m_buffer, static_cast<size_t>(TextEnd() * unit));
  FreeBlock(m_buffer);
  m_buffer = block;
  m_size = (n + 1) * unit;
  m_wide = wide ? 1 : 0;
  return true;
}

bool CKeelString::EnsureLength(int32_t n) {
  if (n <= 0) return false;
  GrowLength(n);
  return GetLength() >= n;
}

char* CKeelString::CharAt(int32_t i) {
  // INT32_MAX is refused because i + 1 would overflow.
  if (i < 0 || i == INT32_MAX) return nullptr;
  ConvertToNarrow(true);
  // Asking for a position past the end lengthens the string: CharAt(9) on "abc" makes GetLength
  // 10, with zeros after the c.
  GrowLength(i + 1);
  return i < GetLength() ? m_buffer + i : nullptr;
}

char16_t* CKeelString::WideCharAt(int32_t i) {
  if (i < 0 || i == INT32_MAX) return nullptr;
  ConvertToWide();
  GrowLength(i + 1);
  return i < GetLength() ? reinterpret_cast<char16_t*>(m_buffer) + i : nullptr;
}

bool CKeelString::SetAt(int32_t i, char c) {
  if (i < 0 || i == INT32_MAX) return false;
  GrowLength(i + 1);
  if (i >= GetLength()) return false;
  if (m_wide != 0) {
    // Without the cast to unsigned char, 0xE4 would become 0xFFE4 where char is signed.
    reinterpret_cast<char16_t*>(m_buffer)[i] = static_cast<unsigned char>(c);
  } else {
    m_buffer[i] = c;
  }
  return true;
}

bool CKeelString::SetAt(int32_t i, char16_t c) {
  if (i < 0 || i == INT32_MAX) return false;
  // A wide character forces the string wide, while the char form keeps the width it finds.
  ConvertToWide();
  GrowLength(i + 1);
  if (i >= GetLength()) return false;
  reinterpret_cast<char16_t*>(m_buffer)[i] = c;
  return true;
}

bool CKeelString::ReleaseBuffer() {
  if (m_buffer == nullptr) return Allocate(1);
  // Reallocates to the text before the first zero, which makes GetLength and TextEnd agree again.
  // The width stays, also when nothing is left.
  return AssignUnits(m_buffer, TextEnd(), m_wide != 0);
}

char CKeelString::GetLastChar() const {
  const int32_t length = GetLength();
  if (length == 0) return 0;
  const uint32_t last = UnitAt(length - 1);
  // A wide unit above 0x7F does not fit the narrow result and gives 0, the same as an empty
  // string.
  if (m_wide != 0 && last >= 0x80) return 0;
  return static_cast<char>(last);
}

bool CKeelString::Truncate(int32_t n) {
  if (n < 0 || n >= GetLength()) return false;
  if (m_wide != 0) {
    reinterpret_cast<char16_t*>(m_buffer)[n] = 0;
    m_size = 2 * n + 2;
  } else {
    m_buffer[n] = 0;
    m_size = n + 1;
  }
  return true;
}

bool CKeelString::SetFixedWidth(int32_t w) {
  const int32_t length = GetLength();
  // "abc" cut to 2 gives "ab", and padded to 5 gives "abc" with two spaces. A negative width also
  // lands here, and Truncate refuses it.
  if (w < length) return Truncate(w);
  if (w == length) return false;
  if (!GrowLength(w)) return false;
  for (int32_t i = length; i < w; ++i) {
    if (m_wide != 0) {
      reinterpret_cast<char16_t*>(m_buffer)[i] = ' ';
    } else {
      m_buffer[i] = ' ';
    }
  }
  return true;
}

// --- Search ---

int32_t CKeelString::Find(char c, int32_t start) const {
  // The zero character ends the text; it is not a character of it.
  if (!IsValidIndex(start) || c == 0) return -1;
  const char text[2] = {c, 0};
  return SearchBlock(m_buffer, m_wide != 0, start, TextEnd(), text, false);
}

int32_t CKeelString::FindNoCase(char c, int32_t start) const {
  if (!IsValidIndex(start) || c == 0) return -1;
  const char text[2] = {c, 0};
  return SearchBlock(m_buffer, m_wide != 0, start, TextEnd(), text, true);
}

int32_t CKeelString::Find(char16_t c, int32_t start) const {
  if (m_wide == 0 || !IsValidIndex(start) || c == 0) return -1;
  const char16_t text[2] = {c, 0};
  return SearchBlock(m_buffer, true, start, TextEnd(), text, false);
}

int32_t CKeelString::Find(const char* text, int32_t start, bool ignoreCase) const {
  if (text == nullptr || !IsValidIndex(start)) return -1;
  // Bytes of an 8-bit pattern match wide units of the same value, so 0xE4 finds U+00E4.
  return SearchBlock(m_buffer, m_wide != 0, start, TextEnd(), text, ignoreCase);
}

int32_t CKeelString::FindNoCase(const char* text, int32_t start) const {
  return Find(text, start, true);
}

int32_t CKeelString::Find(const char16_t* text, int32_t start, bool ignoreCase) const {
  if (text == nullptr || m_wide == 0 || !IsValidIndex(start)) return -1;
  return SearchBlock(m_buffer, true, start, TextEnd(), text, ignoreCase);
}

int32_t CKeelString::Find(const CKeelString& pattern, int32_t start) const {
  if (pattern.m_buffer == nullptr) return -1;
  // The pattern's width picks the overload, so a wide pattern is never found in an 8-bit string,
  // even if it is plain ASCII.
  if (pattern.m_wide != 0) {
    return Find(reinterpret_cast<const char16_t*>(pattern.m_buffer), start, false);
  }
  return Find(pattern.m_buffer, start, false);
}

int32_t CKeelString::FindNoCase(const CKeelString& pattern, int32_t start) const {
  if (pattern.m_buffer == nullptr) return -1;
  if (pattern.m_wide != 0) {
    return Find(reinterpret_cast<const char16_t*>(pattern.m_buffer), start, true);
  }
  return Find(pattern.m_buffer, start, true);
}

int32_t CKeelString::CountOccurrencesNoCase(const CKeelString& pattern) const {
  const int32_t step = pattern.TextEnd();
  if (step == 0) return 0;
  int32_t count = 0;
  // Occurrences do not overlap: "aaaa" holds "aa" twice, at 0 and 2.
  for (int32_t p = FindNoCase(pattern, 0); p >= 0; p = FindNoCase(pattern, p + step)) ++count;
  return count;
}

bool CKeelString::ContainsLineBreak() const {
  const int32_t end = TextEnd();
  for (int32_t i = 0; i < end; ++i) {
    if (UnitAt(i) == '\n' || UnitAt(i) == '\r') return true;
  }
  return false;
}

bool CKeelString::ContainsDigit() const {
  const int32_t end = TextEnd();
  for (int32_t i = 0; i < end; ++i) {
    if (IsDecimalDigit(UnitAt(i))) return true;
  }
  return false;
}

bool CKeelString::ContainsNonAscii() const {
  // 8-bit text gives false whatever its bytes are; only wide units are tested.
  if (m_wide == 0) return false;
  const int32_t end = TextEnd();
  for (int32_t i = 0; i < end; ++i) {
    if (UnitAt(i) > 0x7F) return true;
  }
  return false;
}

// --- Replacement, case, trimming ---

namespace {

// Builds the replaced text in one pass over the original: searching the original from the end of
// each occurrence is what searching the new text from the end of each replacement does, so a
// replacement that contains the search text is never replaced again. Writes the result into a
// new block of the string's width; returns false when nothing was found.
template <typename TextT>
bool ReplaceInBlock(const char* block, bool wide, int32_t end, const TextT* find,
                    const TextT* replacement, bool ignoreCase, char** result, int32_t* resultLength) {
  // The search text must not be empty: with case respected it would match at the same place again
  // and the counting loop would not end. Both Replace methods refuse it.
  const int32_t findLength = NeedleLength(find);
  const int32_t replacementLength = NeedleLength(replacement);
  int32_t occurrences = 0;
  for (int32_t p = SearchBlock(block, wide, 0, end, find, ignoreCase); p >= 0;
       p = p + findLength < end ? SearchBlock(block, wide, p + findLength, end, find, ignoreCase) : -1) {
    ++occurrences;
  }
  if (occurrences == 0) return false;
  // "a-b-c" with "-" replaced by "--" gives 5 + 2 * (2 - 1) = 7. Computing in int64_t keeps many
  // long replacements from overflowing before the limit is tested.
  const int64_t length =
      end + static_cast<int64_t>(occurrences) * (replacementLength - static_cast<int64_t>(findLength));
  if (length > INT32_MAX / 2 - 1) return false;
  const size_t unit = wide ? 2 : 1;
  char* out = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, unit));
  if (out == nullptr) return false;
  int32_t written = 0;
  auto put = [&](uint32_t c) {
    if (wide) {
      reinterpret_cast<char16_t*>(out)[written++] = static_cast<char16_t>(c);
    } else {
      out[written++] = static_cast<char>(c);
    }
  };
  // Index of the first original unit not yet written; each match copies the gap before it, then
  // jumps over the found text.
  int32_t copied = 0;
  for (int32_t p = SearchBlock(block, wide, 0, end, find, ignoreCase); p >= 0;
       p = p + findLength < end ? SearchBlock(block, wide, p + findLength, end, find, ignoreCase) : -1) {
    for (; copied < p; ++copied) put(BlockUnit(block, wide, copied));
    for (int32_t k = 0; k < replacementLength; ++k) put(NeedleUnit(replacement, k));
    copied = p + findLength;
  }
  for (; copied < end; ++copied) put(BlockUnit(block, wide, copied));
  *result = out;
  *resultLength = written;
  return true;
}

}  // namespace

bool CKeelString::Replace(const char* find, const char* replacement, bool ignoreCase) {
  if (find == nullptr || replacement == nullptr || *find == 0 || IsEmpty()) return false;
  char* result = nullptr;
  int32_t length = 0;
  if (!ReplaceInBlock(m_buffer, m_wide != 0, TextEnd(), find, replacement, ignoreCase, &result,
                      &length)) {
    return false;
  }
  // The result is copied, so the temporary block must be freed here. The old block lives until
  // then, so find and replacement may lie in this string.
  AssignUnits(result, length, m_wide != 0);
  free(result);
  return true;
}

bool CKeelString::Replace(const char16_t* find, const char16_t* replacement, bool ignoreCase) {
  // Wide search text works on wide strings only; 8-bit text is not converted for it.
  if (find == nullptr || replacement == nullptr || *find == 0 || m_wide == 0 || IsEmpty()) {
    return false;
  }
  char* result = nullptr;
  int32_t length = 0;
  if (!ReplaceInBlock(m_buffer, true, TextEnd(), find, replacement, ignoreCase, &result, &length)) {
    return false;
  }
  AssignUnits(result, length, true);
  free(result);
  return true;
}

bool CKeelString::MakeUpper() {
  const int32_t length = GetLength();
  if (length == 0) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (m_wide != 0) {
      char16_t& c = reinterpret_cast<char16_t*>(m_buffer)[i];
      c = static_cast<char16_t>(RaiseCase(c));
    } else {
      m_buffer[i] = static_cast<char>(RaiseCase(static_cast<unsigned char>(m_buffer[i])));
    }
  }
  return true;
}

bool CKeelString::MakeLower() {
  const int32_t length = GetLength();
  if (length == 0) return false;
  for (int32_t i = 0; i < length; ++i) {
    if (m_wide != 0) {
      char16_t& c = reinterpret_cast<char16_t*>(m_buffer)[i];
      c = static_cast<char16_t>(FoldCase(c));
    } else {
      m_buffer[i] = static_cast<char>(FoldCase(static_cast<unsigned char>(m_buffer[i])));
    }
  }
  return true;
}

bool CKeelString::TrimLeft() {
  const int32_t end = TextEnd();
  int32_t first = 0;
  while (first < end && IsBlank(UnitAt(first))) ++first;
  if (first == 0) return false;
  const bool wide = m_wide != 0;
  return AssignUnits(m_buffer + first * UnitSize(), end - first, wide);
}

bool CKeelString::TrimRight() {
  const int32_t end = TextEnd();
  int32_t last = end;
  while (last > 0 && IsBlank(UnitAt(last - 1))) --last;
  if (last == end) return false;
  return AssignUnits(m_buffer, last, m_wide != 0);
}

CKeelString CKeelString::Substring(int32_t first, int32_t last) const {
  CKeelString result;
  const int32_t length = GetLength();
  if (first < 0 || first >= length) return result;
  // The last index is inclusive: (1, 3) of "abcdef" gives "bcd". A value of -1, or one past the
  // end, means up to the last character.
  if (last == -1 || last >= length) last = length - 1;
  if (last < first) return result;
  result.AssignUnits(m_buffer + first * UnitSize(), last - first + 1, m_wide != 0);
  return result;
}

// --- Comparison ---

namespace {

// Compares two blocks unit by unit up to the first zero unit of either, unsigned, as strcmp and
// wcscmp do; returns the difference at the first mismatch.
int32_t CompareBlocks(const char* a, bool aWide, const char* b, bool bWide, bool ignoreCase) {
  for (int32_t i = 0;; ++i) {
    // Both blocks must be terminated, as only a difference or a shared zero ends the loop. Units
    // are at most 0xFFFF, so the difference fits int32_t.
    uint32_t x = BlockUnit(a, aWide, i);
    uint32_t y = BlockUnit(b, bWide, i);
    if (ignoreCase) {
      x = FoldCase(x);
      y = FoldCase(y);
    }
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    if (x == 0) return 0;
  }
}

}  // namespace

bool CKeelString::operator==(const CKeelString& other) const {
  const int32_t length = GetLength();
  if (length != other.GetLength()) return false;
  if (length == 0) return true;
  if (m_wide == other.m_wide) return memcmp(m_buffer, other.m_buffer, static_cast<size_t>(m_size)) == 0;
  // The right side's width decides, and a copy is converted, so neither operand changes.
  CKeelString copy(*this);
  if (other.m_wide != 0) {
    copy.ConvertToWide();
  } else {
    copy.ConvertToNarrow(true);
  }
  // Narrowing can change the length, so the sizes are compared again before memcmp reads
  // other.m_size bytes.
  return copy.m_size == other.m_size &&
         memcmp(copy.m_buffer, other.m_buffer, static_cast<size_t>(other.m_size)) == 0;
}

bool CKeelString::operator>(const CKeelString& other) const {
  // With this test here and in operator<, an empty string is neither smaller nor greater than any
  // other; CompareNoCase instead puts empty strings first.
  if (IsEmpty() || other.IsEmpty()) return false;
  return CompareBlocks(m_buffer, m_wide != 0, other.m_buffer, other.m_wide != 0, false) > 0;
}

bool CKeelString::operator<(const CKeelString& other) const {
  if (IsEmpty() || other.IsEmpty()) return false;
  return CompareBlocks(m_buffer, m_wide != 0, other.m_buffer, other.m_wide != 0, false) < 0;
}

int32_t CKeelString::CompareNoCase(const CKeelString& other) const {
  if (IsEmpty()) return other.IsEmpty() ? 0 : -1;
  if (other.IsEmpty()) return 1;
  if (m_wide == other.m_wide) {
    return CompareBlocks(m_buffer, m_wide != 0, other.m_buffer, other.m_wide != 0, true);
  }
  // The argument is compared through a converted copy and stays as the caller holds it.
  CKeelString converted(other);
  if (m_wide != 0) {
    converted.ConvertToWide();
  } else {
    converted.ConvertToNarrow(true);
  }
  // Narrowing can leave nothing, as for U+00E4 alone; this string still has text and counts as
  // greater.
  if (converted.IsEmpty()) return 1;
  return CompareBlocks(m_buffer, m_wide != 0, converted.m_buffer, converted.m_wide != 0, true);
}

int32_t CKeelString::CompareNoCase(const char* text) const {
  if (text == nullptr) return 0;
  CKeelString narrow(*this);
  narrow.ConvertToNarrow(true);
  return narrow.CompareNoCase(CKeelString(text));
}

// --- Numbers, hash, paths ---

bool CKeelString::SplitNumber(int64_t* number, CKeelString* rest) const {
  // The rest is cleared before the text is read, so it cannot be this string.
  if (number == nullptr || rest == nullptr || rest == this) return false;
  *number = 0;
  rest->Assign("");
  if (IsEmpty()) return false;
  const bool wide = m_wide != 0;
  const int32_t end = TextEnd();
  char* kept = static_cast<char*>(calloc(static_cast<size_t>(end) + 1, wide ? 2 : 1));
  if (kept == nullptr) return false;
  int32_t keptCount = 0;
  bool digitSeen = false;
  bool stopped = false;
  uint64_t value = 0;
  for (int32_t i = 0; i < end; ++i) {
    const uint32_t c = UnitAt(i);
    if (IsDecimalDigit(c)) {
      digitSeen = true;
      // A run too long for 64 bits saturates instead of wrapping.
      const uint64_t digit = c - '0';
      const uint64_t limit = static_cast<uint64_t>(INT64_MAX);
      // At 922337203685477580 a digit 7 still fits, because (limit - 7) / 10 is that same number;
      // an 8 saturates.
      if (!stopped) value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
      continue;
    }
    if (wide) {
      reinterpret_cast<char16_t*>(kept)[keptCount++] = static_cast<char16_t>(c);
    } else {
      kept[keptCount++] = static_cast<char>(c);
    }
    // Space, comma and full stop may stand inside a number: "1,250 EUR" gives 1250 and the rest ",
    // EUR". Another character after a digit ends the number; later digits go neither into it nor
    // into the rest, so "12ab34" gives 12 and "ab".
    if (digitSeen && c != ' ' && c != ',' && c != '.') stopped = true;
  }
  rest->AssignUnits(kept, keptCount, wide);
  free(kept);
  *number = static_cast<int64_t>(value);
  // True also when the text has no digit; the number is then 0. A minus sign goes into the rest,
  // so the number is never negative.
  return true;
}

int64_t CKeelString::GetHash() const {
  if (m_buffer == nullptr) return 0;
  // Covers all m_size bytes, terminator included, so the width and any zeros left by a growth
  // enter the hash. Call ReleaseBuffer first when equal texts must hash alike.
  return CalculateCrc64(m_buffer, m_size, -1, false);
}

bool CKeelString::AddTrailingBackslash() {
  const int32_t length = GetLength();
  // An empty string gets the backslash too.
  if (length > 0 && UnitAt(length - 1) == '\\') return false;
  return Append(CKeelString("\\"));
}

#pragma pop_macro("LoadString")
