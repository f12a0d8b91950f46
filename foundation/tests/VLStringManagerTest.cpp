/*
 * Checks a cursor that writes strings into a caller's byte buffer as consecutive records and reads
 * them back. A record is a 4-byte little-endian character count, a byte that is 1 for wide text,
 * the characters and a terminator. The cursor then moves on by 8 plus the byte length of the text,
 * which leaves a byte or two after the terminator unwritten. SetPosition must succeed first, and
 * each later read or write starts where the cursor was left.
 */
#include "foundation/VLStringManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

CKeelString Wide(const char16_t* text) {
  CKeelString s;
  s.Assign(text);
  return s;
}

// Free leaves the string without storage. Its record still takes 8 bytes but reserves none for a
// terminator: 8 against 9 for an empty 8-bit string.
CKeelString WithoutBlock() {
  CKeelString s;
  s.Free();
  return s;
}

// Writes the texts one after another into a buffer of exactly the reserved size.
Bytes WriteAll(const std::vector<CKeelString>& texts) {
  // GetRecordSize is 8 plus the text and its terminator, so a few bytes stay over behind the last
  // record: "abc" reserves 12 and moves the cursor by 11.
  int64_t size = 0;
  for (const CKeelString& t : texts) size += CVLStringManager::GetRecordSize(t);
  // The fill value shows which bytes a write left alone.
  Bytes buffer(static_cast<size_t>(size), 0xEE);
  CVLStringManager cursor;
  EXPECT_TRUE(cursor.SetPosition(buffer.data(), size));
  for (const CKeelString& t : texts) EXPECT_TRUE(cursor.WriteString(t));
  return buffer;
}

TEST(VLStringManager, RecordLayout) {
  struct Case {
    CKeelString text;
    int32_t reserve;
    Bytes record;  // up to the next record, which a second write places after the footprint
  } cases[] = {
      {CKeelString("abc"), 12, {3, 0, 0, 0, 0, 'a', 'b', 'c', 0, 0xEE, 0xEE}},
      {Wide(u"abc"), 16, {3, 0, 0, 0, 1, 'a', 0, 'b', 0, 'c', 0, 0, 0, 0xEE}},
      {CKeelString(""), 9, {0, 0, 0, 0, 0, 0, 0xEE, 0xEE}},
      {Wide(u""), 10, {0, 0, 0, 0, 1, 0, 0xEE, 0xEE}},
      {WithoutBlock(), 8, {0, 0, 0, 0, 0, 0, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reserve);
    EXPECT_EQ(CVLStringManager::GetRecordSize(c.text), c.reserve);
    // The second text marks where the first footprint ends: "abc" takes 5 + 3 + 1 written bytes
    // and 2 untouched ones, so the count of "z" is at offset 11.
    Bytes buffer = WriteAll({c.text, CKeelString("z")});
    ASSERT_GE(buffer.size(), c.record.size() + 5);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<long>(c.record.size())), c.record);
    EXPECT_EQ(buffer[c.record.size()], 1);  // the second record's count
  }
}

TEST(VLStringManager, RecordsReadBackInOrder) {
  CKeelString highBytes;
  highBytes.Assign("caf\xE9 \x80");  // 8-bit text is stored byte for byte
  std::vector<CKeelString> texts = {CKeelString("Groceries"), Wide(u"Z\u00FCrich \u20AC"),
                                    CKeelString(""), highBytes, Wide(u"x"), Wide(u"")};
  Bytes buffer = WriteAll(texts);
  CVLStringManager cursor;
  ASSERT_TRUE(cursor.SetPosition(buffer.data(), static_cast<int64_t>(buffer.size())));
  for (const CKeelString& expected : texts) {
    CKeelString got("stale");
    // An empty record also returns false, yet the cursor moves past it; otherwise the texts after
    // it could not be read.
    EXPECT_EQ(cursor.ReadString(&got), !expected.IsEmpty());
    EXPECT_EQ(got.GetLength(), expected.GetLength());
    if (!expected.IsEmpty()) {
      EXPECT_EQ(got.IsWide(), expected.IsWide());
      EXPECT_EQ(memcmp(got.GetBuffer(), expected.GetBuffer(),
                       static_cast<size_t>(expected.GetByteLength())), 0);
    }
  }
  CKeelString past("stale");
  EXPECT_FALSE(cursor.ReadString(&past));  // the buffer is used up
  EXPECT_TRUE(past.IsEmpty());
}

TEST(VLStringManager, WriteStaysInsideTheBuffer) {
  const CKeelString text("abc");  // footprint 11
  // Ten bytes are one short, and the refused write must not touch even the first; eleven are
  // enough, though GetRecordSize asks for 12.
  for (int64_t available : {int64_t(10), int64_t(11)}) {
    Bytes buffer(16, 0xEE);
    CVLStringManager cursor;
    ASSERT_TRUE(cursor.SetPosition(buffer.data(), available));
    EXPECT_EQ(cursor.WriteString(text), available == 11);
    EXPECT_EQ(buffer[0], available == 11 ? 3 : 0xEE);
    EXPECT_FALSE(cursor.WriteString(text));  // no room left either way
  }
}

// Each record breaks one rule. A count of 4 needs 5 + 4 + 1 = 10 bytes where 9 are there, and
// 0x7FFFFFFF wide characters take more bytes than a signed 32-bit size can hold.
TEST(VLStringManager, DamagedRecordsAreRefused) {
  struct Case {
    const char* what;
    Bytes record;
  } cases[] = {
      {"header cut", {3, 0, 0}},
      {"count past the end", {4, 0, 0, 0, 0, 'a', 'b', 'c', 0}},
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 0}},
      {"no terminator", {3, 0, 0, 0, 0, 'a', 'b', 'c', 'd'}},
      {"no wide terminator", {1, 0, 0, 0, 1, 'a', 0, 'b', 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes buffer = c.record;  // exactly the record: reading a byte further trips the sanitizer
    CVLStringManager cursor;
    ASSERT_TRUE(cursor.SetPosition(buffer.data(), static_cast<int64_t>(buffer.size())));
    CKeelString text("stale");
    EXPECT_FALSE(cursor.ReadString(&text));
    EXPECT_TRUE(text.IsEmpty());
  }
  // The cursor stays on a refused record: mended, the same record reads.
  Bytes buffer = cases[3].record;
  CVLStringManager cursor;
  ASSERT_TRUE(cursor.SetPosition(buffer.data(), static_cast<int64_t>(buffer.size())));
  CKeelString text;
  EXPECT_FALSE(cursor.ReadString(&text));
  // Offset 8 follows the 5 header bytes and 3 characters. The 9 bytes are then enough for reading,
  // although writing the same text needs 11.
  buffer[8] = 0;
  EXPECT_TRUE(cursor.ReadString(&text));
  EXPECT_STREQ(text.GetNarrowText(), "abc");
}

TEST(VLStringManager, NegativeCountReadsAsAnEmptyRecord) {
  // The first count is -2 in two's complement, and the next record starts at offset 8.
  Bytes buffer = {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0, 'q', 0};
  CVLStringManager cursor;
  ASSERT_TRUE(cursor.SetPosition(buffer.data(), static_cast<int64_t>(buffer.size())));
  CKeelString text("stale");
  EXPECT_FALSE(cursor.ReadString(&text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(cursor.ReadString(&text));  // moved by 8 to the next record
  EXPECT_STREQ(text.GetNarrowText(), "q");
}

TEST(VLStringManager, NeedsACursor) {
  CVLStringManager cursor;
  CKeelString text("stale");
  EXPECT_FALSE(cursor.ReadString(&text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(cursor.WriteString(CKeelString("abc")));
  uint8_t byte = 0;
  // A refused SetPosition leaves this cursor unusable, as the write after it shows.
  EXPECT_FALSE(cursor.SetPosition(nullptr, 16));
  EXPECT_FALSE(cursor.SetPosition(&byte, -1));
  EXPECT_FALSE(cursor.WriteString(CKeelString("abc")));
}

}  // namespace
