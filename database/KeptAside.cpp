/*
 * Keeps copies of a damaged table's files in a numbered folder beside them, and later finds such
 * folders again by name and reads their reports. CKeptAside works in steps: Begin picks the folder
 * and copies the files, AddRow adds records, and Finish writes the report. AddRow and Finish
 * refuse unless the latest Begin copied everything. FindKeptDamage lists a folder only when its
 * report reads, so a set that never reached Finish goes unreported, though its name stays taken.
 */
#include "database/KeptAside.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "database/EngineBytes.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/IndexManager.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "foundation/os/OsFile.h"

namespace {

const char kReportName[] = "Damage.dat";
const char kReportSignature[] = "DamageReport";
// Folders of one table beyond this many are not looked for: a book damaged that often is past
// what keeping copies can help.
const int32_t kMostFolders = 1000;

// "Table_<n>_damaged_<k>": the folder name for table n's k-th set.
std::string FolderName(int32_t table, int32_t k) {
  char name[64];
  KeelFormat(name, sizeof(name), "Table_%ld_damaged_%ld", static_cast<long>(table),
             static_cast<long>(k));
  return name;
}

// Digits only, and not too many for an int32.
bool ParseNumber(const std::string& text, int32_t* out) {
  // Nine digits give at most 999999999, below the int32 limit of 2147483647. Ten could pass it, so
  // they are refused before atol sees them.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *out = static_cast<int32_t>(atol(text.c_str()));
  return true;
}

// Table n and set k from a folder's name, false for any other name.
bool ParseFolderName(const std::string& name, int32_t* table, int32_t* k) {
  static const std::string kPrefix = "Table_";
  static const std::string kMiddle = "_damaged_";
  if (name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  // For "Table_12_damaged_3" the prefix ends at 6 and the middle starts at 8, so the table is the
  // two characters from 6, "12", and the set is what follows 8 + 9 = 17, "3". Anything after the
  // last digit makes the name fail.
  const size_t middle = name.find(kMiddle, kPrefix.size());
  if (middle == std::string::npos) return false;
  return ParseNumber(name.substr(kPrefix.size(), middle - kPrefix.size()), table) &&
         ParseNumber(name.substr(middle + kMiddle.size()), k);
}

// A file that no store holds open (the definition, the freed-block lists, an index not loaded):
// copied when it is there.
bool CopyClosedFile(const CKeelString& path, const CKeelString& target) {
  if (!EngineFileExists(path)) return true;
  CFileInterface file;
  if (!file.OpenForReading(path)) return false;
  const bool copied = CopyOpenEngineFile(&file, target);
  file.Close();
  return copied;
}

// Fills only the code and the rows; the other fields are the caller's. A report that is missing,
// too short or of another signature gives false, and so does one with code 0, which means no
// damage.
bool ReadReport(const CKeelString& folder, SDataDamage* out) {
  CFileInterface file;
  if (!file.OpenForReading(JoinEnginePath(folder, CKeelString(kReportName)))) return false;
  uint8_t report[kDamageReportSize];
  const bool read = file.GetSize() >= kDamageReportSize &&
                    ReadFileAt(&file, 0, report, kDamageReportSize);
  file.Close();
  if (!read || !CheckSignature(report, kReportSignature, kDamageReportVersion)) return false;
  out->code = GetI32LE(report + 54);
  out->rows = GetI64LE(report + 58);
  return out->code != 0;
}

}  // namespace

bool CKeptAside::Begin(CTableManager* table) {
  CEngineLockScope lock(table->GetLock());
  // Cleared before anything can fail, so that an object used for an earlier set cannot add rows or
  // a report to it after this Begin fails.
  m_bBegun = false;
  const std::string folder = NarrowEngineText(GetEngineFolder(table->GetDefinitionPath()));
  if (folder.empty()) return false;
  const char separator = folder.back();
  for (int32_t k = 1; k <= kMostFolders; ++k) {
    const std::string path = folder + FolderName(table->GetNumber(), k);
    // Anything already at the path, even a plain file, takes the number. With sets 1 and 3
    // present, the new one becomes 2.
    if (OsGetPathKind(path.c_str()) != kOsPathMissing) continue;
    if (!OsCreateFolder(path.c_str())) return false;
    m_folder = CKeelString((path + separator).c_str());
    // When a copy fails the folder stays, without a report, and the next Begin moves on to another
    // number.
    m_bBegun = CopyTableFiles(table);
    return m_bBegun;
  }
  return false;
}

// Each file under its own name. The stores' files are read through their handles: on Windows a
// store shares its files with no other reader.
bool CKeptAside::CopyTableFiles(CTableManager* table) {
  const auto target = [this](const CKeelString& path) {
    return JoinEnginePath(m_folder, GetEngineFileName(path));
  };
  // An empty path means there is no file to copy and counts as success. The copy step is a
  // parameter because each store reads through its own handle.
  const auto copyStore = [&](bool open, const CKeelString& path, auto copy) {
    if (path.GetLength() == 0) return true;
    return open ? copy(target(path)) : CopyClosedFile(path, target(path));
  };
  CDictionaryManager& rows = table->GetDictionary();
  CDataStore& data = table->GetDataStore();
  CDictionaryManager& texts = table->GetTextStore().GetDictionary();
  CDataStore& textData = table->GetTextStore().GetDataStore();
  // Each step runs only while ok holds, so the first failure ends the copying and makes Begin
  // fail.
  bool ok = CopyClosedFile(table->GetDefinitionPath(), target(table->GetDefinitionPath()));
  ok = ok && copyStore(rows.IsOpen(), rows.GetFileName(),
                       [&rows](const CKeelString& to) { return rows.CopyFileTo(to); });
  ok = ok && copyStore(data.IsOpen(), data.GetFileName(),
                       [&data](const CKeelString& to) { return data.CopyFileTo(to); });
  ok = ok && CopyClosedFile(data.GetFreedBlockFileName(), target(data.GetFreedBlockFileName()));
  ok = ok && copyStore(texts.IsOpen(), texts.GetFileName(),
                       [&texts](const CKeelString& to) { return texts.CopyFileTo(to); });
  ok = ok && copyStore(textData.IsOpen(), textData.GetFileName(),
                       [&textData](const CKeelString& to) { return textData.CopyFileTo(to); });
  for (CTableColumn* column : table->GetIndexedColumns()) {
    CIndexManager* index = column->GetIndex();
    ok = ok && copyStore(index->IsOpen(), index->GetFileName(),
                         [index](const CKeelString& to) { return index->CopyFileTo(to); });
  }
  return ok;
}

bool CKeptAside::AddRow(int64_t row, const uint8_t* bytes, int32_t size) {
  if (!m_bBegun) return false;
  char name[48];
  KeelFormat(name, sizeof(name), "Row_%I64d.dat", row);
  // Gives the write a valid pointer when there are no bytes; the row then gets an empty file,
  // which still records its identifier.
  uint8_t none = 0;
  return ReplaceFileContents(JoinEnginePath(m_folder, CKeelString(name)),
                             size > 0 ? bytes : &none, size > 0 ? size : 0);
}

bool CKeptAside::Finish(int32_t code, int64_t rows) {
  if (!m_bBegun) return false;
  uint8_t report[kDamageReportSize];
  PutSignature(report, kReportSignature, kDamageReportVersion);
  // The signature's 50 bytes and the version's 4 put the code at 54; the last field, 8 bytes at
  // 66, ends at 74, the report's size. ReadReport uses the same offsets.
  PutI32LE(report + 54, code);
  PutI64LE(report + 58, rows);
  PutI64LE(report + 66, GetCurrentFileTime());
  return ReplaceFileContents(JoinEnginePath(m_folder, CKeelString(kReportName)), report,
                             kDamageReportSize);
}

std::vector<SDataDamage> FindKeptDamage(const CKeelString& databaseFolder,
                                        const std::vector<CTableManager*>& tables) {
  std::vector<SDataDamage> found;
  const std::string folder = NarrowEngineText(databaseFolder);
  std::vector<OsFolderEntry> entries;
  if (folder.empty() || !OsListFolder(folder.c_str(), &entries)) return found;
  struct Kept {
    size_t table;
    int32_t k;
    std::string name;
  };
  std::vector<Kept> kept;
  for (const OsFolderEntry& entry : entries) {
    int32_t number = 0;
    int32_t k = 0;
    if (!entry.isFolder || !ParseFolderName(entry.name, &number, &k)) continue;
    // Keeps the table's position in the list, not its number, for the sort and the name below. A
    // folder whose number matches no table is passed over.
    for (size_t t = 0; t < tables.size(); ++t)
      if (tables[t]->GetNumber() == number) kept.push_back({t, k, entry.name});
  }
  // Sets compare as numbers, so set 10 follows set 2, which sorting by name would reverse.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    return a.table != b.table ? a.table < b.table : a.k < b.k;
  });
  const char separator = folder.back();
  for (const Kept& k : kept) {
    SDataDamage damage;
    damage.folder = CKeelString((folder + k.name + separator).c_str());
    damage.table = tables[k.table]->GetName();
    damage.earlier = true;
    if (ReadReport(damage.folder, &damage)) found.push_back(damage);
  }
  return found;
}
