/*
 * Converts column values to and from the raw bytes of a result cell. GetResultCellSize gives the
 * bytes to reserve, WriteResultCell fills the block, and the Read functions turn it back into a
 * value. A cell carries no type tag, so the reader must be chosen from the column's type.
 */
#include "database/NoSQLResultCell.h"

#include <cstring>
#include <utility>

#include "database/TableColumn.h"
#include "database/TableRowUpdateInfoValue.h"
#include "foundation/VLStringManager.h"

namespace {

// Record header: int32 character count (little-endian), then the wide flag.
const int32_t kRecordHeaderSize = 5;
const int32_t kRecordSlack = 8;

int32_t RecordCount(const uint8_t* record) {
  // Assembled unsigned so that a top byte of 0x80 or more does not shift into a sign bit; bytes 3,
  // 1, 0, 0 give 3 + 256 = 259.
  uint32_t count = static_cast<uint32_t>(record[0]) | (static_cast<uint32_t>(record[1]) << 8) |
                   (static_cast<uint32_t>(record[2]) << 16) |
                   (static_cast<uint32_t>(record[3]) << 24);
  return static_cast<int32_t>(count);
}

}  // namespace

int32_t GetResultCellSize(const CTableRowUpdateInfoValue& value) {
  switch (value.type) {
    case kColumnText: {
      const int32_t size = CVLStringManager::GetRecordSize(value.text);
      return size < kRecordHeaderSize ? 0 : size;
    }
    case kColumnBool: return 1;
    case kColumnInt32: return static_cast<int32_t>(sizeof value.int32Value);
    case kColumnInt64:
    case kColumnDouble:
    case kColumnDateTime: return 8;
    default: return 0;
  }
}

bool WriteResultCell(const CTableRowUpdateInfoValue& value, void* cell, int32_t size) {
  // This one size check covers the cases below, which copy without checking again.
  if (!cell || size < 1 || size < GetResultCellSize(value)) return false;
  switch (value.type) {
    case kColumnText: {
      CVLStringManager writer;
      return writer.SetPosition(cell, size) && writer.WriteString(value.text);
    }
    case kColumnBool: *static_cast<uint8_t*>(cell) = value.boolValue ? 1 : 0; return true;
    case kColumnInt32: memcpy(cell, &value.int32Value, sizeof value.int32Value); return true;
    case kColumnInt64: WriteInt64ResultCell(value.int64Value, cell); return true;
    case kColumnDouble: memcpy(cell, &value.doubleValue, sizeof value.doubleValue); return true;
    case kColumnDateTime: WriteInt64ResultCell(value.dateTimeValue, cell); return true;
    default: return false;
  }
}

// Takes no size: the caller must supply 8 writable bytes.
void WriteInt64ResultCell(int64_t value, void* cell) { memcpy(cell, &value, sizeof value); }

bool ReadTextResultCell(const void* cell, CKeelString* out) {
  if (!cell || !out) return false;
  const uint8_t* record = static_cast<const uint8_t*>(cell);
  int32_t count = RecordCount(record);
  // A cell left zeroed has count 0 and reads as empty text without reaching the reader.
  if (count <= 0) {
    *out = CKeelString();
    return true;
  }
  // The block was sized by GetRecordSize for this very record, which these bytes never exceed.
  int64_t unit = record[4] != 0 ? 2 : 1;
  // Computed in 64 bits because a large count times 2 would overflow int32. A wide text of 3
  // characters gives 8 + (3 + 1) * 2 = 16.
  int64_t available = kRecordSlack + (static_cast<int64_t>(count) + 1) * unit;
  CVLStringManager reader;
  // Decoding into a local leaves *out unchanged when the record is refused.
  CKeelString text;
  if (!reader.SetPosition(const_cast<void*>(cell), available) || !reader.ReadString(&text))
    return false;
  *out = std::move(text);  // the decoded block itself, not a copy of it
  return true;
}

bool ReadBoolResultCell(const void* cell) { return *static_cast<const uint8_t*>(cell) != 0; }

int32_t ReadInt32ResultCell(const void* cell) {
  int32_t value;
  // memcpy reads the untyped bytes without alignment or aliasing trouble; cell must be non-null
  // and hold 4 bytes.
  memcpy(&value, cell, sizeof value);
  return value;
}

int64_t ReadInt64ResultCell(const void* cell) {
  int64_t value;
  memcpy(&value, cell, sizeof value);
  return value;
}

double ReadDoubleResultCell(const void* cell) {
  double value;
  memcpy(&value, cell, sizeof value);
  return value;
}
