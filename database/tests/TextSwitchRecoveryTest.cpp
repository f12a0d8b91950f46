#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/NameId.h"
#include "database/tests/EngineTestSupport.h"

// A text-store compaction stopped between its two moves: the switch file is on disk, the text
// data file is already the compacted one, the compacted dictionary still waits as "_tmp". The
// table's own recovery runs first when the table opens; it must leave that copy to the text
// store, which finishes the move, so every row reads its texts again.

namespace {

std::string NarrowOf(const CKeelString& text) { return CKeelString(text).GetNarrowText(); }

std::string PayeeOf(CTableManager* table, int64_t row) {
  if (!table->ReadRow(row)) return "<unreadable>";
  return NarrowOf(table->GetPendingValues()->FindValue(GetNameId("Payee"))->text);
}

void AppendName(std::vector<uint8_t>* out, const std::string& path) {
  AppendText(out, path.substr(path.find_last_of("\\/") + 1).c_str(), 120);
}

}  // namespace

TEST(TextSwitchRecovery, TableOpenLeavesAHalfDoneTextSwitchToTheTextStore) {
  CTestFolder folder;
  std::string textDict, textData;
  std::vector<int64_t> rows;
  {
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(folder.Path().c_str()));
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(db.CreateTable("Ledger"));
    ASSERT_TRUE(db.AddColumn("Ledger", "Payee", 0, false, false));
    CTableManager* table = db.FindTable("Ledger");
    ASSERT_TRUE(table->IsOpen() || table->Open());
    for (const char* payee : {"Grocer", "Rent", "Bookshop"}) {
      int32_t n = -1;
      ASSERT_TRUE(db.PrepareNewRow("Ledger", &n));
      db.SetTextValue(n, "Payee", payee);
      rows.push_back(db.InsertRow(n));
    }
    // The first text gives way to a new one, so compaction has a record to drop.
    int32_t n = -1;
    ASSERT_TRUE(db.PrepareRowForUpdate("Ledger", rows[0], &n));
    db.SetTextValue(n, "Payee", "Salary");
    ASSERT_TRUE(db.CommitRow(n));
    textDict = NarrowOf(table->GetCompanionFilePath("_textdict"));
    textData = NarrowOf(table->GetCompanionFilePath("_textdata"));
    ASSERT_TRUE(db.Close());
  }
  std::vector<uint8_t> oldDict, newDict, newData;
  ASSERT_TRUE(ReadWholeFile(textDict, &oldDict));
  {
    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(folder.Path().c_str()));
    ASSERT_TRUE(db.Open());
    CTableManager* table = db.FindTable("Ledger");
    ASSERT_TRUE(table->IsOpen() || table->Open());
    ASSERT_TRUE(table->GetTextStore().Compact());
    ASSERT_TRUE(db.Close());
  }
  ASSERT_TRUE(ReadWholeFile(textDict, &newDict));
  ASSERT_TRUE(ReadWholeFile(textData, &newData));
  ASSERT_NE(oldDict, newDict);

  std::vector<uint8_t> switchFile;
  AppendText(&switchFile, "Switch", 50);
  AppendI32(&switchFile, 1);
  AppendI32(&switchFile, 2);
  AppendName(&switchFile, textData);
  AppendName(&switchFile, textDict);
  std::string switchPath = textDict.substr(0, textDict.size() - 4) + "_switch.dat";
  ASSERT_TRUE(WriteWholeFile(switchPath, switchFile));
  ASSERT_TRUE(WriteWholeFile(textDict + "_tmp", newDict));
  ASSERT_TRUE(WriteWholeFile(textDict, oldDict));

  CDatabaseManager db;
  db.SetDatabaseFolder(CKeelString(folder.Path().c_str()));
  ASSERT_TRUE(db.Open());
  CTableManager* table = db.FindTable("Ledger");
  ASSERT_TRUE(table->IsOpen() || table->Open());
  EXPECT_EQ(PayeeOf(table, rows[0]), "Salary");
  EXPECT_EQ(PayeeOf(table, rows[1]), "Rent");
  EXPECT_EQ(PayeeOf(table, rows[2]), "Bookshop");
  EXPECT_FALSE(FileThere(switchPath));
  EXPECT_FALSE(FileThere(textDict + "_tmp"));
}
