#include "bench/LedgerineStore.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>

#include "database/DatabaseBackup.h"
#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "bench/BenchHost.h"
#include "bench/TransactionRecords.h"
#include "model/LedgerineDatabaseInterface.h"

// The maintenance operations joined to the engine's integrity check, backup and restore, as the
// program's database object does.
namespace {

const char kTransactionTable[] = "Transaction";

int64_t FolderBytes(const std::string& folder) {
  int64_t total = 0;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  while (dirent* entry = readdir(dir)) {
    struct stat info;
    const std::string path = folder + "/" + entry->d_name;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) total += info.st_size;
  }
  closedir(dir);
  return total;
}

}  // namespace

LedgerineStore::LedgerineStore() {}

LedgerineStore::~LedgerineStore() { Close(); }

bool LedgerineStore::Create(const std::string& folder, BenchDurability durability) {
  return Open(folder, durability);  // opening an empty folder creates the finance database
}

bool LedgerineStore::Open(const std::string& folder, BenchDurability durability) {
  Close();
  m_durability = durability;
  m_folder = folder;
  m_home = folder;
  m_db.reset(new CLedgerineDatabaseInterface());
  m_host.reset(new CBenchHost());
  m_db->SetDatabaseFolder(CKeelString((folder + "/").c_str()));
  m_db->SetMainFrame(m_host.get());
  return m_db->OpenDatabase();
}

void LedgerineStore::Close() {
  if (m_db) m_db->Close();
  m_db.reset();
  m_host.reset();
}

bool LedgerineStore::Flushed(bool ok, const char* table) {
  if (m_durability != kFlushEach) return ok;
  CTableManager* manager = m_db->FindTable(CKeelString(table));
  return manager != nullptr && manager->Flush() && ok;
}

bool LedgerineStore::AddAccount(const BenchAccount& account, int64_t* id) {
  const bool ok = m_db->AddAccount(account.name.c_str(), account.description.c_str(),
                                   account.accountType, id);
  return Flushed(ok, "Account");
}

bool LedgerineStore::AddPayee(const std::string& name, int64_t* id) {
  return Flushed(m_db->AddPayee(name.c_str(), id), "Payee");
}

bool LedgerineStore::AddCategory(const std::string& name, int64_t* id) {
  const bool ok = m_db->AddCategory(name.c_str(), true, true, true, true, true, true, true, id);
  return Flushed(ok, "Category");
}

bool LedgerineStore::AddTransaction(const BenchTransaction& t, int64_t* id) {
  const bool ok = m_db->AddTransaction(t.accountId, t.serviceDate, t.check, t.paymentType.c_str(),
                                       t.transactionType, t.payeeId, t.categoryId, t.amount,
                                       t.fitId, t.memo.c_str(), id);
  return Flushed(ok, kTransactionTable);
}

bool LedgerineStore::LoadAccountTransactions(int64_t accountId,
                                             const std::vector<std::string>& payeeNames,
                                             BenchTransactions* out) {
  out->clear();
  m_host->SetPayeeNames(&payeeNames);
  CKeelOptimizedMap map;
  const bool ok = m_db->LoadAccountTransactions(accountId, &map, false);
  TakeTransactions(&map, out);
  return ok;
}

bool LedgerineStore::LoadTransactionsInRange(int64_t from, int64_t to,
                                             const std::vector<std::string>& payeeNames,
                                             BenchTransactions* out) {
  out->clear();
  m_host->SetPayeeNames(&payeeNames);
  CKeelOptimizedMap map;
  const bool ok = m_db->LoadTransactionsInRange(&map, from, to);
  TakeTransactions(&map, out);
  return ok;
}

bool LedgerineStore::LoadTransactionsOfAccountType(int32_t accountType,
                                                   const std::vector<std::string>& payeeNames,
                                                   BenchTransactions* out) {
  out->clear();
  m_host->SetPayeeNames(&payeeNames);
  CKeelOptimizedMap map;
  const bool ok = m_db->LoadTransactionsOfAccountType(accountType, &map);
  TakeTransactions(&map, out);
  return ok;
}

bool LedgerineStore::SetTransactionCategory(int64_t id, int64_t categoryId) {
  return Flushed(m_db->SetTransactionCategory(id, categoryId), kTransactionTable);
}

bool LedgerineStore::DeleteTransaction(int64_t id) {
  return Flushed(m_db->DeleteTransaction(id), kTransactionTable);
}

// The import's look-up: a select on the indexed "FitID" column, read as the loads read.
bool LedgerineStore::FindTransactionByFitId(int64_t fitId, BenchTransaction* out) {
  m_host->SetPayeeNames(nullptr);
  CKeelOptimizedMap map;
  bool ok;
  {
    CEngineLockScope lock(m_db->GetLock());
    ok = m_db->ResetQuery() && m_db->SetQueryTable(kTransactionTable) &&
         m_db->AddQueryInt64Condition("FitID", 0, fitId) && m_db->ExecuteSelect() &&
         m_db->ReadTransactionResults(&map);
  }
  BenchTransactions found;
  TakeTransactions(&map, &found);
  if (!ok || found.empty()) return false;
  *out = found.front();
  return true;
}

bool LedgerineStore::CheckIntegrity() { return m_db->CheckIntegrity() == 0; }

bool LedgerineStore::Backup(const std::string& path) {
  return m_db->Backup(CKeelString(path.c_str())) == kBackupOk;
}

// The engine restores into a new, empty folder and switches the database to it. The folder it
// leaves is removed with the others once the book is done (Workload.cpp), not inside the timed
// restore: the program never deletes it either. A restore run again goes back to the book's own
// folder, which the one before left, so that repeated restores take turns between two folders;
// BeforeRestore empties it outside the timing.
std::string LedgerineStore::RestoreTarget() const {
  return m_folder == m_home ? m_home + ".restored" : m_home;
}

void LedgerineStore::BeforeRestore() {
  std::error_code error;
  std::filesystem::remove_all(RestoreTarget(), error);
}

bool LedgerineStore::Restore(const std::string& path) {
  const std::string target = RestoreTarget();
  if (m_db->Restore(CKeelString(path.c_str()), CKeelString((target + "/").c_str())) != 0) {
    return false;
  }
  m_folder = target;
  return true;
}

int64_t LedgerineStore::BytesOnDisk() { return FolderBytes(m_folder); }
