#pragma once
// The database-wide BLOB store beside the schema file ("DatabaseSchema_blobdict.dat",
// "DatabaseSchema_blobdata.dat" and its "_del" file): the same dictionary and data file as a text
// store, with freed-block reuse on. The engine creates, opens, flushes, compacts and lists it; it
// stores nothing in it. Its dictionary file stays open without sharing while the database is
// open, which is what the application's single-instance guard tests.

#include <cstdint>

#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class CKeelList;

class CBLOBManager {
 public:
  CBLOBManager();
  virtual ~CBLOBManager();
  virtual bool Open();
  virtual bool Close();
  virtual bool Flush();
  virtual int64_t GetTotalSize();
  virtual bool Reset();
  virtual bool DeleteFiles();
  virtual bool HasDeletedEntries();
  virtual bool Compact();
  virtual void Reserved() {}

  void SetDictionaryFileName(const CKeelString& path);
  void SetDataFileName(const CKeelString& path);
  // Appends the dictionary, the data file and the freed-block file, each when it exists.
  bool ListFiles(CKeelList* files);

  bool IsOpen() const { return m_dictionary.IsOpen() && m_data.IsOpen(); }
  CDictionaryManager& GetDictionary() { return m_dictionary; }
  CDataStore& GetDataStore() { return m_data; }
  CRecursiveLock& GetLock() { return m_lock; }
  CKeelString GetSwitchFileName() const;
  int32_t GetLastErrorCode() const { return m_nLastError; }

 private:
  CRecursiveLock m_lock;
  CDictionaryManager m_dictionary;
  CDataStore m_data;
  int32_t m_nLastError = 0;

  CBLOBManager(const CBLOBManager&) = delete;
  CBLOBManager& operator=(const CBLOBManager&) = delete;
};
