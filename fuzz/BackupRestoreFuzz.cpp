// A damaged backup file: restored file by file into an empty folder, it must give one of the
// restore results; when it restores, the folder it made is opened and checked like any database
// folder (FinanceFolderCheck.h).

#include <cstddef>
#include <cstdint>

#include "database/DatabaseRestoreReader.h"
#include "fuzz/FinanceFolderCheck.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  static FuzzFolder scratch;
  static FuzzFolder restored;
  if (!scratch.IsValid() || !restored.IsValid()) return 0;
  scratch.Empty();
  restored.Empty();
  if (!scratch.WriteFile("backup.dat", data, size)) return 0;

  CDatabaseRestoreReader reader;
  const int32_t result = reader.ReadBackupFile(CKeelString(scratch.PathOf("backup.dat").c_str()),
                                               CKeelString((restored.Path() + "/").c_str()));
  if (result < kRestoreOk || result > kRestoreFailed || result == kRestoreIntegrityFailed ||
      result == kRestoreDatabaseOpenFailed) {
    __builtin_trap();
  }
  if (result == kRestoreOk) CheckFinanceFolder(restored.Path() + "/");
  return 0;
}
