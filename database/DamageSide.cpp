#include "database/DamageSide.h"

#include <algorithm>
#include <cstring>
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

// What one index says of each live row: nothing, that its record's value is not the one filed
// (weakly, when nothing tells which of the two changed; strongly, when the record is the odd one
// out), or that it is filed under its own value (which outweighs any other entry of that index).
enum Witness : uint8_t { kSilent = 0, kWeakAgainst = 1, kStrongAgainst = 2, kFor = 3 };

// An entry that files a live row under another key is what a stretch of zeros leaves when its row
// field is zero, or its key is zero or the row's key with its last bytes zeroed (the stretch
// began inside the entry).
bool LeftByZeros(int64_t row, int64_t key, int64_t rowKey) {
  if (row == 0 || key == 0) return true;
  for (int bytes = 1; bytes < 8; ++bytes) {
    const uint64_t low = (uint64_t{1} << (8 * bytes)) - 1;
    if (static_cast<uint64_t>(key) == (static_cast<uint64_t>(rowKey) & low)) return true;
  }
  return false;
}

// For each row, whether one of its text cells names a text that another cell names too: every
// cell owns its text, so a shared one means a record's text identifier changed.
std::vector<uint8_t> RowsSharingTexts(CTableManager* table, const std::vector<int64_t>& rows) {
  std::vector<uint8_t> sharing(rows.size(), 0);
  CTableRowUpdateInfo info;
  if (!table->BuildRowValues(&info) || !info.GetBuffer()) return sharing;
  std::vector<CTableManager::RecordPlace> places;
  table->LocateRecords(rows, &places);
  // (text, row) for every cell, sorted: a text named twice stands next to itself. A sort of
  // pairs takes a third of the memory of a hash map of a large table's cells.
  std::vector<std::pair<int64_t, size_t>> cells;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (places[i].size < 1 ||
        !table->GetDataStore().ReadRecord(info.GetBuffer(), places[i].size, places[i].offset))
      continue;
    info.UnpackAll(nullptr);
    for (CTableRowUpdateInfoValue* value : info.GetValues())
      if (value->type == kColumnText && value->textId != -1) cells.push_back({value->textId, i});
  }
  std::sort(cells.begin(), cells.end());
  for (size_t k = 1; k < cells.size(); ++k) {
    if (cells[k].first != cells[k - 1].first) continue;
    sharing[cells[k].second] = 1;
    sharing[cells[k - 1].second] = 1;
  }
  return sharing;
}

// Where a numeric column's values lie, for telling a value far from all the others: a high bit
// flipped, or a field overwritten, takes a value out of the column's range by more than its
// width, where a value the column truly holds lies within it or near it.
class CValueRange {
 public:
  CValueRange(int32_t type, const std::vector<int64_t>& keys) : m_type(type) {
    if (!Numeric()) return;
    for (int64_t key : keys) {
      const double v = Value(key);
      if (v != v) continue;
      Keep(&m_low, v, [](double a, double b) { return a < b; });
      Keep(&m_high, v, [](double a, double b) { return a > b; });
    }
  }
  // Whether value lies far from the values of every row but the one whose own value is own.
  bool Far(int64_t key, int64_t own) const {
    if (!Numeric() || m_low.size() < 2) return false;
    const double v = Value(key);
    const double o = Value(own);
    if (v != v || o != o) return false;
    const double low = o == m_low[0] ? m_low[1] : m_low[0];
    const double high = o == m_high[0] ? m_high[1] : m_high[0];
    const double span = high - low;
    return v < low - span || v > high + span;
  }

 private:
  bool Numeric() const {
    return m_type == kColumnInt32 || m_type == kColumnInt64 || m_type == kColumnDateTime ||
           m_type == kColumnDouble;
  }
  double Value(int64_t key) const {
    if (m_type != kColumnDouble) return static_cast<double>(key);
    double v;
    memcpy(&v, &key, sizeof v);
    return v;
  }
  // The two values that come first in order, of those met.
  template <typename Before>
  static void Keep(std::vector<double>* two, double v, Before before) {
    if (two->size() < 2) {
      two->push_back(v);
    } else if (before(v, (*two)[1])) {
      (*two)[1] = v;
    } else {
      return;
    }
    if (two->size() == 2 && before((*two)[1], (*two)[0])) std::swap((*two)[0], (*two)[1]);
  }

  int32_t m_type;
  std::vector<double> m_low, m_high;
};

// Where each live row stands among the rows (ascending): by a table of identifiers when they are
// dense, as row identifiers given out in order mostly are, else by a search.
class CRowPlaces {
 public:
  explicit CRowPlaces(const std::vector<int64_t>& rows) : m_rows(rows) {
    if (rows.empty() || rows.front() < 0) return;
    const int64_t span = rows.back() + 1;
    if (span > static_cast<int64_t>(rows.size()) * 4 + 4096) return;
    m_byId.assign(static_cast<size_t>(span), -1);
    for (size_t i = 0; i < rows.size(); ++i) m_byId[static_cast<size_t>(rows[i])] = static_cast<int64_t>(i);
  }
  // The place of row, -1 for a row that is not among them.
  int64_t Find(int64_t row) const {
    if (!m_byId.empty())
      return row >= 0 && row < static_cast<int64_t>(m_byId.size()) ? m_byId[static_cast<size_t>(row)] : -1;
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    return at != m_rows.end() && *at == row ? at - m_rows.begin() : -1;
  }

 private:
  const std::vector<int64_t>& m_rows;
  std::vector<int64_t> m_byId;
};

}  // namespace

// A disagreement of one entry with its row's record is weighed by how the two values stand
// among the column's values: a value that at least two rows hold is a value the column has, one
// that no other row holds is an odd one, and so is a number far outside the range of the others;
// a record whose value is odd where the index's is not changed (a flipped or overwritten field),
// an index key that is odd where the record's value is not is the index's damage. A text
// column's record that shares its text with another cell changed too. What none of that settles
// is weighed by the number of indexes for and against.
SDamageSide WeighIndexDisagreement(CTableManager* table, const std::vector<CTableColumn*>& columns,
                                   const std::vector<int64_t>& rows,
                                   const std::vector<std::vector<int64_t>>& keys,
                                   const std::vector<int64_t>& unreadable) {
  CEngineLockScope lock(table->GetLock());
  const int64_t nextId = table->GetDictionary().GetNextId();
  std::vector<int32_t> forRow(rows.size(), 0);
  std::vector<int32_t> weakRow(rows.size(), 0);
  std::vector<int32_t> strongRow(rows.size(), 0);
  std::unordered_map<int64_t, int32_t> named;  // a row the dictionary lacks -> indexes naming it
  std::vector<uint8_t> said(rows.size());
  std::vector<uint8_t> sharingTexts;
  const CRowPlaces places(rows);
  int32_t witnesses = 0;
  for (size_t c = 0; c < columns.size() && c < keys.size(); ++c) {
    CIndexManager* index = columns[c]->GetIndex();
    if (!index->EnsureOpen()) continue;
    const bool text = columns[c]->GetType() == kColumnText;
    if (text && sharingTexts.empty()) sharingTexts = RowsSharingTexts(table, rows);
    std::fill(said.begin(), said.end(), kSilent);
    std::unordered_set<int64_t> namedHere;
    const std::vector<int64_t>& rowKeys = keys[c];
    std::unordered_map<int64_t, int32_t> holders;  // key -> live rows holding it
    for (int64_t key : rowKeys) ++holders[key];
    const auto held = [&holders](int64_t key) {
      auto it = holders.find(key);
      return it == holders.end() ? 0 : it->second;
    };
    const CValueRange range(columns[c]->GetType(), rowKeys);
    int64_t entries = 0;
    const bool visited = index->VisitEntries([&](int64_t key, int64_t row) {
      ++entries;
      const int64_t place = places.Find(row);
      if (place < 0) {
        if (std::binary_search(unreadable.begin(), unreadable.end(), row)) return true;
        const bool zeroed = row == 0 && key == 0;
        if (!zeroed && row >= 0 && row < nextId && namedHere.insert(row).second) ++named[row];
        return true;
      }
      const size_t i = static_cast<size_t>(place);
      const int64_t rowKey = rowKeys[i];
      if (rowKey == key) {
        said[i] = kFor;
        return true;
      }
      Witness witness = kWeakAgainst;
      if (held(key) >= 2 && held(rowKey) == 1)
        witness = kStrongAgainst;
      else if (held(rowKey) >= 3 && held(key) == 0)
        return true;
      else if (range.Far(rowKey, rowKey) && !range.Far(key, rowKey))
        witness = kStrongAgainst;
      else if (range.Far(key, rowKey) && !range.Far(rowKey, rowKey))
        return true;
      else if (LeftByZeros(row, key, rowKey))
        return true;
      else if (text && sharingTexts[i])
        witness = kStrongAgainst;
      if (said[i] != kFor && said[i] < witness) said[i] = witness;
      return true;
    });
    // An index that holds nothing (its file lost, or made anew) says nothing of any row.
    if (!visited || entries == 0) continue;
    ++witnesses;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (said[i] == kFor) ++forRow[i];
      if (said[i] == kWeakAgainst) ++weakRow[i];
      if (said[i] == kStrongAgainst) ++strongRow[i];
    }
  }
  SDamageSide side;
  for (const std::pair<const int64_t, int32_t>& row : named)
    if (2 * row.second >= witnesses + 1) ++side.lostRows;
  for (size_t i = 0; i < rows.size(); ++i)
    if (strongRow[i] > 0 || weakRow[i] >= forRow[i] + 1) ++side.changedRows;
  // Once the rows are known to be damaged, a row that any index contradicts is taken for one of
  // them: a stretch of damage that ends inside a record leaves it with only a field or two wrong.
  if (side.ToData()) {
    side.changedRows = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (weakRow[i] + strongRow[i] > 0) ++side.changedRows;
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
