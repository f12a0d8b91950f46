#pragma once
// Turns the conditions of the query under construction into the set of matching row
// identifiers of the query's table: through the column's index where the column has one, by
// reading rows where it does not.
//
// Conditions combine in order: the connector before a condition (0 AND, else OR) says whether
// it narrows the rows matched so far or adds to them; the first condition adds to the empty set.
// Only live rows ever enter the set. A step that cannot do its work (a condition without column
// or on another table, an index that does not load, a live row that cannot be read, memory
// that runs out) fails the whole evaluation: a partial set is never passed on as an answer.
// A condition that matches nothing is no failure.
//
// No lock of its own: it runs under the caller's database lock and takes the table's lock, and
// an index's lock, around each walk of that index.

#include <cstdint>
#include <vector>

class CIndexManager;
class CInclusionMap;
class CNoSQLDatabaseInterface;
class CNoSQLWhereClauseManager;
class CNoSQLWhereClauseSegment;
class CTableColumn;
class CTableManager;

class CNoSQLEvaluator {
 public:
  CNoSQLEvaluator();
  virtual ~CNoSQLEvaluator();
  // Forgets the interface.
  virtual void Reset();

  void SetInterface(CNoSQLDatabaseInterface* owner) { m_pInterface = owner; }
  // Fills set (expected empty) with the rows that meet the query's conditions, or with every
  // live row when there are none. On false the set's content means nothing.
  bool Evaluate(CInclusionMap* set);

  // Rows whose record a condition read since construction; a condition answered by an index
  // reads none.
  int64_t GetRowsRead() const { return m_nRowsRead; }

 private:
  struct Step {
    CNoSQLWhereClauseSegment* segment;
    CTableManager* table;
    CTableColumn* column;
    int32_t type;  // the column's type; int64 for the row identifier
    bool rowId;    // the condition is on the row identifier itself
    bool narrow;   // AND: narrow the set; otherwise add to it
    // Further range conditions on the same indexed column joined by AND, met in the same walk
    // of the index (a date range is two conditions).
    std::vector<CNoSQLWhereClauseSegment*> alsoMeets;
  };

  bool AddAllRows(CTableManager* table, CInclusionMap* set);
  // Evaluates the segment at position, and with it the segments that follow it when they can
  // be met in the same step; *next is the position after the last one evaluated.
  bool EvaluateSegment(CNoSQLWhereClauseManager* query, int32_t position, CInclusionMap* set,
                       int32_t* next);
  static bool IsRangeOperator(int32_t op);
  bool KeyMatchesStep(const Step& step, int64_t key) const;
  bool MatchNothing(const Step& step, CInclusionMap* set);
  bool RowIdEqual(const Step& step, CInclusionMap* set);
  bool RowIdMembers(const Step& step, CInclusionMap* set);
  bool Scan(const Step& step, CInclusionMap* set);
  bool RowMatches(const Step& step, int64_t row, bool* matches);
  bool IndexStep(const Step& step, CInclusionMap* set);
  bool IndexEqual(const Step& step, CIndexManager* index, CInclusionMap* set);
  bool IndexNotEqualNarrow(const Step& step, CIndexManager* index, CInclusionMap* set);
  bool CollectIndexMatches(const Step& step, CIndexManager* index, CInclusionMap* matches);
  bool AddRowsOfKey(CIndexManager* index, int64_t key, CInclusionMap* out);
  bool KeyHoldsRow(CIndexManager* index, int64_t key, int64_t row);

  CNoSQLDatabaseInterface* m_pInterface = nullptr;
  int64_t m_nRowsRead = 0;

  CNoSQLEvaluator(const CNoSQLEvaluator&) = delete;
  CNoSQLEvaluator& operator=(const CNoSQLEvaluator&) = delete;
};
