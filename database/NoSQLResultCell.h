#pragma once
// One cell of a result matrix: its own malloc'd block holding the value in memory form.
//   text       a length-prefixed record (CVLStringManager), in a block of GetRecordSize bytes
//   bool       1 byte, 0 or 1
//   int32      4 bytes
//   int64, double, date-time   8 bytes
// Cells are freed with free().

#include <cstdint>

#include "foundation/KeelString.h"

class CTableRowUpdateInfoValue;

// Null when memory runs out or the type has no cell.
void* MakeResultCell(const CTableRowUpdateInfoValue& value);
void* MakeTextResultCell(const CKeelString& text);
void* MakeInt64ResultCell(int64_t value);

// Reads a text cell made by MakeTextResultCell; an empty text gives the empty string and true.
// False for a damaged record.
bool ReadTextResultCell(const void* cell, CKeelString* out);
bool ReadBoolResultCell(const void* cell);
int32_t ReadInt32ResultCell(const void* cell);
int64_t ReadInt64ResultCell(const void* cell);
double ReadDoubleResultCell(const void* cell);
