#include "database/IntegrityCheck.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "database/BLOBManager.h"
#include "database/DamageSide.h"
#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "database/DatabaseManager.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/IndexManager.h"
#include "database/KeptAside.h"
#include "database/SideBySide.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"
#include "database/TableRowUpdateInfo.h"
#include "database/TableRowUpdateInfoValue.h"
#include "database/TextManager.h"

namespace {

// The rows of a table this large take long enough to read that its indexes load meanwhile, and
// its indexes are walked side by side, as are its rows, in parts.
const int32_t kIndexesAsideRows = 5000;
const size_t kWalkParts = 4;
// A part reads this many rows' records with one read, and their texts with another: one hold of
// each store's lock for them all, so that the parts seldom wait for each other (with 256, the
// four parts of a table of 10,000 rows slept on the text store's lock some twenty times a walk).
const size_t kWalkBatchRows = 1024;
const size_t kNowhere = SIZE_MAX;

// A row that fails with one of these cannot be read whole (a text or the record itself): it is
// set aside, so that a load of the table reads every other row.
bool IsSetAsideCode(int32_t code) {
  return code >= kIntegrityTextIdNone && code <= kIntegrityRecordUnreadable;
}
// Offsets sorted this many at a time or more are sorted by their digits of this many bits.
const size_t kRadixSortItems = 2048;
const int kDigitBits = 11;
const size_t kDigits = size_t{1} << kDigitBits;

// Pairs in the order std::sort gives them, by a radix sort of the firsts when there are many:
// they are offsets into one file, and two or three passes over them cost far less than the
// comparisons of a sort of tens of thousands of records (a text store's entries come in their
// hash buckets' order, not in the order of their records). Firsts too far apart for three
// passes (a damaged dictionary) are left to std::sort.
template <typename Second>
void SortPairsByOffset(std::vector<std::pair<int64_t, Second>>* items) {
  std::vector<std::pair<int64_t, Second>>& v = *items;
  if (std::is_sorted(v.begin(), v.end())) return;
  if (v.size() < kRadixSortItems) {
    std::sort(v.begin(), v.end());
    return;
  }
  int64_t low = v.front().first;
  int64_t high = low;
  for (const std::pair<int64_t, Second>& item : v) {
    low = std::min(low, item.first);
    high = std::max(high, item.first);
  }
  const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  if (span >> 33 != 0) {
    std::sort(v.begin(), v.end());
    return;
  }
  std::vector<std::pair<int64_t, Second>> other(v.size());
  std::vector<size_t> starts(kDigits);
  std::vector<std::pair<int64_t, Second>>* from = &v;
  std::vector<std::pair<int64_t, Second>>* to = &other;
  for (int shift = 0; shift == 0 || (span >> shift) != 0; shift += kDigitBits) {
    const auto digit = [low, shift](int64_t first) {
      return static_cast<size_t>((static_cast<uint64_t>(first) - static_cast<uint64_t>(low)) >>
                                 shift) & (kDigits - 1);
    };
    std::fill(starts.begin(), starts.end(), 0);
    for (const std::pair<int64_t, Second>& item : *from) ++starts[digit(item.first)];
    size_t at = 0;
    for (size_t& start : starts) {
      const size_t count = start;
      start = at;
      at += count;
    }
    for (const std::pair<int64_t, Second>& item : *from)
      (*to)[starts[digit(item.first)]++] = item;
    std::swap(from, to);
  }
  if (from != &v) v.swap(other);
  // The passes keep the order of equal firsts as they came: their seconds are sorted now.
  for (size_t i = 0; i < v.size();) {
    size_t end = i + 1;
    while (end < v.size() && v[end].first == v[i].first) ++end;
    if (end - i > 1)
      std::sort(v.begin() + static_cast<std::ptrdiff_t>(i),
                v.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
}

// A table's two layouts: its rows' dictionary and data file, and its text store's.
int32_t CheckRowLayout(CTableManager* table) {
  return CheckRecordLayout(&table->GetDictionary(), &table->GetDataStore(),
                           table->GetFreedInUseAtOpen());
}

int32_t CheckTextLayout(CTableManager* table) {
  return CheckRecordLayout(&table->GetTextStore().GetDictionary(),
                           &table->GetTextStore().GetDataStore(), 0);
}

}  // namespace

void SortByOffset(std::vector<std::pair<int64_t, int64_t>>* items) { SortPairsByOffset(items); }

void SortByOffset(std::vector<std::pair<int64_t, size_t>>* items) { SortPairsByOffset(items); }

struct CIntegrityCheck::RowWalk {
  std::vector<int64_t> rows;                       // ascending
  std::vector<CTableManager::RecordPlace> places;  // of rows[i]
  std::vector<size_t> order;                       // positions in rows, by record offset
};

// One run of the record order, read with row values of its own (the first part with the
// table's pending values, as the walk in one piece was). What it finds is noted by position in
// the order, so that the parts' findings add up to what one walk would have found first.
class CIntegrityCheck::WalkPart {
 public:
  WalkPart(CTableManager* table, CTableRowUpdateInfo* values, const RowKeys& keys, size_t from,
           size_t to)
      : m_table(table), m_values(values), m_from(from), m_to(to) {
    m_columns = DescribeColumns(table, values);
    for (const TextColumn& column : m_columns)
      if (column.type == kColumnText) ++m_textColumns;
    m_keyValues = FindKeyValues(keys, values);
    for (size_t k = 0; k < m_keyValues.size(); ++k) {
      int32_t at = -1;
      for (size_t c = 0; c < m_columns.size() && m_keyValues[k]; ++c)
        if (m_columns[c].value == m_keyValues[k]) at = static_cast<int32_t>(c);
      m_keyColumns.push_back(at);
      // A text column's key is taken once its text is read (a row whose text is not read
      // fails, and its keys go unused).
      if (at < 0 || m_columns[static_cast<size_t>(at)].type != kColumnText)
        m_recordKeys.push_back(k);
    }
  }

  void Run(const RowWalk& walk, RowKeys* keys);

  std::vector<int64_t> unreadable;
  std::vector<int64_t> textDamaged;  // rows with a text of their own that does not read
  size_t firstUnreadable = kNowhere;
  size_t failedAt = kNowhere;
  int32_t failure = kIntegrityOk;
  bool stopped = false;  // a row failed in a way that sets nothing aside: the rest went unchecked

 private:
  // A cell's finding without its text (code), or the text to read for it (read >= 0).
  struct Cell {
    int32_t code;
    int32_t read;
  };
  void ReadRecords(const RowWalk& walk, size_t at, size_t count);
  Cell DescribeCell(const TextColumn& column);
  int32_t CellCode(const Cell& cell) const;

  CTableManager* m_table;
  CTableRowUpdateInfo* m_values;
  const size_t m_from;
  const size_t m_to;
  std::vector<TextColumn> m_columns;
  size_t m_textColumns = 0;  // of m_columns, the most texts a row reads
  std::vector<CTableRowUpdateInfoValue*> m_keyValues;
  std::vector<int32_t> m_keyColumns;  // where each key value is in m_columns, -1 for nowhere
  std::vector<size_t> m_recordKeys;   // the key values whose keys the record alone gives
  std::vector<uint8_t> m_records;
  std::vector<uint8_t> m_readable;
  std::vector<uint8_t> m_scratch;
  std::vector<CDataStore::RecordRead> m_reads;
  std::vector<CTextManager::TextRead> m_texts;
  std::vector<CKeelString> m_textValues;
  CTextManager::Reader m_reader;
};

// A batch's records with one read; when one of them does not read, each is read alone, so that
// only the ones that do not read are found so.
void CIntegrityCheck::WalkPart::ReadRecords(const RowWalk& walk, size_t at, size_t count) {
  const size_t size = static_cast<size_t>(m_values->GetRecordSize());
  CDataStore& data = m_table->GetDataStore();
  m_records.resize(count * size);
  m_readable.assign(count, 0);
  m_reads.clear();
  m_reads.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const CTableManager::RecordPlace& place = walk.places[walk.order[at + k]];
    if (place.size < 1) continue;
    m_reads.push_back({place.offset, place.size, m_records.data() + k * size});
    m_readable[k] = 1;
  }
  if (m_reads.empty() || data.ReadRecords(&m_reads, &m_scratch)) return;
  for (size_t k = 0; k < count; ++k) {
    const CTableManager::RecordPlace& place = walk.places[walk.order[at + k]];
    if (m_readable[k])
      m_readable[k] = data.ReadRecord(m_records.data() + k * size, place.size, place.offset);
  }
}

// Per cell the first that applies wins: a value of another type than an indexed column's, no
// value for a text column, a text column's value that is not text; otherwise its text is read.
CIntegrityCheck::WalkPart::Cell CIntegrityCheck::WalkPart::DescribeCell(const TextColumn& column) {
  CTableRowUpdateInfoValue* value = column.value;
  if (column.indexed && value && value->type != column.type) return {kIntegrityIndexValueType, -1};
  if (column.type != kColumnText) return {kIntegrityOk, -1};
  if (!value) return {kIntegrityTextUnreadable, -1};
  if (value->type != kColumnText) return {kIntegrityTextType, -1};
  CTextManager::TextRead read;
  read.id = value->textId;
  m_texts.push_back(read);
  return {kIntegrityOk, static_cast<int32_t>(m_texts.size() - 1)};
}

// A text that does not read (an identifier of -1 never does), then one without a live entry.
int32_t CIntegrityCheck::WalkPart::CellCode(const Cell& cell) const {
  if (cell.read < 0) return cell.code;
  const CTextManager::TextRead& text = m_texts[static_cast<size_t>(cell.read)];
  if (!text.read) return kIntegrityTextUnreadable;
  return text.live ? kIntegrityOk : kIntegrityTextIdMissing;
}

// Every row's record and its texts: every cell is checked and a failing one overwrites the row's
// code, so a row with several bad cells reports its last. Rows whose record or a text does not
// read are gathered (to be set aside with every other such row, not just the first one met), and
// the walk goes on; only a failure that sets nothing aside stops its checks of texts.
void CIntegrityCheck::WalkPart::Run(const RowWalk& walk, RowKeys* keys) {
  const size_t size = static_cast<size_t>(m_values->GetRecordSize());
  std::vector<Cell> cells;
  std::vector<size_t> checked;  // the batch's rows whose texts are read
  for (size_t at = m_from; at < m_to; at += kWalkBatchRows) {
    const size_t count = std::min(kWalkBatchRows, m_to - at);
    ReadRecords(walk, at, count);
    m_texts.clear();
    cells.clear();
    checked.clear();
    // Room for the batch at once: a table's few rows would otherwise grow each list step by step.
    cells.reserve(count * m_columns.size());
    checked.reserve(count);
    m_texts.reserve(count * m_textColumns);
    for (size_t k = 0; k < count; ++k) {
      const size_t i = walk.order[at + k];
      if (!m_readable[k]) {
        unreadable.push_back(walk.rows[i]);
        if (firstUnreadable == kNowhere) firstUnreadable = at + k;
        continue;
      }
      if (stopped) continue;
      memcpy(m_values->GetBuffer(), m_records.data() + k * size, size);
      m_values->UnpackAll(nullptr);
      checked.push_back(k);
      for (const TextColumn& column : m_columns) cells.push_back(DescribeCell(column));
      for (size_t k : m_recordKeys)
        keys->keys[k][i] = m_keyValues[k] ? m_keyValues[k]->GetIndexKey() : 0;
    }
    m_textValues.resize(m_texts.size());
    for (size_t t = 0; t < m_texts.size(); ++t) m_texts[t].text = &m_textValues[t];
    if (!m_texts.empty()) m_table->GetTextStore().ReadTexts(&m_texts, &m_reader);
    for (size_t r = 0; r < checked.size() && !stopped; ++r) {
      const Cell* row = cells.data() + r * m_columns.size();
      int32_t result = kIntegrityOk;
      // Only a text of the row's own that does not read is the row's damage; a cell that fails
      // without a read (no value, another type) fails so in every row: the table's layout.
      bool own = true;
      for (size_t c = 0; c < m_columns.size(); ++c) {
        const int32_t code = CellCode(row[c]);
        if (code == kIntegrityOk) continue;
        result = code;
        if (row[c].read < 0) own = false;
      }
      const size_t i = walk.order[at + checked[r]];
      if (result != kIntegrityOk) {
        if (failedAt == kNowhere) {
          failedAt = at + checked[r];
          failure = result;
        }
        if (own && IsSetAsideCode(result)) {
          textDamaged.push_back(walk.rows[i]);
          continue;
        }
        stopped = true;
        break;
      }
      for (size_t c = 0; c < m_keyValues.size(); ++c) {
        if (m_keyColumns[c] < 0 || row[m_keyColumns[c]].read < 0) continue;
        // The text read is not needed again: the value takes it over instead of a copy.
        CTableRowUpdateInfoValue* value = m_keyValues[c];
        value->text = std::move(m_textValues[static_cast<size_t>(row[m_keyColumns[c]].read)]);
        keys->keys[c][i] = value->GetIndexKey();
      }
    }
  }
}

// A large table's indexes load on a thread of their own (side by side there) while its rows are
// read: the loads touch only the index files, and the index check needs them all loaded. Joined
// before anything changes the table's files.
class CIntegrityCheck::IndexLoadsAside {
 public:
  IndexLoadsAside(CTableManager* table, const std::vector<CTableColumn*>& columns) {
#ifndef LEDGERINE_FUZZ_BUILD
    // A fuzz build's tables are small, and a thread would be most of an input's time.
    if (!columns.empty() && table->GetRowCount() >= kIndexesAsideRows)
      m_loads.reset(new (std::nothrow) CStepAside(
          [table, columns] { table->LoadIndexesSideBySide(columns); }));
#endif
  }

  void Join() { m_loads.reset(); }

 private:
  std::unique_ptr<CStepAside> m_loads;
};

// A large table's dictionary and data file, then its text store's, checked on a thread of their
// own while its rows are read (null: none). The code is the first of them that fails, as
// CheckLayouts gives it.
class CIntegrityCheck::LayoutsAside {
 public:
  explicit LayoutsAside(CTableManager* table) {
#ifndef LEDGERINE_FUZZ_BUILD
    if (table && table->GetRowCount() >= kIndexesAsideRows)
      m_check.reset(new (std::nothrow) CStepAside([this, table] {
        m_found = CheckRowLayout(table);
        if (m_found == kIntegrityOk) m_found = CheckTextLayout(table);
      }));
#endif
  }

  bool Started() const { return m_check != nullptr; }
  // kIntegrityOk when none was started.
  int32_t Join() {
    m_check.reset();
    return m_found;
  }

 private:
  int32_t m_found = kIntegrityOk;
  std::unique_ptr<CStepAside> m_check;
};

// The copies of a large table's compaction, with the flush that opens it, written and synced on
// a thread of their own while its rows are read: none of it changes what the row walk reads of
// a live row, and the switch that puts the copies in place waits until the rows have read back.
// A small table's are made once its rows are read, as a thread would cost more than the waits
// it could hide.
class CIntegrityCheck::CopiesAside {
 public:
  CopiesAside(CTableManager::Compaction* compaction, int32_t rows) : m_compaction(compaction) {
#ifndef LEDGERINE_FUZZ_BUILD
    if (compaction && rows >= kIndexesAsideRows)
      m_copies.reset(new (std::nothrow) CStepAside([compaction] { compaction->Copy(); }));
#endif
  }
  ~CopiesAside() { Join(); }

  // Once joined the copies are made (or the compaction gave up).
  void Join() {
    if (m_copies) {
      m_copies.reset();
    } else if (m_compaction) {
      m_compaction->Copy();
    }
    m_compaction = nullptr;
  }

 private:
  CTableManager::Compaction* m_compaction;
  std::unique_ptr<CStepAside> m_copies;
};

// Loads that only read the index files, made on worker threads in schema order while the
// BLOB store and the tables before are checked, so that a table's check finds its indexes
// loaded: the only difference is when they are read. A table with deleted rows is left out (its
// compaction's flush asks which indexes are open), and so is an index whose load would write
// (one open already, one whose file is missing). A table's check waits for its own loads
// before it writes anything, and takes part in them when the workers have not got to them.
class CIntegrityCheck::IndexPrefetch {
 public:
  explicit IndexPrefetch(const std::vector<CTableManager*>& tables) : m_tables(tables) {
    m_early.resize(tables.size());
    m_covered.assign(tables.size(), 0);
    for (size_t t = 0; t < tables.size(); ++t) {
      CEngineLockScope lock(tables[t]->GetLock());
      if (HasDeletedRows(tables[t])) continue;
      m_covered[t] = 1;
      int32_t columns = 0;
      std::vector<CTableColumn*> later = IndexedColumns(tables[t], &columns);
      SplitLoads(&m_early[t], &later);
      for (CTableColumn* column : m_early[t]) m_jobs.push_back({t, column->GetIndex()});
    }
    m_ends.assign(tables.size(), 0);
    for (size_t j = 0; j < m_jobs.size(); ++j) m_ends[m_jobs[j].table] = j + 1;
    m_left.assign(tables.size(), 0);
    for (const Job& job : m_jobs) ++m_left[job.table];
    for (size_t w = 0; w < kPrefetchWorkers && w < m_jobs.size(); ++w)
      m_workers.emplace_back(new (std::nothrow) CStepAside([this] {
        while (!m_stop && RunNext(m_jobs.size())) {
        }
      }));
  }
  ~IndexPrefetch() {
    m_stop = true;
    m_workers.clear();
  }

  // The loads made for table, null for a table left out.
  const std::vector<CTableColumn*>* Find(CTableManager* table) const {
    for (size_t t = 0; t < m_tables.size(); ++t)
      if (m_tables[t] == table) return m_covered[t] ? &m_early[t] : nullptr;
    return nullptr;
  }

  // Once every load of table is done; the loads of the table that no worker has taken yet are
  // made here, and those of later tables left to the workers.
  void WaitFor(CTableManager* table) {
    size_t t = 0;
    while (t < m_tables.size() && m_tables[t] != table) ++t;
    if (t == m_tables.size()) return;
    while (RunNext(m_ends[t])) {
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this, t] { return m_left[t] == 0; });
  }

 private:
  static const size_t kPrefetchWorkers = 4;
  struct Job {
    size_t table;
    CIndexManager* index;
  };

  // Takes the next job unless it is at or past limit.
  bool RunNext(size_t limit) {
    size_t next = m_next.load();
    do {
      if (next >= limit) return false;
    } while (!m_next.compare_exchange_weak(next, next + 1));
    m_jobs[next].index->EnsureOpen();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_left[m_jobs[next].table] == 0) m_finished.notify_all();
    return true;
  }

  const std::vector<CTableManager*> m_tables;
  std::vector<std::vector<CTableColumn*>> m_early;  // by table
  std::vector<char> m_covered;
  std::vector<Job> m_jobs;
  std::atomic<size_t> m_next{0};
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::condition_variable m_finished;
  std::vector<size_t> m_left;  // each table's loads not done yet, under m_mutex
  std::vector<size_t> m_ends;  // each table's loads are the jobs before this one
  std::vector<std::unique_ptr<CStepAside>> m_workers;
};

CIntegrityCheck::CIntegrityCheck() {}

CIntegrityCheck::~CIntegrityCheck() {}

std::vector<CTableManager*> CIntegrityCheck::CollectTables(CDatabaseManager* database) {
  std::vector<CTableManager*> tables;
  for (CTableManager* t = database->GetFirstTable(); t; t = database->GetNextTable())
    tables.push_back(t);
  return tables;
}

void CIntegrityCheck::NoteRepaired(int32_t code) {
  if (m_nRepaired == kIntegrityOk) m_nRepaired = code;
}

int32_t CIntegrityCheck::CheckDatabase(CDatabaseManager* database) {
  m_nRepaired = kIntegrityOk;
  m_damage = SDataDamage();
  if (!database) return kIntegrityNotOpen;
  CEngineLockScope lock(database->GetLock());
  if (!database->IsOpen() || !database->GetBLOBManager().IsOpen()) return kIntegrityNotOpen;
  std::vector<CTableManager*> tables = CollectTables(database);
  // A half-open database (a table that failed to open) is reported before anything is written.
  for (CTableManager* table : tables)
    if (!table->IsOpen()) return kIntegrityNotOpen;
  std::unique_ptr<IndexPrefetch> prefetch;
#ifndef LEDGERINE_FUZZ_BUILD
  // A fuzz build's tables are small, and threads would be most of an input's time.
  prefetch.reset(new (std::nothrow) IndexPrefetch(tables));
#endif
  m_prefetch = prefetch.get();
  int32_t result = CheckBLOBStore(&database->GetBLOBManager());
  for (size_t i = 0; i < tables.size() && result == kIntegrityOk; ++i)
    result = CheckTable(tables[i]);
  m_prefetch = nullptr;
  if (result != kIntegrityOk) return result;
  // A repair that kept a table's files aside made the table sound again, but not whole: until
  // the user moves the folder away, every check tells of it.
  const std::vector<SDataDamage> kept = FindKeptDamage(database->GetDatabaseFolder(), tables);
  if (kept.empty()) return kIntegrityOk;
  m_damage = kept.front();
  return m_damage.code;
}

int32_t CIntegrityCheck::RebuildIndexes(CDatabaseManager* database) {
  if (!database) return 1;
  CEngineLockScope lock(database->GetLock());
  std::vector<CTableManager*> tables = CollectTables(database);
  if (!database->IsOpen() || tables.empty()) return 1;
  for (CTableManager* table : tables) table->RebuildIndexes();
  return 0;
}

int32_t CIntegrityCheck::CheckBLOBStore(CBLOBManager* blobs) {
  CEngineLockScope lock(blobs->GetLock());
  if (!blobs->IsOpen()) return kIntegrityNotOpen;
  CDictionaryManager& dictionary = blobs->GetDictionary();
  CDataStore& data = blobs->GetDataStore();
  int32_t layout = CheckRecordLayout(&dictionary, &data, blobs->GetFreedInUseAtOpen());
  if (layout != kIntegrityOk) return layout;
  const int64_t stored = data.GetFileSize() - kDataHeaderSize;
  std::vector<uint8_t> record;
  int32_t result = kIntegrityOk;
  for (CDictionaryEntry* e = dictionary.GetFirstEntry(); e && result == kIntegrityOk;
       e = dictionary.GetNextEntry()) {
    if (e->deleted) continue;
    // The sizes come from a file: they are checked against the data file before a buffer is
    // sized by them.
    if (e->recordSize < 0 || e->recordOffset < 0 || e->recordSize > stored - e->recordOffset) {
      result = kIntegrityIndexRowUnreadable;
      break;
    }
    if (e->recordSize == 0) continue;
    if (record.size() < static_cast<size_t>(e->recordSize)) record.resize(e->recordSize);
    if (!data.ReadRecord(record.data(), e->recordSize, e->recordOffset))
      result = kIntegrityIndexRowUnreadable;
  }
  dictionary.EndIteration();
  if (result != kIntegrityOk) return result;

  blobs->Compact();
  for (CDictionaryEntry* e = dictionary.GetFirstEntry(); e; e = dictionary.GetNextEntry()) {
    if (e->deleted) {
      result = kIntegrityDeletedEntry;
      break;
    }
  }
  dictionary.EndIteration();
  return result;
}

int32_t CheckRecordLayout(CDictionaryManager* dictionary, CDataStore* data, int32_t freedInUse) {
  const CDictionaryDamage& damage = dictionary->GetLoadDamage();
  if (damage.repeatedIds > 0) return kIntegrityRepeatedId;
  if (damage.idsAtOrAboveNext > 0) return kIntegrityIdAboveNext;
  std::vector<std::pair<int64_t, int64_t>> live;
  dictionary->GetLiveRanges(&live);
  SortByOffset(&live);
  // Records without bytes overlap nothing.
  int64_t end = 0;
  bool any = false;
  for (const std::pair<int64_t, int64_t>& range : live) {
    if (range.second <= range.first) continue;
    if (any && range.first < end) return kIntegrityRecordsOverlap;
    end = any ? std::max(end, range.second) : range.second;
    any = true;
  }
  if (freedInUse > 0) return kIntegrityFreedBlockInUse;
  std::vector<std::pair<int64_t, int64_t>> freed;
  data->GetFreedBlocks().GetBlocks(&freed);
  for (const std::pair<int64_t, int64_t>& block : freed) {
    int64_t from = block.first;
    int64_t to = block.first + block.second;
    // The first live record that ends after the block starts must start at or after its end.
    auto it = std::upper_bound(live.begin(), live.end(), std::make_pair(from, INT64_MAX));
    if (it != live.begin() && std::prev(it)->second > from) return kIntegrityFreedBlockInUse;
    if (it != live.end() && it->first < to) return kIntegrityFreedBlockInUse;
  }
  return kIntegrityOk;
}

// Under one hold of the dictionary's lock rather than one for each row.
std::vector<int64_t> CIntegrityCheck::CollectLiveRows(CTableManager* table) {
  std::vector<CDictionaryEntry> live;
  table->GetDictionary().GetLiveEntries(&live);
  std::vector<int64_t> rows;
  rows.reserve(live.size());
  for (const CDictionaryEntry& entry : live) rows.push_back(entry.id);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The dictionary counts its live entries as it loads, adds and deletes them: fewer than it holds
// means deleted ones, without a walk of every entry (twice for each table a check).
bool CIntegrityCheck::HasDeletedRows(CTableManager* table) {
  return table->GetDictionary().HasDeletedEntries();
}

std::vector<CTableColumn*> CIntegrityCheck::IndexedColumns(CTableManager* table,
                                                          int32_t* columns) {
  std::vector<CTableColumn*> indexed;
  *columns = 0;
  for (CTableColumn* column = table->GetFirstColumn(); column; column = table->GetNextColumn()) {
    ++*columns;
    if (column->IsIndexed() && column->GetIndex()->GetFileName().GetLength() > 0)
      indexed.push_back(column);
  }
  table->EndColumnIteration();
  return indexed;
}

int32_t CIntegrityCheck::CheckTable(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  if (!table->IsOpen()) return kIntegrityNotOpen;
  RowKeys keys;
  int32_t columns = 0;
  keys.columns = IndexedColumns(table, &columns);
  // A table without deleted rows is not compacted, and so its indexes that only need to be read
  // from their files start loading before its layouts are checked (the database's check began
  // them already); the others (one whose file is missing is created) wait for them as before.
  const std::vector<CTableColumn*>* prefetched = m_prefetch ? m_prefetch->Find(table) : nullptr;
  const bool deleted = !prefetched && HasDeletedRows(table);
  std::vector<CTableColumn*> early, later = keys.columns;
  if (prefetched) {
    later.clear();
    for (CTableColumn* column : keys.columns)
      if (std::find(prefetched->begin(), prefetched->end(), column) == prefetched->end())
        later.push_back(column);
  } else if (!deleted && table->GetRowCount() >= kIndexesAsideRows) {
    // Which loads only read decides only what runs aside, and a small table's run nothing aside:
    // its index files are not looked up for it.
    SplitLoads(&early, &later);
  }
  IndexLoadsAside earlyLoads(table, early);
  // The copies walk the dictionaries: the rows are listed before they start, beside the layout
  // checks. A large table that is neither compacted nor has an index load left that may write
  // has its layouts checked beside the row walk instead: nothing is written to it before both
  // are done, the walk only reads, and a layout's finding still comes first.
  RowWalk walk;
  LayoutsAside layouts(deleted || !later.empty() ? nullptr : table);
  int32_t result = kIntegrityOk;
  if (layouts.Started())
    walk = ListRows(table);
  else
    result = CheckLayouts(table, &walk);
  if (result != kIntegrityOk) return result;
  if (columns == 0) {
    result = layouts.Join();
    return result != kIntegrityOk ? result : kIntegrityNoColumns;
  }
  // Only a table that has deleted rows is compacted: with none there is nothing to drop, and the
  // flush that opens a compaction would force every file of the table to the disk for nothing.
  // Its copies are made while the rows are read, and switched in only once they have read back:
  // a damaged table is reported as it was found. A failed compaction is not an error of its
  // own: the deleted entries it leaves are. The compaction's flush asks which indexes are open,
  // so it comes before the indexes load.
  CTableManager::Compaction compaction(table);
  const bool compacting = deleted && compaction.Begin();
  IndexLoadsAside loads(table, later);
  CopiesAside copies(compacting ? &compaction : nullptr, table->GetRowCount());
  std::vector<int64_t> aside;
  bool keyed = true;
  result = CheckRows(table, walk, &keys, &aside, &keyed);
  if (prefetched) m_prefetch->WaitFor(table);
  earlyLoads.Join();
  loads.Join();
  copies.Join();
  const int32_t layout = layouts.Join();
  if (layout != kIntegrityOk) return layout;
  if (!aside.empty()) {
    compaction.Abandon();
    return SetDamagedRowsAside(table, keys, keyed, aside, result);
  }
  if (result != kIntegrityOk) return result;
  // Compaction keeps identifiers and values, so the keys stay valid. The indexes are compared
  // before its switch: should they show the rows damaged, the files are kept as they are.
  OpenIndexes(keys);
  result = CheckIndexesAgainst(keys);
  if (result != kIntegrityOk) {
    const SDamageSide side =
        WeighIndexDisagreement(table, keys.columns, keys.rows, keys.keys, std::vector<int64_t>());
    if (side.ToData()) {
      compaction.Abandon();
      return KeepDamagedTable(table, side);
    }
  }
  if (compacting) compaction.Finish();
  if (HasDeletedRows(table)) return kIntegrityDeletedEntry;
  if (result == kIntegrityOk) return result;
  NoteRepaired(result);
  table->RebuildIndexes();
  // A repair is on the disk before the check reports it.
  table->Flush();
  OpenIndexes(keys);
  return CheckIndexesAgainst(keys);
}

// Rows whose record or a text does not read are set aside with the table's files as they are, and
// the indexes rebuilt from the rows left. Before that rebuild the indexes are weighed over those
// rows (the rows set aside stand apart): a record that the same damage changed elsewhere is told
// with them, rather than rebuilt into the indexes unsaid.
int32_t CIntegrityCheck::SetDamagedRowsAside(CTableManager* table, const RowKeys& keys, bool keyed,
                                             const std::vector<int64_t>& aside, int32_t code) {
  int64_t changed = 0;
  if (keyed && !keys.columns.empty()) {
    std::vector<int64_t> rows;
    std::vector<std::vector<int64_t>> rowKeys(keys.columns.size());
    rows.reserve(keys.rows.size());
    for (size_t i = 0; i < keys.rows.size(); ++i) {
      if (std::binary_search(aside.begin(), aside.end(), keys.rows[i])) continue;
      rows.push_back(keys.rows[i]);
      for (size_t c = 0; c < keys.columns.size(); ++c) rowKeys[c].push_back(keys.keys[c][i]);
    }
    OpenIndexes(keys);
    changed = WeighIndexDisagreement(table, keys.columns, rows, rowKeys, aside).Rows();
  }
  const int64_t told = static_cast<int64_t>(aside.size()) + changed;
  CKeelString folder;
  table->SetRowsAside(aside, code, told, &folder);
  NoteDamage(table, code, told, folder);
  return code;
}

// Damage to the rows that the indexes show: the table's files are kept aside as they are, and only
// then are its indexes rebuilt from the rows that are left, so that the book can be used. When
// they cannot be kept, nothing is rebuilt: the next check finds the same again.
int32_t CIntegrityCheck::KeepDamagedTable(CTableManager* table, const SDamageSide& side) {
  CKeptAside aside;
  if (!aside.Keep(table, side.Code(), side.Rows())) {
    NoteDamage(table, side.Code(), side.Rows(), CKeelString());
    return side.Code();
  }
  NoteDamage(table, side.Code(), side.Rows(), aside.GetFolder());
  table->RebuildIndexes();
  table->Flush();
  return side.Code();
}

void CIntegrityCheck::NoteDamage(CTableManager* table, int32_t code, int64_t rows,
                                 const CKeelString& folder) {
  if (m_damage.code != kIntegrityOk) return;
  m_damage.code = code;
  m_damage.rows = rows;
  m_damage.table = table->GetName();
  m_damage.folder = folder;
  m_damage.earlier = false;
}

// The table's dictionary and data file, then its text store's: a large table's side by side,
// and beside them the live rows listed for the walk. The code is the first of them that fails.
int32_t CIntegrityCheck::CheckLayouts(CTableManager* table, RowWalk* walk) {
  int32_t found[2] = {kIntegrityOk, kIntegrityOk};
  std::vector<std::function<bool()>> checks = {
      [table, walk] {
        *walk = ListRows(table);
        return true;
      },
      [table, &found] {
        found[0] = CheckRowLayout(table);
        return found[0] == kIntegrityOk;
      },
      [table, &found] {
        found[1] = CheckTextLayout(table);
        return found[1] == kIntegrityOk;
      }};
  const auto first = [&found] { return found[0] != kIntegrityOk ? found[0] : found[1]; };
#ifndef LEDGERINE_FUZZ_BUILD
  if (table->GetRowCount() >= kIndexesAsideRows) {
    RunSideBySide(checks);
    return first();
  }
#endif
  for (size_t c = 1; c < checks.size(); ++c)
    if (!checks[c]()) return first();
  checks[0]();
  return kIntegrityOk;
}

// Moves to early the indexes of later whose load only reads their files: not open yet, their
// files there.
void CIntegrityCheck::SplitLoads(std::vector<CTableColumn*>* early,
                                 std::vector<CTableColumn*>* later) {
  std::vector<CTableColumn*> rest;
  for (CTableColumn* column : *later) {
    CIndexManager* index = column->GetIndex();
    const bool onlyReads = !index->IsOpen() && EngineFileExists(index->GetFileName());
    (onlyReads ? early : &rest)->push_back(column);
  }
  later->swap(rest);
}

// Every live row's record and texts. Rows whose record or a text cannot be read are gathered in
// aside (ascending), for the caller to set aside once the walk is over; the keys of the other
// rows are noted for the index check (*complete false: a failure that sets nothing aside left
// some unkeyed). The walk goes through the data file in record order, so that the store reads it
// in large blocks rather than once per record (rows that took freed blocks lie out of identifier
// order); a large table's is read in parts side by side. The code is the first that one walk in
// record order meets, so the check's answer is the one it gave when it stopped there.
int32_t CIntegrityCheck::CheckRows(CTableManager* table, const RowWalk& walk, RowKeys* keys,
                                   std::vector<int64_t>* aside, bool* complete) {
  *complete = true;
  PlaceKeys(keys, walk.rows);
  size_t parts = walk.rows.size() >= static_cast<size_t>(kIndexesAsideRows) ? kWalkParts : 1;
#ifdef LEDGERINE_FUZZ_BUILD
  parts = 1;  // a fuzz build's tables are small, and a thread would be most of an input's time
#endif
  // A part's values that cannot be built (memory) leave its rows to the others.
  std::vector<std::unique_ptr<CTableRowUpdateInfo>> values;
  for (size_t p = 1; p < parts; ++p) {
    std::unique_ptr<CTableRowUpdateInfo> own(new (std::nothrow) CTableRowUpdateInfo);
    if (!own || !table->BuildRowValues(own.get())) break;
    values.push_back(std::move(own));
  }
  parts = values.size() + 1;
  std::vector<std::unique_ptr<WalkPart>> walkParts;
  const size_t rows = walk.order.size();
  for (size_t p = 0; p < parts; ++p) {
    CTableRowUpdateInfo* partValues = p == 0 ? table->GetPendingValues() : values[p - 1].get();
    walkParts.emplace_back(
        new WalkPart(table, partValues, *keys, rows * p / parts, rows * (p + 1) / parts));
  }
  if (parts > 1) {
    std::vector<std::function<bool()>> steps;
    for (const std::unique_ptr<WalkPart>& part : walkParts) {
      WalkPart* run = part.get();
      steps.push_back([run, &walk, keys] {
        run->Run(walk, keys);
        return true;
      });
    }
    RunSideBySide(steps, parts);
  } else {
    walkParts.front()->Run(walk, keys);
  }
  size_t firstUnreadable = kNowhere;
  size_t failedAt = kNowhere;
  int32_t failure = kIntegrityOk;
  for (const std::unique_ptr<WalkPart>& part : walkParts) {
    firstUnreadable = std::min(firstUnreadable, part->firstUnreadable);
    if (part->failedAt < failedAt) {
      failedAt = part->failedAt;
      failure = part->failure;
    }
    if (part->stopped) *complete = false;
  }
  const int32_t first = firstUnreadable < failedAt ? kIntegrityRecordUnreadable : failure;
  if (!IsSetAsideCode(first)) return first;
  for (const std::unique_ptr<WalkPart>& part : walkParts) {
    aside->insert(aside->end(), part->unreadable.begin(), part->unreadable.end());
    aside->insert(aside->end(), part->textDamaged.begin(), part->textDamaged.end());
  }
  std::sort(aside->begin(), aside->end());
  return first;
}

// The live rows with where their records lie, and the walk's order: by record offset.
CIntegrityCheck::RowWalk CIntegrityCheck::ListRows(CTableManager* table) {
  RowWalk walk;
  walk.rows = CollectLiveRows(table);
  table->LocateRecords(walk.rows, &walk.places);
  std::vector<std::pair<int64_t, size_t>> places(walk.rows.size());
  for (size_t i = 0; i < walk.rows.size(); ++i) places[i] = {walk.places[i].offset, i};
  SortByOffset(&places);
  walk.order.resize(places.size());
  for (size_t i = 0; i < places.size(); ++i) walk.order[i] = places[i].second;
  return walk;
}

// Every live row in keys, each with a key slot per indexed column that the row walk fills.
void CIntegrityCheck::PlaceKeys(RowKeys* keys, const std::vector<int64_t>& rows) {
  keys->rows = rows;
  keys->keys.assign(keys->columns.size(), std::vector<int64_t>(rows.size(), 0));
}

// The row's values stay where they are from one read to the next: each column's is found once.
std::vector<CIntegrityCheck::TextColumn> CIntegrityCheck::DescribeColumns(
    CTableManager* table, CTableRowUpdateInfo* pending) {
  std::vector<TextColumn> columns;
  columns.reserve(static_cast<size_t>(table->GetColumnCount()));
  for (CTableColumn* column = table->GetFirstColumn(); column; column = table->GetNextColumn())
    columns.push_back({column->GetType(), column->IsIndexed(), pending->FindValue(column->GetId())});
  table->EndColumnIteration();
  return columns;
}

std::vector<CTableRowUpdateInfoValue*> CIntegrityCheck::FindKeyValues(const RowKeys& keys,
                                                                      CTableRowUpdateInfo* pending) {
  std::vector<CTableRowUpdateInfoValue*> values;
  values.reserve(keys.columns.size());
  for (CTableColumn* column : keys.columns) values.push_back(pending->FindValue(column->GetId()));
  return values;
}

// The keys as CheckRows notes them, for a check of the indexes alone: a row that cannot be read
// gives kIntegrityIndexRowUnreadable; a text that cannot be read is keyed as empty.
int32_t CIntegrityCheck::CollectKeys(CTableManager* table, RowKeys* keys) {
  std::vector<int64_t> unreadable;
  ReadIndexKeys(table, keys->columns, &keys->rows, &keys->keys, &unreadable);
  return unreadable.empty() ? kIntegrityOk : kIntegrityIndexRowUnreadable;
}

int32_t CIntegrityCheck::CheckIndexes(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  if (!table->IsOpen()) return kIntegrityNotOpen;
  RowKeys keys;
  int32_t columns = 0;
  keys.columns = IndexedColumns(table, &columns);
  if (columns == 0) return kIntegrityNoColumns;
  int32_t result = CollectKeys(table, &keys);
  if (result != kIntegrityOk) return result;
  OpenIndexes(keys);
  return CheckIndexesAgainst(keys);
}

void CIntegrityCheck::OpenIndexes(const RowKeys& keys) {
  // Loaded as they are (writes go through, so a loaded index is its file): a load that rebuilt
  // a disagreeing index would hide what this check is meant to find. They load side by side.
  if (!keys.columns.empty()) keys.columns.front()->GetTable()->LoadIndexesSideBySide(keys.columns);
  for (CTableColumn* column : keys.columns) column->GetIndex()->EnsureOpen();
}

// The indexes opened by OpenIndexes.
int32_t CIntegrityCheck::CheckIndexesAgainst(const RowKeys& keys) {
  const RowPositions positions(keys.rows);
  // A large table's indexes are walked side by side: each walk only reads its index and the
  // keys. The code is that of the first index in column order that disagrees, as when they are
  // walked one after the other.
  // A small table's are walked in order, without a step made for each.
  if (keys.rows.size() < static_cast<size_t>(kIndexesAsideRows) || keys.columns.size() < 2) {
    for (size_t c = 0; c < keys.columns.size(); ++c) {
      const int32_t result = CheckIndex(keys.columns[c], keys, positions, c);
      if (result != kIntegrityOk) return result;
    }
    return kIntegrityOk;
  }
  std::vector<int32_t> results(keys.columns.size(), kIntegrityOk);
  std::vector<std::function<bool()>> walks;
  for (size_t c = 0; c < keys.columns.size(); ++c) {
    walks.push_back([this, &keys, &positions, &results, c] {
      results[c] = CheckIndex(keys.columns[c], keys, positions, c);
      return results[c] == kIntegrityOk;
    });
  }
  RunSideBySide(walks);
  for (int32_t result : results)
    if (result != kIntegrityOk) return result;
  return kIntegrityOk;
}

// Row identifiers are handed out in order, so the live ones are usually dense: a table by
// identifier then finds a row's place in one step. Sparse identifiers (a table that lost most
// of its rows) fall back to a search of the sorted rows.
CIntegrityCheck::RowPositions::RowPositions(const std::vector<int64_t>& rows) {
  if (rows.empty() || rows.front() < 0) return;
  const int64_t span = rows.back() + 1;
  if (span > static_cast<int64_t>(rows.size()) * 4 + 4096) return;
  m_byRow.assign(static_cast<size_t>(span), -1);
  for (size_t i = 0; i < rows.size(); ++i) m_byRow[static_cast<size_t>(rows[i])] = static_cast<int32_t>(i);
}

int64_t CIntegrityCheck::RowPositions::Find(const std::vector<int64_t>& rows, int64_t row) const {
  if (!m_byRow.empty()) {
    if (row < 0 || row >= static_cast<int64_t>(m_byRow.size())) return -1;
    return m_byRow[static_cast<size_t>(row)];
  }
  auto it = std::lower_bound(rows.begin(), rows.end(), row);
  if (row == -1 || it == rows.end() || *it != row) return -1;
  return it - rows.begin();
}

// Each live row exactly once, under its own key, and no other entry.
int32_t CIntegrityCheck::CheckIndex(CTableColumn* column, const RowKeys& keys,
                                    const RowPositions& positions, size_t c) {
  CIndexManager* index = column->GetIndex();
  CIndexLookupScope hold(index);
  if (!index->IsOpen() || index->GetRowCount() != static_cast<int32_t>(keys.rows.size()))
    return kIntegrityIndexRowCount;
  std::vector<uint8_t> seen(keys.rows.size(), 0);
  const std::vector<int64_t>& rowKeys = keys.keys[c];
  size_t filed = 0;
  auto visit = [&](int64_t row, int64_t key) {
    const int64_t i = positions.Find(keys.rows, row);
    if (i < 0) return kIntegrityIndexRowUnknown;
    if (rowKeys[static_cast<size_t>(i)] != key) return kIntegrityIndexKeyMismatch;
    if (seen[static_cast<size_t>(i)]) return kIntegrityIndexRowCount;
    seen[static_cast<size_t>(i)] = 1;
    ++filed;
    return kIntegrityOk;
  };
  int32_t result = kIntegrityOk;
  const auto step = [&](int64_t key, int64_t row) {
    result = visit(row, key);
    return result == kIntegrityOk;
  };
  // A pair index is walked as its pairs lie in memory first, in row order mostly, far faster
  // than its buckets. Whether any entry disagrees does not depend on the order, but which
  // finding comes first does: a walk that finds one is made again in bucket order.
  if (index->VisitPairs(step)) {
    if (result == kIntegrityOk && filed == keys.rows.size()) return kIntegrityOk;
    seen.assign(keys.rows.size(), 0);
    filed = 0;
    result = kIntegrityOk;
  }
  if (!index->VisitEntries(step)) return kIntegrityIndexRowCount;
  if (result == kIntegrityOk && filed != keys.rows.size()) result = kIntegrityIndexRowCount;
  return result;
}

// The checks as operations of the stores they check.
int32_t CTableManager::CheckIntegrity() { return CIntegrityCheck().CheckTable(this); }

int32_t CTableManager::CheckIndexes() { return CIntegrityCheck().CheckIndexes(this); }

int32_t CBLOBManager::CheckIntegrity() { return CIntegrityCheck().CheckBLOBStore(this); }
