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
    m_databaseFolder = folder.Path("db");
    OsCreateFolder(m_databaseFolder.c_str());
    db.SetDatabaseFolder((m_databaseFolder + "\\").c_str());
    db.SetMainFrame(&host);
    db.SetPasswordIterations(1000);
  }
  ~ModelTestDatabase() { db.Close(); }
  // Creates the database in its folder: every table and default row is made here.
  bool Open() { return db.OpenDatabase(); }
  // Opens a copy of a new database that was created once for the whole test program, because
  // creating the fifteen tables is by far the slowest step of a test.
  bool OpenCopy() {
    static TempFolderPath pristine;
    static bool created = false;
    const std::string source = pristine.Path("db");
    if (!created) {
      CLedgerineDatabaseInterface first;
      OsCreateFolder(source.c_str());
      first.SetDatabaseFolder((source + "\\").c_str());
      created = first.OpenDatabase() && first.Close();
      if (!created) return false;
    }
    std::vector<OsFolderEntry> files;
    if (!OsListFolder(source.c_str(), &files)) return false;
    for (const OsFolderEntry& file : files) {
      if (!file.isFolder && !CopyFile(source + "\\" + file.name, m_databaseFolder + "\\" + file.name)) {
        return false;
      }
    }
    return db.OpenDatabase();
  }
  bool Reopen() {
    db.Close();
    return db.OpenDatabase();
  }

  TempFolderPath folder;
  CLedgerineDatabaseInterface db;
  CStandaloneLedgerineHost host;

 private:
  std::string m_databaseFolder;
  static bool CopyFile(const std::string& from, const std::string& to) {
    OsFileHandle in = OsOpenFile(from.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
    if (in == nullptr) return false;
    OsFileHandle out = OsOpenFile(to.c_str(), kOsAccessWrite, 0, kOsCreateAlways);
    bool ok = out != nullptr;
    char buffer[65536];
    uint32_t read = 0;
    while (ok && OsReadFile(in, buffer, sizeof buffer, &read) && read > 0) {
      uint32_t written = 0;
      ok = OsWriteFile(out, buffer, read, &written) && written == read;
    }
    OsCloseFile(in);
    if (out != nullptr) ok = OsCloseFile(out) && ok;
    return ok;
  }
  std::string configPath(const std::string& config) {
    if (config.empty()) return std::string();
    folder.Write("Ledgerine.cfg", config);
    return folder.Path("Ledgerine.cfg");
  }
};
