#pragma once
// Compaction shared by tables, text stores and the BLOB store: the live records are copied, in
// dictionary order, into "<data>_tmp"; the dictionary with the new offsets (deleted entries
// dropped) into "<dict>_tmp"; the freed-block list is emptied; then both copies replace the old
// files in one switch (FileSwitch.h). Identifiers never change. On any failure before the switch
// the old files and the in-memory dictionary stay as they were.
//
// CStoreCompaction takes one store's compaction in steps, so that a table compacts its rows and
// its texts together and every wait for the disk is shared: all copies are written first, then
// synced side by side (with whatever else must be on the disk before a switch begins), then the
// switch files move into place together, then the files. The switches stay separate: a stop
// between them leaves each store old or new, and either way the rows name the same texts.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "database/EngineFiles.h"
#include "database/FileSwitch.h"
#include "database/IntegerValueMap.h"
#include "foundation/KeelString.h"

class CDataStore;
class CDictionaryManager;

// The copy of the records is read and written in parts of about this many bytes.
static const int64_t kCompactionPartSize = 262144;

enum ECompactResult : int32_t {
  kCompactNothingToDo = 0,
  kCompactDone = 1,
  kCompactFailed = 2,       // old files kept, stores open
  kCompactSwitchFailed = 3  // the switch could not be finished; the stores are closed
};

class CStoreCompaction {
 public:
  // recordSize > 0: every record is read with that size and written back with it (a table's
  // fixed record); 0: each entry's own size. The caller holds the store's locks throughout, and
  // keeps the store unchanged from Prepare to the end of the switch.
  CStoreCompaction(CDictionaryManager* dict, CDataStore* data, const CKeelString& switchPath,
                   int64_t recordSize);
  // Deletes the copies of a compaction that did not switch.
  ~CStoreCompaction();

  // Writes the copies of the data file, the dictionary and the switch file, none synced yet.
  // kCompactDone: they are written; otherwise nothing is left. The entries named by leaveOut
  // (sorted) are copied as if deleted: the caller deletes them before the switch.
  ECompactResult Prepare(const std::vector<int64_t>& leaveOut = {});
  // While the copies are written and none failed to reach the disk.
  bool IsPrepared() const { return m_bPrepared; }
  // The syncs of the copies, one step each, for RunSideBySide; a failed one makes the
  // compaction give up once the steps are over (SettleSyncs).
  void AddSyncSteps(std::vector<std::function<bool()>>* steps);
  void SettleSyncs();
  // Deletes the copies; the store goes on with its files.
  void Abandon();

  // The switch, in parts that several compactions take together (SwitchTogether): the store's
  // files are closed, the switch file moved into place, the copies moved over the files, and
  // the store opened on whichever files stand (moved false: settled as after a stop).
  void CloseForSwitch();
  std::pair<CKeelString, CKeelString> BeginMove() const { return m_switch->BeginMove(); }
  std::vector<std::pair<CKeelString, CKeelString>> FileMoves() const {
    return m_switch->FileMoves();
  }
  ECompactResult EndSwitch(bool moved);

 private:
  CDictionaryManager* m_pDict;
  CDataStore* m_pData;
  CKeelString m_switchPath;
  int64_t m_nRecordSize;
  CKeelString m_dataPath;
  CKeelString m_dictPath;
  CIntegerValueMap m_newOffsets;
  std::unique_ptr<CEngineFileWriter> m_dataCopy;
  std::unique_ptr<CEngineFileWriter> m_dictCopy;
  std::unique_ptr<CPendingSwitch> m_switch;
  bool m_bPrepared = false;
  // Written by the sync steps, each its own, read once they are over.
  bool m_bDataSynced = false;
  bool m_bDictSynced = false;
  bool m_bSwitchSynced = false;

  CStoreCompaction(const CStoreCompaction&) = delete;
  CStoreCompaction& operator=(const CStoreCompaction&) = delete;
};

// Syncs the copies of the prepared compactions side by side with first (steps that must be on
// the disk before any switch begins); true when every step of first succeeded. A compaction
// whose copies did not all reach the disk is abandoned.
bool SyncCompactions(const std::vector<CStoreCompaction*>& compactions,
                     std::vector<std::function<bool()>> first);
// Switches every compaction that is still prepared: the switch files move into place with one
// wait for the disk, then the files of every store with another; results[i] is compactions[i]'s
// (kCompactFailed for one that was not prepared).
std::vector<ECompactResult> SwitchTogether(const std::vector<CStoreCompaction*>& compactions);

// A whole compaction of one store: its old files flushed beside its copies' syncs.
ECompactResult CompactRecordStore(CDictionaryManager* dict, CDataStore* data,
                                  const CKeelString& switchPath, int64_t recordSize);

// Finishes a switch cut off in this process: false when it could not be finished. newFiles tells
// whether the new files stand afterwards.
bool SettleInterruptedSwitch(const CKeelString& switchPath, const CKeelString* files, int count,
                             bool* newFiles);
