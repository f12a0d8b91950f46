#pragma once
// The harness's record of what the database may hold, rebuilt from the drivers' logs. Each row
// keeps the versions it may be found in (a version names, per column, the operation whose value
// the cell holds). After a kill, an acknowledged operation leaves one version; the operation in
// flight adds an alternative. After a power cut, every version since the last acknowledged flush
// stays an alternative.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/crash/CrashWorkload.h"

struct CrashRowVersion {
  bool present = false;
  std::map<std::string, int64_t> cells;  // column -> operation that wrote it
};

struct CrashTableModel {
  std::string name;
  std::vector<CrashColumn> columns;
  std::map<int64_t, std::vector<CrashRowVersion>> rows;  // oldest alternative first
  int64_t largestRow = -1;                               // the largest ever acknowledged
  // Rows that were written since the last flush when the power was cut: whatever they read
  // back, they may be torn in ways that show only later (a lost index entry, a text identifier
  // that is given out again).
  std::set<int64_t> unflushedAtCut;
};

class CCrashModel {
 public:
  CCrashModel(uint64_t seed, const std::vector<CrashTable>& tables);

  uint64_t GetSeed() const { return m_nSeed; }
  int64_t GetNextOp() const { return m_nNextOp; }
  int64_t TakeOp() { return m_nNextOp++; }
  std::vector<CrashTableModel>& GetTables() { return m_tables; }
  CrashTableModel* FindTable(const std::string& name);
  // The operation that started and was not acknowledged, if the log ends with one.
  const CrashLogEntry* GetInFlight() const { return m_bInFlight ? &m_inFlight : nullptr; }

  // powerCut: versions since the last acknowledged flush stay alternatives.
  void ApplyLog(const std::vector<CrashLogEntry>& log, bool powerCut);
  // An acknowledged write by the harness itself (always durable).
  void AddRow(const std::string& table, int64_t row, int64_t op);
  // Keeps only the given version of a row; absent removes the row.
  void Settle(CrashTableModel* table, int64_t row, const CrashRowVersion& version);
  void SettleColumns(CrashTableModel* table, const std::vector<CrashColumn>& columns);
  void ClearInFlight() { m_bInFlight = false; }

  CrashRowVersion Written(const CrashTableModel& table, const CrashRowVersion& from, char kind,
                          int64_t op) const;

 private:
  void Apply(const CrashLogEntry& begin, int64_t row, bool powerCut);
  void Collapse();

  uint64_t m_nSeed;
  int64_t m_nNextOp = 1;
  std::vector<CrashTableModel> m_tables;
  CrashLogEntry m_inFlight;
  bool m_bInFlight = false;
};

// Looks the column up in the list of the initial tables and extra columns.
bool FindCrashColumnSpec(const std::string& name, CrashColumn* column);
