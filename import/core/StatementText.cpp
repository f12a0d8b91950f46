/*
 * Turns a statement file's raw bytes into checked UTF-8 or single-byte text, then cuts and decodes
 * pieces of it. Loading comes first: LoadStatementFile reads the file and hands the bytes to
 * PrepareStatementBytes, which converts UTF-16, drops a UTF-8 mark and refuses binary or blank
 * content. Line splitting yields offsets into those prepared bytes, so they hold only while the
 * bytes stay unchanged. The character set is settled over the whole file by
 * ResolveStatementCharset, and the decoders take it as a parameter, falling back to Windows-1252
 * where text is not well-formed UTF-8. No state is kept between calls.
 */
#include "import/core/StatementText.h"

#include <algorithm>
#include <cstring>

#include "foundation/KeelFormat.h"

#include "foundation/FileInterface.h"

namespace {

// Windows-1252's letters and signs in 0x80..0x9F; 0 marks the five unassigned bytes.
const char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const char16_t kReplacementCharacter = 0xFFFD;

// Does not check its argument: callers pass no surrogate and nothing above 0x10FFFF. For example
// 0xE9 takes the second branch and gives the bytes C3 A9.
void AppendUtf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// UTF-16 (after its mark) to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, size_t start, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2 + 16);
  // Rounds down, so an odd last byte is dropped and unitAt never reads past the end.
  const size_t units = (bytes.size() - start) / 2;
  auto unitAt = [&](size_t i) -> uint32_t {
    const uint8_t a = static_cast<uint8_t>(bytes[start + 2 * i]);
    const uint8_t b = static_cast<uint8_t>(bytes[start + 2 * i + 1]);
    return bigEndian ? (static_cast<uint32_t>(a) << 8 | b) : (static_cast<uint32_t>(b) << 8 | a);
  };
  for (size_t i = 0; i < units; ++i) {
    uint32_t code = unitAt(i);
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < units) {
      const uint32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low < 0xE000) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of i
        // keeps the low half from being read again as an unpaired one.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        // Only the high half is replaced here. The unit after it was not consumed and is read on
        // its own in the next round.
        code = kReplacementCharacter;
      }
    } else if (code >= 0xD800 && code < 0xE000) {
      code = kReplacementCharacter;
    }
    AppendUtf8(code, &out);
  }
  return out;
}

// Length of the UTF-8 sequence at text (1 to 4) when it is well-formed, else 0.
size_t Utf8SequenceLength(const uint8_t* text, size_t left, uint32_t* code) {
  // Reads the first byte before looking at left, so the caller must have at least one byte. The
  // code is written only on success.
  const uint8_t lead = text[0];
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t length = 0;
  uint32_t value = 0, minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (length > left) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  // The minimum refuses overlong forms: C1 81 would give 0x41, which is below 0x80 and belongs in
  // one byte. Surrogates and values above 0x10FFFF are refused too, so an accepted code can go
  // straight to AppendUtf16.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) return 0;
  *code = value;
  return length;
}

void AppendUtf16(uint32_t code, std::u16string* out) {
  if (code >= 0x10000) {
    code -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(code));
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Changes the bytes in place, even when it then refuses them. Blank text counts as empty, but the
// blanks around real content are kept, so line numbers still match the file.
int32_t PrepareStatementBytes(std::string* bytes) {
  const size_t size = bytes->size();
  const auto byteAt = [&](size_t i) { return static_cast<uint8_t>((*bytes)[i]); };
  // The UTF-16 marks must be handled before the search for zero bytes: plain letters in UTF-16
  // carry a zero byte each, and the file would be refused as not text.
  if (size >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
    *bytes = Utf16ToUtf8(*bytes, 2, false);
  } else if (size >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
    *bytes = Utf16ToUtf8(*bytes, 2, true);
  } else if (size >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
    bytes->erase(0, 3);
  }
  if (bytes->find('\0') != std::string::npos) return kStatementNotText;
  size_t begin = 0, end = bytes->size();
  TrimRange(bytes->data(), &begin, &end);
  if (begin >= end) return kStatementEmpty;
  return kStatementLoaded;
}

int32_t LoadStatementFile(const CKeelString& path, std::string* bytes) {
  bytes->clear();
  CFileInterface file;
  if (path.IsEmpty() || !file.OpenForReading(path)) return kStatementCannotOpen;
  const int64_t size = file.GetSize();
  if (size < 0) return kStatementCannotOpen;
  // Tested before the resize, so an oversized file costs no memory.
  if (size > kMaxStatementFileSize) return kStatementTooLarge;
  if (size == 0) return kStatementEmpty;
  bytes->resize(static_cast<size_t>(size));
  int32_t read = 0;
  const bool complete = file.Read(&(*bytes)[0], static_cast<int32_t>(size), &read, true);
  file.Close();
  // A partial read is discarded whole, so that a cut-off statement is never taken for a complete
  // one.
  if (!complete) {
    bytes->clear();
    return kStatementCannotOpen;
  }
  return PrepareStatementBytes(bytes);
}

// Accepts LF, CR and CR LF, also mixed. Empty lines are kept, so an entry's index plus one is its
// line number, while a final line break adds no extra entry. "a\r\n\nb" gives the offset and
// length pairs (0,1), (3,0) and (4,1).
void SplitStatementLines(const std::string& bytes, std::vector<SStatementLine>* lines) {
  lines->clear();
  const size_t size = bytes.size();
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    if (c != '\n' && c != '\r') continue;
    lines->push_back({static_cast<int32_t>(start), static_cast<int32_t>(i - start)});
    if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) {
    lines->push_back({static_cast<int32_t>(start), static_cast<int32_t>(size - start)});
  }
}

bool IsValidUtf8(const char* text, size_t length) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < length) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    uint32_t code = 0;
    const size_t n = Utf8SequenceLength(p + i, length - i, &code);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The choice of character set is made once for the whole piece: a single malformed sequence makes
// every byte of it read as Windows-1252, so the two readings never mix within one string.
CKeelString DecodeStatementText(const char* text, size_t length, int32_t charset) {
  CKeelString result;
  bool ascii = true;
  for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<uint8_t>(text[i]) < 0x80;
  if (ascii) {
    // The range has no terminator of its own, so it is copied to get one.
    result.Assign(std::string(text, length).c_str());
    return result;
  }
  std::u16string wide;
  wide.reserve(length);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  if (charset == kCharsetUtf8 && IsValidUtf8(text, length)) {
    size_t i = 0;
    while (i < length) {
      uint32_t code = 0;
      // The validity check above guarantees a length of at least 1 here; a 0 would keep the loop
      // from ending.
      i += Utf8SequenceLength(p + i, length - i, &code);
      AppendUtf16(code, &wide);
    }
  } else {
    for (size_t i = 0; i < length; ++i) {
      const uint8_t b = p[i];
      // Outside 0x80..0x9F a Windows-1252 byte equals its code point, so only that range needs the
      // table.
      char16_t unit = b;
      if (b >= 0x80 && b < 0xA0) {
        unit = kWindows1252High[b - 0x80] != 0 ? kWindows1252High[b - 0x80]
                                                : kReplacementCharacter;
      }
      wide.push_back(unit);
    }
  }
  result.Assign(wide.c_str());
  return result;
}

// Follows the same rule as DecodeStatementText, so both read the same bytes as the same
// characters. Well-formed UTF-8 is copied unchanged.
void AppendAsUtf8(const char* text, size_t length, int32_t charset, std::string* out) {
  bool ascii = true;
  for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<uint8_t>(text[i]) < 0x80;
  if (ascii || (charset == kCharsetUtf8 && IsValidUtf8(text, length))) {
    out->append(text, length);
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    uint32_t code = b;
    if (b >= 0x80 && b < 0xA0) {
      code = kWindows1252High[b - 0x80] != 0 ? kWindows1252High[b - 0x80] : kReplacementCharacter;
    }
    AppendUtf8(code, out);
  }
}

// Refuses zero as well, since it would end the text early wherever it is later handled as a C
// string. On false nothing has been appended.
bool AppendCodePoint(uint32_t code, std::string* out) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
  AppendUtf8(code, out);
  return true;
}

// Appends text as UTF-8 (read in the file's character set), with the five named entities and
// numeric character references decoded, "&#233;" and "&#xE9;" to their letter; an "&" that
// starts no entity stays as it is (SGML files write "AT&T" raw).
void AppendMarkupText(const char* text, size_t length, int32_t charset, std::string* out) {
  static const struct {
    const char* entity;
    char c;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  size_t i = 0;
  while (i < length) {
    // Cutting at "&" cannot split a character, because no byte of a multi-byte UTF-8 sequence is
    // below 0x80.
    const void* found = std::memchr(text + i, '&', length - i);
    const size_t amp = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
    AppendAsUtf8(text + i, amp - i, charset, out);
    i = amp;
    if (i >= length) break;
    bool decoded = false;
    for (const auto& named : kNamed) {
      const size_t n = std::strlen(named.entity);
      if (i + n <= length && std::memcmp(text + i, named.entity, n) == 0) {
        out->push_back(named.c);
        // Moves past the whole entity, so decoded output is not decoded again: "&amp;lt;" becomes
        // "&lt;", not "<".
        i += n;
        decoded = true;
        break;
      }
    }
    if (!decoded && i + 3 < length && text[i + 1] == '#') {
      // A reference is short: "&#1114111;" is the longest that names a character.
      const size_t window = std::min<size_t>(length - (i + 2), 9);
      const void* stop = std::memchr(text + i + 2, ';', window);
      if (stop != nullptr) {
        const size_t semicolon = static_cast<size_t>(static_cast<const char*>(stop) - text);
        const std::string number(text + i + 2, semicolon - i - 2);
        const bool hex = !number.empty() && (number[0] == 'x' || number[0] == 'X');
        const std::string digits = hex ? number.substr(1) : number;
        // Checked before the scan so that signs, blanks or trailing letters do not pass as a
        // number. "&#233;" yields the digits "233" and code 233, appended as C3 A9; "&#x;" has no
        // digits and stays as written.
        const bool wellFormed =
            !digits.empty() &&
            digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                std::string::npos;
        uint32_t code = 0;
        if (wellFormed && KeelScan(digits.c_str(), hex ? "%x" : "%u", &code) == 1 &&
            AppendCodePoint(code, out)) {
          i = semicolon + 1;
          decoded = true;
        }
      }
    }
    // Only the "&" is consumed; what follows goes through the loop as ordinary text, so "AT&T"
    // comes out unchanged.
    if (!decoded) {
      out->push_back('&');
      ++i;
    }
  }
}

// Folds ASCII letters only, independent of the locale. An empty word is never found, and a word
// longer than the text ends the loop at once.
bool ContainsNoCase(const char* text, size_t length, const char* word) {
  const size_t n = std::strlen(word);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (size_t i = 0; n > 0 && i + n <= length; ++i) {
    size_t k = 0;
    while (k < n && lower(text[i + k]) == lower(word[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

// Works on a half-open range and leaves the text alone. A range of blanks ends with begin equal to
// end, which PrepareStatementBytes takes as empty.
void TrimRange(const char* text, size_t* begin, size_t* end) {
  while (*begin < *end && IsBlank(text[*begin])) ++*begin;
  while (*end > *begin && IsBlank(text[*end - 1])) --*end;
}

// Puts each tag at the start of a line. Anything from the first zero byte on is ignored, and
// without a "<" before it the result is false and out is untouched. "<A>\r\n<B>" first becomes
// "\r\n<A>\r\n\r\n<B>", then "\r\n<A>\r\n<B>".
bool NormalizeTagLines(const std::string& input, std::string* out) {
  const size_t zero = input.find('\0');
  const size_t size = zero == std::string::npos ? input.size() : zero;
  if (input.find('<') >= size) return false;
  // First pass: a line break before every "<".
  std::string broken;
  broken.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    if (input[i] == '<') broken.append("\r\n");
    broken.push_back(input[i]);
  }
  // Second pass: each CR LF CR LF becomes one CR LF; the search resumes after the written pair.
  std::string result;
  result.reserve(broken.size());
  size_t i = 0;
  while (i < broken.size()) {
    if (broken.compare(i, 4, "\r\n\r\n") == 0) {
      result.append("\r\n");
      i += 4;
    } else {
      result.push_back(broken[i]);
      ++i;
    }
  }
  // Output is written only here, after the last read of input, so both may be the same string.
  out->swap(result);
  return true;
}

// The bytes outweigh a declaration other than UTF-8: a UTF-16 file, for instance, is already UTF-8
// by now, whatever its header says. Pure ASCII proves nothing either way and keeps the declared
// value.
int32_t ResolveStatementCharset(const std::string& bytes, int32_t declared) {
  if (declared == kCharsetUtf8) return kCharsetUtf8;
  bool ascii = true;
  for (size_t i = 0; i < bytes.size() && ascii; ++i) ascii = static_cast<uint8_t>(bytes[i]) < 0x80;
  if (ascii) return declared;
  return IsValidUtf8(bytes.data(), bytes.size()) ? kCharsetUtf8 : kCharsetWindows1252;
}
