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
#include <cstring>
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
    if (mkdtemp(buffer.data()) != nullptr) {
      m_path = buffer.data();
      // One listing stream for the folder's life: it is read again from its start for each
      // input, and its descriptor is the one the files are opened and removed relative to.
      m_listing = opendir(m_path.c_str());
      if (m_listing == nullptr) {
        rmdir(m_path.c_str());
        m_path.clear();
      } else {
        m_dir = dirfd(m_listing);
      }
    }
  }
  ~FuzzFolder() {
    if (m_listing == nullptr) return;
    Empty();
    closedir(m_listing);
    rmdir(m_path.c_str());
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  bool IsValid() const { return m_listing != nullptr; }
  const std::string& Path() const { return m_path; }
  std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

  // Removes every file of the folder (it holds no subfolders).
  void Empty() {
    m_kept.clear();
    RemoveAllButKept();
  }

  bool WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    return WriteFileAt(name.c_str(), data, size);
  }

  // Makes the folder hold exactly the files of a folder image.
  bool Unpack(const uint8_t* data, size_t size) {
    m_kept.clear();
    bool ok = true;
    size_t at = 0;
    while (ok && at < size) {
      const size_t nameLength = data[at++];
      if (nameLength == 0 || nameLength > 64 || size - at < nameLength + 4) break;
      Name name;
      memcpy(name.text, data + at, nameLength);
      name.text[nameLength] = 0;
      at += nameLength;
      const uint32_t fileSize = static_cast<uint32_t>(data[at]) | (data[at + 1] << 8) |
                                (data[at + 2] << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
      at += 4;
      if (size - at < fileSize) break;
      if (IsSafeName(name.text, nameLength)) {
        ok = WriteFileAt(name.text, data + at, fileSize);
        m_kept.push_back(name);
      }
      at += fileSize;
    }
    if (!ok) m_kept.clear();
    RemoveAllButKept();
    return ok;
  }

 private:
  // A name of an image record, held in place: an input names well over a hundred files, and a
  // string of its own for each (and for each path made of it) was a good part of unpacking.
  struct Name {
    char text[256];
  };

  // Plain system calls relative to the folder rather than a stream and full paths: an input
  // unpacks well over a hundred files. A file that is there already is written over in place
  // and then cut to its new size, rather than emptied first: emptying freed its memory pages
  // only for the write to take and clear new ones, and consecutive inputs mostly hold the same
  // files.
  bool WriteFileAt(const char* name, const uint8_t* data, size_t size) {
    const int fd = openat(m_dir, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    off_t offset = 0;
    while (ok && size > 0) {
      const ssize_t written = pwrite(fd, data, size, offset);
      ok = written > 0;
      if (ok) {
        data += written;
        size -= static_cast<size_t>(written);
        offset += written;
      }
    }
    ok = ok && ftruncate(fd, offset) == 0;
    return close(fd) == 0 && ok;
  }

  // Removes every file of the folder whose name is not among m_kept.
  void RemoveAllButKept() {
    if (m_listing == nullptr) return;
    std::sort(m_kept.begin(), m_kept.end(), Before);
    m_doomed.clear();
    rewinddir(m_listing);
    while (dirent* entry = readdir(m_listing)) {
      if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
      Name name;
      snprintf(name.text, sizeof(name.text), "%s", entry->d_name);
      if (!std::binary_search(m_kept.begin(), m_kept.end(), name, Before)) m_doomed.push_back(name);
    }
    for (const Name& name : m_doomed) unlinkat(m_dir, name.text, 0);
  }

  static bool Before(const Name& a, const Name& b) { return strcmp(a.text, b.text) < 0; }

  static bool IsSafeName(const char* name, size_t length) {
    if (length == 0 || name[0] == '.') return false;
    for (size_t i = 0; i < length; ++i) {
      const char c = name[i];
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
      if (!ok) return false;
    }
    return true;
  }

  std::string m_path;
  DIR* m_listing = nullptr;
  int m_dir = -1;
  // Kept between inputs so that their storage is reused.
  std::vector<Name> m_kept;
  std::vector<Name> m_doomed;
};
