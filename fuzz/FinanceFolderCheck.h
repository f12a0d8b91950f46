#pragma once
// What both engine targets do with a database folder they were handed: open it as the program
// does (which completes the schema), run the integrity check, load every list the program loads
// at start and every transaction, and close. Any of these may fail on damaged files; none may
// crash. The results of the check and of the loads must stay within their documented ranges.

#include <cstdint>
#include <string>

#include "database/DatabaseBackup.h"
#include "database/IntegrityCheck.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/EntryBase.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"

inline void FreeEntries(CKeelOptimizedMap* map) {
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) {
    delete static_cast<CEntryBase*>(v);
  }
  map->RemoveAll();
}

// folder ends in a separator.
inline void CheckFinanceFolder(const std::string& folder) {
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost host(&db, CKeelString(""));
  db.SetDatabaseFolder(CKeelString(folder.c_str()));
  db.SetMainFrame(&host);
  if (!db.OpenDatabase()) {
    if (db.IsOpen()) __builtin_trap();  // a failed open leaves nothing open
    return;
  }
  CKeelOptimizedMap map;
  // A load before any check meets the damage as it is, and passes over the rows it cannot read.
  db.LoadAllTransactions(&map);
  FreeEntries(&map);
  const int32_t integrity = db.CheckIntegrity();
  if (integrity < 0 || integrity > kIntegrityFreedBlockInUse) __builtin_trap();
  db.LoadCategories(&map);
  FreeEntries(&map);
  host.ReloadPayees();
  db.LoadAccounts(&map);
  FreeEntries(&map);
  db.LoadAllTransactions(&map);
  FreeEntries(&map);
  db.LoadMemorizedTransactions(-1, &map);
  FreeEntries(&map);
  db.Close();
}
