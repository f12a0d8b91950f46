#pragma once
// A dictionary and its data file kept as one store: the base of a table's text store and of the
// database's BLOB store. Both files are switched together by compaction ("<dict>_switch"), and
// Open first finishes or rolls back a switch that was cut off. A store whose data file reuses
// freed blocks keeps their list in the data file's "_del" companion, which then switches with
// the other two.
//
// Every operation takes m_lock; the dictionary and the data file have locks of their own, taken
// after it.

#include <cstdint>

#include "database/DataStore.h"
#include "database/DictionaryManager.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"

class CRecordStore {
 public:
  CRecordStore() = default;
  virtual ~CRecordStore();
  // Finishes or rolls back an interrupted compaction, then opens the dictionary and data file.
  virtual bool Open();
  virtual bool Close();
  virtual bool Flush();
  // Flush beside readers (CDataStore::FlushBesideReaders): without the store's lock, which its
  // reads take.
  bool FlushBesideReaders();
  virtual bool Reset();
  virtual bool DeleteFiles();
  virtual bool HasDeletedEntries();
  virtual bool Compact();

  void SetDictionaryFileName(const CKeelString& path);
  void SetDataFileName(const CKeelString& path);

  bool IsOpen() const { return m_dictionary.IsOpen() && m_data.IsOpen(); }
  CDictionaryManager& GetDictionary() { return m_dictionary; }
  CDataStore& GetDataStore() { return m_data; }
  CKeelString GetSwitchFileName() const;
  // After a compaction of this store that its owner ran (CStoreCompaction): a switch that could
  // not be finished is this store's error.
  void NoteCompaction(int32_t result);
  int32_t GetLastErrorCode() const { return m_nLastError; }
  // Freed blocks that the last open found overlapping a live record (and dropped).
  int32_t GetFreedInUseAtOpen() const { return m_nFreedInUseAtOpen; }

 protected:
  CRecursiveLock m_lock;
  CDictionaryManager m_dictionary;
  CDataStore m_data;
  int32_t m_nLastError = 0;
  int32_t m_nFreedInUseAtOpen = 0;

 private:
  CRecordStore(const CRecordStore&) = delete;
  CRecordStore& operator=(const CRecordStore&) = delete;
};

// Opens the dictionary, then the data file; on false neither is left open and *error says why.
bool OpenRecordFiles(CDictionaryManager* dictionary, CDataStore* data, int32_t* error);
// A freed-block list saved before one of its blocks was reused must not hand it out again: drops
// every freed block that a live record of the dictionary overlaps; how many it dropped.
int32_t DropFreedBlocksInUse(CDictionaryManager* dictionary, CDataStore* data);
