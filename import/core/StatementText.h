#pragma once
// The bytes of a statement file, read once and never written, cut into lines, and the decoding
// of their text into the program's form: plain ASCII stays 8-bit text, anything else becomes
// UTF-16 text, so that payee names keep their letters.
//
// A byte-order mark decides UTF-8 or UTF-16 (UTF-16 is re-encoded as UTF-8 on loading, so the
// readers see one kind of bytes). Without a mark, the character set comes from
// ResolveStatementCharset (Windows-1252 holds ISO-8859-1's printable characters). A file that
// holds a zero byte outside UTF-16 is no text file.
//
// Lines end at LF, CR LF or a lone CR (classic Mac files), so every file gives the same lines.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelString.h"

// The 8-bit character sets a statement can name; only non-ASCII bytes depend on it.
enum StatementCharset {
  kCharsetWindows1252 = 0,
  kCharsetUtf8 = 1,
};

// LoadStatementFile results.
enum StatementLoadResult {
  kStatementLoaded = 0,
  kStatementCannotOpen = 1,
  kStatementTooLarge = 2,
  kStatementNotText = 3,
  kStatementEmpty = 4,
};

// The largest statement file read; far above any bank's download.
static const int64_t kMaxStatementFileSize = 256 * 1024 * 1024;

struct SStatementLine {
  int32_t offset;
  int32_t length;  // without the line break
};

// Reads the whole file at path into bytes, UTF-16 re-encoded as UTF-8 and any mark removed.
int32_t LoadStatementFile(const CKeelString& path, std::string* bytes);
// The same checks on bytes already in memory (fuzzing and tests).
int32_t PrepareStatementBytes(std::string* bytes);
// The lines of the text, a last line without a break included.
void SplitStatementLines(const std::string& bytes, std::vector<SStatementLine>* lines);
// True when every byte sequence of the text is well-formed UTF-8 (ASCII counts).
bool IsValidUtf8(const char* text, size_t length);
// The character set a file is read in: UTF-8 when declared so; otherwise UTF-8 when the whole
// file is valid UTF-8 with some non-ASCII byte (banks often write UTF-8 under a header that
// names Windows-1252, and real Windows-1252 text is almost never valid UTF-8); else
// Windows-1252.
int32_t ResolveStatementCharset(const std::string& bytes, int32_t declared);
// The bytes decoded by the charset into the program's form. A value that is not valid UTF-8
// under kCharsetUtf8 is read as Windows-1252 rather than losing its letters.
CKeelString DecodeStatementText(const char* text, size_t length, int32_t charset);
// Appends the bytes as UTF-8: as they stand when they are ASCII or, under kCharsetUtf8, valid
// UTF-8; otherwise read as Windows-1252.
void AppendAsUtf8(const char* text, size_t length, int32_t charset, std::string* out);
// AppendAsUtf8 with the named entities (&amp; &lt; &gt; &quot; &apos;) and numeric character
// references ("&#233;", "&#xE9;") decoded; an "&" that starts neither stays as it is.
void AppendMarkupText(const char* text, size_t length, int32_t charset, std::string* out);
// Appends one Unicode code point as UTF-8; false (nothing appended) for a surrogate, 0 or a
// value beyond U+10FFFF.
bool AppendCodePoint(uint32_t code, std::string* out);
// True when the bytes contain the ASCII word, letters compared without regard to case.
bool ContainsNoCase(const char* text, size_t length, const char* word);
// Trims TAB, LF, CR and blanks from both ends of a byte range.
void TrimRange(const char* text, size_t* begin, size_t* end);

// Puts every "<" on a line of its own: one pass inserting CR LF before each "<", then one pass
// replacing each CR LF CR LF by one CR LF, the search resuming after what it wrote. False, with
// out untouched, when the text holds no "<". The text ends at its first zero byte.
bool NormalizeTagLines(const std::string& text, std::string* out);
