/*
 * Crash-recovery test in which the parent test starts this same program again, filtered to the
 * child test, and then judges what the child left on disk. The child runs a seeded mix of inserts,
 * updates and deletes on a Ledger table; the parent replays the child's log into a map and
 * compares the reopened table with it. The two processes share only the folder, passed on the
 * command line with the seed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "database/DatabaseManager.h"
#include "database/NameId.h"
#include "database/tests/EngineTestSupport.h"
#include "foundation/os/OsFile.h"

// A child process works on a database and ends abruptly, without closing; now and then it
// flushes, which writes the table's flush log, whose records the reopen writes back over what
// followed them. Every operation it had seen succeed is written to a log first. The parent
// reopens the database and expects exactly the acknowledged state, with indexes that agree.

namespace {

// ReadRow comes first because the pending values are looked up afterwards. The text for a failed
// read can never equal "P" plus a number, so the caller sees a plain mismatch.
std::string PayeeOf(CTableManager* table, int64_t row) {
  if (!table->ReadRow(row)) return "<unreadable>";
  CKeelString text = table->GetPendingValues()->FindValue(GetNameId("Payee"))->text;
  return text.GetNarrowText();
}

}  // namespace

// Skips itself in an ordinary run, where no folder is given. Each failing step ends the process
// with its own code from 2 to 7, and the parent accepts nothing but 0.
TEST(KillChild, Run) {
  std::string folder = TestArgument("--kill_folder=");
  if (folder.empty()) GTEST_SKIP() << "run by KillTest only";
  unsigned seed = static_cast<unsigned>(std::stoul(TestArgument("--kill_seed=")));
  std::mt19937 random(seed);
  OsFileHandle log = OsOpenFile((folder + "log.txt").c_str(), kOsAccessWrite, kOsShareRead,
                                kOsCreateAlways);
  // Goes through OsWriteFile rather than a C++ stream, because std::_Exit does not flush stream
  // buffers and the last acknowledgements would be lost.
  auto acknowledge = [&](const std::string& line) {
    uint32_t written = 0;
    OsWriteFile(log, line.data(), static_cast<uint32_t>(line.size()), &written);
  };
  CDatabaseManager db;
  db.SetDatabaseFolder(CKeelString(folder.c_str()));
  if (!db.Open() || !db.CreateTable("Ledger") || !db.AddColumn("Ledger", "Payee", 0, true, false) ||
      !db.AddColumn("Ledger", "Amount", 3, true, true) || !db.FindTable("Ledger")->Open())
    std::_Exit(2);
  std::map<int64_t, int> live;
  int steps = 20 + static_cast<int>(random() % 200);
  for (int i = 0; i < steps; ++i) {
    int choice = static_cast<int>(random() % 10);
    int value = static_cast<int>(random() % 7);
    std::string payee = "P" + std::to_string(value);
    int32_t n = -1;
    // Choices 0 to 4 insert, 5 to 7 update, 8 and 9 delete. An empty table forces an insert, which
    // also keeps live.size() from being a zero divisor below.
    if (choice < 5 || live.empty()) {
      db.PrepareNewRow("Ledger", &n);
      db.SetTextValue(n, "Payee", payee.c_str());
      db.SetInt64Value(n, "Amount", value);
      int64_t row = db.InsertRow(n);
      if (row == -1) std::_Exit(3);
      live[row] = value;
      acknowledge("I " + std::to_string(row) + " " + std::to_string(value) + "\n");
    } else {
      auto it = live.begin();
      std::advance(it, random() % live.size());
      int64_t row = it->first;
      if (choice < 8) {
        if (!db.PrepareRowForUpdate("Ledger", row, &n)) std::_Exit(4);
        db.SetTextValue(n, "Payee", payee.c_str());
        db.SetInt64Value(n, "Amount", value);
        if (!db.CommitRow(n)) std::_Exit(5);
        it->second = value;
        acknowledge("U " + std::to_string(row) + " " + std::to_string(value) + "\n");
      } else {
        if (!db.DeleteRow("Ledger", row)) std::_Exit(6);
        live.erase(it);
        acknowledge("D " + std::to_string(row) + " 0\n");
      }
    }
    if (random() % 17 == 0) db.FindTable("Ledger")->Compact();
    if (random() % 5 == 0 && !db.FindTable("Ledger")->Flush()) std::_Exit(7);
  }
  std::_Exit(0);  // no close: headers, freed-block lists and index headers are left unwritten
}

TEST(KillTest, AcknowledgedOperationsSurviveAnAbruptEnd) {
  std::string exe;
  ASSERT_TRUE(OsGetModuleFilePath(&exe));
  // The fixed seeds repeat known sequences and the random one adds a fresh sequence on each run;
  // the trace names it so that a failure can be repeated.
  for (unsigned seed : {11u, 23u, 47u, static_cast<unsigned>(std::random_device()() % 100000)}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CTestFolder folder;
    std::string command = exe + " --gtest_filter=KillChild.Run --kill_folder=" + folder.Path() +
                          " --kill_seed=" + std::to_string(seed);
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(folder.File("log.txt"), &bytes));
    std::istringstream log(std::string(bytes.begin(), bytes.end()));
    std::map<int64_t, int> expected;
    // Deleted rows count here too: "I 4 2", "U 4 6", "D 4 0" leave the map empty but largest at 4,
    // so the insert at the end must get at least 5.
    int64_t largest = -1;
    char op;
    int64_t row;
    int value;
    while (log >> op >> row >> value) {
      if (op == 'D')
        expected.erase(row);
      else
        expected[row] = value;
      if (row > largest) largest = row;
    }

    CDatabaseManager db;
    db.SetDatabaseFolder(CKeelString(folder.Path().c_str()));
    ASSERT_TRUE(db.Open());
    CTableManager* table = db.FindTable("Ledger");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(db.GetRowCount("Ledger"), static_cast<int32_t>(expected.size()));
    for (const auto& e : expected)
      EXPECT_EQ(PayeeOf(table, e.first), "P" + std::to_string(e.second));
    for (const char* column : {"Payee", "Amount"}) {
      CTableColumn* c = table->FindColumn(column);
      ASSERT_TRUE(table->PrepareIndex(c));
      CIndexLookupScope hold(c->GetIndex());
      EXPECT_EQ(c->GetIndex()->GetRowCount(), static_cast<int32_t>(expected.size())) << column;
    }
    CTableColumn* amount = table->FindColumn("Amount");
    // The entry count already equals the row count, so finding every pair of value and row here
    // also rules out stale entries in the Amount index.
    for (const auto& e : expected) {
      CIndexLookupScope hold(amount->GetIndex());
      EXPECT_TRUE(amount->GetIndex()->ContainsPair(e.second, e.first)) << e.first;
    }
    int32_t n = -1;
    db.PrepareNewRow("Ledger", &n);
    db.SetTextValue(n, "Payee", "after");
    db.SetInt64Value(n, "Amount", 1);
    EXPECT_GT(db.InsertRow(n), largest);  // no identifier is given twice
  }
}
