#pragma once
// A finance database in a fresh temporary folder with the stand-alone host, and small helpers
// that own the records of a load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"
#include "model/tests/TempFolderPath.h"

// A map of loaded records that deletes them with itself.
template <class T>
class OwnedMap {
 public:
  ~OwnedMap() { Clear(); }
  void Clear() {
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) delete static_cast<T*>(v);
    map.RemoveAll();
  }
  // The records in the map's order.
  std::vector<T*> InOrder() {
    std::vector<T*> all;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) all.push_back(static_cast<T*>(v));
    map.EndIteration();
    return all;
  }
  T* Find(int64_t id) { return static_cast<T*>(map.Lookup(id)); }

  CKeelOptimizedMap map;
};

// Copies of the 64-bit values that the Collect operations add.
inline std::vector<int64_t> CollectedIds(CKeelOptimizedMap* ids) {
  std::vector<int64_t> values;
  for (void* v = ids->GetFirst(); v != nullptr; v = ids->GetNext()) {
    values.push_back(*static_cast<int64_t*>(v));
  }
  ids->RemoveAndFreeAll();
  return values;
}

inline std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

class ModelTestDatabase {
 public:
  explicit ModelTestDatabase(const std::string& config = std::string())
      : host(&db, CKeelString(configPath(config).c_str())) {
    const std::string databaseFolder = folder.Path("db");
    OsCreateFolder(databaseFolder.c_str());
    db.SetDatabaseFolder((databaseFolder + "\\").c_str());
    db.SetMainFrame(&host);
    db.SetPasswordIterations(1000);
  }
  ~ModelTestDatabase() { db.Close(); }
  bool Open() { return db.OpenDatabase(); }
  bool Reopen() {
    db.Close();
    return db.OpenDatabase();
  }

  TempFolderPath folder;
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost host;

 private:
  std::string configPath(const std::string& config) {
    if (config.empty()) return std::string();
    folder.Write("Ledgerine.cfg", config);
    return folder.Path("Ledgerine.cfg");
  }
};
