// The text-file reader: encodings, line splitting, results and the size limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FileInterface.h"
#include "foundation/TextFileReader.h"
#include "foundation/tests/TempFolder.h"

namespace {

// A line as the test sees it: 8-bit bytes, or UTF-16 units written as \uXXXX-free u16 text.
struct Line {
  // Selects which of the other two members holds the expected text; N and W leave the unselected
  // one empty.
  bool wide;
  std::string narrow;
  std::u16string units;
};

Line N(const std::string& s) { return Line{false, s, u""}; }
Line W(const std::u16string& s) { return Line{true, "", s}; }

// Splits each unit into bytes by shifting, so the result does not depend on the byte order of the
// machine running the test. With a mark, u"a" becomes FF FE 61 00 in little-endian order and FE FF
// 00 61 in big-endian order.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
  std::string out;
  if (mark) out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

std::string Utf32(const std::u32string& text, bool bigEndian) {
  // The length is given because the mark holds zero bytes, at which a plain conversion from a C
  // string would stop: the big-endian one would come out empty.
  std::string out = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
  for (char32_t c : text) {
    char b[4] = {static_cast<char>(c >> 24), static_cast<char>(c >> 16), static_cast<char>(c >> 8),
                 static_cast<char>(c)};
    // b holds the most significant byte first, so U+1F600 is written as 00 01 F6 00, or reversed
    // as 00 F6 01 00.
    out += bigEndian ? std::string(b, 4) : std::string{b[3], b[2], b[1], b[0]};
  }
  return out;
}

// A failed ASSERT here leaves only this helper, and the calling test goes on with its next
// statement.
void ExpectLines(CReadOnlyTextFileManager* reader, const std::vector<Line>& lines) {
  ASSERT_EQ(static_cast<int32_t>(lines.size()), reader->GetLineCount());
  for (size_t i = 0; i < lines.size(); ++i) {
    CReadOnlyTextFileLineEntry* entry = reader->GetLine(static_cast<int32_t>(i));
    ASSERT_NE(nullptr, entry);
    CKeelString text = entry->GetText();
    // For an empty line expected as wide only the length is checked, so the reader may hand it
    // back in either width.
    if (lines[i].wide && !lines[i].units.empty()) {
      ASSERT_TRUE(text.IsWide()) << "line " << i;
      EXPECT_EQ(lines[i].units, std::u16string(reinterpret_cast<const char16_t*>(text.GetBuffer())))
          << "line " << i;
    } else if (lines[i].wide) {
      EXPECT_EQ(0, text.GetLength()) << "line " << i;
    } else {
      ASSERT_FALSE(text.IsWide()) << "line " << i;
      EXPECT_EQ(lines[i].narrow, std::string(text.GetBuffer())) << "line " << i;
    }
    // The second call answers from the cache with the same text.
    EXPECT_TRUE(entry->GetText() == text);
  }
}

// UTF-8 with a mark keeps its bytes as 8-bit text, while UTF-16 and UTF-32 lines come back as
// UTF-16 units, so U+1F600 read from UTF-32 is a surrogate pair. Both carriage returns of CR CR LF
// go with the line break, the text between a zero and the next line feed is dropped, and a last
// odd byte that cannot fill a UTF-16 unit is ignored.
TEST(TextFileReaderTest, DecodesEachEncodingIntoLines) {
  struct Case {
    const char* name;
    std::string data;
    int32_t result;
    int32_t encoding;
    std::vector<Line> lines;
  } cases[] = {
      {"plain CR LF", "a\r\nb\r\n", 0, 0, {N("a"), N("b")}},
      {"empty middle line", "a\n\nb", 0, 0, {N("a"), N(""), N("b")}},
      {"CR CR LF", "a\r\r\nlast", 0, 0, {N("a"), N("last")}},
      {"UTF-8 with mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nx", 0, 0, {N("caf\xC3\xA9"), N("x")}},
      {"UTF-8 without mark", "caf\xC3\xA9\r\n", 2, 0, {}},
      {"8-bit early", "caf\xE9\r\n", 2, 0, {}},
      {"8-bit after 100 bytes", std::string(100, 'x') + "\n\xE9t\xE9", 0, 0,
       {N(std::string(100, 'x')), N("\xE9t\xE9")}},
      {"control byte", "a\x01" "b", 2, 0, {}},
      {"zero ends a line", std::string("\xEF\xBB\xBF" "a\0b\nc", 8), 0, 0, {N("a"), N("c")}},
      {"only a mark", "\xEF\xBB\xBF", 0, 0, {}},
      {"UTF-16 LE", Utf16(u"a\r\n\u00E9t\u00E9\r\n\U0001F600", false, true), 0, 2,
       {W(u"a"), W(u"\u00E9t\u00E9"), W(u"\U0001F600")}},
      {"UTF-16 LE odd byte", Utf16(u"ab\r\ncd", false, true) + "x", 0, 2, {W(u"ab"), W(u"cd")}},
      {"UTF-16 LE odd byte after LF", Utf16(u"ab\n", false, true) + "\n", 0, 2, {W(u"ab")}},
      {"UTF-16 BE", Utf16(u"\u20ACx\n\ny\r\n", true, true), 0, 1, {W(u"\u20ACx"), W(u""), W(u"y")}},
      {"UTF-16 BE odd byte", Utf16(u"z", true, true) + "\x0A", 0, 1, {W(u"z")}},
      // A 0x0A byte inside a UTF-16 unit is no line break.
      {"UTF-16 unit holding 0A", Utf16(u"\u0A41\u410A", false, true), 0, 2, {W(u"\u0A41\u410A")}},
      {"UTF-32 BE", Utf32(U"a\r\n\U0001F600b", true), 0, 4, {W(u"a"), W(u"\U0001F600b")}},
      {"UTF-32 LE", Utf32(U"\u00E9\n", false), 0, 5, {W(u"\u00E9")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CReadOnlyTextFileManager reader;
    // The size comes from the string object, since several inputs hold zero bytes.
    ASSERT_EQ(c.result, reader.LoadBuffer(c.data.data(), static_cast<int32_t>(c.data.size())));
    // A refused buffer leaves no lines, and the encoding listed for it is not compared.
    if (c.result != kTextFileLoaded) {
      EXPECT_EQ(0, reader.GetLineCount());
      EXPECT_EQ(nullptr, reader.GetLine(0));
      continue;
    }
    EXPECT_EQ(c.encoding, reader.GetEncoding());
    ExpectLines(&reader, c.lines);
  }
}

class TextFileReaderFileTest : public testing::Test {
 protected:
  // A failed assertion in SetUp keeps the test body from running without a folder to write into.
  void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }
  // Empty data skips the write and leaves a file of zero length. The file object goes out of scope
  // on return, before a reader is given the path.
  CKeelString Write(const char* name, const std::string& data) {
    const CKeelString path(m_temp.Path(name).c_str());
    CFileInterface file;
    EXPECT_TRUE(file.Create(path));
    int32_t written = 0;
    if (!data.empty()) file.Write(data.data(), static_cast<int32_t>(data.size()), &written);
    return path;
  }
  TempFolder m_temp;
};

TEST_F(TextFileReaderFileTest, LoadsFilesAndReportsWhyNot) {
  // One reader serves the whole test, so the later checks also cover what an earlier load might
  // leave behind.
  CReadOnlyTextFileManager reader;
  EXPECT_EQ(nullptr, reader.GetLine(0));
  ASSERT_EQ(kTextFileLoaded, reader.LoadFile(Write("stmt.qfx", "<OFX>\r\n<STMTTRN>\r\n")));
  ExpectLines(&reader, {N("<OFX>"), N("<STMTTRN>")});
  // Two lines are loaded, so 0 and 1 are the valid indexes; the ones just outside give null.
  EXPECT_EQ(nullptr, reader.GetLine(-1));
  EXPECT_EQ(nullptr, reader.GetLine(2));
  // Loading again replaces everything; a UTF-16 file after an 8-bit one.
  ASSERT_EQ(kTextFileLoaded, reader.LoadFile(Write("w.csv", Utf16(u"x,y\r\n", false, true))));
  ExpectLines(&reader, {W(u"x,y")});
  // The file was closed after loading: it can be opened exclusively now.
  CFileInterface check;
  EXPECT_TRUE(check.OpenForReadWrite(CKeelString(m_temp.Path("w.csv").c_str())));
  check.Close();

  EXPECT_EQ(kTextFileEmptyOrNoLines, reader.LoadFile(Write("empty.txt", "")));
  // The line of w.csv must be gone although this load brought none in its place.
  EXPECT_EQ(0, reader.GetLineCount());
  EXPECT_EQ(kTextFileCannotOpen, reader.LoadFile(CKeelString(m_temp.Path("none.txt").c_str())));
  EXPECT_EQ(kTextFileNoPath, reader.LoadFile(CKeelString("")));
  EXPECT_EQ(kTextFileNotText, reader.LoadFile(Write("bin.dat", "\x89PNG\r\n")));
  EXPECT_EQ(nullptr, reader.GetLine(0));
  // A null pointer with a size, and a pointer with size zero, count as empty input just like the
  // empty file.
  EXPECT_EQ(kTextFileEmptyOrNoLines, reader.LoadBuffer(nullptr, 5));
  EXPECT_EQ(kTextFileEmptyOrNoLines, reader.LoadBuffer("x", 0));
  // Close reports success even after loads that failed.
  EXPECT_TRUE(reader.Close());
}

TEST_F(TextFileReaderFileTest, RefusesFilesBeyondTheSizeLimit) {
  const CKeelString path(m_temp.Path("huge.txt").c_str());
  {
    // Sparse on the disk: only the last byte is written.
    CFileInterface file;
    ASSERT_TRUE(file.Create(path));
    // The one byte goes to offset kMaxTextFileSize, which makes the file one byte longer than
    // that, the smallest size over the limit.
    ASSERT_TRUE(file.Seek(kMaxTextFileSize, true));
    int32_t written = 0;
    ASSERT_TRUE(file.Write("\n", 1, &written));
  }
  CReadOnlyTextFileManager reader;
  // The file exists, so the refusal is reported as a read failure and not as kTextFileCannotOpen.
  EXPECT_EQ(kTextFileCannotRead, reader.LoadFile(path));
  EXPECT_EQ(0, reader.GetLineCount());
}

}  // namespace
