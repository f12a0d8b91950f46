#pragma once
// One value set of a column index: the rows that hold one value key.

#include <cstdint>

#include "foundation/HashBuckets.h"
#include "foundation/InclusionMap.h"

static const int32_t kIndexContainerBuckets = 109;

class CIndexManagerContainer {
 public:
  CIndexManagerContainer();
  virtual ~CIndexManagerContainer();
  virtual void Reset();

  int64_t GetKey() const { return m_nKey; }
  void SetKey(int64_t key) { m_nKey = key; }
  // False when the row is already in the set (or for -1).
  bool AddRow(int64_t row);
  // AddRow without the test for presence, for a load: a file names each live row once, and a
  // damaged one that names a row twice counts one row more than the table has, which the
  // table's count check repairs.
  bool AddLoadedRow(int64_t row);
  bool RemoveRow(int64_t row);
  bool ContainsRow(int64_t row) const;
  // Every row in the order GetFirstRow and GetNextRow give them, until visit(row) returns false
  // (then false).
  template <typename Visit>
  bool VisitRows(Visit visit) const {
    return m_rows.VisitNodes([&visit](const CInclusionMapNode& node) {
      return visit(KeyFromHalves(node.nKeyLow, node.nKeyHigh));
    });
  }
  // Rows in the set's bucket order; -1 at the end.
  int64_t GetFirstRow();
  int64_t GetNextRow();
  void EndRowIteration();
  int32_t GetRowCount() const;

 private:
  int64_t m_nKey = 0;
  CInclusionMap m_rows;
};
