/*
 * Decides whether a row's value key meets a condition. NoSQLKeyMatches first turns away operators
 * that cannot match the column type, then answers membership from the condition's identifiers, and
 * otherwise reduces the two keys to a sign that the operator judges. No state is kept between
 * calls.
 */
#include "database/NoSQLConditionOperator.h"

#include <cstring>

#include "database/NoSQLRowSet.h"
#include "database/TableColumn.h"

namespace {

// Negative, 0 or positive; ordered is false when the two cannot be ordered (a NaN).
int32_t CompareKeys(int32_t columnType, int64_t a, int64_t b, bool* ordered) {
  *ordered = true;
  if (columnType == kColumnDateTime) {
    uint64_t ua = static_cast<uint64_t>(a);
    uint64_t ub = static_cast<uint64_t>(b);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
  }
  // The bits go back into doubles first: as signed integers, those of -2.0 would rank above those
  // of -1.0.
  if (columnType == kColumnDouble) {
    double da;
    double db;
    memcpy(&da, &a, sizeof da);
    memcpy(&db, &b, sizeof db);
    if (da < db) return -1;
    if (da > db) return 1;
    if (da == db) return 0;
    *ordered = false;
    return 0;
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

bool NoSQLOperatorCanMatch(int32_t columnType, int32_t op) {
  if (columnType < kColumnBool || columnType > kColumnDateTime) return false;
  return (op >= kNoSQLEqual && op <= kNoSQLGreaterOrEqual) || op == kNoSQLInclusion;
}

// Doubles are left out because 0.0 and -0.0 are equal values under different bits, and a NaN
// differs from itself under the same bits.
bool NoSQLKeyEqualityIsValueEquality(int32_t columnType) {
  return columnType == kColumnBool || columnType == kColumnInt32 || columnType == kColumnInt64 ||
         columnType == kColumnDateTime;
}

bool NoSQLKeyMatches(int32_t columnType, int32_t op, int64_t rowKey, int64_t conditionKey,
                     const CInclusionMap& members) {
  if (!NoSQLOperatorCanMatch(columnType, op)) return false;
  if (op == kNoSQLInclusion) return ContainsRowId(members, rowKey);
  bool ordered = true;
  int32_t c = CompareKeys(columnType, rowKey, conditionKey, &ordered);
  if (!ordered) return op == kNoSQLNotEqual;
  switch (op) {
    case kNoSQLEqual: return c == 0;
    case kNoSQLNotEqual: return c != 0;
    case kNoSQLLess: return c < 0;
    case kNoSQLGreater: return c > 0;
    case kNoSQLLessOrEqual: return c <= 0;
    // Only greater-or-equal is left here, since the check at the top and the membership branch
    // took the other codes.
    default: return c >= 0;
  }
}
