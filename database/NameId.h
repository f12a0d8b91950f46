#pragma once
// Identifiers of table and column names: the hash of the upper-cased name (CRC-64 of its bytes
// and terminator), made non-negative; 0 for an empty name. Names therefore compare without regard
// to case. Identifiers are never stored; they are recomputed from the names on load.

#include <cstdint>

#include "foundation/KeelString.h"

int64_t GetNameId(const CKeelString& name);
// The identifier of 8-bit text (null: 0), without a string made of it first: the schema check
// looks up every column of the finance model by name.
int64_t GetNameId(const char* name);

// The pseudo-column through which a select returns the row identifier.
static const char* const kRowIdColumnName = "NO_SQL_COLUMN_ITEM_ID";
// Its identifier, worked out once: every query asks for it.
int64_t GetRowIdColumnId();
