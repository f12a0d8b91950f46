/*
 * Runs the text store against real files in a test folder and checks both what it returns and the
 * bytes it leaves behind. The fixture opens a store on two files, a dictionary of entries and a
 * data file of records, and each test adds texts, then finds a record's raw bytes through its
 * dictionary entry. Some tests damage the entry in memory or the record in the file and expect
 * reads to be refused. Others compare whole files, or check which texts survive deletion and
 * compaction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "database/TextManager.h"
#include "database/tests/BackupTestSupport.h"
#include "database/tests/EngineTestSupport.h"

namespace {

class TextStoreTest : public ::testing::Test {
 protected:
  // Both file names must be set before Open. A failed assertion here makes GoogleTest skip the
  // test body, so no test runs on a store that did not open.
  void SetUp() override {
    m_texts.SetDictionaryFileName(m_folder.KeelFile("T_textdict.dat"));
    m_texts.SetDataFileName(m_folder.KeelFile("T_textdata.dat"));
    ASSERT_TRUE(m_texts.Open());
  }
  // The record of a text as it lies in the data file.
  std::vector<uint8_t> Record(int64_t id) {
    // The id must have an entry in the dictionary, since the size and offset of the read come from
    // it.
    CDictionaryEntry* e = m_texts.GetDictionary().Lookup(id);
    std::vector<uint8_t> record(static_cast<size_t>(e->recordSize));
    m_texts.GetDataStore().ReadRecord(record.data(), e->recordSize, e->recordOffset);
    return record;
  }
  // Declared before m_texts, so the store is destroyed first and the folder object outlives it.
  CTestFolder m_folder;
  CTextManager m_texts;
};

}  // namespace

TEST_F(TextStoreTest, ShortTextsStayPlain) {
  struct Case {
    const char* text;
    size_t recordSize;
  };
  // 10-byte record head + the string record's reserve (bytes with terminator + 8).
  const Case cases[] = {{"", 19}, {"abc", 22}, {"Rent", 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t id = m_texts.AddText(CKeelString(c.text));
    ASSERT_NE(id, -1);
    std::vector<uint8_t> record = Record(id);
    ASSERT_EQ(record.size(), c.recordSize);
    EXPECT_EQ(record[0], 0);
    // The head holds the size of what follows it when unpacked: 12 for "abc", from 3 characters, a
    // terminator and 8. The count at byte 10 leaves out the terminator and is 3.
    EXPECT_EQ(I64At(record, 2), static_cast<int64_t>(c.recordSize - 10));
    EXPECT_EQ(I32At(record, 10), static_cast<int32_t>(strlen(c.text)));
    EXPECT_EQ(record[14], 0);  // 8-bit text
    // Starting from other content means the empty text passes only if ReadText really replaces
    // what was there.
    CKeelString back("unchanged");
    ASSERT_TRUE(m_texts.ReadText(id, &back));
    EXPECT_TRUE(back == CKeelString(c.text));
  }
}

// A row's texts go to the disk in one write of their records and one of their entries; the
// files must hold what one write per text leaves: the same records and the same entries.
TEST_F(TextStoreTest, TextsStoredTogetherLieAsTextsStoredAlone) {
  CTextManager alone;
  alone.SetDictionaryFileName(m_folder.KeelFile("A_textdict.dat"));
  alone.SetDataFileName(m_folder.KeelFile("A_textdata.dat"));
  ASSERT_TRUE(alone.Open());
  const std::string longText(400, 'a');
  const CKeelString texts[] = {CKeelString(""), CKeelString("Card purchase"),
                               CKeelString(longText.c_str()), CKeelString("x")};
  // The row holds pointers into texts, so that array has to outlive the AddTexts calls.
  std::vector<const CKeelString*> row;
  for (const CKeelString& text : texts) row.push_back(&text);
  std::vector<int64_t> ids;
  ASSERT_TRUE(m_texts.AddTexts(row, &ids));
  ASSERT_TRUE(m_texts.AddTexts({row[1]}, &ids));  // a row of one text
  ASSERT_TRUE(m_texts.AddTexts(row, &ids));
  // Repeats the order of the three AddTexts calls one text at a time: four texts, the second one
  // again, then the four once more. Any other order would place the records differently.
  for (int pass = 0; pass < 2; ++pass) {
    for (const CKeelString& text : texts) ASSERT_NE(alone.AddText(text), -1);
    if (pass == 0) {
      ASSERT_NE(alone.AddText(texts[1]), -1);
    }
  }
  // Three calls filled the same vector, yet it holds four ids: AddTexts replaces earlier contents
  // instead of appending.
  ASSERT_EQ(ids.size(), 4u);
  for (size_t i = 0; i < ids.size(); ++i) {
    CKeelString back;
    ASSERT_TRUE(m_texts.ReadText(ids[i], &back));
    EXPECT_TRUE(back == texts[i]) << i;
  }
  ASSERT_TRUE(m_texts.Close());
  ASSERT_TRUE(alone.Close());
  EXPECT_EQ(ReadBytes(m_folder.File("T_textdata.dat")),
            ReadBytes(m_folder.File("A_textdata.dat")));
  EXPECT_EQ(ReadBytes(m_folder.File("T_textdict.dat")),
            ReadBytes(m_folder.File("A_textdict.dat")));
}

TEST_F(TextStoreTest, LongTextsAreImplodedOnlyWhenThatIsSmaller) {
  std::string repetitive(400, 'a');
  int64_t packed = m_texts.AddText(CKeelString(repetitive.c_str()));
  std::vector<uint8_t> record = Record(packed);
  EXPECT_EQ(record[0], 1);
  // The head keeps the unpacked size, 409, even though the stored record is under 100 bytes.
  EXPECT_EQ(I64At(record, 2), 400 + 1 + 8);
  EXPECT_LT(record.size(), 100u);
  EXPECT_EQ(record[10], 0);  // binary literal mode
  CKeelString back;
  ASSERT_TRUE(m_texts.ReadText(packed, &back));
  EXPECT_TRUE(back == CKeelString(repetitive.c_str()));

  // 24 distinct characters: offered to implode (reserve 33), kept plain when that is no smaller.
  const char* mixed = "q7Zk2Lw9Xp4Rt6Ys1Vb8Nc3M";
  int64_t plain = m_texts.AddText(CKeelString(mixed));
  record = Record(plain);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(record.size(), 43u);
}

TEST_F(TextStoreTest, WideTextsKeepTheirWidth) {
  CKeelString wide;
  // U+00E9 would fit in 8 bits, so this shows that the store keeps the text's own width and does
  // not narrow it.
  wide.Assign(u"caf\u00e9");
  int64_t id = m_texts.AddText(wide);
  std::vector<uint8_t> record = Record(id);
  EXPECT_EQ(record[14], 1);
  CKeelString back;
  ASSERT_TRUE(m_texts.ReadText(id, &back));
  EXPECT_TRUE(back.IsWide());
  EXPECT_TRUE(back == wide);
}

TEST_F(TextStoreTest, DeletedTextsReadUntilCompaction) {
  int64_t keep = m_texts.AddText(CKeelString("keep"));
  int64_t drop = m_texts.AddText(CKeelString("drop"));
  EXPECT_FALSE(m_texts.Compact());  // nothing deleted yet
  // Deletion hides the text from TextExists and from a second DeleteText, but its record stays
  // readable until Compact drops it.
  ASSERT_TRUE(m_texts.DeleteText(drop));
  EXPECT_FALSE(m_texts.TextExists(drop));
  EXPECT_FALSE(m_texts.DeleteText(drop));
  CKeelString back;
  EXPECT_TRUE(m_texts.ReadText(drop, &back));
  EXPECT_TRUE(back == CKeelString("drop"));

  ASSERT_TRUE(m_texts.Compact());
  EXPECT_FALSE(m_texts.ReadText(drop, &back));
  ASSERT_TRUE(m_texts.ReadText(keep, &back));
  EXPECT_TRUE(back == CKeelString("keep"));
  // The 23 bytes are the record of "keep": 10 for the head, 4 characters, a terminator and 8.
  // Nothing of "drop" remains.
  EXPECT_EQ(SizeOf(m_folder.File("T_textdata.dat")), 54 + 23);
  EXPECT_EQ(m_texts.AddText(CKeelString("new")), 2);  // identifiers are never reused
  for (const std::string& name : m_folder.List())
    EXPECT_EQ(name.find("_tmp"), std::string::npos) << name;
  EXPECT_FALSE(m_texts.ReadText(-1, &back));
}

// As a damaged dictionary file gives them; the last entry's end does not fit in 64 bits.
TEST_F(TextStoreTest, EntriesPlacedOutsideTheDataFileAreRefused) {
  const int64_t id = m_texts.AddText(CKeelString("abc"));
  CDictionaryEntry* e = m_texts.GetDictionary().Lookup(id);
  // The cases below change the live entry through the pointer, so a copy is kept to put back
  // afterwards.
  const CDictionaryEntry kept = *e;
  struct Case {
    const char* name;
    int64_t offset;
    int64_t size;
  };
  const Case cases[] = {
      {"past the end", kept.recordOffset + 4096, kept.recordSize},
      {"longer than the file", kept.recordOffset, kept.recordSize + 4096},
      {"beyond any file", INT64_C(5620492334958379146), INT64_C(7023495987081457713)},
  };
  CKeelString back;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e->recordOffset = c.offset;
    // As the load holds a size beyond int32's bounds.
    e->recordSize = static_cast<int32_t>(std::clamp<int64_t>(c.size, INT32_MIN, INT32_MAX));
    EXPECT_FALSE(m_texts.ReadText(id, &back));
  }
  *e = kept;
  // Reading well again shows that the refusals came from the altered entry alone and left the
  // stored text intact.
  ASSERT_TRUE(m_texts.ReadText(id, &back));
  EXPECT_TRUE(back == CKeelString("abc"));
}

TEST_F(TextStoreTest, DamagedRecordsAreRefused) {
  int64_t id = m_texts.AddText(CKeelString("abc"));
  CDictionaryEntry* e = m_texts.GetDictionary().Lookup(id);
  std::vector<uint8_t> record = Record(id);
  struct Case {
    const char* name;
    size_t at;
    uint8_t value;
  };
  // A reserve beyond the record, and a character count beyond the reserve.
  const Case cases[] = {{"reserve", 2, 200}, {"count", 10, 90}, {"imploded garbage", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the intact record, so exactly one byte is wrong at a time: a reserve
    // of 200 where 12 bytes follow the head, a count of 90 in that reserve, or plain bytes marked
    // as imploded.
    std::vector<uint8_t> bad = record;
    bad[c.at] = c.value;
    // Same size and offset, so the dictionary entry still points at the damaged record.
    ASSERT_TRUE(m_texts.GetDataStore().OverwriteRecord(bad.data(), e->recordSize, e->recordOffset));
    CKeelString back;
    EXPECT_FALSE(m_texts.ReadText(id, &back));
  }
}
