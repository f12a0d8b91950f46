#pragma once
// A fresh folder under the system's temporary folder for one test, removed with all it holds.
// On POSIX it can be a memory folder instead (OsMemoryFolder.h), at a path of the same form.

#include <string>
#include <vector>

#include "foundation/os/OsFile.h"
#ifndef _WIN32
#include "foundation/os/OsMemoryFolder.h"
#endif

class TempFolder {
 public:
  enum Kind { kOnDisk, kInMemory };

  explicit TempFolder(Kind kind = kOnDisk) {
    std::string base;
    if (!OsGetTempFolder(&base)) return;
    for (int i = 0; i < 100 && m_path.empty(); ++i) {
      std::string unique;
      if (!OsCreateUniqueFile(base.c_str(), "ldg", &unique)) return;
      OsDeleteFile(unique.c_str());
      const std::string folder = unique + ".d";
      if (OsCreateFolder(folder.c_str())) m_path = folder;
    }
#ifndef _WIN32
    // Over the empty folder on the disk, which keeps the path this process's own.
    if (kind == kInMemory && !m_path.empty()) {
      m_inMemory = OsMountMemoryFolder(m_path.c_str());
      if (!m_inMemory) {
        OsRemoveFolder(m_path.c_str());
        m_path.clear();
      }
    }
#else
    (void)kind;
#endif
  }
  ~TempFolder() {
    if (m_path.empty()) return;
    RemoveTree(m_path);
#ifndef _WIN32
    if (m_inMemory) {
      OsUnmountMemoryFolder(m_path.c_str());
      OsRemoveFolder(m_path.c_str());
    }
#endif
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  // The folder as the platform gave it, without a trailing separator.
  const std::string& Root() const { return m_path; }
  // The folder with a trailing backslash, as the system writes folder paths.
  std::string Folder() const { return m_path + "\\"; }
  std::string Path(const std::string& name) const { return m_path + "\\" + name; }

 private:
  static void RemoveTree(const std::string& folder) {
    std::vector<OsFolderEntry> entries;
    OsListFolder(folder.c_str(), &entries);
    for (const OsFolderEntry& entry : entries) {
      const std::string path = folder + "\\" + entry.name;
      if (entry.isFolder) {
        RemoveTree(path);
      } else {
        OsClearFileAttributes(path.c_str());
        OsDeleteFile(path.c_str());
      }
    }
    OsRemoveFolder(folder.c_str());
  }

  std::string m_path;
  bool m_inMemory = false;
};
