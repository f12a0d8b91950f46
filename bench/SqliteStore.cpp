/*
 * Runs the benchmark's operations against a SQLite database file through SQLite's C interface.
 * Create and Open make the connection, set the journal and sync modes and prepare the statements
 * of kStatementSql; later operations bind values to those statements, step them and reset them for
 * the next call. Loads turn rows into the model's CTransactionEntry records and order them with
 * the model's sort manager, so the SQL has no ORDER BY. Backup and Restore copy a whole database
 * between two connections. Operations on the data need a successful Create or Open first.
 */
#include "bench/SqliteStore.h"

#include <sys/stat.h>

#include <chrono>

#include "bench/TransactionRecords.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineSortManager.h"
#include "model/TransactionEntry.h"

namespace {

// Every table starts with the two time stamps, as in the finance schema.
#define BENCH_STAMPS \
  "ID INTEGER PRIMARY KEY, RecordCreationTimestamp INTEGER, RecordLastModTimestamp INTEGER, "

// One string of many statements, which sqlite3_exec runs in order. INTEGER PRIMARY KEY makes ID
// the same as SQLite's rowid, which is why sqlite3_last_insert_rowid gives a new record's ID.
// Transaction and Check are SQL keywords and must stay quoted.
const char* const kSchema =
    "CREATE TABLE Account (" BENCH_STAMPS
    "Name TEXT, Description TEXT, AccountType INTEGER, CurrentBalance REAL, "
    "LatestCheckNumber INTEGER, Active INTEGER);"
    "CREATE TABLE Category (" BENCH_STAMPS
    "Name TEXT, IncludeIncome INTEGER, IncludeWorth INTEGER, IncludeInvestment INTEGER, "
    "IncludePayee INTEGER, IncludeTotal INTEGER, IncludeBudget INTEGER, IncludeReports INTEGER);"
    "CREATE TABLE Payee (" BENCH_STAMPS "Name TEXT);"
    "CREATE TABLE \"Transaction\" (" BENCH_STAMPS
    "AccountID INTEGER, ServiceDate INTEGER, EletronicPaymentType TEXT, \"Check\" INTEGER, "
    "TransactionType INTEGER, PayeeID INTEGER, CategoryID INTEGER, Amount REAL, FitID INTEGER, "
    "Memo TEXT);"
    "CREATE TABLE MemorizedTransaction (" BENCH_STAMPS
    "AccountID INTEGER, TransactionType INTEGER, PayeeID INTEGER, CategoryID INTEGER, "
    "PeriodType INTEGER, LastServiceDate INTEGER, TwiceAMonthType INTEGER, Notes TEXT);"
    "CREATE TABLE RenamingRules (" BENCH_STAMPS "SearchText TEXT, ReplaceText TEXT);"
    "CREATE TABLE Security (" BENCH_STAMPS "PasswordHash TEXT, SecurityEnabled INTEGER);"
    "CREATE TABLE BudgetItem (" BENCH_STAMPS "CategoryID INTEGER, ItemType INTEGER, Amount REAL);"
    "CREATE TABLE CheckFormat (" BENCH_STAMPS
    "AccountID INTEGER, DateText TEXT, PayeeText TEXT, AmountText TEXT, WrittenAmountText TEXT, "
    "MemoText TEXT, CheckWidth REAL, VerticalOrientation INTEGER);"
    "CREATE TABLE StockOpenPositions (" BENCH_STAMPS
    "OpenDate INTEGER, Stock TEXT, StockDescription TEXT, SectorID INTEGER, Shares REAL, "
    "PurchasePrice REAL, TargetPrice REAL, LastPrice REAL, CostBasis REAL, TargetReturn REAL, "
    "TargetYield REAL, Notes TEXT);"
    "CREATE TABLE StockClosedPositions (" BENCH_STAMPS
    "OpenDate INTEGER, CloseDate INTEGER, Stock TEXT, StockDescription TEXT, SectorID INTEGER, "
    "Shares REAL, PurchasePrice REAL, TargetPrice REAL, SellPrice REAL, SellFee REAL, "
    "CostBasis REAL, TargetReturn REAL, ActualNet REAL, ActualYield REAL, "
    "PercentTargetRealized REAL, Notes TEXT);"
    "CREATE TABLE StockWatchList (" BENCH_STAMPS
    "Date INTEGER, Stock TEXT, StockDescription TEXT, SectorID INTEGER, Notes TEXT);"
    "CREATE TABLE StockCoreAccount (" BENCH_STAMPS "CoreAccountBalance REAL);"
    "CREATE TABLE StockInvestmentAmount (" BENCH_STAMPS "InvestmentBalance REAL);"
    "CREATE TABLE StockSectors (" BENCH_STAMPS "StockSector TEXT);"
    // The columns that the model's loads and look-ups select by.
    "CREATE INDEX AccountType ON Account (AccountType);"
    "CREATE INDEX AccountName ON Account (Name);"
    "CREATE INDEX CategoryName ON Category (Name);"
    "CREATE INDEX PayeeName ON Payee (Name);"
    "CREATE INDEX TransactionAccount ON \"Transaction\" (AccountID);"
    "CREATE INDEX TransactionDate ON \"Transaction\" (ServiceDate);"
    "CREATE INDEX TransactionFitID ON \"Transaction\" (FitID);"
    "CREATE INDEX MemorizedAccount ON MemorizedTransaction (AccountID);"
    "CREATE INDEX BudgetCategory ON BudgetItem (CategoryID);"
    "CREATE INDEX CheckFormatAccount ON CheckFormat (AccountID);"
    "CREATE INDEX RenamingSearch ON RenamingRules (SearchText);"
    // The single rows and defaults that a new finance database holds, other than categories,
    // which the generated book brings.
    "INSERT INTO RenamingRules (SearchText, ReplaceText) VALUES ('void', 'VOID');"
    "INSERT INTO Security (PasswordHash, SecurityEnabled) VALUES ('', 1);"
    "INSERT INTO StockCoreAccount (CoreAccountBalance) VALUES (0.0);"
    "INSERT INTO StockInvestmentAmount (InvestmentBalance) VALUES (0.0);";

// ReadTransactions reads these columns by position, from ID at 0 to Memo at 10, so a change of
// order here must be made there too. The space at the end separates the WHERE clause that is
// joined on.
#define BENCH_TRANSACTION_COLUMNS                                                          \
  "SELECT ID, AccountID, ServiceDate, EletronicPaymentType, \"Check\", TransactionType, " \
  "PayeeID, CategoryID, Amount, FitID, Memo FROM \"Transaction\" "

// Statement values index this array, so its order must follow theirs. The numbers in ?1, ?2 and so
// on are the ones the bind calls use; in the inserts ?1 appears twice, so one bound time fills
// both stamps.
const char* const kStatementSql[] = {
    "INSERT INTO Account (RecordCreationTimestamp, RecordLastModTimestamp, Name, Description, "
    "AccountType, CurrentBalance, LatestCheckNumber, Active) "
    "VALUES (?1, ?1, ?2, ?3, ?4, 0.0, 0, 1)",
    "INSERT INTO Payee (RecordCreationTimestamp, RecordLastModTimestamp, Name) VALUES (?1, ?1, ?2)",
    "INSERT INTO Category (RecordCreationTimestamp, RecordLastModTimestamp, Name, IncludeIncome, "
    "IncludeWorth, IncludeInvestment, IncludePayee, IncludeTotal, IncludeBudget, IncludeReports) "
    "VALUES (?1, ?1, ?2, 1, 1, 1, 1, 1, 1, 1)",
    "INSERT INTO \"Transaction\" (RecordCreationTimestamp, RecordLastModTimestamp, AccountID, "
    "ServiceDate, EletronicPaymentType, \"Check\", TransactionType, PayeeID, CategoryID, Amount, "
    "FitID, Memo) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
    BENCH_TRANSACTION_COLUMNS "WHERE AccountID = ?1",
    BENCH_TRANSACTION_COLUMNS "WHERE ServiceDate >= ?1 AND ServiceDate <= ?2",
    BENCH_TRANSACTION_COLUMNS "WHERE AccountID IN (SELECT ID FROM Account WHERE AccountType = ?1)",
    "UPDATE \"Transaction\" SET CategoryID = ?2, RecordLastModTimestamp = ?3 WHERE ID = ?1",
    "DELETE FROM \"Transaction\" WHERE ID = ?1",
    BENCH_TRANSACTION_COLUMNS "WHERE FitID = ?1 LIMIT 1",
};

// FILETIME ticks of the current time, for the time stamps.
int64_t NowTicks() {
  const int64_t kUnixEpochTicks = 116444736000000000LL;
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // A tick is 100 ns, hence ten per microsecond: one second after the Unix epoch gives
  // 116444736000000000 + 1000000 * 10 = 116444736010000000.
  return kUnixEpochTicks +
         std::chrono::duration_cast<std::chrono::microseconds>(since).count() * 10;
}

// A file that doesn't exist counts as 0, so BytesOnDisk can add up side files that may be absent.
int64_t FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  // SQL NULL comes back as a null pointer and becomes an empty string. The text is copied because
  // SQLite's pointer stops being valid at the next step, reset or finalize.
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

}  // namespace

// The schema must run before PrepareAll, since a statement that names a missing table doesn't
// prepare. The CREATE statements have no IF NOT EXISTS, so a folder that already holds this
// database makes Create return false.
bool SqliteStore::Create(const std::string& folder, BenchDurability durability) {
  Close();
  return OpenConnection(folder, durability) && Execute(kSchema) && PrepareAll();
}

bool SqliteStore::Open(const std::string& folder, BenchDurability durability) {
  Close();
  return OpenConnection(folder, durability) && PrepareAll();
}

bool SqliteStore::OpenConnection(const std::string& folder, BenchDurability durability) {
  m_path = folder + "/finance.sqlite";
  if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 usually hands back a handle even when it fails, and that handle still has to
    // be closed.
    Close();
    return false;
  }
  // WAL mode is stored in the database file, but synchronous belongs to the connection and so must
  // be set at each open. FULL syncs the log at every commit; OFF leaves the writing to the
  // operating system.
  return Execute("PRAGMA journal_mode=WAL") &&
         Execute(durability == kFlushEach ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
}

void SqliteStore::Close() {
  // Statements are finalized first because sqlite3_close refuses a connection that still has some.
  // Finalizing null does nothing, and the pointers are cleared, so Close can run twice or after a
  // partial PrepareAll.
  for (sqlite3_stmt*& statement : m_statements) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  if (m_db != nullptr) sqlite3_close(m_db);
  m_db = nullptr;
}

// sqlite3_exec stops at the first statement that fails; the ones before it have already taken
// effect.
bool SqliteStore::Execute(const char* sql) {
  return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStore::PrepareAll() {
  for (int i = 0; i < kStatementCount; ++i) {
    // The persistent flag tells SQLite that the statement will be kept and reused many times.
    // After a failure the statements already prepared stay in m_statements until Close.
    if (sqlite3_prepare_v3(m_db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                           &m_statements[i], nullptr) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

// Runs a bound statement that returns no rows. Outside an explicit transaction it commits by
// itself, so with synchronous=FULL each such call pays for its own sync.
bool SqliteStore::RunToDone(Statement which) {
  sqlite3_stmt* statement = m_statements[which];
  const int rc = sqlite3_step(statement);
  // The result was saved from the step, so the reset can't hide it. Reset keeps the bindings, so
  // they are cleared separately; this also drops the pointers to the caller's strings that were
  // bound with SQLITE_STATIC.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

// Serves the inserts whose ?1 is the time and ?2 the name. Further parameters must be bound before
// the call, because RunToDone clears them at the end. On failure *id isn't written.
bool SqliteStore::InsertNamed(Statement which, const std::string& name, int64_t* id) {
  sqlite3_stmt* statement = m_statements[which];
  sqlite3_bind_int64(statement, 1, NowTicks());
  // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; name outlives the step, and
  // RunToDone unbinds it before returning.
  sqlite3_bind_text(statement, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
  if (!RunToDone(which)) return false;
  *id = sqlite3_last_insert_rowid(m_db);
  return true;
}

bool SqliteStore::AddAccount(const BenchAccount& account, int64_t* id) {
  sqlite3_stmt* statement = m_statements[kInsertAccount];
  // Only parameters 3 and 4 are bound here; InsertNamed adds the time and the name and runs the
  // statement.
  sqlite3_bind_text(statement, 3, account.description.c_str(),
                    static_cast<int>(account.description.size()), SQLITE_STATIC);
  sqlite3_bind_int(statement, 4, account.accountType);
  return InsertNamed(kInsertAccount, account.name, id);
}

bool SqliteStore::AddPayee(const std::string& name, int64_t* id) {
  return InsertNamed(kInsertPayee, name, id);
}

bool SqliteStore::AddCategory(const std::string& name, int64_t* id) {
  return InsertNamed(kInsertCategory, name, id);
}

bool SqliteStore::AddTransaction(const BenchTransaction& t, int64_t* id) {
  sqlite3_stmt* statement = m_statements[kInsertTransaction];
  sqlite3_bind_int64(statement, 1, NowTicks());
  // Parameters 2 to 11 follow the column list of the insert, where the payment type comes before
  // the check number.
  sqlite3_bind_int64(statement, 2, t.accountId);
  sqlite3_bind_int64(statement, 3, t.serviceDate);
  sqlite3_bind_text(statement, 4, t.paymentType.c_str(), static_cast<int>(t.paymentType.size()),
                    SQLITE_STATIC);
  sqlite3_bind_int(statement, 5, t.check);
  sqlite3_bind_int(statement, 6, t.transactionType);
  sqlite3_bind_int64(statement, 7, t.payeeId);
  sqlite3_bind_int64(statement, 8, t.categoryId);
  sqlite3_bind_double(statement, 9, t.amount);
  sqlite3_bind_int64(statement, 10, t.fitId);
  sqlite3_bind_text(statement, 11, t.memo.c_str(), static_cast<int>(t.memo.size()),
                    SQLITE_STATIC);
  if (!RunToDone(kInsertTransaction)) return false;
  *id = sqlite3_last_insert_rowid(m_db);
  return true;
}

// The caller binds the parameters first and passes an empty out. Rows are gathered in a map by ID,
// sorted there, then handed over to out.
bool SqliteStore::ReadTransactions(Statement which, const std::vector<std::string>& payeeNames,
                                   BenchTransactions* out) {
  sqlite3_stmt* statement = m_statements[which];
  CKeelOptimizedMap map;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    CTransactionEntry* t = new CTransactionEntry();
    t->ID = sqlite3_column_int64(statement, 0);
    t->AccountID = sqlite3_column_int64(statement, 1);
    t->ServiceDate = sqlite3_column_int64(statement, 2);
    t->EletronicPaymentType = ColumnText(statement, 3).c_str();
    t->Check = sqlite3_column_int(statement, 4);
    t->TransactionType = sqlite3_column_int(statement, 5);
    t->PayeeID = sqlite3_column_int64(statement, 6);
    t->CategoryID = sqlite3_column_int64(statement, 7);
    t->Amount = sqlite3_column_double(statement, 8);
    t->FitID = sqlite3_column_int64(statement, 9);
    t->Memo = ColumnText(statement, 10).c_str();
    // An entry that the map doesn't accept is still owned here and must be freed.
    if (!map.Add(t->ID, t)) delete t;
  }
  // Done before the sort, so the read on the database ends as soon as the last row is fetched.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // The host carries the payee names for the sort and is set back to null afterwards, as the
  // vector belongs to the caller.
  m_host.SetPayeeNames(&payeeNames);
  if (map.GetCount() > 1) CLedgerineSortManager::SortTransactionMap(&map, &m_host);
  m_host.SetPayeeNames(nullptr);
  TakeTransactions(&map, out);
  // A select that finds nothing returns false as well, and FindTransactionByFitId relies on this
  // when it takes the first record. After an error midway out holds the rows read until then.
  return rc == SQLITE_DONE && !out->empty();
}

bool SqliteStore::LoadAccountTransactions(int64_t accountId,
                                          const std::vector<std::string>& payeeNames,
                                          BenchTransactions* out) {
  out->clear();
  sqlite3_bind_int64(m_statements[kSelectAccountTransactions], 1, accountId);
  return ReadTransactions(kSelectAccountTransactions, payeeNames, out);
}

bool SqliteStore::LoadTransactionsInRange(int64_t from, int64_t to,
                                          const std::vector<std::string>& payeeNames,
                                          BenchTransactions* out) {
  out->clear();
  // Both ends belong to the range: the select uses >= for from and <= for to.
  sqlite3_bind_int64(m_statements[kSelectRange], 1, from);
  sqlite3_bind_int64(m_statements[kSelectRange], 2, to);
  return ReadTransactions(kSelectRange, payeeNames, out);
}

bool SqliteStore::LoadTransactionsOfAccountType(int32_t accountType,
                                                const std::vector<std::string>& payeeNames,
                                                BenchTransactions* out) {
  out->clear();
  sqlite3_bind_int(m_statements[kSelectAccountType], 1, accountType);
  return ReadTransactions(kSelectAccountType, payeeNames, out);
}

bool SqliteStore::SetTransactionCategory(int64_t id, int64_t categoryId) {
  sqlite3_stmt* statement = m_statements[kUpdateCategory];
  sqlite3_bind_int64(statement, 1, id);
  sqlite3_bind_int64(statement, 2, categoryId);
  sqlite3_bind_int64(statement, 3, NowTicks());
  // An UPDATE that matches no row still ends with SQLITE_DONE, so the change count is what tells a
  // missing ID from a real update. It must be read right after the step, before another statement
  // changes it.
  return RunToDone(kUpdateCategory) && sqlite3_changes(m_db) == 1;
}

bool SqliteStore::DeleteTransaction(int64_t id) {
  sqlite3_bind_int64(m_statements[kDeleteTransaction], 1, id);
  // As with the update, an ID that isn't there gives a count of 0 and so false.
  return RunToDone(kDeleteTransaction) && sqlite3_changes(m_db) == 1;
}

bool SqliteStore::FindTransactionByFitId(int64_t fitId, BenchTransaction* out) {
  BenchTransactions found;
  sqlite3_bind_int64(m_statements[kSelectFitId], 1, fitId);
  // The names are empty because at most one row comes back and nothing gets sorted. The temporary
  // vector lives until the call returns. When no row matches, *out stays as it was.
  if (!ReadTransactions(kSelectFitId, std::vector<std::string>(), &found)) return false;
  *out = found.front();
  return true;
}

bool SqliteStore::CheckIntegrity() {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
    return false;
  }
  bool ok = sqlite3_step(statement) == SQLITE_ROW && ColumnText(statement, 0) == "ok";
  sqlite3_finalize(statement);
  return ok;
}

bool SqliteStore::CopyDatabase(sqlite3* from, sqlite3* to) {
  // The destination comes first in this call, the opposite of CopyDatabase's own parameters. It
  // returns null when the copy can't start, and the error is then left on the destination
  // connection.
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) return false;
  // A page count of -1 copies everything in one step, which ends with SQLITE_DONE on success.
  const int rc = sqlite3_backup_step(backup, -1);
  // The finish call stands first in the condition so that it runs, and releases the backup object,
  // even if the step failed.
  return sqlite3_backup_finish(backup) == SQLITE_OK && rc == SQLITE_DONE;
}

bool SqliteStore::Backup(const std::string& path) {
  sqlite3* file = nullptr;
  // The copy reads through the live connection, so commits that are still only in the write-ahead
  // log are included. An existing database at path is replaced.
  bool ok = sqlite3_open(path.c_str(), &file) == SQLITE_OK && CopyDatabase(m_db, file);
  sqlite3_close(file);
  return ok;
}

bool SqliteStore::Restore(const std::string& path) {
  sqlite3* file = nullptr;
  // Read-only without the create flag makes a missing backup fail here, instead of an empty new
  // database being copied over the book.
  bool ok = sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            CopyDatabase(file, m_db);
  sqlite3_close(file);
  return ok;
}

int64_t SqliteStore::BytesOnDisk() {
  // Recent commits may sit in the -wal file until a checkpoint moves them, so the main file alone
  // would give too low a figure.
  return FileSize(m_path) + FileSize(m_path + "-wal") + FileSize(m_path + "-shm");
}
