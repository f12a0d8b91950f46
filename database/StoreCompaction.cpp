#include "database/StoreCompaction.h"

#include <algorithm>
#include <vector>

#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "database/SideBySide.h"

bool SettleInterruptedSwitch(const CKeelString& switchPath, const CKeelString* files, int count,
                             bool* newFiles) {
  *newFiles = EngineFileExists(switchPath);
  std::vector<CKeelString> own(files, files + count);
  return CFileSwitch::Recover(switchPath, own);
}

CStoreCompaction::CStoreCompaction(CDictionaryManager* dict, CDataStore* data,
                                   const CKeelString& switchPath, int64_t recordSize)
    : m_pDict(dict), m_pData(data), m_switchPath(switchPath), m_nRecordSize(recordSize) {}

CStoreCompaction::~CStoreCompaction() {
  if (m_bPrepared) Abandon();
}

ECompactResult CStoreCompaction::Prepare(const std::vector<int64_t>& leaveOut) {
  CDictionaryManager* dict = m_pDict;
  CDataStore* data = m_pData;
  if (dict->GetEntryCount() == 0 || (!dict->HasDeletedEntries() && leaveOut.empty()))
    return kCompactNothingToDo;
  if (!dict->IsOpen() || !data->IsOpen()) return kCompactFailed;
  // The rewritten dictionary would hold only the first entry of a repeated identifier, and
  // copies of overlapping records would hide that they overlapped: damage stays for the check.
  if (dict->GetLoadDamage().Any()) return kCompactFailed;
  // The live entries are walked once, for that check, the copy and the dictionary's image.
  std::vector<CDictionaryEntry> live;
  dict->GetLiveEntries(&live);
  if (!leaveOut.empty()) {
    const size_t before = live.size();
    live.erase(std::remove_if(live.begin(), live.end(),
                              [&leaveOut](const CDictionaryEntry& e) {
                                return std::binary_search(leaveOut.begin(), leaveOut.end(), e.id);
                              }),
               live.end());
    if (live.size() == before && !dict->HasDeletedEntries()) return kCompactNothingToDo;
  }
  std::vector<std::pair<int64_t, int64_t>> ranges;
  ranges.reserve(live.size());
  for (const CDictionaryEntry& e : live)
    ranges.push_back({e.recordOffset, e.recordOffset + e.recordSize});
  if (CDictionaryManager::RangesOverlap(&ranges)) return kCompactFailed;
  m_dataPath = data->GetFileName();
  m_dictPath = dict->GetFileName();
  const int64_t dataEnd = data->GetFileSize() - kDataHeaderSize;

  m_dataCopy.reset(new CEngineFileWriter);
  m_dictCopy.reset(new CEngineFileWriter);
  if (!m_dataCopy->Create(GetEngineTempPath(m_dataPath))) {
    m_dataCopy->Abandon();
    return kCompactFailed;
  }
  uint8_t header[kDataHeaderSize];
  CDataStore::MakeHeader(header);
  m_dataCopy->Append(header, kDataHeaderSize);
  m_newOffsets.InitHashTableForCount(static_cast<int32_t>(live.size()));
  // The copy goes in dictionary order, the reads of each part of it in file order: rows that
  // took freed blocks lie away from their neighbours in the dictionary.
  bool ok = true;
  std::vector<uint8_t> part, scratch;
  std::vector<CDataStore::RecordRead> reads;
  for (size_t next = 0; ok && next < live.size();) {
    // The part's entries and its size first, so that the buffer is sized once.
    size_t end = next;
    int64_t partSize = 0;
    for (; end < live.size() && partSize < kCompactionPartSize; ++end) {
      const CDictionaryEntry& e = live[end];
      const int64_t size = m_nRecordSize > 0 ? m_nRecordSize : e.recordSize;
      // A size the data file cannot hold is damage, not a reason to allocate it.
      if (size < 1 || e.recordOffset < 0 || size > dataEnd - e.recordOffset) {
        ok = false;
        break;
      }
      partSize += size;
    }
    if (!ok) break;
    if (part.size() < static_cast<size_t>(partSize)) part.resize(static_cast<size_t>(partSize));
    reads.clear();
    int64_t at = 0;
    for (; next < end; ++next) {
      const CDictionaryEntry& e = live[next];
      const int64_t size = m_nRecordSize > 0 ? m_nRecordSize : e.recordSize;
      if (!m_newOffsets.Add(e.id, m_dataCopy->GetPosition() + at - kDataHeaderSize)) ok = false;
      reads.push_back({e.recordOffset, static_cast<int32_t>(size), part.data() + at});
      at += size;
    }
    if (!ok || !data->ReadRecords(&reads, &scratch)) {
      ok = false;
      break;
    }
    m_dataCopy->Append(part.data(), static_cast<int32_t>(partSize));
  }
  if (!ok || !m_dataCopy->Ok()) {
    m_dataCopy->Abandon();
    return kCompactFailed;
  }
  if (!m_dictCopy->Create(GetEngineTempPath(m_dictPath))) {
    m_dictCopy->Abandon();
    m_dataCopy->Abandon();
    return kCompactFailed;
  }
  dict->WriteImage(m_dictCopy.get(), live, &m_newOffsets, m_nRecordSize);
  m_switch.reset(new CPendingSwitch(m_switchPath, {m_dataPath, m_dictPath}));
  if (!m_dictCopy->Ok() || !m_switch->WriteCopy()) {
    m_dictCopy->Abandon();
    m_dataCopy->Abandon();
    return kCompactFailed;
  }
  m_bPrepared = true;
  return kCompactDone;
}

void CStoreCompaction::AddSyncSteps(std::vector<std::function<bool()>>* steps) {
  if (!m_bPrepared) return;
  steps->push_back([this] { return m_bDataSynced = m_dataCopy->Finish(); });
  steps->push_back([this] { return m_bDictSynced = m_dictCopy->Finish(); });
  steps->push_back([this] { return m_bSwitchSynced = m_switch->SyncCopy(); });
}

void CStoreCompaction::SettleSyncs() {
  if (m_bPrepared && !(m_bDataSynced && m_bDictSynced && m_bSwitchSynced)) Abandon();
}

void CStoreCompaction::Abandon() {
  if (!m_bPrepared) return;
  m_bPrepared = false;
  m_dataCopy->Abandon();
  m_dictCopy->Abandon();
  m_switch->Abandon();
}

void CStoreCompaction::CloseForSwitch() {
  // Forgetting the freed blocks before the switch costs at worst their space if the switch is
  // rolled back; keeping them after it would hand out live records.
  m_pData->ClearFreedBlocks();
  m_pDict->CloseFile();
  m_pData->CloseFile();
}

ECompactResult CStoreCompaction::EndSwitch(bool moved) {
  m_bPrepared = false;
  bool switched = moved && m_switch->End();
  if (!switched) {
    bool newFiles = false;
    CKeelString files[2] = {m_dataPath, m_dictPath};
    if (!SettleInterruptedSwitch(m_switchPath, files, 2, &newFiles)) return kCompactSwitchFailed;
    switched = newFiles;
    if (!switched) {
      if (!m_pDict->ReopenFile() || !m_pData->Open()) return kCompactSwitchFailed;
      return kCompactFailed;
    }
  }
  if (!m_pDict->AdoptImage(&m_newOffsets, m_nRecordSize, false)) return kCompactSwitchFailed;
  if (!m_pData->Open()) return kCompactSwitchFailed;
  return kCompactDone;
}

bool SyncCompactions(const std::vector<CStoreCompaction*>& compactions,
                     std::vector<std::function<bool()>> first) {
  // One flag per step of its own (not a vector<bool>, whose flags share bytes).
  std::vector<char> firstOk(first.size(), 0);
  std::vector<std::function<bool()>> steps;
  for (size_t i = 0; i < first.size(); ++i) {
    std::function<bool()>& step = first[i];
    steps.push_back([&step, &firstOk, i] { return (firstOk[i] = step() ? 1 : 0) != 0; });
  }
  for (CStoreCompaction* compaction : compactions) compaction->AddSyncSteps(&steps);
  RunSideBySide(steps);
  for (CStoreCompaction* compaction : compactions) compaction->SettleSyncs();
  for (char ok : firstOk)
    if (!ok) return false;
  return true;
}

std::vector<ECompactResult> SwitchTogether(const std::vector<CStoreCompaction*>& compactions) {
  std::vector<std::pair<CKeelString, CKeelString>> begins, moves;
  for (CStoreCompaction* compaction : compactions) {
    if (!compaction->IsPrepared()) continue;
    compaction->CloseForSwitch();
    begins.push_back(compaction->BeginMove());
  }
  // A move that fails leaves every store to settle its own switch as after a stop, finishing it
  // or rolling it back by what its switch file says.
  bool moved = EngineReplaceFiles(begins);
  if (moved) {
    for (CStoreCompaction* compaction : compactions) {
      if (!compaction->IsPrepared()) continue;
      for (const std::pair<CKeelString, CKeelString>& move : compaction->FileMoves())
        moves.push_back(move);
    }
    moved = EngineReplaceFiles(moves);
  }
  std::vector<ECompactResult> results;
  for (CStoreCompaction* compaction : compactions)
    results.push_back(compaction->IsPrepared() ? compaction->EndSwitch(moved) : kCompactFailed);
  return results;
}

ECompactResult CompactRecordStore(CDictionaryManager* dict, CDataStore* data,
                                  const CKeelString& switchPath, int64_t recordSize) {
  CStoreCompaction compaction(dict, data, switchPath, recordSize);
  ECompactResult prepared = compaction.Prepare();
  if (prepared != kCompactDone) return prepared;
  // The old files are flushed as well: should the switch not happen they go on as the store.
  SyncCompactions({&compaction}, {[dict] { return dict->Flush(); },
                                  [data] { return data->Flush(); }});
  return SwitchTogether({&compaction})[0];
}
