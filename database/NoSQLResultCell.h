#pragma once
// One cell of a result matrix: a block of the matrix's cell arena holding the value in memory
// form.
//   text       a length-prefixed record (CVLStringManager), in a block of GetRecordSize bytes
//   bool       1 byte, 0 or 1
//   int32      4 bytes
//   int64, double, date-time   8 bytes
// Cells are released with the matrix, never one by one.

#include <cstdint>

#include "foundation/KeelString.h"

class CTableRowUpdateInfoValue;

// The bytes the value's cell takes; 0 when the type has no cell.
int32_t GetResultCellSize(const CTableRowUpdateInfoValue& value);
// Writes the value into a zeroed cell of GetResultCellSize bytes; false when it does not fit.
bool WriteResultCell(const CTableRowUpdateInfoValue& value, void* cell, int32_t size);
// The row identifier's cell: 8 bytes.
void WriteInt64ResultCell(int64_t value, void* cell);

// Reads a text cell made by MakeTextResultCell; an empty text gives the empty string and true.
// False for a damaged record.
bool ReadTextResultCell(const void* cell, CKeelString* out);
bool ReadBoolResultCell(const void* cell);
int32_t ReadInt32ResultCell(const void* cell);
int64_t ReadInt64ResultCell(const void* cell);
double ReadDoubleResultCell(const void* cell);
