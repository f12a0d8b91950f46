/*
 * Gives engine tests temporary folders, whole-file access through the OS layer, and helpers that
 * build and decode little-endian bytes. A test folder gets its path on construction and takes its
 * whole tree away on destruction, so files in it must be closed or read before it goes out of
 * scope. The byte helpers append to or index into the same vectors that the file helpers read and
 * write.
 */
#include "database/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/os/OsFile.h"

namespace {

std::atomic<int> g_folderCounter{0};

// Empties the folder depth first, since a folder is removed only after what it holds.
void RemoveTree(const std::string& folder) {
  std::vector<OsFolderEntry> entries;
  if (OsListFolder(folder.c_str(), &entries)) {
    for (const OsFolderEntry& e : entries) {
      std::string path = folder + "/" + e.name;
      if (e.isFolder)
        RemoveTree(path);
      else
        OsDeleteFile(path.c_str());
    }
  }
  OsRemoveFolder(folder.c_str());
}

}  // namespace

CTestFolder::CTestFolder() {
  std::string base;
  OsGetTempFolder(&base);
  // A taken candidate name leads to another attempt; if none succeeds, m_path stays empty and the
  // destructor removes nothing.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string unique;
    if (!OsCreateUniqueFile(base.c_str(), "ldb", &unique)) break;
    OsDeleteFile(unique.c_str());
    std::string candidate = unique + "_" + std::to_string(g_folderCounter++);
    if (OsCreateFolder(candidate.c_str())) {
      m_path = candidate + "/";
      return;
    }
  }
}

CTestFolder::~CTestFolder() {
  // Drops the trailing separator, because RemoveTree adds its own "/" before each name.
  if (!m_path.empty()) RemoveTree(m_path.substr(0, m_path.size() - 1));
}

std::vector<std::string> CTestFolder::List() const {
  std::vector<OsFolderEntry> entries;
  std::vector<std::string> names;
  OsListFolder(m_path.c_str(), &entries);
  for (const OsFolderEntry& e : entries) names.push_back(e.name);
  return names;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead | kOsShareWrite,
                                 kOsOpenExisting);
  if (!file) return false;
  int64_t size = 0;
  OsGetFileSize(file, &size);
  bytes->assign(static_cast<size_t>(size), 0);
  uint32_t read = 0;
  // An empty file succeeds without a read; otherwise a read shorter than the size counts as
  // failure.
  bool ok = size == 0 || (OsReadFile(file, bytes->data(), static_cast<uint32_t>(size), &read) &&
                          read == static_cast<uint32_t>(size));
  OsCloseFile(file);
  return ok;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessRead | kOsAccessWrite, 0, kOsCreateAlways);
  if (!file) return false;
  uint32_t written = 0;
  bool ok = bytes.empty() ||
            OsWriteFile(file, bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
  OsCloseFile(file);
  return ok;
}

bool FileThere(const std::string& path) { return OsGetPathKind(path.c_str()) == kOsPathFile; }

int64_t SizeOf(const std::string& path) {
  // A query open takes part in no sharing check, so it also sizes files the engine holds.
  OsFileHandle file = OsOpenFile(path.c_str(), 0, kOsShareRead | kOsShareWrite, kOsOpenExisting);
  if (!file) return -1;
  int64_t size = -1;
  // -1 marks a failed open or size query, so it stays distinct from an empty file's 0.
  if (!OsGetFileSize(file, &size)) size = -1;
  OsCloseFile(file);
  return size;
}

// Shifts the unsigned form, lowest byte first: 300 becomes 2C 01 00 00, and -1 becomes four FF
// bytes.
void AppendI32(std::vector<uint8_t>* out, int32_t v) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void AppendI64(std::vector<uint8_t>* out, int64_t v) {
  for (int i = 0; i < 8; ++i)
    out->push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}

// Adds exactly field bytes: "Index" in 50 gives 5 letters and 45 zeros, while text of field bytes
// or more is cut there without a terminator.
void AppendText(std::vector<uint8_t>* out, const char* text, size_t field) {
  size_t start = out->size();
  out->resize(start + field, 0);
  for (size_t i = 0; text[i] && i < field; ++i) (*out)[start + i] = static_cast<uint8_t>(text[i]);
}

// Folds in bytes from the highest down, reversing AppendI32; the caller must ensure that at + 4
// stays within bytes.
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[at + i];
  return static_cast<int32_t>(v);
}

int64_t I64At(const std::vector<uint8_t>& bytes, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[at + i];
  return static_cast<int64_t>(v);
}

void WaitBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The first match wins, and an argument equal to the prefix gives the same empty result as none.
std::string TestArgument(const char* prefix) {
  const std::string p(prefix);
  for (const std::string& arg : ::testing::internal::GetArgvs())
    if (arg.compare(0, p.size(), p) == 0) return arg.substr(p.size());
  return std::string();
}
