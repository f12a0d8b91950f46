/*
 * Gives a test its own folder, deleted along with the object that made it, and moves whole files
 * between disk and byte vectors.
 */
#include "database/tests/BackupTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "foundation/os/OsFile.h"

namespace fs = std::filesystem;

CBackupTestFolder::CBackupTestFolder() {
  std::string temp;
  OsGetTempFolder(&temp);
  static int serial = 0;
  std::random_device seed;
  // The random number keeps processes running at once apart, and the serial keeps folders made
  // within one process apart.
  fs::path path =
      fs::path(temp) / ("ledgerine_bk_" + std::to_string(seed()) + "_" + std::to_string(++serial));
  fs::create_directories(path);
  m_path = path.string() + "/";
}

CBackupTestFolder::~CBackupTestFolder() {
  // With an error_code, a removal that fails, as when a file is still open, does not throw out of
  // the destructor.
  std::error_code ignored;
  fs::remove_all(m_path, ignored);
}

std::string CBackupTestFolder::Path(const std::string& name) const { return m_path + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> ListFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}
