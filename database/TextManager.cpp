#include "database/TextManager.h"

#include <algorithm>
#include <cstring>

#include "database/EngineBytes.h"
#include "database/EngineLock.h"

// The largest expansion accepted for an imploded payload: far above what implode reaches on
// text, far below what a damaged size field would ask for.
static const int64_t kMaxImplodeRatio = 300;

bool EncodeTextRecord(CCompressionManager* compressor, bool compress, const CKeelString& text,
                      std::vector<uint8_t>* out) {
  CVLStringManager codec;
  int32_t n = codec.GetRecordSize(text);
  if (n <= 0) return false;
  out->assign(kTextRecordHeaderSize + static_cast<size_t>(n), 0);
  uint8_t* record = out->data();
  if (!codec.SetPosition(record + kTextRecordHeaderSize, n) || !codec.WriteString(text))
    return false;
  PutI64LE(record + 2, n);
  if (compress && n > kTextImplodeThreshold) {
    std::vector<uint8_t> packed(n);
    int32_t packedSize = n;
    if (compressor->Compress(record + kTextRecordHeaderSize, n, packed.data(), &packedSize, 2) &&
        packedSize > 0 && packedSize < n) {
      memcpy(record + kTextRecordHeaderSize, packed.data(), packedSize);
      record[0] = 1;
      out->resize(kTextRecordHeaderSize + static_cast<size_t>(packedSize));
    }
  }
  return true;
}

// The string record's own count is checked against the reserve before it is read, because the
// record reader trusts it.
static bool StringRecordFits(const uint8_t* payload, int64_t n) {
  if (n < 5) return false;
  int32_t count = GetI32LE(payload);
  if (count <= 0) return true;
  int64_t unit = payload[4] ? 2 : 1;
  return 5 + (static_cast<int64_t>(count) + 1) * unit <= n;
}

bool DecodeTextRecord(CCompressionManager* compressor, const uint8_t* record, int64_t size,
                      CKeelString* text, std::vector<uint8_t>* scratch) {
  if (size < kTextRecordHeaderSize) return false;
  int64_t n = static_cast<int32_t>(GetI64LE(record + 2));
  int64_t payload = size - kTextRecordHeaderSize;
  std::vector<uint8_t> own;
  std::vector<uint8_t>& plain = scratch ? *scratch : own;
  const uint8_t* start = record + kTextRecordHeaderSize;
  if (record[0]) {
    if (n < 1 || payload < 1 || n > payload * kMaxImplodeRatio + 1024) return false;
    plain.resize(static_cast<size_t>(n));
    int32_t outSize = static_cast<int32_t>(n);
    if (!compressor->Decompress(start, static_cast<int32_t>(payload), plain.data(), &outSize))
      return false;
    if (outSize < n) memset(plain.data() + outSize, 0, static_cast<size_t>(n - outSize));
    start = plain.data();
  } else if (n < 1 || n > payload) {
    return false;
  }
  if (!StringRecordFits(start, n)) return false;
  CVLStringManager codec;
  // The codec's cursor is writable, but reading only moves it: the text decodes where it lies.
  codec.SetPosition(const_cast<uint8_t*>(start), n);
  // An empty text reads as false too; only a record with characters can be damaged.
  return codec.ReadString(text) || GetI32LE(start) < 1;
}

namespace {
const int64_t kKeptReadBufferBytes = 64 * 1024;
}  // namespace

CTextManager::CTextManager() { SetDefaults(); }

void CTextManager::SetDefaults() {
  m_bCompress = true;
  m_data.SetReuse(false);
}

int64_t CTextManager::AddText(const CKeelString& text) {
  CEngineLockScope lock(m_lock);
  std::vector<uint8_t> record;
  if (!EncodeTextRecord(&m_compressor, m_bCompress, text, &record)) return -1;
  int64_t offset = 0;
  int64_t size = static_cast<int64_t>(record.size());
  if (!m_data.WriteRecord(record.data(), size, &offset)) return -1;
  return m_dictionary.AddEntry(offset, size);
}

bool CTextManager::AddTexts(const std::vector<const CKeelString*>& texts,
                            std::vector<int64_t>* ids) {
  CEngineLockScope lock(m_lock);
  if (!ids) return false;
  ids->assign(texts.size(), -1);
  std::vector<uint8_t> records;
  std::vector<int64_t> sizes;
  std::vector<uint8_t> record;
  for (const CKeelString* text : texts) {
    if (!text || !EncodeTextRecord(&m_compressor, m_bCompress, *text, &record)) return false;
    records.insert(records.end(), record.begin(), record.end());
    sizes.push_back(static_cast<int64_t>(record.size()));
  }
  if (texts.empty()) return true;
  std::vector<int64_t> offsets;
  if (!m_data.WriteRecords(records.data(), sizes, &offsets)) return false;
  return m_dictionary.AddEntries(offsets, sizes, ids);
}

bool CTextManager::ReadText(int64_t id, CKeelString* text) { return ReadText(id, text, nullptr); }

bool CTextManager::ReadText(int64_t id, CKeelString* text, bool* live) {
  CEngineLockScope lock(m_lock);
  if (id == -1 || !text) return false;
  CDictionaryEntry* entry = m_dictionary.Lookup(id);
  if (!entry || entry->recordSize < kTextRecordHeaderSize) return false;
  if (live) *live = !entry->deleted;
  int64_t size = entry->recordSize;
  // Compared without adding offset and size: a damaged entry's sum need not fit in 64 bits.
  const int64_t stored = m_data.GetFileSize() - kDataHeaderSize;
  if (entry->recordOffset < 0 || size > stored || entry->recordOffset > stored - size)
    return false;
  // Texts are mostly short: their buffer stays between reads; a rare long one gets its own.
  std::vector<uint8_t> large;
  std::vector<uint8_t>& record = size > kKeptReadBufferBytes ? large : m_readBuffer;
  if (record.size() < static_cast<size_t>(size)) record.resize(static_cast<size_t>(size));
  if (!m_data.ReadRecord(record.data(), size, entry->recordOffset)) return false;
  if (m_plainBuffer.capacity() > static_cast<size_t>(kKeptReadBufferBytes))
    std::vector<uint8_t>().swap(m_plainBuffer);
  return DecodeTextRecord(&m_compressor, record.data(), size, text, &m_plainBuffer);
}

void CTextManager::ReadTexts(std::vector<TextRead>* texts, Reader* reader) {
  std::vector<std::pair<int64_t, int64_t>>& places = reader->m_places;
  places.assign(texts->size(), {-1, 0});
  std::vector<int64_t> offsets(texts->size(), 0);
  int64_t total = 0;
  {
    CEngineLockScope lock(m_lock);
    const int64_t stored = m_data.GetFileSize() - kDataHeaderSize;
    for (size_t i = 0; i < texts->size(); ++i) {
      TextRead& t = (*texts)[i];
      t.read = false;
      t.live = false;
      if (t.id == -1 || !t.text) continue;
      CDictionaryEntry* entry = m_dictionary.Lookup(t.id);
      if (!entry || entry->recordSize < kTextRecordHeaderSize) continue;
      t.live = !entry->deleted;
      const int64_t size = entry->recordSize;
      if (entry->recordOffset < 0 || size > stored || entry->recordOffset > stored - size) continue;
      places[i] = {total, size};
      offsets[i] = entry->recordOffset;
      total += size;
    }
  }
  // The records are read after the look-ups' hold of the store's lock, which the other readers
  // wait for: a text's record is never written over, and only a compaction moves it, which the
  // caller's hold of the table's lock keeps away.
  if (reader->m_records.size() < static_cast<size_t>(total))
    reader->m_records.resize(static_cast<size_t>(total));
  std::vector<CDataStore::RecordRead>& reads = reader->m_reads;
  reads.clear();
  for (size_t i = 0; i < texts->size(); ++i) {
    if (places[i].first < 0) continue;
    reads.push_back({offsets[i], static_cast<int32_t>(places[i].second),
                     reader->m_records.data() + places[i].first});
  }
  // In the order they lie, sorted here rather than under the data file's lock.
  const auto byOffset = [](const CDataStore::RecordRead& a, const CDataStore::RecordRead& b) {
    return a.offset < b.offset;
  };
  if (!std::is_sorted(reads.begin(), reads.end(), byOffset))
    std::sort(reads.begin(), reads.end(), byOffset);
  // One record that does not read fails them all: each is then read alone, as ReadText would.
  if (!reads.empty() && !m_data.ReadRecords(&reads, &reader->m_scratch)) {
    for (size_t i = 0; i < texts->size(); ++i) {
      if (places[i].first >= 0 &&
          !m_data.ReadRecord(reader->m_records.data() + places[i].first, places[i].second,
                             offsets[i]))
        places[i].first = -1;
    }
  }
  for (size_t i = 0; i < texts->size(); ++i) {
    if (places[i].first < 0) continue;
    TextRead& t = (*texts)[i];
    t.read = DecodeTextRecord(&reader->m_compressor, reader->m_records.data() + places[i].first,
                              places[i].second, t.text, &reader->m_plain);
  }
}

bool CTextManager::DeleteText(int64_t id) {
  CEngineLockScope lock(m_lock);
  if (id == -1) return false;
  CDictionaryEntry* entry = m_dictionary.Lookup(id);
  if (!entry || entry->deleted) return false;
  bool freed = m_data.FreeBlock(entry->recordSize, entry->recordOffset);
  return m_dictionary.DeleteEntry(id) && freed;
}

bool CTextManager::DeleteTexts(const std::vector<int64_t>& ids) {
  CEngineLockScope lock(m_lock);
  bool freed = true;
  for (int64_t id : ids) {
    CDictionaryEntry* entry = id == -1 ? nullptr : m_dictionary.Lookup(id);
    if (entry && !entry->deleted)
      freed = m_data.FreeBlock(entry->recordSize, entry->recordOffset) && freed;
  }
  return m_dictionary.DeleteEntries(ids) && freed;
}

bool CTextManager::TextExists(int64_t id) {
  CEngineLockScope lock(m_lock);
  if (id == -1) return false;
  CDictionaryEntry* entry = m_dictionary.Lookup(id);
  return entry && !entry->deleted;
}
