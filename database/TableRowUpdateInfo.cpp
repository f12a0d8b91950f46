/*
 * Holds one row both as typed values and as the packed bytes of its record, and converts between
 * the two. Build lays the cells out one after another and sizes the buffer; Pack copies the values
 * into it, and Unpack takes them back from whatever record the buffer holds. Both refuse to work
 * until SetTable has given a table and Build a buffer, and Reset undoes both.
 */
#include "database/TableRowUpdateInfo.h"

#include <new>

#include "database/TableColumn.h"
#include "database/TextManager.h"

CTableRowUpdateInfo::CTableRowUpdateInfo() = default;

CTableRowUpdateInfo::~CTableRowUpdateInfo() = default;

// The map keeps its slots: a table builds its row values at each open and empties them at each
// close.
void CTableRowUpdateInfo::DeleteValues() {
  // The list and the map point into the block, so all three are emptied together.
  m_values.clear();
  m_block.reset();
  m_valueMap.Clear();
}

void CTableRowUpdateInfo::Reset() {
  DeleteValues();
  m_nRowId = -1;
  m_pTable = nullptr;
  m_buffer.clear();
  m_nRecordSize = 0;
}

bool CTableRowUpdateInfo::Build(const std::vector<CTableColumn*>& columns, int64_t now) {
  DeleteValues();
  m_nRowId = -1;
  int32_t at = 0;
  if (!columns.empty()) {
    m_block.reset(new (std::nothrow) CTableRowUpdateInfoValue[columns.size()]);
    if (!m_block) return false;
  }
  m_values.reserve(columns.size());
  m_valueMap.Reserve(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    CTableColumn* column = columns[i];
    CTableRowUpdateInfoValue* v = &m_block[i];
    v->column = column;
    v->columnId = column->GetId();
    v->type = column->GetType();
    // Cell widths of 8, 1 and 4 give offsets 0, 8 and 9 and a record of 13 bytes.
    v->offset = at;
    v->width = column->GetCellWidth();
    v->Clear(now);
    at += v->width;
    m_values.push_back(v);
    if (!m_valueMap.Add(v->columnId, v)) return false;
  }
  m_nRecordSize = at;
  m_buffer.assign(static_cast<size_t>(at > 0 ? at : 0), 0);
  return true;
}

void CTableRowUpdateInfo::ClearValues(int64_t now) {
  for (CTableRowUpdateInfoValue* v : m_values) v->Clear(now);
}

CTableRowUpdateInfoValue* CTableRowUpdateInfo::FindValue(int64_t columnId) {
  return m_valueMap.Find(columnId);
}

// True also when there are no values.
bool CTableRowUpdateInfo::AllSet() const {
  for (const CTableRowUpdateInfoValue* v : m_values)
    if (!v->isSet) return false;
  return true;
}

bool CTableRowUpdateInfo::Pack() {
  if (!m_pTable || m_buffer.empty() || m_values.empty()) return false;
  // Values that were not set are packed as Clear left them. A text cell takes only textId, so the
  // text must be in the store before this.
  for (const CTableRowUpdateInfoValue* v : m_values) v->PackInto(m_buffer.data());
  return true;
}

bool CTableRowUpdateInfo::Unpack(CTableRowUpdateInfoValue* value, CTextManager* texts,
                                 bool forUpdate) {
  if (!m_pTable || m_buffer.empty() || !value) return false;
  value->UnpackFrom(m_buffer.data());
  bool read = true;
  if (value->type == kColumnText) {
    // Emptied first, so that a call without a store does not leave the previous row's text here.
    value->text = CKeelString();
    // A text that cannot be read is a damaged row, never an empty text.
    if (texts) read = value->textId != -1 && texts->ReadText(value->textId, &value->text);
    if (!read) value->text = CKeelString();
    if (forUpdate) value->storedText = value->text;
  }
  return read;
}

bool CTableRowUpdateInfo::UnpackAll(CTextManager* texts) {
  if (!m_pTable || m_buffer.empty() || m_values.empty()) return false;
  bool ok = true;
  // Unpack stands before ok, so that one unreadable text does not keep the later values from being
  // unpacked.
  for (CTableRowUpdateInfoValue* v : m_values) ok = Unpack(v, texts) && ok;
  return ok;
}
