#include "database/DamageSide.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "database/EngineLock.h"
#include "database/IndexManager.h"
#include "database/IntegrityCheck.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"
#include "database/TableRowUpdateInfo.h"
#include "database/TableRowUpdateInfoValue.h"
#include "database/TextManager.h"

int32_t SDamageSide::Code() const {
  return lostRows > 0 ? kIntegrityIndexRowUnknown : kIntegrityIndexKeyMismatch;
}

void ReadIndexKeys(CTableManager* table, const std::vector<CTableColumn*>& columns,
                   std::vector<int64_t>* rows, std::vector<std::vector<int64_t>>* keys,
                   std::vector<int64_t>* unreadable) {
  CEngineLockScope lock(table->GetLock());
  keys->assign(columns.size(), std::vector<int64_t>());
  // Values of their own: the pending ones may hold a row that is being inserted or updated.
  CTableRowUpdateInfo info;
  if (!table->BuildRowValues(&info) || !info.GetBuffer()) return;
  CTextManager& texts = table->GetTextStore();
  std::vector<CTableRowUpdateInfoValue*> values;
  for (CTableColumn* column : columns) values.push_back(info.FindValue(column->GetId()));
  std::vector<CDictionaryEntry> live;
  table->GetDictionary().GetLiveEntries(&live);
  std::vector<int64_t> ids;
  ids.reserve(live.size());
  for (const CDictionaryEntry& entry : live) ids.push_back(entry.id);
  std::sort(ids.begin(), ids.end());
  std::vector<CTableManager::RecordPlace> places;
  table->LocateRecords(ids, &places);
  rows->reserve(ids.size());
  for (size_t r = 0; r < ids.size(); ++r) {
    const CTableManager::RecordPlace& place = places[r];
    if (place.size < 1 ||
        !table->GetDataStore().ReadRecord(info.GetBuffer(), place.size, place.offset)) {
      unreadable->push_back(ids[r]);
      continue;
    }
    info.UnpackAll(nullptr);
    rows->push_back(ids[r]);
    for (size_t c = 0; c < values.size(); ++c) {
      CTableRowUpdateInfoValue* value = values[c];
      if (value && value->type == kColumnText && !texts.ReadText(value->textId, &value->text))
        value->text = CKeelString();
      (*keys)[c].push_back(value ? value->GetIndexKey() : 0);
    }
  }
}

namespace {

// What one index says of each live row.
enum Witness : uint8_t { kSilent = 0, kAgainst = 1, kFor = 2 };

}  // namespace

SDamageSide WeighIndexDisagreement(CTableManager* table, const std::vector<CTableColumn*>& columns,
                                   const std::vector<int64_t>& rows,
                                   const std::vector<std::vector<int64_t>>& keys,
                                   const std::vector<int64_t>& unreadable) {
  CEngineLockScope lock(table->GetLock());
  const int64_t nextId = table->GetDictionary().GetNextId();
  std::vector<int32_t> forRow(rows.size(), 0);
  std::vector<int32_t> againstRow(rows.size(), 0);
  std::unordered_map<int64_t, int32_t> named;  // a row the dictionary lacks -> indexes naming it
  std::vector<uint8_t> said(rows.size());
  int32_t witnesses = 0;
  for (size_t c = 0; c < columns.size() && c < keys.size(); ++c) {
    CIndexManager* index = columns[c]->GetIndex();
    if (!index->EnsureOpen()) continue;
    std::fill(said.begin(), said.end(), kSilent);
    std::unordered_set<int64_t> namedHere;
    const std::vector<int64_t>& rowKeys = keys[c];
    int64_t entries = 0;
    const bool visited = index->VisitEntries([&](int64_t key, int64_t row) {
      ++entries;
      const bool zeroed = row == 0 && key == 0;
      auto at = std::lower_bound(rows.begin(), rows.end(), row);
      if (at == rows.end() || *at != row) {
        if (std::binary_search(unreadable.begin(), unreadable.end(), row)) return true;
        if (!zeroed && row >= 0 && row < nextId && namedHere.insert(row).second) ++named[row];
        return true;
      }
      const size_t i = static_cast<size_t>(at - rows.begin());
      if (rowKeys[i] == key)
        said[i] = kFor;
      else if (!zeroed && said[i] == kSilent)
        said[i] = kAgainst;
      return true;
    });
    // An index that holds nothing (its file lost, or made anew) says nothing of any row.
    if (!visited || entries == 0) continue;
    ++witnesses;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (said[i] == kFor) ++forRow[i];
      if (said[i] == kAgainst) ++againstRow[i];
    }
  }
  SDamageSide side;
  for (const std::pair<const int64_t, int32_t>& row : named)
    if (2 * row.second >= witnesses + 1) ++side.lostRows;
  for (size_t i = 0; i < rows.size(); ++i)
    if (againstRow[i] >= forRow[i] + 1) ++side.changedRows;
  // Once the rows are known to be damaged, a row that any index contradicts is taken for one of
  // them: a stretch of damage that ends inside a record leaves it with only a field or two wrong.
  if (side.ToData()) {
    side.changedRows = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (againstRow[i] > 0) ++side.changedRows;
  }
  return side;
}

SDamageSide WeighTableIndexes(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  const std::vector<CTableColumn*> columns = table->GetIndexedColumns();
  std::vector<int64_t> rows;
  std::vector<std::vector<int64_t>> keys;
  std::vector<int64_t> unreadable;
  ReadIndexKeys(table, columns, &rows, &keys, &unreadable);
  std::sort(unreadable.begin(), unreadable.end());
  SDamageSide side = WeighIndexDisagreement(table, columns, rows, keys, unreadable);
  side.changedRows += static_cast<int64_t>(unreadable.size());
  return side;
}
