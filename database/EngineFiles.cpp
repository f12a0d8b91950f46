#include "database/EngineFiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/os/OsFile.h"

namespace {

// The 8-bit text of a string without a copy where it holds 8-bit text already; wide text is
// converted into *copy. An open builds and checks a few dozen paths for every table, and a copy
// of each was an allocation. Never null.
const char* EngineTextOf(const CKeelString& text, std::string* copy) {
  if (!text.IsWide()) {
    const char* p = text.GetBuffer();
    return p ? p : "";
  }
  *copy = NarrowEngineText(text);
  return copy->c_str();
}

// Where the file name of path starts: past its last separator.
const char* FileNameOf(const char* path) {
  const char* slash = strrchr(path, '/');
  const char* backslash = strrchr(path, '\\');
  if (backslash && (!slash || backslash > slash)) slash = backslash;
  return slash ? slash + 1 : path;
}

// A path of up to this many bytes is put together on the stack before it becomes a string.
const size_t kStackPath = 512;

}  // namespace

std::string NarrowEngineText(const CKeelString& text) {
  // 8-bit text is read as it is; only wide text needs a copy to convert.
  if (!text.IsWide()) {
    const char* p = text.GetBuffer();
    return p ? std::string(p) : std::string();
  }
  CKeelString copy(text);
  const char* p = copy.GetNarrowText();
  return p ? std::string(p) : std::string();
}

CKeelString GetEngineCompanionPath(const CKeelString& ownerPath, const char* suffix) {
  std::string copy;
  const char* path = EngineTextOf(ownerPath, &copy);
  if (!*path || !suffix || !*suffix) return CKeelString();
  // The dots are found by the library's search, not one character at a time: a table's open
  // makes a few dozen of these paths.
  const char* firstDot = strchr(FileNameOf(path), '.');
  if (!firstDot) return CKeelString();
  const size_t suffixLength = strlen(suffix);
  const size_t pathLength = strlen(path);
  size_t length = pathLength;
  for (const char* dot = firstDot; dot; dot = strchr(dot + 1, '.')) length += suffixLength;
  char stack[kStackPath];
  std::string heap;
  if (length >= kStackPath) heap.resize(length);
  char* out = length < kStackPath ? stack : &heap[0];
  char* at = out;
  const char* from = path;
  for (const char* dot = firstDot; dot; dot = strchr(dot + 1, '.')) {
    memcpy(at, from, static_cast<size_t>(dot - from));
    at += dot - from;
    memcpy(at, suffix, suffixLength);
    at += suffixLength;
    from = dot;
  }
  memcpy(at, from, static_cast<size_t>(path + pathLength - from) + 1);
  return CKeelString(out);
}

CKeelString GetEngineTempPath(const CKeelString& path) {
  std::string copy;
  const char* p = EngineTextOf(path, &copy);
  const size_t length = strlen(p);
  if (length == 0) return CKeelString();
  char stack[kStackPath];
  std::string heap;
  if (length + 4 >= kStackPath) heap.resize(length + 4);
  char* out = length + 4 < kStackPath ? stack : &heap[0];
  memcpy(out, p, length);
  memcpy(out + length, "_tmp", 5);
  return CKeelString(out);
}

size_t EngineFileNameStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

CKeelString GetEngineFolder(const CKeelString& path) {
  std::string p = NarrowEngineText(path);
  const size_t nameAt = EngineFileNameStart(p);
  if (nameAt == 0) return CKeelString();
  return CKeelString(p.substr(0, nameAt).c_str());
}

CKeelString GetEngineFileName(const CKeelString& path) {
  std::string p = NarrowEngineText(path);
  return CKeelString(p.substr(EngineFileNameStart(p)).c_str());
}

CKeelString JoinEnginePath(const CKeelString& folder, const CKeelString& name) {
  std::string folderCopy, nameCopy;
  const char* f = EngineTextOf(folder, &folderCopy);
  const char* n = EngineTextOf(name, &nameCopy);
  if (!*f) return CKeelString();
  std::string path;
  path.reserve(strlen(f) + strlen(n) + 1);
  path += f;
  char last = path[path.size() - 1];
  if (last != '\\' && last != '/') path += strchr(f, '/') ? '/' : '\\';
  path += n;
  return CKeelString(path.c_str());
}

bool IsEngineFileName(const char* name, const char* prefix) {
  if (!name || !prefix) return false;
  size_t n = strlen(name);
  size_t p = strlen(prefix);
  if (n == 0 || n >= 120 || n < p + 4) return false;
  if (strncmp(name, prefix, p) != 0) return false;
  if (strcmp(name + n - 4, ".dat") != 0) return false;
  if (strstr(name, "..")) return false;
  // One look-up a character: a table's definition names an index file for most of its columns.
  static const std::array<bool, 256> kAllowed = [] {
    std::array<bool, 256> allowed{};
    for (int c = 0x21; c < 0x7F; ++c) allowed[c] = strchr("\\/:*?\"<>|", c) == nullptr;
    return allowed;
  }();
  for (size_t i = 0; i < n; ++i) {
    if (!kAllowed[static_cast<unsigned char>(name[i])]) return false;
  }
  return true;
}

namespace {

// The names of a listing, found by their hashes in a table of open addressing: a folder holds
// some seventy files, and a node of a hash set for each was as many allocations for every open.
class CListedNames {
 public:
  void Reserve(size_t count) {
    m_names.reserve(count);
    Grow(count);
  }
  bool Contains(std::string_view name) const {
    return !m_slots.empty() && m_slots[Find(name, Hash(name))].name >= 0;
  }
  void Insert(std::string name) {
    const size_t hash = Hash(name);
    if (!m_slots.empty() && m_slots[Find(name, hash)].name >= 0) return;
    Grow(m_taken + 1);
    m_slots[Find(name, hash)] = Slot{hash, static_cast<int32_t>(m_names.size())};
    m_names.push_back(std::move(name));
    ++m_taken;
  }
  void Erase(std::string_view name) {
    if (m_slots.empty()) return;
    Slot& slot = m_slots[Find(name, Hash(name))];
    if (slot.name >= 0) slot.name = kErased;
  }

 private:
  static const int32_t kFree = -1;
  static const int32_t kErased = -2;  // passed over by a search, as a taken slot
  struct Slot {
    size_t hash;
    int32_t name;  // index in m_names, or kFree or kErased
  };

  static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }

  // The slot that holds name, or the free one where it would go. Names are compared only where
  // the hashes agree, as the standard hash set compares them.
  size_t Find(std::string_view name, size_t hash) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (slot.name == kFree) return i;
      if (slot.name >= 0 && slot.hash == hash && m_names[static_cast<size_t>(slot.name)] == name) {
        return i;
      }
    }
  }

  // Keeps the taken slots (count of them) at half the table or less; a new table leaves the
  // erased ones out.
  void Grow(size_t count) {
    if (count * 2 <= m_slots.size() && !m_slots.empty()) return;
    size_t size = m_slots.empty() ? 16 : m_slots.size() * 2;
    while (size < count * 2) size *= 2;
    std::vector<Slot> old(size, Slot{0, kFree});
    old.swap(m_slots);
    m_taken = 0;
    const size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (slot.name < 0) continue;
      size_t i = slot.hash & mask;
      while (m_slots[i].name != kFree) i = (i + 1) & mask;
      m_slots[i] = slot;
      ++m_taken;
    }
  }

  std::vector<std::string> m_names;
  std::vector<Slot> m_slots;  // a power of two in size once anything was put in
  size_t m_taken = 0;  // slots not free, erased ones included
};

}  // namespace

struct CEngineFolderListing::Listing {
  std::string folder;
  CListedNames names;  // as NameKey gives them
  uint64_t changes = 0;                   // g_folderChanges when it was last current
  uint64_t creates = 0;                   // CFileInterface::GetCreateCount() when taken
  bool current = false;
};

namespace {

// Counts the engine's deletes and moves, once before and once after each, so that a listing
// sees one made on another thread even while it is under way.
std::atomic<uint64_t> g_folderChanges(0);
thread_local CEngineFolderListing::Listing* t_listing = nullptr;

// Turns a file name into the key the listing holds it under, in place.
void MakeNameKey(std::string* name) {
#ifdef _WIN32
  // The system finds a file whatever the case of its name, and drops trailing dots and spaces.
  size_t end = name->size();
  while (end > 0 && ((*name)[end - 1] == '.' || (*name)[end - 1] == ' ')) --end;
  name->resize(end);
  for (char& c : *name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#else
  (void)name;
#endif
}

CEngineFolderListing::Listing* CurrentListing() {
  CEngineFolderListing::Listing* listing = t_listing;
  if (!listing || !listing->current) return nullptr;
  if (g_folderChanges.load() != listing->changes ||
      CFileInterface::GetCreateCount() != listing->creates) {
    listing->current = false;
    return nullptr;
  }
  return listing;
}

// False for a path outside the listed folder, and for a name the listing cannot answer for: a
// '~' may be a short name of another file, a ':' a stream of one.
bool KeyInListing(const CEngineFolderListing::Listing& listing, const char* path, size_t length,
                  std::string* key) {
  const std::string& folder = listing.folder;
  if (length <= folder.size() || memcmp(path, folder.data(), folder.size()) != 0) return false;
  const char* name = path + folder.size();
  if (strpbrk(name, "\\/~:")) return false;
  key->assign(name, length - folder.size());
  MakeNameKey(key);
  return true;
}

bool KeyInListing(const CEngineFolderListing::Listing& listing, const std::string& path,
                  std::string* key) {
  return KeyInListing(listing, path.c_str(), path.size(), key);
}

// Runs a delete or a move of files. The listing of this thread follows it through apply when
// nothing else changed the folder meanwhile, and is dropped otherwise.
template <typename Change, typename Apply>
bool ChangeFolder(Change change, Apply apply) {
  CEngineFolderListing::Listing* listing = CurrentListing();
  const uint64_t before = g_folderChanges.fetch_add(1);
  const bool ok = change();
  const uint64_t after = g_folderChanges.fetch_add(1);
  if (listing) {
    if (before == listing->changes && after == before + 1 &&
        CFileInterface::GetCreateCount() == listing->creates && apply(ok, listing)) {
      listing->changes = after + 1;
    } else {
      listing->current = false;
    }
  }
  return ok;
}

// A file this thread creates in the folder joins the listing; one created anywhere else, or
// under a name the listing cannot answer for, or beside another thread's create, drops it.
void NoteCreate(void* context, const char* path) {
  CEngineFolderListing::Listing* listing = static_cast<CEngineFolderListing::Listing*>(context);
  if (listing != t_listing || !listing->current) return;
  // Counted already: this create is the one more that the listing may have seen.
  ++listing->creates;
  std::string key;
  if (path == nullptr || g_folderChanges.load() != listing->changes ||
      CFileInterface::GetCreateCount() != listing->creates ||
      !KeyInListing(*listing, path, strlen(path), &key)) {
    listing->current = false;
    return;
  }
  listing->names.Insert(std::move(key));
}

}  // namespace

CEngineFolderListing::CEngineFolderListing(const CKeelString& folder) {
  if (t_listing) return;
  std::unique_ptr<Listing> listing(new Listing);
  listing->folder = NarrowEngineText(folder);
  if (listing->folder.empty()) return;
  const char last = listing->folder.back();
  if (last != '\\' && last != '/') return;
  listing->changes = g_folderChanges.load();
  listing->creates = CFileInterface::GetCreateCount();
  std::vector<OsFolderEntry> entries;
  if (!OsListFolder(listing->folder.c_str(), &entries)) return;
  listing->names.Reserve(entries.size());
  for (OsFolderEntry& entry : entries) {
    if (entry.isFolder) continue;
    MakeNameKey(&entry.name);
    listing->names.Insert(std::move(entry.name));
  }
  listing->current = true;
  m_pListing = listing.release();
  t_listing = m_pListing;
  CFileInterface::SetThreadCreateObserver(&NoteCreate, m_pListing);
}

CEngineFolderListing::~CEngineFolderListing() {
  if (!m_pListing) return;
  CFileInterface::SetThreadCreateObserver(nullptr, nullptr);
  t_listing = nullptr;
  delete m_pListing;
}

namespace {

bool ListedAsMissing(const char* path) {
  const CEngineFolderListing::Listing* listing = CurrentListing();
  if (!listing) return false;
  // Kept for the thread: an open asks for a few hundred names.
  thread_local std::string t_key;
  return KeyInListing(*listing, path, strlen(path), &t_key) && !listing->names.Contains(t_key);
}

}  // namespace

bool EngineFileExists(const CKeelString& path) {
  int64_t size = 0;
  return EngineFileSize(path, &size);
}

bool EngineFileSize(const CKeelString& path, int64_t* size) {
  if (path.GetLength() == 0) return false;
  std::string copy;
  const char* narrow = EngineTextOf(path, &copy);
  if (ListedAsMissing(narrow)) return false;
  return OsGetPathInfo(narrow, size) == kOsPathFile;
}

bool OpenEngineFile(CFileInterface* file, const CKeelString& path, bool* missing) {
  *missing = true;
  if (path.GetLength() == 0) return false;
  std::string copy;
  const char* narrow = EngineTextOf(path, &copy);
  if (ListedAsMissing(narrow)) return false;
  if (file->OpenForReadWrite(path)) {
    *missing = false;
    return true;
  }
  // What a look first would have said: only a file that is there failed to open.
  const uint32_t error = file->GetLastErrorCode();
  *missing = error == kOsErrorFileNotFound || error == kOsErrorPathNotFound ||
             OsGetPathKind(narrow) != kOsPathFile;
  return false;
}

bool EngineDeleteFile(const CKeelString& path) {
  if (path.GetLength() == 0) return false;
  const std::string narrow = NarrowEngineText(path);
  // A delete that failed removed nothing and created nothing: the listing still holds.
  return ChangeFolder([&] { return OsDeleteFile(narrow.c_str()); },
                      [&](bool ok, CEngineFolderListing::Listing* listing) {
                        std::string key;
                        if (ok && KeyInListing(*listing, narrow, &key)) listing->names.Erase(key);
                        return true;
                      });
}

namespace {

// A move that failed may have left some of the earlier ones done: the listing is dropped.
bool NoteMoves(bool ok, CEngineFolderListing::Listing* listing,
               const std::vector<std::string>& names) {
  if (!ok) return false;
  for (size_t i = 0; i + 1 < names.size(); i += 2) {
    std::string key;
    if (KeyInListing(*listing, names[i], &key)) listing->names.Erase(key);
    if (KeyInListing(*listing, names[i + 1], &key)) listing->names.Insert(std::move(key));
  }
  return true;
}

}  // namespace

bool EngineReplaceFile(const CKeelString& source, const CKeelString& target) {
  if (source.GetLength() == 0 || target.GetLength() == 0) return false;
  const std::vector<std::string> names = {NarrowEngineText(source), NarrowEngineText(target)};
  return ChangeFolder([&] { return OsReplaceFile(names[0].c_str(), names[1].c_str()); },
                      [&](bool ok, CEngineFolderListing::Listing* listing) {
                        return NoteMoves(ok, listing, names);
                      });
}

bool EngineReplaceFiles(const std::vector<std::pair<CKeelString, CKeelString>>& moves) {
  if (moves.empty()) return true;
  std::vector<std::string> names;
  for (const std::pair<CKeelString, CKeelString>& move : moves) {
    if (move.first.GetLength() == 0 || move.second.GetLength() == 0) return false;
    names.push_back(NarrowEngineText(move.first));
    names.push_back(NarrowEngineText(move.second));
  }
  std::vector<const char*> sources, targets;
  for (size_t i = 0; i < names.size(); i += 2) {
    sources.push_back(names[i].c_str());
    targets.push_back(names[i + 1].c_str());
  }
  return ChangeFolder(
      [&] {
        return OsReplaceFiles(sources.data(), targets.data(), static_cast<int32_t>(sources.size()));
      },
      [&](bool ok, CEngineFolderListing::Listing* listing) { return NoteMoves(ok, listing, names); });
}

// One call each (no seek first): every engine file is read and written at explicit offsets.
bool ReadFileAt(CFileInterface* file, int64_t offset, void* buffer, int32_t size) {
  if (!file || !file->IsOpen() || offset < 0 || size <= 0) return false;
  int32_t read = 0;
  return file->ReadAt(offset, buffer, size, &read) && read == size;
}

bool WriteFileAt(CFileInterface* file, int64_t offset, const void* buffer, int32_t size) {
  if (!file || !file->IsOpen() || offset < 0 || size <= 0) return false;
  return file->WriteAt(offset, buffer, size);
}

CEngineRecordReader::CEngineRecordReader(CFileInterface* file, int64_t start, int32_t recordSize,
                                         int64_t count)
    : m_pFile(file),
      m_nStart(start),
      m_nRecordSize(recordSize),
      m_nCount(count),
      m_nPerRun(recordSize > 0 && recordSize <= kRunBytes ? kRunBytes / recordSize : 1) {}

const uint8_t* CEngineRecordReader::Record(int64_t i) {
  if (i < 0 || i >= m_nCount || m_nRecordSize <= 0 || m_nRecordSize > kRunBytes) return nullptr;
  const int64_t offset = m_nStart + i * m_nRecordSize;
  uint8_t* record = m_run + (i % m_nPerRun) * m_nRecordSize;
  if (i % m_nPerRun == 0) {
    const int64_t records = std::min(m_nPerRun, m_nCount - i);
    m_bRunRead =
        ReadFileAt(m_pFile, offset, m_run, static_cast<int32_t>(records * m_nRecordSize));
  }
  if (m_bRunRead || ReadFileAt(m_pFile, offset, record, m_nRecordSize)) return record;
  return nullptr;
}

CEngineFileWriter::~CEngineFileWriter() {
  if (m_file.IsOpen()) Abandon();
}

namespace {
const size_t kWriterBufferBytes = 256 * 1024;
}  // namespace

bool CEngineFileWriter::Create(const CKeelString& path) {
  m_path = path;
  m_nPosition = 0;
  m_buffer.clear();
  m_bOk = m_file.Create(path);
  return m_bOk;
}

void CEngineFileWriter::Append(const void* data, int32_t size) {
  if (!m_bOk || size <= 0) return;
  if (m_buffer.size() + static_cast<size_t>(size) > kWriterBufferBytes) FlushBuffer();
  if (static_cast<size_t>(size) >= kWriterBufferBytes) {
    WriteOut(m_nPosition, data, size);
    return;
  }
  // The buffer grows with what is appended, up to its full size: most files written are a few
  // hundred bytes, and a full buffer for each was a large allocation and its page faults.
  const size_t needed = m_buffer.size() + static_cast<size_t>(size);
  if (needed > m_buffer.capacity())
    m_buffer.reserve(std::min(std::max(needed, 2 * m_buffer.capacity()), kWriterBufferBytes));
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  m_buffer.insert(m_buffer.end(), bytes, bytes + size);
  m_nPosition += size;
}

void CEngineFileWriter::WriteAt(int64_t offset, const void* data, int32_t size) {
  FlushBuffer();
  WriteOut(offset, data, size);
}

void CEngineFileWriter::FlushBuffer() {
  if (m_buffer.empty()) return;
  const int64_t start = m_nPosition - static_cast<int64_t>(m_buffer.size());
  if (m_bOk && !WriteFileAt(&m_file, start, m_buffer.data(), static_cast<int32_t>(m_buffer.size())))
    m_bOk = false;
  m_buffer.clear();
}

void CEngineFileWriter::WriteOut(int64_t offset, const void* data, int32_t size) {
  if (!m_bOk) return;
  if (!WriteFileAt(&m_file, offset, data, size)) {
    m_bOk = false;
    return;
  }
  if (offset + size > m_nPosition) m_nPosition = offset + size;
}

bool CEngineFileWriter::Finish() {
  if (!m_file.IsOpen()) return false;
  FlushBuffer();
  if (m_bOk && !m_file.Flush()) m_bOk = false;
  m_file.Close();
  return m_bOk;
}

void CEngineFileWriter::Abandon() {
  m_buffer.clear();
  m_file.Close();
  m_bOk = false;
  EngineDeleteFile(m_path);
}

bool CopyOpenEngineFile(CFileInterface* from, const CKeelString& target) {
  static const int64_t kCopyPiece = 1024 * 1024;
  const int64_t size = from && from->IsOpen() ? from->GetSize() : -1;
  if (size < 0) return false;
  CEngineFileWriter writer;
  if (!writer.Create(target)) return false;
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(size, kCopyPiece)));
  for (int64_t at = 0; at < size;) {
    const int32_t length = static_cast<int32_t>(std::min(size - at, kCopyPiece));
    if (!ReadFileAt(from, at, piece.data(), length)) {
      writer.Abandon();
      return false;
    }
    writer.Append(piece.data(), length);
    at += length;
  }
  if (writer.Finish()) return true;
  EngineDeleteFile(target);
  return false;
}

bool ReplaceFileContents(const CKeelString& path, const uint8_t* data, int32_t size) {
  CKeelString temp = GetEngineTempPath(path);
  CEngineFileWriter writer;
  if (!writer.Create(temp)) {
    writer.Abandon();
    return false;
  }
  // The whole content in one write, without the writer's buffer.
  if (size > 0) writer.WriteAt(0, data, size);
  if (!writer.Finish()) {
    EngineDeleteFile(temp);
    return false;
  }
  if (!EngineReplaceFile(temp, path)) {
    EngineDeleteFile(temp);
    return false;
  }
  return true;
}
