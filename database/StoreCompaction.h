#pragma once
// Compaction shared by tables, text stores and the BLOB store: the live records are copied, in
// dictionary order, into "<data>_tmp"; the dictionary with the new offsets (deleted entries
// dropped) into "<dict>_tmp"; the freed-block list is emptied; then both copies replace the old
// files in one switch (FileSwitch.h). Identifiers never change. On any failure before the switch
// the old files and the in-memory dictionary stay as they were.

#include <cstdint>

#include "foundation/KeelString.h"

class CDataStore;
class CDictionaryManager;

enum ECompactResult : int32_t {
  kCompactNothingToDo = 0,
  kCompactDone = 1,
  kCompactFailed = 2,       // old files kept, stores open
  kCompactSwitchFailed = 3  // the switch could not be finished; the stores are closed
};

// recordSize > 0: every record is read with that size and written back with it (a table's fixed
// record); 0: each entry's own size.
ECompactResult CompactRecordStore(CDictionaryManager* dict, CDataStore* data,
                                  const CKeelString& switchPath, int64_t recordSize);

// Finishes a switch cut off in this process: false when it could not be finished. newFiles tells
// whether the new files stand afterwards.
bool SettleInterruptedSwitch(const CKeelString& switchPath, const CKeelString* files, int count,
                             bool* newFiles);
