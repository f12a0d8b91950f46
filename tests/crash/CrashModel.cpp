/*
 * Replays a driver's log into a record of the row versions the database may hold. ApplyLog pairs
 * each begin entry with its acknowledgement and hands the pair to Apply; an operation still open
 * at the end stays in flight for the verifier to resolve. Later calls to Settle and SettleColumns
 * cut the alternatives down to what was really found. The seed must be the driver's own, since the
 * columns an update writes are worked out from it again.
 */
#include "tests/crash/CrashModel.h"

#include <algorithm>

CCrashModel::CCrashModel(uint64_t seed, const std::vector<CrashTable>& tables) : m_nSeed(seed) {
  for (const CrashTable& t : tables) {
    CrashTableModel model;
    model.name = t.name;
    model.columns = t.columns;
    m_tables.push_back(model);
  }
}

CrashTableModel* CCrashModel::FindTable(const std::string& name) {
  for (CrashTableModel& t : m_tables)
    if (t.name == name) return &t;
  return nullptr;
}

CrashRowVersion CCrashModel::Written(const CrashTableModel& table, const CrashRowVersion& from,
                                     char kind, int64_t op) const {
  CrashRowVersion v = from;
  if (kind == kCrashDelete) return CrashRowVersion();
  v.present = true;
  // Columns an update leaves alone keep their older operation: a row inserted by operation 4 and
  // updated by 9 in one column ends with 9 there and 4 elsewhere.
  for (const CrashColumn& c : table.columns)
    if (kind == kCrashInsert || CrashUpdateWrites(m_nSeed, op, c.name)) v.cells[c.name] = op;
  return v;
}

void CCrashModel::ApplyLog(const std::vector<CrashLogEntry>& log, bool powerCut) {
  m_bInFlight = false;
  for (const CrashLogEntry& e : log) {
    // Begin entries count too, so the number of an operation that was cut short is not given to a
    // later one.
    m_nNextOp = std::max(m_nNextOp, e.op + 1);
    if (e.begin) {
      m_inFlight = e;
      m_bInFlight = true;
    } else if (m_bInFlight && e.op == m_inFlight.op) {
      Apply(m_inFlight, e.row, powerCut);
      m_bInFlight = false;
    }
  }
  // A compaction that found nothing to do is not acknowledged; it changes nothing either.
  if (m_bInFlight && m_inFlight.kind == kCrashCompact) m_bInFlight = false;
  if (!m_bInFlight) return;
  // The operation in flight may have happened: its row versions become alternatives.
  CrashTableModel* table = FindTable(m_inFlight.table);
  // An insert learns its row only when it is acknowledged, so one in flight leaves no trace here.
  if (table && (m_inFlight.kind == kCrashUpdate || m_inFlight.kind == kCrashDelete)) {
    auto it = table->rows.find(m_inFlight.row);
    if (it != table->rows.end())
      it->second.push_back(Written(*table, it->second.back(), m_inFlight.kind, m_inFlight.op));
  }
}

void CCrashModel::Apply(const CrashLogEntry& begin, int64_t row, bool powerCut) {
  if (begin.kind == kCrashFlush) {
    Collapse();
    return;
  }
  CrashTableModel* table = FindTable(begin.table);
  if (!table) return;
  switch (begin.kind) {
    case kCrashInsert:
    case kCrashUpdate:
    case kCrashDelete: {
      std::vector<CrashRowVersion>& versions = table->rows[row];
      // The absent version makes a new row's loss acceptable: under a power cut an insert by
      // operation 3 leaves absent and 3, after a kill only 3.
      if (versions.empty()) versions.push_back(CrashRowVersion());
      CrashRowVersion next = Written(*table, versions.back(), begin.kind, begin.op);
      if (!powerCut) versions.clear();
      versions.push_back(next);
      if (!powerCut && !next.present) table->rows.erase(row);
      table->largestRow = std::max(table->largestRow, row);
      break;
    }
    case kCrashAddColumn: {
      CrashColumn column;
      if (FindCrashColumnSpec(begin.column, &column)) table->columns.push_back(column);
      break;
    }
    case kCrashDropColumn: {
      auto& cols = table->columns;
      cols.erase(std::remove_if(cols.begin(), cols.end(),
                                [&](const CrashColumn& c) { return c.name == begin.column; }),
                 cols.end());
      // Old versions forget the column as well, or adding it again would bring back expectations
      // of its former values.
      for (auto& entry : table->rows)
        for (CrashRowVersion& v : entry.second) v.cells.erase(begin.column);
      break;
    }
    default:
      break;
  }
}

void CCrashModel::Collapse() {
  for (CrashTableModel& t : m_tables) {
    for (auto it = t.rows.begin(); it != t.rows.end();) {
      // Copied because assign must not be given a reference into the vector it overwrites.
      // Versions absent, 3 and 5 become 5 alone.
      CrashRowVersion last = it->second.back();
      if (!last.present) {
        it = t.rows.erase(it);
      } else {
        it->second.assign(1, last);
        ++it;
      }
    }
  }
}

void CCrashModel::AddRow(const std::string& table, int64_t row, int64_t op) {
  CrashTableModel* t = FindTable(table);
  t->rows[row].assign(1, Written(*t, CrashRowVersion(), kCrashInsert, op));
  t->largestRow = std::max(t->largestRow, row);
}

void CCrashModel::Settle(CrashTableModel* table, int64_t row, const CrashRowVersion& version) {
  if (!version.present) {
    table->rows.erase(row);
    return;
  }
  table->rows[row].assign(1, version);
  table->largestRow = std::max(table->largestRow, row);
}

void CCrashModel::SettleColumns(CrashTableModel* table, const std::vector<CrashColumn>& columns) {
  for (const CrashColumn& old : table->columns) {
    bool kept = false;
    for (const CrashColumn& c : columns) kept = kept || c.name == old.name;
    if (kept) continue;
    for (auto& entry : table->rows)
      for (CrashRowVersion& v : entry.second) v.cells.erase(old.name);
  }
  table->columns = columns;
}

// Goes by name alone, initial tables first, and leaves the output untouched when it returns false.
bool FindCrashColumnSpec(const std::string& name, CrashColumn* column) {
  for (const CrashTable& t : CrashInitialTables())
    for (const CrashColumn& c : t.columns)
      if (c.name == name) {
        *column = c;
        return true;
      }
  for (const CrashColumn& c : CrashExtraColumns())
    if (c.name == name) {
      *column = c;
      return true;
    }
  return false;
}
