#pragma once
// A database whose maintenance operations run the integrity check, backup and restore classes,
// with a small chunk size so that multi-chunk backups stay fast, and an Open that a test can make
// fail.

#include <cstdint>

#include "database/DatabaseManager.h"

class CMaintainedDatabase : public CDatabaseManager {
 public:
  int32_t CheckIntegrity() override;
  int32_t RebuildIndexes() override;
  int32_t Backup(const CKeelString& path) override;
  int32_t Restore(const CKeelString& path, const CKeelString& folder) override;
  bool Open() override;

  int64_t chunkSize = 4096;
  bool failOpen = false;  // every Open fails while set
};
