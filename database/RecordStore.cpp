/*
 * Runs a dictionary and its data file through opening, flushing, compaction and deletion as a
 * pair. Open settles an interrupted switch before either file is opened, then checks the freed
 * blocks against the dictionary's live records. The public operations nest under the recursive
 * lock, so Open and DeleteFiles can call Close while holding it.
 */
#include "database/RecordStore.h"

#include <utility>
#include <vector>

#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/StoreCompaction.h"

bool OpenRecordFiles(CDictionaryManager* dictionary, CDataStore* data, int32_t* error) {
  if (!dictionary->Open()) {
    *error = dictionary->GetLastErrorCode();
    return false;
  }
  if (!data->Open()) {
    *error = data->GetLastErrorCode();
    // The dictionary is already open at this point and must not stay open without its data file.
    dictionary->Close();
    return false;
  }
  return true;
}

int32_t DropFreedBlocksInUse(CDictionaryManager* dictionary, CDataStore* data) {
  // With nothing freed there is nothing to overlap, which spares collecting the live ranges.
  if (data->GetFreedBlocks().GetCount() == 0) return 0;
  std::vector<std::pair<int64_t, int64_t>> live;
  dictionary->GetLiveRanges(&live);
  // The bound is the length of the data area, the file size less its header.
  return data->GetFreedBlocks().DropOverlapping(live, data->GetFileSize() - kDataHeaderSize);
}

CRecordStore::~CRecordStore() {
  CEngineLockScope lock(m_lock);
  // Closes the members directly, since a virtual Close called from a destructor would not reach a
  // derived class.
  m_dictionary.Close();
  m_data.Close();
}

void CRecordStore::SetDictionaryFileName(const CKeelString& path) {
  m_dictionary.SetFileName(path);
}

void CRecordStore::SetDataFileName(const CKeelString& path) { m_data.SetFileName(path); }

CKeelString CRecordStore::GetSwitchFileName() const {
  // Built from the dictionary's path, so that name must be set before Open or Compact.
  return GetEngineCompanionPath(m_dictionary.GetFileName(), "_switch");
}

bool CRecordStore::Open() {
  CEngineLockScope lock(m_lock);
  Close();
  m_nLastError = 0;
  bool reuse = m_data.GetReuse();
  std::vector<CKeelString> files = {m_data.GetFileName(), m_dictionary.GetFileName()};
  // The freed-block list takes part in the switch only when the data file reuses blocks.
  if (reuse) files.push_back(m_data.GetFreedBlockFileName());
  bool newFiles = false;
  if (!SettleInterruptedSwitch(GetSwitchFileName(), files.data(), static_cast<int>(files.size()),
                               &newFiles)) {
    m_nLastError = kEngineErrorSwitchFailed;
    return false;
  }
  if (!OpenRecordFiles(&m_dictionary, &m_data, &m_nLastError)) return false;
  // This store keeps no marker of unflushed changes: a freed block in use is damage.
  m_nFreedInUseAtOpen = reuse ? DropFreedBlocksInUse(&m_dictionary, &m_data) : 0;
  return true;
}

bool CRecordStore::Close() {
  CEngineLockScope lock(m_lock);
  // Both results are taken before they are combined, so the data file is closed even when the
  // dictionary reports false. True means at least one close succeeded.
  bool a = m_dictionary.Close();
  bool b = m_data.Close();
  return a || b;
}

bool CRecordStore::Flush() {
  CEngineLockScope lock(m_lock);
  bool a = m_dictionary.Flush();
  bool b = m_data.Flush();
  return a && b;
}

bool CRecordStore::FlushBesideReaders() {
  bool a = m_dictionary.FlushBesideReaders();
  bool b = m_data.FlushBesideReaders();
  return a && b;
}

bool CRecordStore::Reset() {
  CEngineLockScope lock(m_lock);
  bool a = m_dictionary.Reset();
  bool b = m_data.Reset();
  return a && b;
}

bool CRecordStore::DeleteFiles() {
  CEngineLockScope lock(m_lock);
  Close();
  bool ok = m_dictionary.DeleteFile();
  // DeleteFiles stands first in the expression so that it runs even when the dictionary could not
  // be deleted.
  return m_data.DeleteFiles() && ok;
}

bool CRecordStore::HasDeletedEntries() {
  CEngineLockScope lock(m_lock);
  return m_dictionary.HasDeletedEntries();
}

bool CRecordStore::Compact() {
  CEngineLockScope lock(m_lock);
  ECompactResult result = CompactRecordStore(&m_dictionary, &m_data, GetSwitchFileName(), 0);
  NoteCompaction(result);
  return result == kCompactDone;
}

void CRecordStore::NoteCompaction(int32_t result) {
  // Other results leave the last error as it was; Compact's caller learns of them only from its
  // false return.
  if (result == kCompactSwitchFailed) m_nLastError = kEngineErrorSwitchFailed;
}
