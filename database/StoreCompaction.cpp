#include "database/StoreCompaction.h"

#include <vector>

#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "database/EngineFiles.h"
#include "database/FileSwitch.h"
#include "database/IntegerValueMap.h"

bool SettleInterruptedSwitch(const CKeelString& switchPath, const CKeelString* files, int count,
                             bool* newFiles) {
  *newFiles = EngineFileExists(switchPath);
  std::vector<CKeelString> own(files, files + count);
  return CFileSwitch::Recover(switchPath, own);
}

ECompactResult CompactRecordStore(CDictionaryManager* dict, CDataStore* data,
                                  const CKeelString& switchPath, int64_t recordSize) {
  if (dict->GetEntryCount() == 0 || !dict->HasDeletedEntries()) return kCompactNothingToDo;
  if (!dict->IsOpen() || !data->IsOpen()) return kCompactFailed;
  // The rewritten dictionary would hold only the first entry of a repeated identifier, and
  // copies of overlapping records would hide that they overlapped: damage stays for the check.
  if (dict->GetLoadDamage().Any() || dict->HasOverlappingRecords()) return kCompactFailed;
  dict->Flush();
  data->Flush();
  CKeelString dataPath = data->GetFileName();
  CKeelString dictPath = dict->GetFileName();
  CKeelString dataTemp = GetEngineTempPath(dataPath);
  CKeelString dictTemp = GetEngineTempPath(dictPath);
  int64_t dataEnd = data->GetFileSize() - kDataHeaderSize;

  CEngineFileWriter writer;
  if (!writer.Create(dataTemp)) {
    writer.Abandon();
    return kCompactFailed;
  }
  uint8_t header[kDataHeaderSize];
  CDataStore::MakeHeader(header);
  writer.Append(header, kDataHeaderSize);
  CIntegerValueMap newOffsets;
  newOffsets.InitHashTableForCount(dict->GetLiveCount());
  std::vector<uint8_t> buffer;
  bool ok = true;
  std::vector<CDictionaryEntry> live;
  for (CDictionaryEntry* e = dict->GetFirstEntry(); e; e = dict->GetNextEntry())
    if (!e->deleted) live.push_back(*e);
  dict->EndIteration();
  for (const CDictionaryEntry& e : live) {
    int64_t size = recordSize > 0 ? recordSize : e.recordSize;
    // A size the data file cannot hold is damage, not a reason to allocate it.
    if (size < 1 || e.recordOffset < 0 || e.recordOffset + size > dataEnd) {
      ok = false;
      break;
    }
    if (buffer.size() < static_cast<size_t>(size)) buffer.resize(static_cast<size_t>(size));
    if (!data->ReadRecord(buffer.data(), size, e.recordOffset)) {
      ok = false;
      break;
    }
    int64_t at = writer.GetPosition();
    writer.Append(buffer.data(), static_cast<int32_t>(size));
    if (!newOffsets.Add(e.id, at - kDataHeaderSize)) ok = false;
  }
  if (!ok || !writer.Ok()) {
    writer.Abandon();
    return kCompactFailed;
  }
  if (!writer.Finish()) {
    EngineDeleteFile(dataTemp);
    return kCompactFailed;
  }
  if (!dict->WriteImage(dictTemp, &newOffsets, recordSize, false)) {
    EngineDeleteFile(dataTemp);
    return kCompactFailed;
  }
  // Forgetting the freed blocks before the switch costs at worst their space if the switch is
  // rolled back; keeping them after it would hand out live records.
  data->ClearFreedBlocks();
  dict->CloseFile();
  data->CloseFile();
  std::vector<CKeelString> targets = {dataPath, dictPath};
  bool switched = CFileSwitch::Commit(switchPath, targets);
  if (!switched) {
    bool newFiles = false;
    CKeelString files[2] = {dataPath, dictPath};
    if (!SettleInterruptedSwitch(switchPath, files, 2, &newFiles)) return kCompactSwitchFailed;
    switched = newFiles;
    if (!switched) {
      if (!dict->ReopenFile() || !data->Open()) return kCompactSwitchFailed;
      return kCompactFailed;
    }
  }
  if (!dict->AdoptImage(&newOffsets, recordSize, false)) return kCompactSwitchFailed;
  if (!data->Open()) return kCompactSwitchFailed;
  return kCompactDone;
}
