/*
 * Runs a record store with freed-block reuse switched on, and reports its combined size and its
 * existing files while holding the store's lock.
 */
#include "database/BLOBManager.h"

#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "foundation/KeelList.h"

CBLOBManager::CBLOBManager() { m_data.SetReuse(true); }

int64_t CBLOBManager::GetTotalSize() {
  CEngineLockScope lock(m_lock);
  return m_dictionary.GetFileSize() + m_data.GetTotalSize();
}

bool CBLOBManager::ListFiles(CKeelList* files) {
  CEngineLockScope lock(m_lock);
  if (!files) return false;
  bool any = false;
  CKeelString paths[3] = {m_dictionary.GetFileName(), m_data.GetFileName(),
                          m_data.GetFreedBlockFileName()};
  for (CKeelString& path : paths) {
    // A file that does not exist is skipped, not treated as a failure.
    if (!EngineFileExists(path)) continue;
    if (files->AddTailTyped(&path)) any = true;
  }
  return any;
}
