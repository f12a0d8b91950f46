#include "database/BLOBManager.h"

#include <vector>

#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/StoreCompaction.h"
#include "foundation/KeelList.h"

CBLOBManager::CBLOBManager() { m_data.SetReuse(true); }

CBLOBManager::~CBLOBManager() {
  CEngineLockScope lock(m_lock);
  m_dictionary.Close();
  m_data.Close();
}

void CBLOBManager::SetDictionaryFileName(const CKeelString& path) {
  m_dictionary.SetFileName(path);
}

void CBLOBManager::SetDataFileName(const CKeelString& path) { m_data.SetFileName(path); }

CKeelString CBLOBManager::GetSwitchFileName() const {
  return GetEngineCompanionPath(m_dictionary.GetFileName(), "_switch");
}

bool CBLOBManager::Open() {
  CEngineLockScope lock(m_lock);
  Close();
  m_nLastError = 0;
  CKeelString files[3] = {m_data.GetFileName(), m_dictionary.GetFileName(),
                          m_data.GetFreedBlockFileName()};
  bool newFiles = false;
  if (!SettleInterruptedSwitch(GetSwitchFileName(), files, 3, &newFiles)) {
    m_nLastError = kEngineErrorSwitchFailed;
    return false;
  }
  if (!m_dictionary.Open()) {
    m_nLastError = m_dictionary.GetLastErrorCode();
    return false;
  }
  if (!m_data.Open()) {
    m_nLastError = m_data.GetLastErrorCode();
    m_dictionary.Close();
    return false;
  }
  // A freed-block list saved before one of its blocks was reused must not hand it out again.
  std::vector<std::pair<int64_t, int64_t>> live;
  m_dictionary.GetLiveRanges(&live);
  m_data.GetFreedBlocks().DropOverlapping(live, m_data.GetFileSize() - kDataHeaderSize);
  return true;
}

bool CBLOBManager::Close() {
  CEngineLockScope lock(m_lock);
  bool a = m_dictionary.Close();
  bool b = m_data.Close();
  return a || b;
}

bool CBLOBManager::Flush() {
  CEngineLockScope lock(m_lock);
  bool a = m_dictionary.Flush();
  bool b = m_data.Flush();
  return a && b;
}

int64_t CBLOBManager::GetTotalSize() {
  CEngineLockScope lock(m_lock);
  return m_dictionary.GetFileSize() + m_data.GetTotalSize();
}

bool CBLOBManager::Reset() {
  CEngineLockScope lock(m_lock);
  bool a = m_dictionary.Reset();
  bool b = m_data.Reset();
  return a && b;
}

bool CBLOBManager::DeleteFiles() {
  CEngineLockScope lock(m_lock);
  Close();
  bool ok = m_dictionary.DeleteFile();
  return m_data.DeleteFiles() && ok;
}

bool CBLOBManager::HasDeletedEntries() {
  CEngineLockScope lock(m_lock);
  return m_dictionary.HasDeletedEntries();
}

bool CBLOBManager::Compact() {
  CEngineLockScope lock(m_lock);
  ECompactResult result = CompactRecordStore(&m_dictionary, &m_data, GetSwitchFileName(), 0);
  if (result == kCompactSwitchFailed) m_nLastError = kEngineErrorSwitchFailed;
  return result == kCompactDone;
}

bool CBLOBManager::ListFiles(CKeelList* files) {
  CEngineLockScope lock(m_lock);
  if (!files) return false;
  bool any = false;
  CKeelString paths[3] = {m_dictionary.GetFileName(), m_data.GetFileName(),
                          m_data.GetFreedBlockFileName()};
  for (CKeelString& path : paths) {
    if (!EngineFileExists(path)) continue;
    if (files->AddTailTyped(&path)) any = true;
  }
  return any;
}
