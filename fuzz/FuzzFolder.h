#pragma once
// A scratch folder for the targets whose reader takes a path: a text file, a database folder, a
// backup file. One folder per process, refilled for each input; removed at exit.
//
// A folder image packs several files into one fuzz input, so that a whole database folder can
// be a seed and the fuzzer can damage any of its files:
//   repeated:  1 byte   name length L (1 to 64)
//              L bytes  name (letters, digits, '_', '-', '.'; not starting with '.')
//              4 bytes  size S, little-endian
//              S bytes  content
// A record that does not fit in what is left ends the image; a record with a bad name is skipped.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct FuzzFile {
  std::string name;
  std::vector<uint8_t> content;
};

inline std::vector<uint8_t> PackFolderImage(const std::vector<FuzzFile>& files) {
  std::vector<uint8_t> image;
  for (const FuzzFile& file : files) {
    image.push_back(static_cast<uint8_t>(file.name.size()));
    image.insert(image.end(), file.name.begin(), file.name.end());
    const uint32_t size = static_cast<uint32_t>(file.content.size());
    for (int shift = 0; shift < 32; shift += 8) {
      image.push_back(static_cast<uint8_t>(size >> shift));
    }
    image.insert(image.end(), file.content.begin(), file.content.end());
  }
  return image;
}

class FuzzFolder {
 public:
  FuzzFolder() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") +
                          "/ledgerine-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) != nullptr) m_path = buffer.data();
  }
  ~FuzzFolder() {
    Empty();
    if (!m_path.empty()) rmdir(m_path.c_str());
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  bool IsValid() const { return !m_path.empty(); }
  const std::string& Path() const { return m_path; }
  std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

  // Removes every file of the folder (it holds no subfolders).
  void Empty() { RemoveAllBut(std::vector<std::string>()); }

  // Plain system calls rather than a stream: an input unpacks well over a hundred files, and a
  // stream's buffer for each is a sizeable part of a run.
  bool WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const int fd = open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && size > 0) {
      const ssize_t written = write(fd, data, size);
      ok = written > 0;
      if (ok) {
        data += written;
        size -= static_cast<size_t>(written);
      }
    }
    return close(fd) == 0 && ok;
  }

  // Makes the folder hold exactly the files of a folder image. A file the image names again is
  // written over in place: an input unpacks well over a hundred files, and removing each and
  // creating it again cost more than writing it over.
  bool Unpack(const uint8_t* data, size_t size) {
    std::vector<std::string> written;
    bool ok = true;
    size_t at = 0;
    while (ok && at < size) {
      const size_t nameLength = data[at++];
      if (nameLength == 0 || nameLength > 64 || size - at < nameLength + 4) break;
      const std::string name(reinterpret_cast<const char*>(data + at), nameLength);
      at += nameLength;
      const uint32_t fileSize = static_cast<uint32_t>(data[at]) | (data[at + 1] << 8) |
                                (data[at + 2] << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
      at += 4;
      if (size - at < fileSize) break;
      if (IsSafeName(name)) {
        ok = WriteFile(name, data + at, fileSize);
        written.push_back(name);
      }
      at += fileSize;
    }
    RemoveAllBut(ok ? written : std::vector<std::string>());
    return ok;
  }

 private:
  // Removes every file of the folder whose name is not among keep.
  void RemoveAllBut(std::vector<std::string> keep) {
    DIR* dir = m_path.empty() ? nullptr : opendir(m_path.c_str());
    if (dir == nullptr) return;
    std::sort(keep.begin(), keep.end());
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && !std::binary_search(keep.begin(), keep.end(), name)) {
        names.push_back(name);
      }
    }
    closedir(dir);
    for (const std::string& name : names) unlink(PathOf(name).c_str());
  }

  static bool IsSafeName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
      if (!ok) return false;
    }
    return true;
  }

  std::string m_path;
};
