#pragma once
// Operators of a query condition and the one rule by which a row's value meets a condition.
//
// Both the index walk and the row scan compare value keys (the key under which a column index
// files a cell: a text's hash, a bool as 1 or 0, an int32 sign-extended, an int64 or FILETIME
// unchanged, a double's 64 bits), so a condition gives the same rows whichever way it is
// evaluated:
//   int32, int64, bool and the row identifier   signed order of the keys
//   date-time                                   unsigned order, as CompareFileTime orders them
//   double                                      numeric order of the doubles the keys hold
//   text                                        no operator matches: a text condition has no value
// Membership matches a key that is one of the condition's identifiers (text excepted). Codes
// 6 to 12 and above 13 match nothing.

#include <cstdint>

class CInclusionMap;

enum ENoSQLOperator : int32_t {
  kNoSQLEqual = 0,
  kNoSQLNotEqual = 1,
  kNoSQLLess = 2,
  kNoSQLGreater = 3,
  kNoSQLLessOrEqual = 4,
  kNoSQLGreaterOrEqual = 5,
  kNoSQLInclusion = 13,
};

// Connector codes: 0 narrows the rows matched so far, any other value adds to them.
static const int32_t kNoSQLConnectorAnd = 0;
static const int32_t kNoSQLConnectorOr = 1;

// Whether any row of a column of this type can meet a condition with this operator.
bool NoSQLOperatorCanMatch(int32_t columnType, int32_t op);

// Whether two keys of this column type are equal exactly when their values are, so that an
// index can answer equality by one key.
bool NoSQLKeyEqualityIsValueEquality(int32_t columnType);

// Whether a row whose value key is rowKey meets the condition (op, conditionKey, members).
bool NoSQLKeyMatches(int32_t columnType, int32_t op, int64_t rowKey, int64_t conditionKey,
                     const CInclusionMap& members);
