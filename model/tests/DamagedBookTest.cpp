// A book whose files were damaged while it was closed: the integrity check finds what loads
// would otherwise get wrong, and a load that meets damage says so instead of delivering less.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/IntegrityCheck.h"
#include "database/TableManager.h"
#include "foundation/os/OsFile.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kT0 = 130000000000000000LL;
const int64_t kDay = 864000000000LL;
const int kTransactions = 120;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  OsFileHandle in = OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  if (in == nullptr) return bytes;
  char buffer[65536];
  uint32_t read = 0;
  while (OsReadFile(in, buffer, sizeof buffer, &read) && read > 0)
    bytes.insert(bytes.end(), buffer, buffer + read);
  OsCloseFile(in);
  return bytes;
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  OsFileHandle out = OsOpenFile(path.c_str(), kOsAccessWrite, 0, kOsCreateAlways);
  ASSERT_NE(nullptr, out);
  uint32_t written = 0;
  ASSERT_TRUE(OsWriteFile(out, bytes.data(), static_cast<uint32_t>(bytes.size()), &written));
  ASSERT_TRUE(OsCloseFile(out));
}

class DamagedBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checking));
    for (int i = 0; i < kTransactions; ++i) {
      int64_t id = -1;
      std::string memo = "memo of transaction " + std::to_string(i);
      ASSERT_TRUE(t.db.AddTransaction(checking, kT0 + i * kDay, 0, "", 0, -1, -1, 1.5 + i,
                                      1000 + i, memo.c_str(), &id));
    }
  }
  std::string IndexFile(const char* column) {
    CKeelString path = Transactions()->FindColumn(column)->GetIndex()->GetFileName();
    return path.GetNarrowText();
  }
  std::string TableFile(const char* suffix) {
    return Transactions()->GetCompanionFilePath(suffix).GetNarrowText();
  }
  CTableManager* Transactions() { return t.db.FindTable("Transaction"); }
  // Closes the book, zeroes count bytes of the file from its middle on, and opens it again.
  void ZeroWhileClosed(const std::string& path, size_t count) {
    ASSERT_TRUE(t.db.Close());
    std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), count + 100);
    size_t from = bytes.size() / 2 - count / 2;
    for (size_t i = 0; i < count; ++i) bytes[from + i] = 0;
    WriteAll(path, bytes);
    ASSERT_TRUE(t.db.OpenDatabase());
  }
  size_t LoadedInRange() {
    OwnedMap<CTransactionEntry> map;
    t.db.LoadTransactionsInRange(&map.map, kT0, kT0 + kTransactions * kDay);
    return static_cast<size_t>(map.map.GetCount());
  }
  size_t LoadedStatementLines() {
    OwnedMap<CTransactionEntry> map;
    t.db.LoadAccountTransactions(checking, &map.map, true);
    return static_cast<size_t>(map.map.GetCount());
  }

  ModelTestDatabase t;
  int64_t checking = -1;
};

}  // namespace

TEST_F(DamagedBookTest, ZeroedIndexesAreFoundAndRebuilt) {
  for (const char* column : {"ServiceDate", "FitID"}) {
    SCOPED_TRACE(column);
    ZeroWhileClosed(IndexFile(column), 1000);
    EXPECT_NE(kIntegrityOk, CIntegrityCheck().CheckIndexes(Transactions()));
    EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
    EXPECT_NE(kIntegrityOk, t.db.GetLastIntegrityRepair());
    EXPECT_EQ(static_cast<size_t>(kTransactions), LoadedInRange());
    EXPECT_EQ(static_cast<size_t>(kTransactions), LoadedStatementLines());
    EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
    EXPECT_EQ(kIntegrityOk, t.db.GetLastIntegrityRepair());
  }
}

TEST_F(DamagedBookTest, TextsThatDoNotReadFailTheLoad) {
  ZeroWhileClosed(TableFile("_textdata"), 600);
  OwnedMap<CTransactionEntry> map;
  EXPECT_FALSE(t.db.LoadAllTransactions(&map.map));
  EXPECT_TRUE(t.db.WasLastSelectDamaged());
  EXPECT_EQ(map.map.GetCount(), 0);  // the rows read before the damage are not left behind
  EXPECT_NE(kIntegrityOk, t.db.CheckIntegrity());
  // A load that fails for no damage does not say it met damage.
  EXPECT_FALSE(t.db.LoadTransactionsInRange(&map.map, kT0 - 10 * kDay, kT0 - 5 * kDay));
  EXPECT_FALSE(t.db.WasLastSelectDamaged());
}
