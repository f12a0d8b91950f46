/*
 * Finds the file behind a screen font by comparing checksums of font data, and has the owner load
 * it. RegisterSystemFonts must come first: it sets the source and fills the map of files, without
 * which FontForLogFont and RegisterFont find nothing. Loaded fonts are then kept by name and by
 * the caller's key for FontForName and FontForKey. The file hashes are shared by all managers
 * under a lock; a manager's own maps have none.
 */
#include "accounts/core/PDFFontManager.h"

#include <mutex>
#include <string>

#include "accounts/core/PDFInterface.h"
#include "foundation/Checksum.h"
#include "foundation/FileInterface.h"
#include "foundation/KeelList.h"
#include "foundation/PathUtilities.h"

namespace {

// Hashes of font files by path, kept for the run: a fonts folder holds hundreds of megabytes
// that do not change while the program runs.
std::mutex g_hashLock;  // guards g_hashes
struct FileHash {
  int64_t size;
  int64_t crc;
};
std::map<std::string, FileHash> g_hashes;

bool IsFontFileName(const CKeelString& path) {
  // Only the file name is searched, so a folder with ".ttf" in its name does not count.
  CKeelString name = GetFileNameFromPath(path);
  int32_t ttf = name.FindNoCase(".ttf", 1);
  int32_t otf = name.FindNoCase(".otf", 1);
  return ttf > 0 || otf > 0;
}

// The lock is not held while the file is read, so a long read does not block other threads. Two
// threads may then hash the same file, and the later one just stores its result over the first.
int64_t HashOnce(const CKeelString& path) {
  CFileInterface query;
  int64_t size = query.OpenForQuery(path) ? query.GetSize() : 0;
  query.Close();
  std::string key(CKeelString(path).GetNarrowText());
  {
    std::lock_guard<std::mutex> hold(g_hashLock);
    auto it = g_hashes.find(key);
    if (it != g_hashes.end() && it->second.size == size) return it->second.crc;
  }
  int64_t crc = CPDFFontManager::CalculateFileCrc64(path);
  std::lock_guard<std::mutex> hold(g_hashLock);
  g_hashes[key] = {size, crc};
  return crc;
}

// Arial at weight 700 and italic is hashed as "Arial Bold Italic", at weight 400 upright as
// "Arial". FontForName hashes its text as given, so callers must spell the name this way.
int64_t NameKey(const CPDFLogFont& font) {
  CKeelString name(font.faceName);
  if (font.weight > 400) name += " Bold";
  if (font.italic) name += " Italic";
  return name.GetHash();
}

}  // namespace

CPDFFontManager::CPDFFontManager(CPDFInterface* owner) : m_owner(owner), m_source(nullptr) {
  m_fontsByName.InitHashTable(CKeelOptimizedMap::kInitialBucketCount);
  m_fontsByKey.InitHashTable(CKeelOptimizedMap::kInitialBucketCount);
}

CPDFFontManager::~CPDFFontManager() { ClearAll(); }

bool CPDFFontManager::RegisterSystemFonts(CPDFFontDataSource* source) {
  if (!m_owner) return false;
  // Emptied before the folder is checked: when the folder is missing, no files of an earlier call
  // remain to be matched. Fonts already kept by name or key stay.
  m_filesByContent.clear();
  m_source = source;
  CKeelList files;
  files.SetElementTypeString();
  CKeelString folder = m_owner->GetFontsFolder();
  if (folder.IsEmpty() || !PathExists(folder)) return false;
  FindFilesInFolder(folder, "*.*", &files, false);
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    const CKeelString* path = static_cast<const CKeelString*>(files.GetAt(i));
    if (!path || !IsFontFileName(*path)) continue;
    int64_t crc = HashOnce(*path);
    // -1 stands for a file that gave no hash; stored, it would be a key shared by all such files.
    if (crc == -1) continue;
    m_filesByContent.emplace(crc, *path);  // the first path of a content stays
  }
  // The map holds strings of its own by now, so the list's can be released.
  files.DeleteTypedValues();
  return true;
}

int64_t CPDFFontManager::CalculateFileCrc64(const CKeelString& path) {
  CFileInterface file;
  if (path.IsEmpty() || !file.OpenForReading(path)) return -1;
  int64_t size = file.GetSize();
  if (size <= 0) return -1;
  std::vector<uint8_t> piece(static_cast<size_t>(size < kReadPieceSize ? size : kReadPieceSize));
  int64_t crc = -1;
  int64_t left = size;
  while (left > 0) {
    int32_t want = static_cast<int32_t>(left < kReadPieceSize ? left : kReadPieceSize);
    int32_t read = 0;
    if (!file.Read(piece.data(), want, &read, true)) return -1;
    left -= want;
    // Each piece continues from the previous result, and the last argument is false for the final
    // piece only. A file of 25,000,000 bytes is read as 10,240,000, 10,240,000 and 4,520,000, with
    // true, true and false.
    crc = CalculateCrc64(piece.data(), want, crc, left > 0);
  }
  return crc;
}

CPDFFont* CPDFFontManager::FontForLogFont(const CPDFLogFont& font) {
  if (!m_owner || font.faceName.IsEmpty() || !m_source || m_filesByContent.empty()) return nullptr;
  std::vector<uint8_t> data;
  if (!m_source->ReadFontData(font, &data) || data.empty() ||
      data.size() > static_cast<size_t>(INT32_MAX)) {
    return nullptr;
  }
  // Start value, carrying over and last-piece flag must stay as in CalculateFileCrc64; if one side
  // changed alone, no font would match its file.
  int64_t crc = -1;
  size_t done = 0;
  while (done < data.size()) {
    size_t n = data.size() - done < static_cast<size_t>(kReadPieceSize) ? data.size() - done
                                                                         : kReadPieceSize;
    crc = CalculateCrc64(data.data() + done, static_cast<int32_t>(n), crc, done + n < data.size());
    done += n;
  }
  auto it = m_filesByContent.find(crc);
  if (it == m_filesByContent.end()) return nullptr;
  CPDFFont* loaded = m_owner->LoadFont(it->second);
  if (loaded) {
    int64_t key = NameKey(font);
    // The first font loaded under a name stays there; a later one is still returned to its caller.
    if (!m_fontsByName.Lookup(key)) m_fontsByName.Add(key, loaded);
  }
  return loaded;
}

bool CPDFFontManager::RegisterFont(const CPDFLogFont& font, int64_t key) {
  if (font.faceName.IsEmpty() || !m_source) return false;
  // Tested before loading, so a known key costs no read of font data. False here does not mean the
  // font is absent: FontForKey returns it.
  if (m_fontsByKey.Lookup(key)) return false;
  CPDFFont* loaded = FontForLogFont(font);
  return loaded && m_fontsByKey.Add(key, loaded);
}

CPDFFont* CPDFFontManager::FontForKey(int64_t key) const {
  return static_cast<CPDFFont*>(m_fontsByKey.Lookup(key));
}

CPDFFont* CPDFFontManager::FontForName(const CKeelString& name) const {
  return static_cast<CPDFFont*>(m_fontsByName.Lookup(CKeelString(name).GetHash()));
}

// The source is kept, but with no files left FontForLogFont returns null until RegisterSystemFonts
// runs again.
void CPDFFontManager::ClearAll() {
  m_filesByContent.clear();
  m_fontsByName.RemoveAll();
  m_fontsByKey.RemoveAll();
}
