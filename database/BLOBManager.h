#pragma once
// The database-wide BLOB store beside the schema file ("DatabaseSchema_blobdict.dat",
// "DatabaseSchema_blobdata.dat" and its "_del" file): the same dictionary and data file as a text
// store, with freed-block reuse on. The engine creates, opens, flushes, compacts and lists it; it
// stores nothing in it. Its dictionary file stays open without sharing while the database is
// open, which is what the application's single-instance guard tests.

#include <cstdint>

#include "database/RecordStore.h"
#include "foundation/RecursiveLock.h"

class CKeelList;

class CBLOBManager : public CRecordStore {
 public:
  CBLOBManager();
  virtual int64_t GetTotalSize();
  virtual void Reserved() {}

  // Appends the dictionary, the data file and the freed-block file, each when it exists.
  bool ListFiles(CKeelList* files);
  // The store's integrity check (IntegrityCheck.h): an integrity code.
  int32_t CheckIntegrity();

  CRecursiveLock& GetLock() { return m_lock; }

 private:
  CBLOBManager(const CBLOBManager&) = delete;
  CBLOBManager& operator=(const CBLOBManager&) = delete;
};
