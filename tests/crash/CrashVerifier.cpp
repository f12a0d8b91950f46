/*
 * Compares an open database with the crash model and narrows the model to what it finds. Each
 * table goes through its columns, then its rows, then its indexes, and each step relies on the one
 * before: rows are compared by the settled columns, and indexes against the set of live rows.
 * Where the log leaves several outcomes open, the one found becomes the model's only version, so a
 * later check on the same model is stricter. Damage that a power cut may cause goes to a separate
 * list from real problems.
 */
#include "tests/crash/CrashVerifier.h"

#include <set>
#include <sstream>

#include "database/DatabaseManager.h"
#include "database/IndexManager.h"
#include "database/TableColumn.h"
#include "tests/crash/CrashModel.h"

namespace {

std::string CrashColumnName(CTableColumn* c) { return CKeelString(c->GetName()).GetNarrowText(); }

// Serves one run: problems gather in the object and are not cleared between runs.
class CVerification {
 public:
  CVerification(CDatabaseManager* db, CCrashModel* model, bool powerCut,
                std::vector<std::string>* torn)
      : m_db(db), m_model(model), m_bPowerCut(powerCut), m_torn(torn) {}

  std::vector<std::string> Run() {
    for (CrashTableModel& table : m_model->GetTables()) CheckTable(&table);
    // The operation in flight is resolved once every table fits. Left set, it would let a later
    // check accept its outcome a second time.
    if (m_problems.empty()) m_model->ClearInFlight();
    return m_problems;
  }

 private:
  // Row -1 marks a problem of the table as a whole and is left out of the text.
  void Problem(const std::string& table, int64_t row, const std::string& what) {
    std::ostringstream text;
    text << table;
    if (row != -1) text << " row " << row;
    text << ": " << what;
    m_problems.push_back(text.str());
  }

  // Null unless the log ended with an unacknowledged operation of this kind on this very table.
  const CrashLogEntry* InFlightOn(const CrashTableModel& table, char kind) {
    const CrashLogEntry* e = m_model->GetInFlight();
    return e && e->kind == kind && e->table == table.name ? e : nullptr;
  }

  std::vector<CrashColumn> ColumnsOf(CTableManager* t) {
    std::vector<CrashColumn> columns;
    for (CTableColumn* c = t->GetFirstColumn(); c; c = t->GetNextColumn()) {
      CrashColumn column;
      column.name = CrashColumnName(c);
      column.type = c->GetType();
      column.indexed = c->IsIndexed();
      // The pair flag counts only on an indexed column. CheckColumns masks the expected columns
      // the same way, so a flag without an index makes no difference.
      column.pair = c->IsIndexed() && c->IsPairIndex();
      columns.push_back(column);
    }
    t->EndColumnIteration();
    return columns;
  }

  static std::string Names(const std::vector<CrashColumn>& columns) {
    std::string out;
    // An indexed column of type 3 prints as its name and "/3i", a pair index as "/3p". The space
    // after each entry also parts the list from the words that follow it.
    for (const CrashColumn& c : columns)
      out += c.name + "/" + std::to_string(c.type) + (c.indexed ? (c.pair ? "p" : "i") : "") + " ";
    return out;
  }

  // The columns must be the model's, give or take the change in flight.
  bool CheckColumns(CrashTableModel* table, CTableManager* t) {
    std::vector<CrashColumn> found = ColumnsOf(t);
    std::vector<CrashColumn> expected = table->columns;
    for (CrashColumn& c : expected) c.pair = c.indexed && c.pair;
    // Order matters as well as content, and the size test comes first to keep the indexing within
    // both lists.
    auto same = [&](const std::vector<CrashColumn>& a) {
      if (a.size() != found.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != found[i].name || a[i].type != found[i].type ||
            a[i].indexed != found[i].indexed || a[i].pair != found[i].pair)
          return false;
      return true;
    };
    bool ok = same(expected);
    CrashColumn extra;
    if (!ok) {
      if (const CrashLogEntry* add = InFlightOn(*table, kCrashAddColumn)) {
        if (FindCrashColumnSpec(add->column, &extra)) {
          extra.pair = extra.indexed && extra.pair;
          std::vector<CrashColumn> added = expected;
          // A column added in flight is accepted only in last place, where the model also puts an
          // acknowledged one.
          added.push_back(extra);
          ok = same(added);
        }
      }
    }
    if (!ok) {
      if (const CrashLogEntry* drop = InFlightOn(*table, kCrashDropColumn)) {
        std::vector<CrashColumn> dropped;
        for (const CrashColumn& c : expected)
          if (c.name != drop->column) dropped.push_back(c);
        ok = same(dropped);
      }
    }
    if (!ok) {
      Problem(table->name, -1, "columns " + Names(found) + "instead of " + Names(expected));
      return false;
    }
    // Must come before the rows are read: it drops the cells of a column that is gone, so
    // Differences looks only for columns the table has.
    m_model->SettleColumns(table, found);
    return true;
  }

  // The columns of the version that the row just read does not hold, each with a leading space.
  std::string Differences(CTableManager* t, const CrashTableModel& table,
                          const CrashRowVersion& v) {
    std::string out;
    for (const CrashColumn& c : table.columns) {
      auto cell = v.cells.find(c.name);
      if (cell == v.cells.end()) continue;  // added after the row was written
      CTableColumn* column = t->FindColumn(c.name.c_str());
      CTableRowUpdateInfoValue* stored = t->GetPendingValues()->FindValue(column->GetId());
      // The value is worked out again from the seed, the writing operation and the column; the
      // model stores no values.
      CrashValue expected = CrashValueFor(m_model->GetSeed(), cell->second, c);
      if (!stored || !CrashValueMatches(*stored, expected)) out += " " + c.name;
    }
    return out;
  }

  // The test for presence is needed because an absent version has no cells, shows no differences,
  // and would otherwise match any live row.
  bool Matches(CTableManager* t, const CrashTableModel& table, const CrashRowVersion& v) {
    return v.present && Differences(t, table, v).empty();
  }

  void CheckRows(CrashTableModel* table, CTableManager* t, std::set<int64_t>* live) {
    for (int64_t row = t->GetFirstLiveRow(); row != -1; row = t->GetNextLiveRow())
      live->insert(row);
    t->EndRowIteration();
    // A row that the iteration gives twice enters the set once, so it shows up here as a
    // difference in the counts.
    if (static_cast<int32_t>(live->size()) != t->GetRowCount())
      Problem(table->name, -1, "row count " + std::to_string(t->GetRowCount()) + " but " +
                                   std::to_string(live->size()) + " live rows");
    const CrashLogEntry* insert = InFlightOn(*table, kCrashInsert);
    bool insertSeen = false;
    for (int64_t row : *live) {
      // Even a row torn by a power cut reads: the table repairs what it cannot read.
      if (!t->ReadRow(row)) {
        Problem(table->name, row, "unreadable");
        continue;
      }
      auto it = table->rows.find(row);
      if (it == table->rows.end()) {
        // Starts as absent, which matches nothing. Only one unknown row may be the insert in
        // flight, and it must lie above the largest known row: with 40 the largest, row 41 can
        // qualify but row 39 cannot.
        CrashRowVersion v;
        if (insert && !insertSeen && row > table->largestRow)
          v = m_model->Written(*table, CrashRowVersion(), kCrashInsert, insert->op);
        if (!Matches(t, *table, v)) {
          Damaged(*table, row, "holds a row that no operation wrote");
          continue;
        }
        insertSeen = true;
        if (m_bPowerCut) table->unflushedAtCut.insert(row);
        m_model->Settle(table, row, v);
        continue;
      }
      // Noted before Settle reduces the row to one version, since afterwards nothing else would
      // tell that it was unflushed at the cut.
      if (m_bPowerCut && it->second.size() > 1) table->unflushedAtCut.insert(row);
      bool found = false;
      // Tried from the newest back, so that the later of two versions that both match is kept.
      for (auto v = it->second.rbegin(); v != it->second.rend() && !found; ++v) {
        if (Matches(t, *table, *v)) {
          CrashRowVersion keep = *v;
          m_model->Settle(table, row, keep);
          found = true;
        }
      }
      if (!found)
        Damaged(*table, row, "values match no version that was written (newest differs in" +
                                 Differences(t, *table, it->second.back()) + ")");
    }
    for (auto it = table->rows.begin(); it != table->rows.end();) {
      int64_t row = it->first;
      // One absent version among the alternatives is enough to excuse a missing row, be it from an
      // unflushed insert or from a delete.
      bool mayBeGone = false;
      for (const CrashRowVersion& v : it->second) mayBeGone = mayBeGone || !v.present;
      // Advanced first because Settle with an absent version erases this entry from the map.
      ++it;
      if (live->count(row)) continue;
      if (mayBeGone)
        m_model->Settle(table, row, CrashRowVersion());
      else
        Problem(table->name, row, "acknowledged but missing");
    }
  }

  // Look-ups by every indexed column agree with a scan of the rows, torn rows too: a ledger
  // must never miss a row that is there.
  void CheckIndexes(CrashTableModel* table, CTableManager* t, const std::set<int64_t>& live) {
    std::vector<CTableColumn*> indexed;
    for (CTableColumn* c = t->GetFirstColumn(); c; c = t->GetNextColumn())
      if (c->IsIndexed()) indexed.push_back(c);
    t->EndColumnIteration();
    std::vector<CTableColumn*> loaded;
    for (CTableColumn* c : indexed) {
      std::string name = CrashColumnName(c);
      if (!t->PrepareIndex(c)) {
        Problem(table->name, -1, "index of " + name + " does not load");
        continue;
      }
      loaded.push_back(c);
      CIndexLookupScope hold(c->GetIndex());
      // The look-ups below start from live rows and cannot notice an entry for a row that is gone.
      // The count can: 11 entries for 10 live rows fail here.
      if (c->GetIndex()->GetRowCount() != static_cast<int32_t>(live.size()))
        Problem(table->name, -1, "index of " + name + " holds " +
                                     std::to_string(c->GetIndex()->GetRowCount()) + " rows");
    }
    for (int64_t row : live) {
      // CheckRows has already reported a row that cannot be read.
      if (!t->ReadRow(row)) continue;
      for (CTableColumn* c : loaded) {
        // The key comes from what the row holds now, not from the model, so a torn row must be
        // found under the values it reads back with.
        int64_t key = t->GetPendingValues()->FindValue(c->GetId())->GetIndexKey();
        CIndexManager* index = c->GetIndex();
        CIndexLookupScope hold(index);
        bool there = false;
        if (index->IsPairIndex()) {
          there = index->ContainsPair(key, row);
        } else {
          CIndexManagerContainer* set = index->FindValueSet(key);
          there = set && set->ContainsRow(row);
        }
        // Reported as a problem even after a power cut, unlike torn values.
        if (!there) Problem(table->name, row, "missing from the index of " + CrashColumnName(c));
      }
    }
  }

  void CheckTable(CrashTableModel* table) {
    CTableManager* t = m_db->FindTable(table->name.c_str());
    if (!t) {
      Problem(table->name, -1, "missing");
      return;
    }
    if (!t->IsOpen() && !t->Open()) {
      Problem(table->name, -1, "does not open, error " + std::to_string(t->GetLastErrorCode()));
      return;
    }
    // Without agreed columns, comparing rows would only repeat the same fault for each of them.
    if (!CheckColumns(table, t)) return;
    std::set<int64_t> live;
    CheckRows(table, t, &live);
    CheckIndexes(table, t, live);
  }

  // A row with alternatives was written since the last flush; after a power cut it may be torn.
  void Damaged(const CrashTableModel& table, int64_t row, const std::string& what) {
    auto it = table.rows.find(row);
    // Three cases count as unflushed: a row the model does not know, one that still has
    // alternatives, and one an earlier check settled but noted as written before the cut. After a
    // kill none of them excuses the damage.
    bool unflushed = it == table.rows.end() || it->second.size() > 1 ||
                     table.unflushedAtCut.count(row) > 0;
    if (m_bPowerCut && unflushed) {
      m_torn->push_back(table.name + " row " + std::to_string(row) + ": " + what);
    } else {
      Problem(table.name, row, what);
    }
  }

  CDatabaseManager* m_db;
  CCrashModel* m_model;
  bool m_bPowerCut;
  // Belongs to the caller and is only appended to here.
  std::vector<std::string>* m_torn;
  std::vector<std::string> m_problems;
};

}  // namespace

// The database must be open already. An empty result means that it fits the model, though torn may
// still have gained rows, which the caller has to judge for itself.
std::vector<std::string> VerifyCrashDatabase(CDatabaseManager* db, CCrashModel* model,
                                             bool powerCut, std::vector<std::string>* torn) {
  return CVerification(db, model, powerCut, torn).Run();
}
