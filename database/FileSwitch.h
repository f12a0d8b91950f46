#pragma once
// Replaces several files of one owner (a table, a text store, the BLOB store) as one step.
//
// Each new file is first written completely as "<file>_tmp" and flushed. Commit then writes the
// switch file (durably, through its own temporary copy) naming the files to replace, moves every
// "<file>_tmp" over its file, and deletes the switch file. Recover, run when the owner opens,
// finishes a switch whose switch file exists (the moves still pending are done) and otherwise
// rolls the switch back by deleting the temporary copies. So a kill at any point leaves either
// every old file or every new file.
//
// Switch file "<owner>_switch.dat", little-endian:
//   OFFSET  SIZE  FIELD
//        0    50  signature "Switch", zero-padded
//       50     4  int32 version = 1
//       54     4  int32 count of file names
//       58   120  file name without folder, zero-terminated, zero-padded; repeated count times
// Recover accepts only names from the owner's own list of files, so a damaged switch file cannot
// move files outside the owner.
//
// CPendingSwitch is Commit taken apart into its steps, so that the switches of several owners
// (a table's rows and its texts) share each wait for the disk: their copies and switch files are
// synced together, then the switch files moved into place together, then the files.

#include <cstdint>
#include <utility>
#include <vector>

#include "database/EngineFiles.h"
#include "foundation/KeelString.h"

static const int32_t kSwitchHeaderSize = 58;
static const int32_t kSwitchNameSize = 120;

class CFileSwitch {
 public:
  // targets: full paths of the files whose "_tmp" copies are complete. False when a step failed;
  // when the switch file was written the switch is then finished by the next Recover.
  static bool Commit(const CKeelString& switchPath, const std::vector<CKeelString>& targets);
  // ownFiles: full paths of every file that the owner may switch. False when a pending switch
  // could not be finished (the owner must not open).
  static bool Recover(const CKeelString& switchPath, const std::vector<CKeelString>& ownFiles);
};

class CPendingSwitch {
 public:
  CPendingSwitch(const CKeelString& switchPath, const std::vector<CKeelString>& targets);
  // The switch file's copy, written but not synced; false (and nothing left) on failure.
  bool WriteCopy();
  // Syncs and closes that copy: a step that may run beside the syncs of the targets' copies.
  bool SyncCopy();
  // The move of the switch file's synced copy into place, for EngineReplaceFiles once every
  // target's copy is synced: until the switch file exists the old files stand, from then on the
  // new ones do. Should that move fail (or its wait for the disk), the owner settles the switch
  // as after a stop, with SettleInterruptedSwitch.
  std::pair<CKeelString, CKeelString> BeginMove() const;
  // The moves of every target's copy that exists over the target, in any order, once the
  // switch file is durable.
  std::vector<std::pair<CKeelString, CKeelString>> FileMoves() const;
  // Deletes the switch file once every move is done.
  bool End();
  // Deletes the switch file's copy of a switch that does not begin.
  void Abandon();

 private:
  CKeelString m_switchPath;
  std::vector<CKeelString> m_targets;
  CEngineFileWriter m_copy;
};
