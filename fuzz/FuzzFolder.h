#pragma once
// A scratch folder for the targets whose reader takes a path: a text file, a database folder, a
// backup file. One folder per process, refilled for each input; removed at exit. It is a folder on
// the disk or a memory folder (OsMemoryFolder.h) at a path of the same form: in memory, the
// hundred and more files of a database input cost no system calls to unpack, open and close.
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
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/os/OsFile.h"
#include "foundation/os/OsMemoryFolder.h"

// What the folder does to check names, write, keep and remove its files tells the fuzzer nothing
// about its input: it stays out of the coverage feedback (kept from being inlined into code that
// counts), so that the same inputs are found interesting for what the code under test does.
#if defined(__clang__)
#define FUZZ_FOLDER_UNCOUNTED __attribute__((noinline, no_sanitize("coverage")))
#else
#define FUZZ_FOLDER_UNCOUNTED
#endif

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
  enum Kind { kOnDisk, kInMemory };

  explicit FuzzFolder(Kind kind = kOnDisk) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") +
                          "/ledgerine-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) return;
    m_path = buffer.data();
    if (kind == kInMemory) {
      // Over the empty folder on the disk, which keeps the path this process's own.
      m_inMemory = OsMountMemoryFolder(m_path.c_str());
    } else {
      // One listing stream for the folder's life: it is read again from its start for each
      // input, and its descriptor is the one the files are opened and removed relative to.
      m_listing = opendir(m_path.c_str());
      if (m_listing != nullptr) m_dir = dirfd(m_listing);
    }
    if (!IsValid()) {
      rmdir(m_path.c_str());
      m_path.clear();
    }
  }
  ~FuzzFolder() {
    if (!IsValid()) return;
    if (m_inMemory) {
      OsUnmountMemoryFolder(m_path.c_str());
    } else {
      Empty();
      closedir(m_listing);
    }
    rmdir(m_path.c_str());
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  bool IsValid() const { return m_listing != nullptr || m_inMemory; }
  const std::string& Path() const { return m_path; }
  std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

  // Removes every file and subfolder of the folder.
  void Empty() {
    m_kept.clear();
    m_records.clear();
    Refill(nullptr);
  }

  bool WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    if (m_inMemory) return WriteMemoryFile(PathOf(name).c_str(), data, size);
    return WriteFileAt(name.c_str(), data, size);
  }

  // Makes the folder hold exactly the files of a folder image.
  bool Unpack(const uint8_t* data, size_t size) {
    ReadImage(data, size);
    return Refill(data);
  }

 private:
  // A name of an image record, held in place: an input names well over a hundred files, and a
  // string of its own for each (and for each path made of it) was a good part of unpacking.
  struct Name {
    char text[256];
  };
  struct Record {
    size_t at;
    uint32_t size;
    uint64_t key;  // NameKey of the record's name
  };

  // The records of an image, in order, into m_kept and m_records.
  FUZZ_FOLDER_UNCOUNTED void ReadImage(const uint8_t* data, size_t size) {
    m_kept.clear();
    m_records.clear();
    size_t at = 0;
    while (at < size) {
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
        m_kept.push_back(name);
        m_records.push_back({at, fileSize, NameKey(name.text)});
      }
      at += fileSize;
    }
  }

  // Makes the folder hold exactly the records read, whose bytes are in data. In memory that is
  // one call, which keeps the storage of the files that the last input had too; on the disk a
  // name given twice is written twice, and the last write stays.
  FUZZ_FOLDER_UNCOUNTED bool Refill(const uint8_t* data) {
    if (m_inMemory) {
      m_files.clear();
      for (size_t i = 0; i < m_kept.size(); ++i) {
        m_files.push_back({m_kept[i].text, data + m_records[i].at, m_records[i].size});
      }
      return OsRefillMemoryFolder(m_path.c_str(), m_files.data(), m_files.size());
    }
    bool ok = true;
    for (size_t i = 0; i < m_kept.size() && ok; ++i) {
      ok = WriteFileAt(m_kept[i].text, data + m_records[i].at, m_records[i].size);
    }
    if (!ok) m_kept.clear();
    RemoveAllButKept();
    return ok;
  }

  FUZZ_FOLDER_UNCOUNTED static bool WriteMemoryFile(const char* path, const uint8_t* data,
                                                    size_t size) {
    OsFileHandle file = OsOpenFile(path, kOsAccessWrite, 0, kOsCreateAlways);
    if (file == nullptr) return false;
    uint32_t written = 0;
    const bool ok =
        size <= UINT32_MAX && OsWriteFile(file, data, static_cast<uint32_t>(size), &written);
    return OsCloseFile(file) && ok;
  }

  // Plain system calls relative to the folder rather than a stream and full paths: an input
  // unpacks well over a hundred files. A file that is there already is written over in place
  // and then cut to its new size if it was longer, rather than emptied first: emptying freed its
  // memory pages only for the write to take and clear new ones.
  FUZZ_FOLDER_UNCOUNTED bool WriteFileAt(const char* name, const uint8_t* data, size_t size) {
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
    struct stat status;
    if (ok && (fstat(fd, &status) != 0 || status.st_size != offset)) ok = ftruncate(fd, offset) == 0;
    return close(fd) == 0 && ok;
  }

  // Names are compared by a hash first, and byte by byte here rather than by the C library: its
  // compares are reported to the fuzzer, which takes their operands (file names) for values the
  // code under test compared. The helpers below use no library algorithm, whose copies would be
  // counted.
  FUZZ_FOLDER_UNCOUNTED static uint64_t NameKey(const char* name) {
    uint64_t key = 1469598103934665603ull;
    for (; *name != 0; ++name) key = (key ^ static_cast<unsigned char>(*name)) * 1099511628211ull;
    return key;
  }

  FUZZ_FOLDER_UNCOUNTED static bool SameName(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b) {
      if (*a == 0) return true;
    }
    return false;
  }

  // Removes every file of the folder on the disk whose name is not among m_kept. The kept names
  // are found by their keys in a small open table rather than sorted.
  FUZZ_FOLDER_UNCOUNTED void RemoveAllButKept() {
    if (m_listing == nullptr) return;
    size_t slots = 16;
    while (slots < 2 * m_kept.size()) slots *= 2;
    m_slots.assign(slots, kNoSlot);
    for (size_t i = 0; i < m_kept.size(); ++i) {
      size_t at = static_cast<size_t>(m_records[i].key) & (slots - 1);
      while (m_slots[at] != kNoSlot) at = (at + 1) & (slots - 1);
      m_slots[at] = i;
    }
    m_doomed.clear();
    rewinddir(m_listing);
    while (dirent* entry = readdir(m_listing)) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      const uint64_t key = NameKey(name);
      bool kept = false;
      for (size_t at = static_cast<size_t>(key) & (slots - 1); !kept && m_slots[at] != kNoSlot;
           at = (at + 1) & (slots - 1)) {
        const size_t i = m_slots[at];
        kept = m_records[i].key == key && SameName(m_kept[i].text, name);
      }
      if (!kept) {
        Name doomed;
        size_t length = 0;
        for (; name[length] != 0 && length + 1 < sizeof(doomed.text); ++length) {
          doomed.text[length] = name[length];
        }
        doomed.text[length] = 0;
        m_doomed.push_back(doomed);
      }
    }
    for (const Name& name : m_doomed) {
      if (unlinkat(m_dir, name.text, 0) != 0) RemoveSubfolder(m_dir, name.text);
    }
  }

  // A folder that the code under test made (an integrity check keeps a damaged table's files in
  // one), with everything in it.
  FUZZ_FOLDER_UNCOUNTED static void RemoveSubfolder(int parent, const char* name) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* listing = fdopendir(fd);
    if (listing == nullptr) {
      close(fd);
      return;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
      const char* n = entry->d_name;
      if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
      names.push_back(n);
    }
    for (const std::string& n : names) {
      if (unlinkat(fd, n.c_str(), 0) != 0) RemoveSubfolder(fd, n.c_str());
    }
    closedir(listing);
    unlinkat(parent, name, AT_REMOVEDIR);
  }

  FUZZ_FOLDER_UNCOUNTED static bool IsSafeName(const char* name, size_t length) {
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
  bool m_inMemory = false;
  DIR* m_listing = nullptr;  // on the disk
  int m_dir = -1;
  // The records of the input being unpacked, by name and place, in image order. Kept between
  // inputs, as the tables below, so that their storage is reused.
  std::vector<Name> m_kept;
  std::vector<Record> m_records;
  std::vector<OsMemoryFile> m_files;
  static constexpr size_t kNoSlot = ~static_cast<size_t>(0);
  std::vector<size_t> m_slots;
  std::vector<Name> m_doomed;
};
