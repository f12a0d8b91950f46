// Memory folders (OsMemoryFolder.h): each is a tree of nodes, and one lock guards them all. The
// errors are those that the system's calls give the backend for the same paths (see
// PosixSupport.cpp for its mapping), so that code under test cannot tell the two apart.
//
// Lock order: g_mutex is a leaf. A change waits for held changes (OsHoldFileChanges) in the
// backend, before it gets here.

#include <string.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "foundation/os/OsMemoryFolder.h"
#include "foundation/os/posix/MemoryFiles.h"
#include "foundation/os/posix/PosixSupport.h"

using namespace posix_support;

namespace memory_files {

std::atomic<int32_t> g_mounted{0};

namespace {

// A folder's names are found by a hash and compared byte by byte here, not by the C library:
// its compares are reported to a fuzzer, which would take the names of a fuzz target's files for
// values that the code under test compared.
uint64_t NameKey(std::string_view name) {
  uint64_t key = 1469598103934665603ull;
  for (const char c : name) key = (key ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return key;
}

// Eight bytes at a time where it can: every path looked up compares at least one name whole.
bool SameName(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  for (; i + 8 <= b.size(); i += 8) {
    uint64_t x, y;
    memcpy(&x, a.data() + i, 8);
    memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A loop of its own rather than a search for either character: the library's search looks for
// each character of the name in turn, one call each, and a refill checks every name of an input.
bool HasSeparator(std::string_view name) {
  for (const char c : name) {
    if (c == '/' || c == '\\') return true;
  }
  return false;
}

struct Node {
  bool isFolder = false;
  std::vector<uint8_t> data;
  // A folder's entries: chains of nodes by the keys of their names.
  std::vector<Node*> buckets;
  size_t count = 0;
  // The opens with data access that take part in the sharing checks.
  std::vector<Open*> checked;
  int32_t handles = 0;  // every open of the file
  bool linked = false;  // named in a folder
  // Its entry in its folder.
  std::string name;
  uint64_t key = 0;
  Node* next = nullptr;
  uint32_t refill = 0;  // the refill that last gave it its content
};

}  // namespace

struct Open {
  Node* node;
  uint32_t access;
  uint32_t share;
  int64_t position;
  bool checked;
};

namespace {

// The longest name of one file or folder the system takes.
constexpr size_t kLongestName = 255;
// Nodes that were removed are kept for the next names made, with their storage, up to this many:
// a fuzz target's input removes and makes again most of a folder's files, and giving their memory
// back and taking it again would be work for every input (under AddressSanitizer a good part of
// it), and would make the fuzzer take each input for a possible leak and run it twice.
constexpr size_t kSpareNodes = 4096;

struct Mount {
  std::vector<std::string> parts;
  Node* root;
};

std::mutex g_mutex;
std::vector<Mount>* g_mounts = nullptr;  // guarded by g_mutex, as is everything below
std::vector<Node*>* g_spare = nullptr;
uint32_t g_refills = 0;

std::vector<Mount>& Mounts() {
  if (g_mounts == nullptr) g_mounts = new std::vector<Mount>();
  return *g_mounts;
}

std::vector<Node*>& Spare() {
  if (g_spare == nullptr) g_spare = new std::vector<Node*>();
  return *g_spare;
}

Node* MakeNode(bool isFolder) {
  Node* node = nullptr;
  if (!Spare().empty()) {
    node = Spare().back();
    Spare().pop_back();
  } else {
    node = new Node();
  }
  node->isFolder = isFolder;
  if (isFolder && node->buckets.empty()) node->buckets.assign(16, nullptr);
  return node;
}

void Recycle(Node* node) {
  if (Spare().size() >= kSpareNodes) {
    delete node;
    return;
  }
  node->isFolder = false;
  node->data.clear();
  node->checked.clear();
  node->refill = 0;
  Spare().push_back(node);
}

Node* Find(const Node* folder, std::string_view name, uint64_t key) {
  for (Node* node = folder->buckets[key & (folder->buckets.size() - 1)]; node != nullptr;
       node = node->next) {
    if (node->key == key && SameName(node->name, name)) return node;
  }
  return nullptr;
}

Node* Find(const Node* folder, std::string_view name) { return Find(folder, name, NameKey(name)); }

void Insert(Node* folder, std::string_view name, Node* node) {
  if (folder->count >= folder->buckets.size()) {
    std::vector<Node*> buckets(folder->buckets.size() * 2, nullptr);
    for (Node* chain : folder->buckets) {
      while (chain != nullptr) {
        Node* next = chain->next;
        Node*& head = buckets[chain->key & (buckets.size() - 1)];
        chain->next = head;
        head = chain;
        chain = next;
      }
    }
    folder->buckets.swap(buckets);
  }
  node->name.assign(name.data(), name.size());
  node->key = NameKey(name);
  node->linked = true;
  Node*& head = folder->buckets[node->key & (folder->buckets.size() - 1)];
  node->next = head;
  head = node;
  ++folder->count;
}

// Takes the entry out of its folder's table only; Unlink decides what becomes of the node.
void Remove(Node* folder, Node* node) {
  for (Node** at = &folder->buckets[node->key & (folder->buckets.size() - 1)]; *at != nullptr;
       at = &(*at)->next) {
    if (*at == node) {
      *at = node->next;
      node->next = nullptr;
      --folder->count;
      return;
    }
  }
}

template <typename Visit>
void ForEachEntry(const Node* folder, Visit visit) {
  for (Node* chain : folder->buckets) {
    for (Node* node = chain; node != nullptr;) {
      Node* next = node->next;  // visit may take the node out
      visit(node);
      node = next;
    }
  }
}

// Takes a node out of its folder; it goes once no handle has it open (a file removed while
// open outside the sharing checks lives on for its handles, as an unlinked inode does).
void Unlink(Node* node) {
  node->linked = false;
  if (node->isFolder) {
    ForEachEntry(node, [](Node* entry) { Unlink(entry); });
    std::fill(node->buckets.begin(), node->buckets.end(), nullptr);
    node->count = 0;
  }
  if (node->handles == 0) Recycle(node);
}

// A path's components, "." left out and ".." taking the one before away: the folders that the
// system would walk, which hold no links.
void Split(std::string_view path, std::vector<std::string_view>* parts, bool* trailing) {
  parts->clear();
  *trailing = false;
  size_t at = 0;
  while (at < path.size()) {
    while (at < path.size() && path[at] == '/') ++at;
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string_view part = path.substr(at, end - at);
    at = end;
    if (part.empty()) break;
    if (part == ".") {
      *trailing = true;
    } else if (part == "..") {
      if (!parts->empty()) parts->pop_back();
      *trailing = true;
    } else {
      parts->push_back(part);
      *trailing = false;
    }
  }
  if (!path.empty() && path.back() == '/' && !parts->empty()) *trailing = true;
}

// Where a path leads in a memory folder.
struct Where {
  Node* parent = nullptr;  // the folder that holds the last name; null when the way is missing
  Node* node = nullptr;    // what the path names; null when missing
  std::string_view name;   // the last name, in the caller's path
  bool throughFile = false;  // a file stands where a folder should (the system's ENOTDIR)
  bool tooLong = false;
  bool root = false;  // the memory folder itself
};

bool SameParts(const std::vector<std::string>& mount, const std::vector<std::string_view>& parts) {
  if (parts.size() < mount.size()) return false;
  for (size_t i = 0; i < mount.size(); ++i) {
    if (parts[i] != mount[i]) return false;
  }
  return true;
}

// With g_mutex held. False when the path lies in no memory folder.
bool Locate(std::string_view native, Where* where) {
  if (native.empty() || native[0] != '/') return false;
  // Guarded by g_mutex and never destroyed, as the tables above: a thread's own vector would be
  // gone at its exit, before a static object's destructor removes the files it made.
  static std::vector<std::string_view>& parts = *new std::vector<std::string_view>();
  bool trailing = false;
  Split(native, &parts, &trailing);
  const Mount* mount = nullptr;
  for (const Mount& candidate : Mounts()) {
    if (SameParts(candidate.parts, parts)) {
      mount = &candidate;
      break;
    }
  }
  if (mount == nullptr) return false;
  *where = Where();
  for (size_t i = mount->parts.size(); i < parts.size(); ++i) {
    if (parts[i].size() > kLongestName) {
      where->tooLong = true;
      return true;
    }
  }
  Node* folder = mount->root;
  if (parts.size() == mount->parts.size()) {
    where->root = true;
    where->node = folder;
    return true;
  }
  for (size_t i = mount->parts.size(); i + 1 < parts.size(); ++i) {
    Node* found = Find(folder, parts[i]);
    if (found == nullptr) return true;
    if (!found->isFolder) {
      where->throughFile = true;
      return true;
    }
    folder = found;
  }
  where->parent = folder;
  where->name = parts.back();
  where->node = Find(folder, where->name);
  if (trailing && where->node != nullptr && !where->node->isFolder) {
    // "file/" names a folder that a file stands in for.
    where->node = nullptr;
    where->parent = nullptr;
    where->throughFile = true;
  }
  return true;
}

// What the system reports for a path that leads nowhere: a missing file in a folder that is
// there, otherwise a missing path.
uint32_t MissingError(const Where& where) {
  if (where.tooLong) return kOsErrorFileNameTooLong;
  if (where.throughFile) return kOsErrorPathNotFound;
  return where.parent != nullptr ? kOsErrorFileNotFound : kOsErrorPathNotFound;
}

bool Fails(uint32_t code) {
  SetLastError(code);
  return false;
}

void Uncheck(Open* open) {
  if (!open->checked) return;
  std::vector<Open*>& checked = open->node->checked;
  checked.erase(std::remove(checked.begin(), checked.end(), open), checked.end());
  open->checked = false;
}

bool PutBytes(Node* node, int64_t offset, const void* buffer, uint32_t size) {
  if (size == 0) return true;
  if (offset > kOsMemoryFileLimit - size) return false;
  const size_t end = static_cast<size_t>(offset) + size;
  if (end > node->data.size()) node->data.resize(end);
  memcpy(node->data.data() + offset, buffer, size);
  return true;
}

uint32_t GetBytes(const Node* node, int64_t offset, void* buffer, uint32_t size) {
  const int64_t length = static_cast<int64_t>(node->data.size());
  if (offset >= length) return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(size, length - offset));
  memcpy(buffer, node->data.data() + offset, n);
  return n;
}

}  // namespace

bool OpenFile(std::string_view native, uint32_t access, uint32_t share,
              OsDisposition disposition, Open** open) {
  *open = nullptr;
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  Node* node = where.node;
  const bool existed = node != nullptr;
  if (node == nullptr) {
    if (where.tooLong || where.parent == nullptr || disposition == kOsOpenExisting) {
      return !Fails(MissingError(where));
    }
    if (native.back() == '/') return !Fails(kOsErrorAccessDenied);  // a new name as a folder
    node = MakeNode(false);
    Insert(where.parent, where.name, node);
  } else {
    if (disposition == kOsCreateNew) return !Fails(kOsErrorFileExists);
    if (node->isFolder) return !Fails(kOsErrorAccessDenied);
    if (access != 0) {
      for (const Open* other : node->checked) {
        if (!SharesCompatible(other->access, other->share, access, share)) {
          return !Fails(kOsErrorSharingViolation);
        }
      }
    }
  }
  Open* made = new Open{node, access, share, 0, access != 0};
  ++node->handles;
  if (made->checked) node->checked.push_back(made);
  if (existed && disposition == kOsCreateAlways) node->data.clear();
  const bool reportExisting =
      existed && (disposition == kOsCreateAlways || disposition == kOsOpenAlways);
  SetLastError(reportExisting ? kOsErrorAlreadyExists : kOsErrorNone);
  *open = made;
  return true;
}

void Close(Open* open) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Uncheck(open);
  Node* node = open->node;
  if (--node->handles == 0 && !node->linked) Recycle(node);
  delete open;
}

bool Read(Open* open, void* buffer, uint32_t size, uint32_t* read) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const uint32_t n = GetBytes(open->node, open->position, buffer, size);
  open->position += n;
  if (read != nullptr) *read = n;
  return Succeed();
}

bool Write(Open* open, const void* buffer, uint32_t size, uint32_t* written) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (!PutBytes(open->node, open->position, buffer, size)) return Fails(kOsErrorDiskFull);
  open->position += size;
  if (written != nullptr) *written = size;
  return Succeed();
}

bool ReadAt(Open* open, int64_t offset, void* buffer, uint32_t size, uint32_t* read) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const uint32_t n = GetBytes(open->node, offset, buffer, size);
  if (read != nullptr) *read = n;
  return Succeed();
}

bool WriteAt(Open* open, int64_t offset, const void* buffer, uint32_t size, uint32_t* written) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (!PutBytes(open->node, offset, buffer, size)) return Fails(kOsErrorDiskFull);
  if (written != nullptr) *written = size;
  return Succeed();
}

bool Seek(Open* open, int64_t offset, OsSeekOrigin origin, int64_t* position) {
  std::lock_guard<std::mutex> guard(g_mutex);
  int64_t base = 0;
  if (origin == kOsSeekCurrent) base = open->position;
  if (origin == kOsSeekEnd) base = static_cast<int64_t>(open->node->data.size());
  const int64_t target = base + offset;
  if (target < 0) return Fails(kOsErrorNegativeSeek);
  open->position = target;
  if (position != nullptr) *position = target;
  return Succeed();
}

bool Size(Open* open, int64_t* size) {
  std::lock_guard<std::mutex> guard(g_mutex);
  if (size != nullptr) *size = static_cast<int64_t>(open->node->data.size());
  return Succeed();
}

bool StopSharingChecks(Open* open) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Uncheck(open);
  return Succeed();
}

bool DeleteFile(std::string_view native, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  if (where.node == nullptr) {
    *result = Fails(MissingError(where));
  } else if (where.node->isFolder) {
    *result = Fails(kOsErrorAccessDenied);
  } else if (!where.node->checked.empty()) {
    *result = Fails(kOsErrorSharingViolation);
  } else {
    Remove(where.parent, where.node);
    Unlink(where.node);
    *result = Succeed();
  }
  return true;
}

bool Move(std::string_view from, std::string_view to, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where source, target;
  const bool sourceHere = Locate(from, &source);
  const bool targetHere = Locate(to, &target);
  if (!sourceHere && !targetHere) return false;
  if (sourceHere != targetHere) {
    *result = Fails(kOsErrorNotSameDevice);
    return true;
  }
  Node* node = source.node;
  *result = false;
  if (node == nullptr) {
    SetLastError(MissingError(source));
  } else if (node->isFolder || (target.node != nullptr && target.node->isFolder)) {
    SetLastError(kOsErrorAccessDenied);
  } else if (!node->checked.empty() || (target.node != nullptr && !target.node->checked.empty())) {
    SetLastError(kOsErrorSharingViolation);
  } else if (target.node == nullptr && (target.tooLong || target.parent == nullptr)) {
    SetLastError(MissingError(target));
  } else {
    if (target.node != node) {
      Remove(source.parent, node);
      if (target.node != nullptr) {
        Remove(target.parent, target.node);
        Unlink(target.node);
      }
      Insert(target.parent, target.name, node);
    }
    *result = Succeed();
  }
  return true;
}

bool ClearAttributes(std::string_view native, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  *result = where.node != nullptr ? Succeed() : Fails(MissingError(where));
  return true;
}

bool PathInfo(std::string_view native, int64_t* size, OsPathKind* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  if (where.node == nullptr) {
    SetLastError(MissingError(where));
    *result = kOsPathMissing;
  } else if (where.node->isFolder) {
    Succeed();
    *result = kOsPathFolder;
  } else {
    Succeed();
    *size = static_cast<int64_t>(where.node->data.size());
    *result = kOsPathFile;
  }
  return true;
}

bool CreateFolder(std::string_view native, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  if (where.node != nullptr) {
    *result = Fails(kOsErrorAlreadyExists);
  } else if (where.tooLong || where.parent == nullptr) {
    *result = Fails(MissingError(where));
  } else {
    Insert(where.parent, where.name, MakeNode(true));
    *result = Succeed();
  }
  return true;
}

bool RemoveFolder(std::string_view native, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  if (where.root) {
    *result = Fails(kOsErrorGeneralFailure);
  } else if (where.node == nullptr) {
    *result = Fails(MissingError(where));
  } else if (!where.node->isFolder) {
    *result = Fails(kOsErrorNotAFolder);
  } else if (where.node->count > 0) {
    *result = Fails(kOsErrorFolderNotEmpty);
  } else {
    Remove(where.parent, where.node);
    Unlink(where.node);
    *result = Succeed();
  }
  return true;
}

bool FlushFolder(std::string_view native, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
#ifdef LEDGERINE_FUZZ_BUILD
  // As the backend: a fuzz build does not look at the folder it would have flushed.
  *result = Succeed();
#else
  if (where.node == nullptr) {
    *result = Fails(MissingError(where));
  } else {
    *result = where.node->isFolder ? Succeed() : Fails(kOsErrorPathNotFound);
  }
#endif
  return true;
}

bool ListFolder(std::string_view native, std::vector<OsFolderEntry>* entries, bool* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  if (where.tooLong) {
    *result = Fails(kOsErrorFileNameTooLong);
  } else if (where.throughFile || (where.node != nullptr && !where.node->isFolder)) {
    *result = Fails(kOsErrorNotAFolder);
  } else if (where.node == nullptr) {
    *result = Fails(kOsErrorPathNotFound);
  } else {
    ForEachEntry(where.node, [entries](const Node* entry) {
      entries->push_back(OsFolderEntry{entry->name, entry->isFolder});
    });
    *result = Succeed();
  }
  return true;
}

bool CreateNew(std::string_view native, int* result) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Where where;
  if (!Locate(native, &where)) return false;
  if (where.node != nullptr) {
    *result = 0;
  } else if (where.tooLong || where.parent == nullptr) {
    SetLastError(MissingError(where));
    *result = -1;
  } else {
    Insert(where.parent, where.name, MakeNode(false));
    Succeed();
    *result = 1;
  }
  return true;
}

}  // namespace memory_files

using namespace memory_files;

namespace {

// The mount whose folder the absolute native path names, with g_mutex held.
std::vector<Mount>::iterator FindMount(const std::string& native) {
  std::vector<std::string_view> parts;
  bool trailing = false;
  Split(native, &parts, &trailing);
  std::vector<Mount>& mounts = Mounts();
  for (auto mount = mounts.begin(); mount != mounts.end(); ++mount) {
    if (mount->parts.size() == parts.size() && SameParts(mount->parts, parts)) return mount;
  }
  return mounts.end();
}

}  // namespace

bool OsMountMemoryFolder(const char* path) {
  std::string native;
  if (!ToNativePath(path, &native)) return false;
  if (native[0] != '/') return Fails(kOsErrorInvalidParameter);
  std::vector<std::string_view> views;
  bool trailing = false;
  Split(native, &views, &trailing);
  std::lock_guard<std::mutex> guard(g_mutex);
  for (const Mount& mount : Mounts()) {
    const size_t common = std::min(mount.parts.size(), views.size());
    bool nested = true;
    for (size_t i = 0; i < common && nested; ++i) nested = mount.parts[i] == views[i];
    if (nested) return Fails(kOsErrorAlreadyExists);
  }
  Mount mount{std::vector<std::string>(views.begin(), views.end()), MakeNode(true)};
  mount.root->linked = true;
  Mounts().push_back(std::move(mount));
  g_mounted.fetch_add(1, std::memory_order_release);
  return Succeed();
}

bool OsUnmountMemoryFolder(const char* path) {
  std::string native;
  if (!ToNativePath(path, &native)) return false;
  std::lock_guard<std::mutex> guard(g_mutex);
  const auto mount = FindMount(native);
  if (mount == Mounts().end()) return Fails(kOsErrorPathNotFound);
  Unlink(mount->root);
  Mounts().erase(mount);
  g_mounted.fetch_sub(1, std::memory_order_release);
  if (Mounts().empty()) {
    // Nothing is left to reuse them (files still open go with their handles).
    for (Node* node : Spare()) delete node;
    Spare().clear();
  }
  return Succeed();
}

bool OsRefillMemoryFolder(const char* path, const OsMemoryFile* files, size_t count) {
  std::string native;
  if (!ToNativePath(path, &native)) return false;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view name(files[i].name != nullptr ? files[i].name : "");
    if (name.empty() || name.size() > kLongestName || name == "." || name == ".." ||
        HasSeparator(name)) {
      return Fails(kOsErrorInvalidName);
    }
  }
  std::lock_guard<std::mutex> guard(g_mutex);
  const auto mount = FindMount(native);
  if (mount == Mounts().end()) return Fails(kOsErrorPathNotFound);
  Node* root = mount->root;
  // The files that stay keep their nodes and their storage: consecutive inputs of a fuzz target
  // are mostly the same names.
  const uint32_t refill = ++g_refills == 0 ? ++g_refills : g_refills;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view name(files[i].name);
    Node* node = Find(root, name);
    if (node != nullptr && node->refill != refill && (node->isFolder || node->handles > 0)) {
      Remove(root, node);
      Unlink(node);
      node = nullptr;
    }
    if (node == nullptr) {
      node = MakeNode(false);
      Insert(root, name, node);
    }
    node->refill = refill;
    node->data.assign(files[i].data, files[i].data + files[i].size);
  }
  ForEachEntry(root, [root, refill](Node* node) {
    if (node->refill == refill) return;
    Remove(root, node);
    Unlink(node);
  });
  return Succeed();
}
