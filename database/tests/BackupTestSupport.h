#pragma once
// Shared pieces of the backup, restore and integrity-check tests: a fresh folder per test and
// whole-file access.

#include <cstdint>
#include <string>
#include <vector>

class CBackupTestFolder {
 public:
  CBackupTestFolder();
  ~CBackupTestFolder();
  // With a trailing separator when name is empty.
  std::string Path(const std::string& name = "") const;

 private:
  std::string m_path;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// File names in the folder, sorted; sub-folders are not listed.
std::vector<std::string> ListFileNames(const std::string& folder);
