#pragma once
// A database whose backups use a small chunk size, so that multi-chunk backups stay fast, and
// whose Open a test can make fail. Everything else is the engine's own maintenance.

#include <cstdint>

#include "database/DatabaseManager.h"

class CMaintainedDatabase : public CDatabaseManager {
 public:
  int32_t Backup(const CKeelString& path) override;
  bool Open() override;

  int64_t chunkSize = 4096;
  bool failOpen = false;  // every Open fails while set
};
