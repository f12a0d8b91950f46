#include "database/TableRowUpdateInfoValue.h"

#include <cstring>

#include "database/EngineBytes.h"
#include "database/TableColumn.h"
#include "foundation/Checksum.h"

namespace {

// The hash of a copy of the text, without making it: a copy holds the text's units and a zero
// terminator in its width, or is an empty 8-bit text when the text has no block. Every insert,
// update and check takes the key of each indexed text, and the copy was most of that.
int64_t HashOfCopy(const CKeelString& text) {
  static const uint8_t kTerminator[2] = {0, 0};
  const char* units = text.GetBuffer();
  const int32_t length = text.GetLength();
  if (units == nullptr || length < 0) return CalculateCrc64(kTerminator, 1);
  const int32_t unit = text.IsWide() ? 2 : 1;
  if (length == 0) return CalculateCrc64(kTerminator, unit);
  const int64_t crc = CalculateCrc64(units, length * unit, -1, true);
  return CalculateCrc64(kTerminator, unit, crc, false);
}

}  // namespace

CTableRowUpdateInfoValue::CTableRowUpdateInfoValue() = default;

CTableRowUpdateInfoValue::~CTableRowUpdateInfoValue() = default;

void CTableRowUpdateInfoValue::Reset() {
  column = nullptr;
  type = 0;
  offset = 0;
  width = 0;
  Clear(0);
}

void CTableRowUpdateInfoValue::Clear(int64_t now) {
  if (column) type = column->GetType();
  // An empty text stays as it is: a new one is an allocation, and a row's values are cleared
  // for every insert and update, most of them numbers whose texts were never set.
  if (!text.IsEmpty() || text.IsWide()) text = CKeelString();
  if (!storedText.IsEmpty() || storedText.IsWide()) storedText = CKeelString();
  textId = -1;
  boolValue = false;
  int32Value = 0;
  int64Value = 0;
  doubleValue = 0;
  dateTimeValue = now;
  isSet = false;
}

int64_t CTableRowUpdateInfoValue::GetIndexKey() const {
  switch (type) {
    case kColumnText: return HashOfCopy(text);
    case kColumnBool: return boolValue ? 1 : 0;
    case kColumnInt32: return static_cast<int64_t>(int32Value);
    case kColumnInt64: return int64Value;
    case kColumnDouble: {
      uint64_t bits;
      memcpy(&bits, &doubleValue, sizeof(bits));
      return static_cast<int64_t>(bits);
    }
    case kColumnDateTime: return dateTimeValue;
    default: return 0;
  }
}

void CTableRowUpdateInfoValue::PackInto(uint8_t* record) const {
  uint8_t* p = record + offset;
  switch (type) {
    case kColumnText: PutI64LE(p, textId); break;
    case kColumnBool: p[0] = boolValue ? 1 : 0; break;
    case kColumnInt32: PutI32LE(p, int32Value); break;
    case kColumnInt64: PutI64LE(p, int64Value); break;
    case kColumnDouble: PutF64LE(p, doubleValue); break;
    case kColumnDateTime: PutI64LE(p, dateTimeValue); break;
    default: break;
  }
}

void CTableRowUpdateInfoValue::UnpackFrom(const uint8_t* record) {
  const uint8_t* p = record + offset;
  switch (type) {
    case kColumnText: textId = GetI64LE(p); break;
    case kColumnBool: boolValue = p[0] != 0; break;
    case kColumnInt32: int32Value = GetI32LE(p); break;
    case kColumnInt64: int64Value = GetI64LE(p); break;
    case kColumnDouble: doubleValue = GetF64LE(p); break;
    case kColumnDateTime: dateTimeValue = GetI64LE(p); break;
    default: break;
  }
}
