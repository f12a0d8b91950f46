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
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
        WatchChanges();
      }
    }
  }
  ~FuzzFolder() {
    if (m_changes >= 0) close(m_changes);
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
    m_known.clear();
    m_kept.clear();
    RemoveAllButKept();
  }

  bool WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    m_known.clear();
    return WriteFileAt(name.c_str(), data, size);
  }

  // Makes the folder hold exactly the files of a folder image. A file whose content is already
  // the record's is left as it is: consecutive inputs are mostly the same files, and a failed
  // open writes none of them.
  bool Unpack(const uint8_t* data, size_t size) {
    ForgetChangedFiles();
    m_current = data;
    m_kept.clear();
    m_written.clear();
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
        const uint64_t key = NameKey(name.text);
        if (!Holds(name, key, data + at, fileSize)) ok = WriteFileAt(name.text, data + at, fileSize);
        m_kept.push_back(name);
        m_written.push_back({at, fileSize, key});
      }
      at += fileSize;
    }
    if (!ok) m_kept.clear();
    RemoveAllButKept();
    RememberContents(ok, data, size);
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
  // and then cut to its new size if it was longer, rather than emptied first: emptying freed its
  // memory pages only for the write to take and clear new ones, and consecutive inputs mostly
  // hold the same files.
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
    // Cut only what is longer: a cut to the same size still takes the file's lock and reports a
    // change.
    struct stat status;
    if (ok && (fstat(fd, &status) != 0 || status.st_size != offset)) ok = ftruncate(fd, offset) == 0;
    return close(fd) == 0 && ok;
  }

  struct Content {
    size_t at;
    uint32_t size;
    uint64_t key;  // NameKey of the record's name
  };
  // A file of the folder whose content is known: a record of m_lastImage, written (or found
  // already there) by the last unpack, and changed by nothing since.
  struct Known {
    Name name;
    Content content;
  };

  // Names are compared by a hash first; the few files of a folder need no ordered look-up. The
  // helpers below use no library algorithm, whose copies would be counted.
  FUZZ_FOLDER_UNCOUNTED static uint64_t NameKey(const char* name) {
    uint64_t key = 1469598103934665603ull;
    for (; *name != 0; ++name) key = (key ^ static_cast<unsigned char>(*name)) * 1099511628211ull;
    return key;
  }

  // The folder's own comparisons stay out of the C library's: its string and memory compares
  // are reported to the fuzzer, which takes their operands (file names, whole file contents)
  // for values the code under test compared.
  FUZZ_FOLDER_UNCOUNTED static bool SameName(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b) {
      if (*a == 0) return true;
    }
    return false;
  }

  FUZZ_FOLDER_UNCOUNTED static bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size) {
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t x, y;
      __builtin_memcpy(&x, a + i, 8);
      __builtin_memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    for (; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  FUZZ_FOLDER_UNCOUNTED size_t FindKnown(const char* name, uint64_t key) const {
    for (size_t i = 0; i < m_known.size(); ++i) {
      if (m_known[i].content.key == key && SameName(m_known[i].name.text, name)) return i;
    }
    return m_known.size();
  }

  // Whether the file name holds exactly these bytes now. The records of this input come first
  // (the last one of the name in m_kept is what its file holds), then what the last unpack left.
  FUZZ_FOLDER_UNCOUNTED bool Holds(const Name& name, uint64_t key, const uint8_t* bytes,
                                   uint32_t size) const {
    for (size_t i = m_kept.size(); i-- > 0;) {
      if (m_written[i].key != key || !SameName(m_kept[i].text, name.text)) continue;
      return m_written[i].size == size && SameBytes(m_current + m_written[i].at, bytes, size);
    }
    const size_t known = FindKnown(name.text, key);
    if (known == m_known.size()) return false;
    return m_known[known].content.size == size &&
           SameBytes(m_lastImage.data() + m_known[known].content.at, bytes, size);
  }

  // Changes to the folder's files are watched, so that a file the code under test wrote, cut,
  // replaced or removed is written again. Without a watch every file is written for each input.
  // Every change of a file's bytes is reported as a modification (the code under test maps no
  // file into memory), so the close of a file that was open for writing is not one: the engine
  // opens each of its files so, and most opens change none of them.
  FUZZ_FOLDER_UNCOUNTED void WatchChanges() {
    m_changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_changes < 0) return;
    const uint32_t events = IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE |
                            IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
    if (inotify_add_watch(m_changes, m_path.c_str(), events) < 0) {
      close(m_changes);
      m_changes = -1;
    }
    m_events.resize(64 * 1024);
  }

  // Reads every change reported since the last call, forgetting what was known of each file
  // named when forget is set. False when the report may be incomplete (no watch, or the queue
  // overflowed): then nothing about the files can be trusted.
  FUZZ_FOLDER_UNCOUNTED bool ReadChanges(bool forget) {
    if (m_changes < 0) return false;
    bool complete = true;
    for (;;) {
      const ssize_t n = read(m_changes, m_events.data(), m_events.size());
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const inotify_event* event = reinterpret_cast<const inotify_event*>(m_events.data() + at);
        if ((event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
          complete = false;
        } else if (forget && event->len > 0) {
          const size_t known = FindKnown(event->name, NameKey(event->name));
          if (known != m_known.size()) {
            m_known[known] = m_known.back();
            m_known.pop_back();
          }
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return complete;
  }

  // Before an unpack: whatever changed since the last one is no longer known.
  FUZZ_FOLDER_UNCOUNTED void ForgetChangedFiles() {
    if (!ReadChanges(true)) m_known.clear();
  }

  // After an unpack: its own writes and removals are not changes, and its records are what the
  // files hold. The input is copied, since its buffer is not the folder's.
  FUZZ_FOLDER_UNCOUNTED void RememberContents(bool ok, const uint8_t* data, size_t size) {
    m_known.clear();
    if (!ReadChanges(false) || !ok) return;
    m_lastImage.resize(size);
    if (size > 0) memcpy(m_lastImage.data(), data, size);
    for (size_t i = 0; i < m_kept.size(); ++i) {
      // A name given twice holds its last record.
      bool later = false;
      for (size_t j = i + 1; j < m_kept.size() && !later; ++j) {
        later = m_written[j].key == m_written[i].key && SameName(m_kept[i].text, m_kept[j].text);
      }
      if (!later) m_known.push_back({m_kept[i], m_written[i]});
    }
  }

  // Removes every file of the folder whose name is not among m_kept. The kept names are found by
  // their keys in a small open table rather than sorted: this runs for every input.
  FUZZ_FOLDER_UNCOUNTED void RemoveAllButKept() {
    if (m_listing == nullptr) return;
    size_t slots = 16;
    while (slots < 2 * m_kept.size()) slots *= 2;
    m_slots.assign(slots, kNoSlot);
    for (size_t i = 0; i < m_kept.size(); ++i) {
      size_t at = static_cast<size_t>(m_written[i].key) & (slots - 1);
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
        kept = m_written[i].key == key && SameName(m_kept[i].text, name);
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
    for (const Name& name : m_doomed) unlinkat(m_dir, name.text, 0);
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
  DIR* m_listing = nullptr;
  int m_dir = -1;
  int m_changes = -1;
  // The records of the input being unpacked, by name and place, in image order.
  std::vector<Name> m_kept;
  std::vector<Content> m_written;
  const uint8_t* m_current = nullptr;
  // A copy of the last input unpacked, and the files whose content is still one of its records.
  std::vector<uint8_t> m_lastImage;
  std::vector<Known> m_known;
  // Kept between inputs so that their storage is reused.
  static constexpr size_t kNoSlot = ~static_cast<size_t>(0);
  std::vector<size_t> m_slots;
  std::vector<Name> m_doomed;
  std::vector<char> m_events;
};
