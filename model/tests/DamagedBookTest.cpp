// A book whose files were damaged while it was closed: the integrity check finds what loads
// would otherwise get wrong, and a load that meets damage says so instead of delivering less.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseBackupWriter.h"
#include "database/IntegrityCheck.h"
#include "database/NameId.h"
#include "database/TableRowUpdateInfoValue.h"
#include "database/TableManager.h"
#include "foundation/os/OsFile.h"
#include "model/AccountEntry.h"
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
    EXPECT_NE(kIntegrityOk, Transactions()->CheckIndexes());
    EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
    EXPECT_NE(kIntegrityOk, t.db.GetLastIntegrityRepair());
    EXPECT_EQ(static_cast<size_t>(kTransactions), LoadedInRange());
    EXPECT_EQ(static_cast<size_t>(kTransactions), LoadedStatementLines());
    EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
    EXPECT_EQ(kIntegrityOk, t.db.GetLastIntegrityRepair());
  }
}

TEST_F(DamagedBookTest, TextsThatDoNotReadAreLeftOutOfTheLoadAndCounted) {
  ZeroWhileClosed(TableFile("_textdata"), 600);
  OwnedMap<CTransactionEntry> map;
  EXPECT_TRUE(t.db.LoadAllTransactions(&map.map));
  const int64_t unread = t.db.GetUnreadTransactionCount();
  EXPECT_GT(unread, 0);
  EXPECT_EQ(kTransactions, map.map.GetCount() + unread);
  EXPECT_NE(kIntegrityOk, t.db.CheckIntegrity());
  // A load that finds nothing for no damage does not say it met damage.
  EXPECT_FALSE(t.db.LoadTransactionsInRange(&map.map, kT0 - 10 * kDay, kT0 - 5 * kDay));
  EXPECT_EQ(0, t.db.GetUnreadTransactionCount());
}

namespace {

const int kBookAccounts = 3;
const int kBookTransactions = 300;

// One kind of damage to a closed book, and what the integrity check is to make of it.
struct BookDamage {
  const char* what;
  const char* table;   // "Transaction" or "Account"
  const char* suffix;  // a companion file of the table, or null for the index of column
  const char* column;
  void (*edit)(std::vector<uint8_t>* bytes);
  int32_t code;          // the first check's answer: 0 when the damage is only an index's
  int64_t rowsLow;       // the rows it says are lost, changed or set aside: at least rowsLow,
  int64_t rowsHigh;      // at most rowsHigh
  size_t transactions;   // transactions that load after it, all as they were but the damaged
  size_t accounts;
  // Or, with a field named: one field of the record of transaction kFieldRow in the data file.
  const char* field = nullptr;
  int fieldEdit = 0;
};

const int kFieldRow = 1;
const int kFieldFar = 1;        // a value far from every other row's
const int kFieldOtherText = 2;  // the text identifier of transaction 0's cell

void CutTo(std::vector<uint8_t>* bytes, size_t size) { bytes->resize(size); }

// 64 bytes of no meaning over a run of the transaction data (records 3 and 4 of the book), as a
// failing disk or a stray write leaves them.
const size_t kRunAt = 300;
const size_t kRunLength = 64;
void OverwriteRun(std::vector<uint8_t>* bytes) {
  uint32_t state = 0x2545F491u;
  for (size_t i = kRunAt; i < kRunAt + kRunLength; ++i) {
    state = state * 1103515245u + 12345u;
    (*bytes)[i] = static_cast<uint8_t>(state >> 23);
  }
}

const BookDamage kBookDamages[] = {
    // Damage to the data: the indexes were the last record of what was lost.
    {"transaction dictionary cut short", "Transaction", "_dict", nullptr,
     [](std::vector<uint8_t>* b) { CutTo(b, 62 + 36 * 220); }, kIntegrityIndexRowUnknown, 80, 80,
     220, kBookAccounts},
    {"account dictionary cut short", "Account", "_dict", nullptr,
     [](std::vector<uint8_t>* b) { CutTo(b, 62 + 36 * 1); }, kIntegrityIndexRowUnknown, 2, 2,
     kBookTransactions, 1},
    {"transaction entry marked deleted", "Transaction", "_dict", nullptr,
     [](std::vector<uint8_t>* b) { (*b)[62 + 36 * 17 + 32] = 1; }, kIntegrityIndexRowUnknown, 1, 1,
     kBookTransactions - 1, kBookAccounts},
    // A 4 KiB block of zeros holds some forty whole records (and parts of two more).
    {"block of the transaction data zeroed", "Transaction", "_data", nullptr,
     [](std::vector<uint8_t>* b) { std::fill(b->begin() + 4096, b->begin() + 8192, 0); },
     kIntegrityIndexKeyMismatch, 30, 60, kBookTransactions, kBookAccounts},
    {"last transaction record cut", "Transaction", "_data", nullptr,
     [](std::vector<uint8_t>* b) { CutTo(b, b->size() - 10); }, kIntegrityRecordUnreadable, 1, 1,
     kBookTransactions - 1, kBookAccounts},
    // One field of one record: a value no other row comes near, a text another row owns.
    {"a transaction's type overwritten", "Transaction", "_data", nullptr, nullptr,
     kIntegrityIndexKeyMismatch, 1, 1, kBookTransactions, kBookAccounts, "TransactionType",
     kFieldFar},
    {"a statement identifier overwritten", "Transaction", "_data", nullptr, nullptr,
     kIntegrityIndexKeyMismatch, 1, 1, kBookTransactions, kBookAccounts, "FitID", kFieldFar},
    {"a payment type naming another transaction's text", "Transaction", "_data", nullptr, nullptr,
     kIntegrityIndexKeyMismatch, 1, 1, kBookTransactions, kBookAccounts, "EletronicPaymentType",
     kFieldOtherText},
    // Records that read but name texts that are not there: set aside with the table's files.
    {"a memo's text identifier overwritten", "Transaction", "_data", nullptr, nullptr,
     kIntegrityTextUnreadable, 1, 1, kBookTransactions - 1, kBookAccounts, "Memo", kFieldFar},
    {"64 bytes of the transaction data overwritten", "Transaction", "_data", nullptr,
     [](std::vector<uint8_t>* b) { OverwriteRun(b); }, kIntegrityTextUnreadable, 2, 2,
     kBookTransactions - 2, kBookAccounts},
    // Damage to an index alone: rebuilt from the rows, which are whole.
    {"account index entry's key overwritten", "Transaction", nullptr, "AccountID",
     [](std::vector<uint8_t>* b) { std::fill(b->begin() + 72 + 5 * 20 + 8, b->begin() + 72 + 5 * 20 + 16, 0x5A); },
     kIntegrityOk, 0, 0, kBookTransactions, kBookAccounts},
    {"type index entry's key flipped", "Transaction", nullptr, "TransactionType",
     [](std::vector<uint8_t>* b) { (*b)[72 + 6 * 20 + 8] ^= 1; }, kIntegrityOk, 0, 0,
     kBookTransactions, kBookAccounts},
    {"date index deleted", "Transaction", nullptr, "ServiceDate", nullptr, kIntegrityOk, 0, 0,
     kBookTransactions, kBookAccounts},
    {"account index zeroed", "Transaction", nullptr, "AccountID",
     [](std::vector<uint8_t>* b) { std::fill(b->begin(), b->end(), 0); }, kIntegrityOk, 0, 0,
     kBookTransactions, kBookAccounts},
    {"amount index cut in half", "Transaction", nullptr, "Amount",
     [](std::vector<uint8_t>* b) { CutTo(b, 72 + 20 * 150); }, kIntegrityOk, 0, 0,
     kBookTransactions, kBookAccounts},
    {"statement identifier index zeroed in its middle", "Transaction", nullptr, "FitID",
     [](std::vector<uint8_t>* b) {
       std::fill(b->begin() + b->size() / 2 - 500, b->begin() + b->size() / 2 + 500, 0);
     },
     kIntegrityOk, 0, 0, kBookTransactions, kBookAccounts},
    {"account name index names a row never given out", "Account", nullptr, "Name",
     [](std::vector<uint8_t>* b) { (*b)[72 + 6] = 0x40; }, kIntegrityOk, 0, 0, kBookTransactions,
     kBookAccounts},
};

class DamagedBookCasesTest : public ::testing::Test {
 protected:
  // A fresh book for each case.
  void MakeBook() {
    book.reset(new ModelTestDatabase);
    transactionIds.clear();
    ASSERT_TRUE(t().OpenCopy());
    const char* names[kBookAccounts] = {"Checking", "Savings", "Card"};
    for (int a = 0; a < kBookAccounts; ++a) {
      ASSERT_TRUE(t().db.AddAccount(names[a], "", a == 2 ? 3 : a, &accounts[a]));
    }
    for (int i = 0; i < kBookTransactions; ++i) {
      int64_t id = -1;
      std::string memo = "memo " + std::to_string(i * 7919 % 1000);
      ASSERT_TRUE(t().db.AddTransaction(accounts[i % kBookAccounts], kT0 + (i * 37 % 300) * kDay,
                                      i % 5, i % 4 ? "" : "ATM", i % 2, -1, -1, 2.25 + i * 3.5,
                                      5000 + i, memo.c_str(), &id));
      transactionIds.push_back(id);
    }
    before = Book();
  }
  std::string TableFile(const char* table, const char* suffix) {
    return std::string(t().db.FindTable(table)->GetCompanionFilePath(suffix).GetNarrowText());
  }
  std::string IndexFile(const char* table, const char* column) {
    CKeelString path = t().db.FindTable(table)->FindColumn(column)->GetIndex()->GetFileName();
    return path.GetNarrowText();
  }
  // Every transaction and account as it loads, by identifier.
  std::map<int64_t, std::string> Book() {
    std::map<int64_t, std::string> book;
    OwnedMap<CTransactionEntry> transactions;
    EXPECT_TRUE(t().db.LoadAllTransactions(&transactions.map));
    for (CTransactionEntry* e : transactions.InOrder()) {
      book[e->ID] = std::to_string(e->AccountID) + "|" + std::to_string(e->ServiceDate) + "|" +
                    std::to_string(e->Check) + "|" + Text(e->EletronicPaymentType) + "|" +
                    std::to_string(e->TransactionType) + "|" + std::to_string(e->Amount) + "|" +
                    std::to_string(e->FitID) + "|" + Text(e->Memo);
    }
    OwnedMap<CAccountEntry> accountsLoaded;
    EXPECT_TRUE(t().db.LoadAccounts(&accountsLoaded.map));
    for (CAccountEntry* e : accountsLoaded.InOrder()) book[-1 - e->ID] = Text(e->Name);
    return book;
  }
  size_t Count(const std::map<int64_t, std::string>& book, bool accountRows) {
    size_t n = 0;
    for (const auto& row : book) n += (row.first < 0) == accountRows;
    return n;
  }
  std::vector<std::string> KeptFolders() {
    std::vector<std::string> kept;
    std::vector<OsFolderEntry> entries;
    OsListFolder(Text(t().db.GetDatabaseFolder()).c_str(), &entries);
    for (const OsFolderEntry& entry : entries)
      if (entry.isFolder) kept.push_back(entry.name);
    return kept;
  }

  ModelTestDatabase& t() { return *book; }
  // Where the field of transaction kFieldRow lies in the data file, and the bytes to put there.
  void PlanFieldEdit(const BookDamage& damage, size_t* at, std::vector<uint8_t>* bytes) {
    CTableManager* table = t().db.FindTable("Transaction");
    ASSERT_TRUE(table->ReadRowRecord(transactionIds[0]));
    CTableRowUpdateInfoValue* value = table->GetPendingValues()->FindValue(GetNameId(damage.field));
    ASSERT_NE(nullptr, value);
    const int64_t otherText = value->textId;
    const int64_t record = table->GetDictionary().Lookup(transactionIds[kFieldRow])->recordOffset;
    *at = static_cast<size_t>(54 + record + value->offset);
    const int64_t far = value->width == 4 ? 0x40000000 : 0x7000000000LL;
    const int64_t put = damage.fieldEdit == kFieldFar ? far : otherText;
    bytes->clear();
    for (int b = 0; b < value->width; ++b) bytes->push_back(static_cast<uint8_t>(put >> (8 * b)));
  }

  std::unique_ptr<ModelTestDatabase> book;
  std::vector<int64_t> transactionIds;
  int64_t accounts[kBookAccounts] = {-1, -1, -1};
  std::map<int64_t, std::string> before;
};

}  // namespace

// Each kind of damage: the check's answer and the rows it says are damaged; the rows that
// survive, unchanged; the old files kept aside; every later check telling of it until that folder
// is moved away, and no backup taken meanwhile. No case ends with a check of 0 and a book that
// differs from the one before the damage.
TEST_F(DamagedBookCasesTest, EveryDamageIsToldOrRepairedWithoutLoss) {
  for (const BookDamage& damage : kBookDamages) {
    SCOPED_TRACE(damage.what);
    MakeBook();
    const std::string path = damage.suffix ? TableFile(damage.table, damage.suffix)
                                           : IndexFile(damage.table, damage.column);
    size_t fieldAt = 0;
    std::vector<uint8_t> field;
    if (damage.field) PlanFieldEdit(damage, &fieldAt, &field);
    ASSERT_TRUE(t().db.Close());
    std::vector<uint8_t> damaged = ReadAll(path);
    if (damage.field) {
      std::copy(field.begin(), field.end(), damaged.begin() + static_cast<std::ptrdiff_t>(fieldAt));
      WriteAll(path, damaged);
    } else if (damage.edit) {
      damage.edit(&damaged);
      WriteAll(path, damaged);
    } else {
      ASSERT_TRUE(OsDeleteFile(path.c_str()));
    }
    ASSERT_TRUE(t().db.OpenDatabase());
    const int32_t code = t().db.CheckIntegrity();
    const SDataDamage found = t().db.GetLastIntegrityDamage();
    const std::map<int64_t, std::string> after = Book();
    if (code == kIntegrityOk) {
      EXPECT_EQ(before, after);
    }
    EXPECT_EQ(damage.code, code);
    EXPECT_EQ(damage.code, found.code);
    EXPECT_LE(damage.rowsLow, found.rows);
    EXPECT_GE(damage.rowsHigh, found.rows);
    EXPECT_EQ(damage.transactions, Count(after, false));
    EXPECT_EQ(damage.accounts, Count(after, true));
    size_t unchanged = 0;
    for (const auto& row : after)
      unchanged += before.count(row.first) && before.at(row.first) == row.second;
    EXPECT_GE(static_cast<int64_t>(unchanged),
              static_cast<int64_t>(damage.transactions + damage.accounts) - found.rows);
    const std::string backup = t().folder.Path("backup.dat");
    if (damage.code == kIntegrityOk) {
      EXPECT_EQ(std::vector<std::string>(), KeptFolders());
      EXPECT_EQ(kIntegrityOk, t().db.CheckIntegrity());
      continue;
    }
    // The files as the check found them are kept, the damaged one among them.
    ASSERT_EQ(1u, KeptFolders().size());
    const std::string kept = Text(found.folder);
    std::string keptForFilesystem = kept;
    std::replace(keptForFilesystem.begin(), keptForFilesystem.end(), '\\', '/');
    EXPECT_EQ(damaged, ReadAll(kept + path.substr(path.find_last_of("\\/") + 1)));
    EXPECT_FALSE(ReadAll(kept + "Damage.dat").empty());
    // Told at every later check, after a reopen too, and no backup meanwhile.
    for (int reopen = 0; reopen < 2; ++reopen) {
      EXPECT_EQ(damage.code, t().db.CheckIntegrity());
      EXPECT_TRUE(t().db.GetLastIntegrityDamage().earlier);
      EXPECT_EQ(found.rows, t().db.GetLastIntegrityDamage().rows);
      EXPECT_EQ(kept, Text(t().db.GetLastIntegrityDamage().folder));
      EXPECT_EQ(kBackupIntegrityFailed, t().db.Backup(backup.c_str()));
      EXPECT_FALSE(OsGetPathKind(backup.c_str()) == kOsPathFile);
      ASSERT_TRUE(t().Reopen());
    }
    const std::map<int64_t, std::string> reopened = Book();
    // The rows that survived whole stay so (a damaged date loads as the time of the load).
    for (const auto& row : after) {
      if (before.count(row.first) && before.at(row.first) == row.second) {
        EXPECT_EQ(row.second, reopened.count(row.first) ? reopened.at(row.first) : "gone");
      }
    }
    EXPECT_EQ(after.size(), reopened.size());
    // Once the user has moved the folder away, the book as it now is passes and is backed up.
    std::filesystem::remove_all(keptForFilesystem);
    EXPECT_EQ(kIntegrityOk, t().db.CheckIntegrity());
    EXPECT_EQ(kBackupOk, t().db.Backup(backup.c_str()));
  }
}

// A load that meets an index disagreeing with its rows weighs it as the check does: the
// ledger of an account, read through the account index before any check, keeps the damaged
// table's files aside instead of rebuilding the index over the last record of the lost rows, and
// the next check tells of it.
TEST_F(DamagedBookCasesTest, ALoadBeforeTheCheckKeepsTheDamageToTell) {
  MakeBook();
  const std::string dict = TableFile("Transaction", "_dict");
  ASSERT_TRUE(t().db.Close());
  std::vector<uint8_t> bytes = ReadAll(dict);
  bytes.resize(62 + 36 * 220);
  WriteAll(dict, bytes);
  ASSERT_TRUE(t().db.OpenDatabase());
  OwnedMap<CTransactionEntry> ledger;
  EXPECT_TRUE(t().db.LoadAccountTransactions(accounts[0], &ledger.map, false));
  EXPECT_EQ(1u, KeptFolders().size());
  EXPECT_EQ(kIntegrityIndexRowUnknown, t().db.CheckIntegrity());
  EXPECT_TRUE(t().db.GetLastIntegrityDamage().earlier);
  EXPECT_EQ(80, t().db.GetLastIntegrityDamage().rows);
  EXPECT_EQ(1u, KeptFolders().size());
}

namespace {

// Damage that leaves rows of one account unreadable, and what a load of that account then gives.
struct UnreadableRows {
  const char* what;
  void (*edit)(std::vector<uint8_t>* bytes);  // of the transaction data, or null: the memo
                                              // identifier of transaction kFieldRow overwritten
  int32_t code;                               // the check's answer afterwards
};

const UnreadableRows kUnreadableRows[] = {
    {"a memo's text identifier overwritten", nullptr, kIntegrityTextUnreadable},
    {"64 bytes of the transaction data overwritten", OverwriteRun, kIntegrityTextUnreadable},
    {"last transaction record cut", [](std::vector<uint8_t>* b) { CutTo(b, b->size() - 10); },
     kIntegrityRecordUnreadable},
};

}  // namespace

// A load that meets rows it cannot read returns every other row and says how many it could not,
// instead of an empty ledger: the accounts whose rows read load whole and say nothing. The check
// then sets those rows aside, tells how many, and the ledger loads whole again without them.
TEST_F(DamagedBookCasesTest, ALoadThatMeetsUnreadableRowsGivesTheOthersAndSaysSo) {
  for (const UnreadableRows& damage : kUnreadableRows) {
    SCOPED_TRACE(damage.what);
    MakeBook();
    const std::string data = TableFile("Transaction", "_data");
    size_t fieldAt = 0;
    std::vector<uint8_t> field;
    BookDamage memo = {};
    memo.field = "Memo";
    memo.fieldEdit = kFieldFar;
    if (!damage.edit) PlanFieldEdit(memo, &fieldAt, &field);
    ASSERT_TRUE(t().db.Close());
    std::vector<uint8_t> bytes = ReadAll(data);
    if (damage.edit)
      damage.edit(&bytes);
    else
      std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(fieldAt));
    WriteAll(data, bytes);
    ASSERT_TRUE(t().db.OpenDatabase());
    // Each account's ledger: the rows that read, as they were, and the count of those that did not.
    int64_t unreadInAll = 0;
    std::map<int64_t, std::string> loaded;
    for (int a = 0; a < kBookAccounts; ++a) {
      SCOPED_TRACE(a);
      OwnedMap<CTransactionEntry> ledger;
      t().db.LoadAccountTransactions(accounts[a], &ledger.map, false);
      const int64_t unread = t().db.GetUnreadTransactionCount();
      EXPECT_EQ(kBookTransactions / kBookAccounts, ledger.map.GetCount() + unread);
      unreadInAll += unread;
      for (CTransactionEntry* e : ledger.InOrder()) loaded[e->ID] = "";
    }
    EXPECT_GT(unreadInAll, 0);
    EXPECT_EQ(kBookTransactions, static_cast<int64_t>(loaded.size()) + unreadInAll);
    const std::map<int64_t, std::string> readable = Book();
    EXPECT_EQ(unreadInAll, t().db.GetUnreadTransactionCount());
    EXPECT_FALSE(t().db.WasLastTransactionLoadWhole());
    // The payees in use, which decide what a purge may delete, are never a part taken for the
    // whole: a record that does not read fails the collection; a text that does not read does
    // not hide the row's payee.
    CKeelOptimizedMap payees;
    bool complete = false;
    t().db.CollectTransactionPayeeIds(&payees, &complete);
    payees.RemoveAndFreeAll();
    EXPECT_EQ(damage.code != kIntegrityRecordUnreadable, complete);
    for (const auto& row : readable) {
      if (row.first >= 0) {
        EXPECT_EQ(before.at(row.first), row.second);
      }
    }
    // The check tells of exactly those rows and sets them aside; the rest is the book as it was.
    EXPECT_EQ(damage.code, t().db.CheckIntegrity());
    EXPECT_EQ(unreadInAll, t().db.GetLastIntegrityDamage().rows);
    EXPECT_EQ("Transaction", Text(t().db.GetLastIntegrityDamage().table));
    EXPECT_FALSE(t().db.GetLastIntegrityDamage().folder.IsEmpty());
    EXPECT_EQ(readable, Book());
    EXPECT_TRUE(t().db.WasLastTransactionLoadWhole());
    EXPECT_EQ(damage.code, t().db.CheckIntegrity());
    EXPECT_TRUE(t().db.GetLastIntegrityDamage().earlier);
  }
}
