#include "database/NoSQLResultCell.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "database/TableColumn.h"
#include "database/TableRowUpdateInfoValue.h"
#include "foundation/VLStringManager.h"

namespace {

void* CopyToCell(const void* value, size_t size) {
  void* cell = malloc(size);
  if (cell) memcpy(cell, value, size);
  return cell;
}

// Record header: int32 character count (little-endian), then the wide flag.
const int32_t kRecordHeaderSize = 5;
const int32_t kRecordSlack = 8;

int32_t RecordCount(const uint8_t* record) {
  uint32_t count = static_cast<uint32_t>(record[0]) | (static_cast<uint32_t>(record[1]) << 8) |
                   (static_cast<uint32_t>(record[2]) << 16) |
                   (static_cast<uint32_t>(record[3]) << 24);
  return static_cast<int32_t>(count);
}

}  // namespace

void* MakeTextResultCell(const CKeelString& text) {
  int32_t size = CVLStringManager::GetRecordSize(text);
  if (size < kRecordHeaderSize) return nullptr;
  void* cell = calloc(1, static_cast<size_t>(size));
  if (!cell) return nullptr;
  CVLStringManager writer;
  if (!writer.SetPosition(cell, size) || !writer.WriteString(text)) {
    free(cell);
    return nullptr;
  }
  return cell;
}

void* MakeInt64ResultCell(int64_t value) { return CopyToCell(&value, sizeof value); }

void* MakeResultCell(const CTableRowUpdateInfoValue& value) {
  switch (value.type) {
    case kColumnText: return MakeTextResultCell(value.text);
    case kColumnBool: {
      uint8_t b = value.boolValue ? 1 : 0;
      return CopyToCell(&b, 1);
    }
    case kColumnInt32: return CopyToCell(&value.int32Value, sizeof value.int32Value);
    case kColumnInt64: return MakeInt64ResultCell(value.int64Value);
    case kColumnDouble: return CopyToCell(&value.doubleValue, sizeof value.doubleValue);
    case kColumnDateTime: return MakeInt64ResultCell(value.dateTimeValue);
    default: return nullptr;
  }
}

bool ReadTextResultCell(const void* cell, CKeelString* out) {
  if (!cell || !out) return false;
  const uint8_t* record = static_cast<const uint8_t*>(cell);
  int32_t count = RecordCount(record);
  if (count <= 0) {
    *out = CKeelString();
    return true;
  }
  // The block was sized by GetRecordSize for this very record, which these bytes never exceed.
  int64_t unit = record[4] != 0 ? 2 : 1;
  int64_t available = kRecordSlack + (static_cast<int64_t>(count) + 1) * unit;
  CVLStringManager reader;
  CKeelString text;
  if (!reader.SetPosition(const_cast<void*>(cell), available) || !reader.ReadString(&text))
    return false;
  *out = std::move(text);  // the decoded block itself, not a copy of it
  return true;
}

bool ReadBoolResultCell(const void* cell) { return *static_cast<const uint8_t*>(cell) != 0; }

int32_t ReadInt32ResultCell(const void* cell) {
  int32_t value;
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
