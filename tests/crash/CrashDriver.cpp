// The child of the crash test: opens the database the harness prepared and works on it with a
// seeded mix of row operations, compactions, column changes and flushes until it is killed or
// its budget is spent. Each operation is announced on the log descriptor before it starts and
// acknowledged there once it returned success; a pipe keeps what was written when the process
// dies. It never closes the database: the end is always abrupt.
//
//   crash_driver <folder> <seed> <first operation> <operations> <log fd> [<power cut event>]
//
// Exit codes: 0 budget spent; 2 the database did not open; 3 an operation failed;
// kPowerCutExitCode the power-cut layer ended the process.

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "database/IndexManager.h"
#include "database/TableColumn.h"
#include "tests/crash/CrashWorkload.h"
#include "tests/crash/PowerCut.h"

namespace {

struct DriverTable {
  std::string name;
  std::vector<CrashColumn> columns;
  std::vector<int64_t> rows;
};

class CDriver {
 public:
  CDriver(uint64_t seed, int64_t firstOp, int logFd)
      : m_seed(seed), m_op(firstOp), m_logFd(logFd), m_random(CrashMix(seed, firstOp)) {}

  bool Open(const std::string& folder) {
    m_db.SetDatabaseFolder(CKeelString(folder.c_str()));
    if (!m_db.Open()) return false;
    for (CTableManager* t = m_db.GetFirstTable(); t; t = m_db.GetNextTable()) {
      DriverTable table;
      table.name = CKeelString(t->GetName()).GetNarrowText();
      m_tables.push_back(table);
    }
    for (DriverTable& table : m_tables) {
      CTableManager* t = m_db.FindTable(table.name.c_str());
      if (!t->IsOpen() && !t->Open()) return false;
      ReadColumns(&table);
      for (int64_t row = t->GetFirstLiveRow(); row != -1; row = t->GetNextLiveRow())
        table.rows.push_back(row);
      t->EndRowIteration();
    }
    return !m_tables.empty();
  }

  // False when an operation that must succeed did not.
  bool Step() {
    DriverTable& table = m_tables[m_random() % m_tables.size()];
    int choice = static_cast<int>(m_random() % 100);
    if (choice < 35 || table.rows.empty()) return Insert(&table);
    if (choice < 60) return Update(&table);
    if (choice < 75) return Delete(&table);
    if (choice < 80) return Compact(&table);
    if (choice < 85) return ChangeColumn(&table);
    if (choice < 95) return Flush();
    return Insert(&table);
  }

 private:
  void Log(const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
      ssize_t n = write(m_logFd, line.data() + done, line.size() - done);
      if (n <= 0) std::_Exit(4);
      done += static_cast<size_t>(n);
    }
  }

  void ReadColumns(DriverTable* table) {
    table->columns.clear();
    CTableManager* t = m_db.FindTable(table->name.c_str());
    for (CTableColumn* c = t->GetFirstColumn(); c; c = t->GetNextColumn()) {
      CrashColumn column;
      column.name = CKeelString(c->GetName()).GetNarrowText();
      column.type = c->GetType();
      column.indexed = c->IsIndexed();
      column.pair = c->IsPairIndex();
      table->columns.push_back(column);
    }
    t->EndColumnIteration();
  }

  bool Insert(DriverTable* table) {
    int64_t op = m_op++;
    Log(FormatCrashBegin(op, kCrashInsert, table->name, -1, ""));
    int32_t n = -1;
    if (!m_db.PrepareNewRow(table->name.c_str(), &n)) return false;
    for (const CrashColumn& c : table->columns)
      if (!CrashSetValue(&m_db, n, c, CrashValueFor(m_seed, op, c))) return false;
    int64_t row = m_db.InsertRow(n);
    if (row == -1) return false;
    table->rows.push_back(row);
    Log(FormatCrashEnd(op, row));
    return true;
  }

  bool Update(DriverTable* table) {
    int64_t op = m_op++;
    int64_t row = table->rows[m_random() % table->rows.size()];
    Log(FormatCrashBegin(op, kCrashUpdate, table->name, row, ""));
    int32_t n = -1;
    if (!m_db.PrepareRowForUpdate(table->name.c_str(), row, &n)) return false;
    for (const CrashColumn& c : table->columns) {
      if (CrashUpdateWrites(m_seed, op, c.name) &&
          !CrashSetValue(&m_db, n, c, CrashValueFor(m_seed, op, c)))
        return false;
    }
    if (!m_db.CommitRow(n)) return false;
    Log(FormatCrashEnd(op, row));
    return true;
  }

  bool Delete(DriverTable* table) {
    int64_t op = m_op++;
    size_t at = m_random() % table->rows.size();
    int64_t row = table->rows[at];
    Log(FormatCrashBegin(op, kCrashDelete, table->name, row, ""));
    if (!m_db.DeleteRow(table->name.c_str(), row)) return false;
    table->rows.erase(table->rows.begin() + static_cast<std::ptrdiff_t>(at));
    Log(FormatCrashEnd(op, row));
    return true;
  }

  // A compaction with nothing to gain reports false without harm; only one that broke the table
  // shows, by the next write failing.
  bool Compact(DriverTable* table) {
    int64_t op = m_op++;
    Log(FormatCrashBegin(op, kCrashCompact, table->name, -1, ""));
    if (m_db.FindTable(table->name.c_str())->Compact()) Log(FormatCrashEnd(op, -1));
    return true;
  }

  bool ChangeColumn(DriverTable* table) {
    int64_t op = m_op++;
    const std::vector<CrashColumn>& extras = CrashExtraColumns();
    const CrashColumn& extra = extras[m_random() % extras.size()];
    bool present = false;
    for (const CrashColumn& c : table->columns) present = present || c.name == extra.name;
    Log(FormatCrashBegin(op, present ? kCrashDropColumn : kCrashAddColumn, table->name, -1,
                         extra.name));
    CKeelString name(extra.name.c_str());
    bool ok = present ? m_db.DropColumn(table->name.c_str(), name)
                      : m_db.AddColumn(table->name.c_str(), name, extra.type, extra.indexed,
                                       extra.pair);
    if (!ok) return false;
    ReadColumns(table);
    Log(FormatCrashEnd(op, -1));
    return true;
  }

  bool Flush() {
    int64_t op = m_op++;
    Log(FormatCrashBegin(op, kCrashFlush, "", -1, ""));
    for (const DriverTable& table : m_tables)
      if (!m_db.FindTable(table.name.c_str())->Flush()) return false;
    Log(FormatCrashEnd(op, -1));
    return true;
  }

  CDatabaseManager m_db;
  uint64_t m_seed;
  int64_t m_op;
  int m_logFd;
  std::mt19937_64 m_random;
  std::vector<DriverTable> m_tables;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return 1;
  uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  int64_t firstOp = std::strtoll(argv[3], nullptr, 10);
  int64_t operations = std::strtoll(argv[4], nullptr, 10);
  int logFd = std::atoi(argv[5]);
  int64_t cutAt = argc > 6 ? std::strtoll(argv[6], nullptr, 10) : 0;
  CPowerCut powerCut(CrashMix(seed, static_cast<uint64_t>(firstOp) + 17), cutAt);
  if (cutAt > 0) powerCut.Install();
  // A few appends in a row give an index's maps up, so that the ends meet indexes both with
  // their maps and appending without them.
  CIndexManager::SetAppendsBeforeUnload(3);
  CDriver driver(seed, firstOp, logFd);
  if (!driver.Open(argv[1])) std::_Exit(2);
  for (int64_t i = 0; i < operations; ++i)
    if (!driver.Step()) std::_Exit(3);
  std::_Exit(0);
}
