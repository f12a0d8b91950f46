/*
 * Evaluate walks the query's segments in order and lets each one add rows to, or drop rows from, a
 * single set of row identifiers. EvaluateSegment describes the condition in a Step and picks the
 * cheapest route for it: a direct look-up of row identifiers, the column's index, or a scan. Each
 * route has two forms, adding for the first condition or an OR, and narrowing for an AND.
 * Narrowing collects the rows to drop and removes them after the pass. False travels straight up
 * to Evaluate's caller and means failure, while a condition without matches returns true.
 */
#include "database/NoSQLEvaluator.h"

#include <vector>

#include "database/EngineLock.h"
#include "database/IndexManager.h"
#include "database/NoSQLConditionOperator.h"
#include "database/NoSQLDatabaseInterface.h"
#include "database/NoSQLRowSet.h"
#include "database/NoSQLWhereClauseManager.h"
#include "database/TableManager.h"

namespace {

// The table's live rows, collected first so that nothing else moves the dictionary's cursor
// while it walks.
void CollectLiveRows(CTableManager* table, std::vector<int64_t>* rows) {
  // The lock spans the whole walk, and -1 marks its end. Callers work on the copied list, so they
  // may read rows afterwards without disturbing the cursor.
  CEngineLockScope lock(table->GetLock());
  rows->clear();
  for (int64_t row = table->GetFirstLiveRow(); row != -1; row = table->GetNextLiveRow())
    rows->push_back(row);
  table->EndRowIteration();
}

// A row counts as live when the dictionary has an entry for it that is not marked deleted; -1 is
// the "no row" value and is refused before the look-up.
bool IsLiveRow(CTableManager* table, int64_t row) {
  if (row == -1) return false;
  CEngineLockScope lock(table->GetLock());
  CDictionaryEntry* entry = table->GetDictionary().Lookup(row);
  return entry && !entry->deleted;
}

// Removal after the pass: the set has a single cursor.
bool RemoveRows(CInclusionMap* set, const std::vector<int64_t>& rows) {
  for (int64_t row : rows)
    if (!RemoveRowId(set, row)) return false;
  return true;
}

// Intersects set with keep: {1, 2, 3} kept to {2, 3, 9} drops 1 and leaves {2, 3}; 9 is not added.
bool KeepOnly(CInclusionMap* set, const CInclusionMap& keep) {
  std::vector<int64_t> ids;
  std::vector<int64_t> drop;
  CopyRowIds(set, &ids);
  for (int64_t id : ids)
    if (!ContainsRowId(keep, id)) drop.push_back(id);
  return RemoveRows(set, drop);
}

}  // namespace

CNoSQLEvaluator::CNoSQLEvaluator() {}

CNoSQLEvaluator::~CNoSQLEvaluator() {}

// Evaluate returns false after this until SetInterface is called again. The count of rows read is
// kept.
void CNoSQLEvaluator::Reset() { m_pInterface = nullptr; }

bool CNoSQLEvaluator::Evaluate(CInclusionMap* set) {
  if (!m_pInterface || !set) return false;
  CNoSQLWhereClauseManager* query = m_pInterface->GetQuery();
  CTableManager* table = query->GetTable();
  if (!table) return false;
  int32_t count = query->GetSegmentCount();
  if (count == 0) return AddAllRows(table, set);
  // The step decides how far to advance, because joined range conditions use up several segments
  // at once.
  for (int32_t i = 0; i < count;) {
    int32_t next = i + 1;
    if (!EvaluateSegment(query, i, set, &next)) return false;
    i = next;
  }
  return true;
}

bool CNoSQLEvaluator::AddAllRows(CTableManager* table, CInclusionMap* set) {
  std::vector<int64_t> rows;
  CollectLiveRows(table, &rows);
  for (int64_t row : rows)
    if (!AddRowId(set, row)) return false;
  return true;
}

bool CNoSQLEvaluator::IsRangeOperator(int32_t op) {
  return op == kNoSQLLess || op == kNoSQLGreater || op == kNoSQLLessOrEqual ||
         op == kNoSQLGreaterOrEqual;
}

// A key must pass the step's own condition and the ones joined to it. With "> 10" joined by "<
// 20", key 15 passes both, and key 25 passes the first but fails in the loop.
bool CNoSQLEvaluator::KeyMatchesStep(const Step& step, int64_t key) const {
  if (!NoSQLKeyMatches(step.type, step.segment->GetOperator(), key, step.segment->GetIndexKey(),
                       step.segment->GetMembers()))
    return false;
  for (const CNoSQLWhereClauseSegment* also : step.alsoMeets) {
    if (!NoSQLKeyMatches(step.type, also->GetOperator(), key, also->GetIndexKey(),
                         also->GetMembers()))
      return false;
  }
  return true;
}

bool CNoSQLEvaluator::EvaluateSegment(CNoSQLWhereClauseManager* query, int32_t position,
                                      CInclusionMap* set, int32_t* next) {
  *next = position + 1;
  CNoSQLWhereClauseSegment* segment = query->GetSegmentAt(position);
  if (!segment || !segment->GetColumn()) return false;
  Step step;
  step.segment = segment;
  step.table = query->GetTable();
  step.column = segment->GetColumn();
  step.rowId = query->IsRowIdColumn(step.column);
  step.type = step.rowId ? static_cast<int32_t>(kColumnInt64) : step.column->GetType();
  // The connector before segment i is stored at i - 1, so position 0 has none and is tested first;
  // it adds to the set.
  step.narrow = position > 0 && query->GetLogicalOperator(position - 1) == kNoSQLConnectorAnd;
  // A condition left over from another table would answer for the wrong rows.
  if (!step.rowId && step.column->GetTable() != step.table) return false;
  int32_t op = segment->GetOperator();
  // An operator that cannot match this type is settled here, before any index or row is touched.
  if (!NoSQLOperatorCanMatch(step.type, op)) return MatchNothing(step, set);
  if (step.rowId && op == kNoSQLEqual) return RowIdEqual(step, set);
  if (step.rowId && op == kNoSQLInclusion) return RowIdMembers(step, set);
  if (!step.rowId && step.column->IsIndexed()) {
    // (S or A) and B is not S or (A and B): a range is joined only where the set is empty
    // before it or is narrowed by it.
    if (IsRangeOperator(op) && (position == 0 || step.narrow)) {
      // For "d >= 5 AND d < 9 AND x = 1" at position 0, the second condition joins the first and
      // the loop stops at x, so *next becomes 2. The first segment that does not fit ends the run,
      // which keeps the conditions in order.
      for (int32_t j = position + 1; j < query->GetSegmentCount(); ++j) {
        CNoSQLWhereClauseSegment* following = query->GetSegmentAt(j);
        if (!following || following->GetColumn() != step.column ||
            query->GetLogicalOperator(j - 1) != kNoSQLConnectorAnd ||
            !IsRangeOperator(following->GetOperator()))
          break;
        // Left for its own step, where MatchNothing empties the set because its connector is AND.
        if (!NoSQLOperatorCanMatch(step.type, following->GetOperator())) break;
        step.alsoMeets.push_back(following);
        *next = j + 1;
      }
    }
    return IndexStep(step, set);
  }
  // Also reached by row identifier conditions other than equality and membership; RowMatches
  // compares those without reading a record.
  return Scan(step, set);
}

// Nothing AND earlier rows is nothing; nothing OR earlier rows leaves them as they are.
bool CNoSQLEvaluator::MatchNothing(const Step& step, CInclusionMap* set) {
  if (step.narrow) set->RemoveAll();
  return true;
}

bool CNoSQLEvaluator::RowIdEqual(const Step& step, CInclusionMap* set) {
  int64_t id = step.segment->GetIndexKey();
  if (step.narrow) {
    // Must be asked before RemoveAll. If the identifier was not held, the set stays empty and the
    // step still succeeds.
    bool held = ContainsRowId(*set, id);
    set->RemoveAll();
    return !held || AddRowId(set, id);
  }
  // Only a row that exists is matched, so that a select never meets an identifier it cannot
  // read.
  return !IsLiveRow(step.table, id) || AddRowId(set, id);
}

// Rows named by their identifiers are looked up, not met on a walk of the table.
bool CNoSQLEvaluator::RowIdMembers(const Step& step, CInclusionMap* set) {
  CInclusionMap* members = step.segment->GetMemberSet();
  std::vector<int64_t> ids;
  // Rows already in the set were checked when they entered, so narrowing needs no live check; the
  // adding branch below does, and skips members that are not live.
  if (step.narrow) {
    std::vector<int64_t> drop;
    CopyRowIds(set, &ids);
    for (int64_t id : ids)
      if (!ContainsRowId(*members, id)) drop.push_back(id);
    return RemoveRows(set, drop);
  }
  CopyRowIds(members, &ids);
  for (int64_t id : ids)
    if (IsLiveRow(step.table, id) && !AddRowId(set, id)) return false;
  return true;
}

bool CNoSQLEvaluator::Scan(const Step& step, CInclusionMap* set) {
  std::vector<int64_t> rows;
  if (step.narrow) {
    std::vector<int64_t> drop;
    CopyRowIds(set, &rows);
    for (int64_t row : rows) {
      bool matches = false;
      if (!RowMatches(step, row, &matches)) return false;
      if (!matches) drop.push_back(row);
    }
    return RemoveRows(set, drop);
  }
  CollectLiveRows(step.table, &rows);
  for (int64_t row : rows) {
    // A row matched by an earlier condition stays under OR whatever this one says, so its record
    // need not be read.
    if (ContainsRowId(*set, row)) continue;
    bool matches = false;
    if (!RowMatches(step, row, &matches)) return false;
    if (matches && !AddRowId(set, row)) return false;
  }
  return true;
}

bool CNoSQLEvaluator::RowMatches(const Step& step, int64_t row, bool* matches) {
  const CNoSQLWhereClauseSegment* segment = step.segment;
  if (step.rowId) {
    *matches = NoSQLKeyMatches(step.type, segment->GetOperator(), row, segment->GetIndexKey(),
                               segment->GetMembers());
    return true;
  }
  // The value is read into the table's pending values, which the table's users share, so the lock
  // is held until the comparison is done.
  CEngineLockScope lock(step.table->GetLock());
  ++m_nRowsRead;
  if (!step.table->ReadRowColumn(row, step.column->GetId())) return false;
  CTableRowUpdateInfoValue* value = step.table->GetPendingValues()->FindValue(step.column->GetId());
  if (!value) return false;
  *matches = NoSQLKeyMatches(step.type, segment->GetOperator(), value->GetIndexKey(),
                             segment->GetIndexKey(), segment->GetMembers());
  return true;
}

bool CNoSQLEvaluator::IndexStep(const Step& step, CInclusionMap* set) {
  CIndexManager* index = step.column->GetIndex();
  // Table lock, then the index's lock for the whole walk, so that the idle timer cannot unload
  // the index between its preparation and the last look-up.
  CEngineLockScope lock(step.table->GetLock());
  CIndexLookupScope hold(index);
  if (!step.table->PrepareIndex(step.column)) return false;
  int32_t op = step.segment->GetOperator();
  // Where equal keys do not prove equal values, equality and inequality go to CollectIndexMatches,
  // which tests keys through NoSQLKeyMatches.
  bool byOneKey = NoSQLKeyEqualityIsValueEquality(step.type);
  if (op == kNoSQLEqual && byOneKey) return IndexEqual(step, index, set);
  if (op == kNoSQLNotEqual && byOneKey && step.narrow)
    return IndexNotEqualNarrow(step, index, set);
  if (!step.narrow) return CollectIndexMatches(step, index, set);
  // An AND collects its matches apart, since adding them to set directly would widen it.
  CInclusionMap matches;
  return CollectIndexMatches(step, index, &matches) && KeepOnly(set, matches);
}

bool CNoSQLEvaluator::IndexEqual(const Step& step, CIndexManager* index, CInclusionMap* set) {
  int64_t key = step.segment->GetIndexKey();
  if (!step.narrow) return AddRowsOfKey(index, key, set);
  // Asks the index once per row already held, instead of listing the rows filed under the key.
  std::vector<int64_t> ids;
  std::vector<int64_t> drop;
  CopyRowIds(set, &ids);
  for (int64_t id : ids)
    if (!KeyHoldsRow(index, key, id)) drop.push_back(id);
  return RemoveRows(set, drop);
}

// The reverse of IndexEqual's narrowing: rows filed under the key are dropped. Without a set to
// narrow, inequality has to walk the index instead.
bool CNoSQLEvaluator::IndexNotEqualNarrow(const Step& step, CIndexManager* index,
                                          CInclusionMap* set) {
  int64_t key = step.segment->GetIndexKey();
  std::vector<int64_t> ids;
  std::vector<int64_t> drop;
  CopyRowIds(set, &ids);
  for (int64_t id : ids)
    if (KeyHoldsRow(index, key, id)) drop.push_back(id);
  return RemoveRows(set, drop);
}

// Every row whose key meets the condition, added to matches. Membership looks up one key per
// identifier; the other operators test each distinct key (value sets) or each pair once.
bool CNoSQLEvaluator::CollectIndexMatches(const Step& step, CIndexManager* index,
                                          CInclusionMap* matches) {
  CNoSQLWhereClauseSegment* segment = step.segment;
  int32_t op = segment->GetOperator();
  if (op == kNoSQLInclusion) {
    std::vector<int64_t> keys;
    CopyRowIds(segment->GetMemberSet(), &keys);
    for (int64_t key : keys)
      if (!AddRowsOfKey(index, key, matches)) return false;
    return true;
  }
  bool ok = true;
  // The left side of && runs first, so ok is read after the walk and a failed add is reported
  // whatever VisitPairs returns.
  if (index->IsPairIndex()) {
    // One walk under one lock: a step per pair would lock and read the clock per entry.
    return index->VisitPairs([&](int64_t key, int64_t row) {
      if (KeyMatchesStep(step, key)) ok = AddRowId(matches, row);
      return ok;
    }) && ok;
  }
  // A failed add clears ok instead of returning, so both loops wind down through their End calls
  // and no iteration is left open.
  for (CIndexManagerContainer* rows = index->GetFirstValueSet(); rows && ok;
       rows = index->GetNextValueSet()) {
    if (!KeyMatchesStep(step, rows->GetKey())) continue;
    for (int64_t row = rows->GetFirstRow(); row != -1 && ok; row = rows->GetNextRow())
      ok = AddRowId(matches, row);
    rows->EndRowIteration();
  }
  index->EndValueSetIteration();
  return ok;
}

// Adds the rows filed under one key; a key the index does not hold adds nothing and is a success.
// Iteration is closed after a failed add too.
bool CNoSQLEvaluator::AddRowsOfKey(CIndexManager* index, int64_t key, CInclusionMap* out) {
  bool ok = true;
  if (index->IsPairIndex()) {
    for (const CVolatileIndex::Node* node = index->FindFirstRow(key); node && ok;
         node = index->FindNextRow(key))
      ok = AddRowId(out, node->value);
    index->EndPairIteration();
    return ok;
  }
  CIndexManagerContainer* rows = index->FindValueSet(key);
  if (!rows) return true;
  for (int64_t row = rows->GetFirstRow(); row != -1 && ok; row = rows->GetNextRow())
    ok = AddRowId(out, row);
  rows->EndRowIteration();
  return ok;
}

// Tests one key and row in either index form; a key without a value set holds no row.
bool CNoSQLEvaluator::KeyHoldsRow(CIndexManager* index, int64_t key, int64_t row) {
  if (index->IsPairIndex()) return index->ContainsPair(key, row);
  CIndexManagerContainer* rows = index->FindValueSet(key);
  return rows && rows->ContainsRow(row);
}
