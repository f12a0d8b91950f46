// The table's definition and its column changes: the definition file read and written, columns
// added and dropped, and the rows converted to a new set of columns.
#include "database/TableManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "database/EngineBytes.h"
#include "database/EngineError.h"
#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/FileSwitch.h"
#include "database/NameId.h"
#include "database/RecordStore.h"
#include "database/StoreCompaction.h"
#include "foundation/Checksum.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelList.h"

bool CTableManager::AddColumnCore(CKeelString name, int32_t type, bool indexed, bool pairIndex) {
  if (name.GetLength() == 0) return false;
  // The name is hashed once, for the look-up and the column's identifier.
  const int64_t id = GetNameId(name);
  if (FindColumnById(id)) return false;
  CTableColumn* column = new (std::nothrow) CTableColumn;
  if (!column) return false;
  m_bHoldsNothing = false;
  column->SetTable(this);
  column->SetName(std::move(name), id);
  column->SetType(type);
  column->SetClock(m_pClock);
  column->SetPairIndex(indexed && pairIndex);
  column->SetIndexed(indexed);
  m_columns.push_back(column);
  if (!m_columnMap.Add(column->GetId(), column)) {
    m_columns.pop_back();
    delete column;
    return false;
  }
  return true;
}

namespace {

// The text of a name field (GetNameField) in text, which holds kNameFieldSize + 1 bytes: a
// definition's names are read for each of its columns, and a string of each was an allocation.
const char* NameFieldText(const uint8_t* field, char* text) {
  memcpy(text, field, kNameFieldSize);
  text[kNameFieldSize] = 0;
  return text;
}

}  // namespace

bool CTableManager::LoadDefinition() {
  DeleteColumns();
  if (m_definitionPath.GetLength() == 0) {
    m_nLastError = kEngineErrorNoPath;
    return false;
  }
  CFileInterface file;
  if (!file.OpenForReadWrite(m_definitionPath)) {
    m_nLastError = kEngineErrorOpenFailed;
    return false;
  }
  int64_t size = file.GetSize();
  uint8_t header[kDefinitionHeaderSize];
  if (size < kDefinitionHeaderSize || !ReadFileAt(&file, 0, header, kDefinitionHeaderSize) ||
      !CheckSignature(header, "TableDefinition", 1)) {
    m_nLastError = kEngineErrorBadHeader;
    return false;
  }
  // The schema gave the table its name and number, by which the database finds it and writes its
  // rows, and writes the schema again: a definition that names another table is damage. Taken
  // from it, they let a row meant for this table go to the table of that number, and a schema
  // written later list one name twice.
  char text[kNameFieldSize + 1];
  const CKeelString name(NameFieldText(header + 62, text));
  if (GetI32LE(header + 54) != m_nNumber || GetNameId(name) != GetNameId(m_name)) {
    m_nLastError = kEngineErrorBadHeader;
    return false;
  }
  int64_t count = GetI32LE(header + 58);
  int64_t fits = (size - kDefinitionHeaderSize) / kColumnRecordSize;
  if (count < 0) count = 0;
  if (count > fits) count = fits;
  // The index files lie beside the definition, and their names start with its own up to its
  // last dot: "Table_3.dat" in "F/" gives "F/Table_3_index_<id>.dat".
  const std::string definition = NarrowEngineText(m_definitionPath);
  const size_t nameAt = EngineFileNameStart(definition);  // the folder's length too
  const size_t dot = definition.rfind('.');
  std::string indexPrefix = definition.substr(
      nameAt, dot == std::string::npos || dot < nameAt ? std::string::npos : dot - nameAt);
  indexPrefix += "_index_";
  std::string indexPath;
  indexPath.reserve(nameAt + kNameFieldSize);
  m_columns.reserve(static_cast<size_t>(count));
  m_columnMap.Reserve(static_cast<size_t>(count));
  // A book's definitions hold well over a hundred records: they are read a run at a time.
  CEngineRecordReader records(&file, kDefinitionHeaderSize, kColumnRecordSize, count);
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* record = records.Record(i);
    if (!record) continue;
    bool indexed = record[244] != 0;
    if (!AddColumnCore(CKeelString(NameFieldText(record, text)), GetI32LE(record + 240), indexed,
                       record[245] != 0))
      continue;
    if (!indexed) continue;
    CTableColumn* column = m_columns.back();
    const char* indexName = NameFieldText(record + kNameFieldSize, text);
    if (!*indexName) {
      SetIndexFile(column);
      continue;
    }
    // A name from the file decides which file the engine writes: only its own pattern counts.
    if (!IsEngineFileName(indexName, indexPrefix.c_str())) {
      DeleteColumns();
      m_nLastError = kEngineErrorBadFileName;
      return false;
    }
    // JoinEnginePath of the folder, which ends in its separator, and the name.
    if (nameAt == 0) {
      column->GetIndex()->SetFileName(CKeelString());
      continue;
    }
    indexPath.assign(definition, 0, nameAt);
    indexPath += indexName;
    column->GetIndex()->SetFileName(CKeelString(indexPath.c_str()));
  }
  return true;
}

bool CTableManager::BuildDefinitionImage(const std::vector<CTableColumn*>& columns,
                                         std::vector<uint8_t>* out) {
  out->assign(kDefinitionHeaderSize + columns.size() * kColumnRecordSize, 0);
  uint8_t* p = out->data();
  PutSignature(p, "TableDefinition", 1);
  PutI32LE(p + 54, m_nNumber);
  PutI32LE(p + 58, static_cast<int32_t>(columns.size()));
  if (!PutNameField(p + 62, kNameFieldSize, NarrowEngineText(m_name).c_str())) return false;
  uint8_t* record = p + kDefinitionHeaderSize;
  for (CTableColumn* column : columns) {
    if (!PutNameField(record, kNameFieldSize, NarrowEngineText(column->GetName()).c_str()))
      return false;
    const CIndexManager* index = column->IsIndexed() ? column->GetIndex() : nullptr;
    if (index && index->GetFileName().GetLength() > 0)
      PutNameField(record + kNameFieldSize, kNameFieldSize,
                   NarrowEngineText(GetEngineFileName(index->GetFileName())).c_str());
    PutI32LE(record + 240, column->GetType());
    record[244] = column->IsIndexed() ? 1 : 0;
    record[245] = column->IsIndexed() && column->IsPairIndex() ? 1 : 0;
    record += kColumnRecordSize;
  }
  return true;
}

// The definition a rewrite switches in with its data and dictionary, written to path (a
// temporary name).
bool CTableManager::WriteDefinitionImage(const std::vector<CTableColumn*>& columns,
                                         const CKeelString& path) {
  std::vector<uint8_t> definition;
  if (!BuildDefinitionImage(columns, &definition)) return false;
  CEngineFileWriter writer;
  bool ok = writer.Create(path);
  writer.Append(definition.data(), static_cast<int32_t>(definition.size()));
  return writer.Finish() && ok;
}

bool CTableManager::WriteDefinition() {
  CEngineLockScope lock(m_lock);
  if (m_definitionPath.GetLength() == 0) return false;
  std::vector<uint8_t> image;
  if (!BuildDefinitionImage(m_columns, &image)) return false;
  if (!ReplaceFileContents(m_definitionPath, image.data(), static_cast<int32_t>(image.size()))) {
    m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  return true;
}

CTableColumn* CTableManager::FindColumn(const CKeelString& name) {
  if (name.GetLength() == 0) return nullptr;
  return FindColumnById(GetNameId(name));
}

CTableColumn* CTableManager::FindColumnById(int64_t id) {
  return m_columnMap.Find(id);
}

bool CTableManager::HasColumn(const CKeelString& name) { return FindColumn(name) != nullptr; }

bool CTableManager::ListFiles(CKeelList* files) {
  CEngineLockScope lock(m_lock);
  if (!files) return false;
  CKeelString definition = m_definitionPath;
  if (!files->AddTailTyped(&definition)) return false;
  CKeelString data = GetCompanionFilePath("_data");
  CKeelString textData = GetCompanionFilePath("_textdata");
  std::vector<CKeelString> paths = {GetCompanionFilePath("_dict"), data,
                                    GetEngineCompanionPath(data, "_del"),
                                    GetCompanionFilePath("_textdict"), textData,
                                    GetEngineCompanionPath(textData, "_del")};
  for (CTableColumn* column : m_columns)
    if (column->IsIndexed()) paths.push_back(column->GetIndex()->GetFileName());
  for (CKeelString& path : paths)
    if (EngineFileExists(path)) files->AddTailTyped(&path);
  return true;
}

bool CTableManager::AddColumn(const CKeelString& name, int32_t type, bool indexed,
                              bool pairIndex) {
  return AddColumns({SNewColumn{name, type, indexed, pairIndex}});
}

bool CTableManager::AcceptsNewColumns(const std::vector<SNewColumn>& columns) {
  if (m_bFatal || columns.empty()) return false;
  for (const SNewColumn& column : columns) {
    if (column.name.GetLength() == 0 || FindColumn(column.name)) return false;
    if (NarrowEngineText(column.name).size() >= static_cast<size_t>(kNameFieldSize)) return false;
  }
  return true;
}

bool CTableManager::AppendNewColumns(const std::vector<SNewColumn>& columns) {
  const size_t before = m_columns.size();
  for (const SNewColumn& column : columns) {
    // A name given twice is found by the first of them.
    if (!AddColumnCore(column.name, column.type, column.indexed, column.pairIndex)) {
      std::vector<CTableColumn*> added(m_columns.begin() + before, m_columns.end());
      m_columns.resize(before);
      RebuildColumnMap();
      for (CTableColumn* c : added) delete c;
      return false;
    }
    if (column.indexed) SetIndexFile(m_columns.back());
  }
  return true;
}

bool CTableManager::AddColumns(const std::vector<SNewColumn>& columns) {
  CEngineLockScope lock(m_lock);
  if (!AcceptsNewColumns(columns) || !SettleBeforeConversion()) return false;
  std::vector<CTableColumn*> oldColumns = m_columns;
  if (!AppendNewColumns(columns)) {
    if (IsOpen()) BuildRowInfos();
    return false;
  }
  if (ConvertRows(oldColumns, m_columns)) return true;
  std::vector<CTableColumn*> added(m_columns.begin() + oldColumns.size(), m_columns.end());
  m_columns = oldColumns;
  RebuildColumnMap();
  for (CTableColumn* column : added) delete column;
  if (IsOpen()) BuildRowInfos();
  return false;
}

bool CTableManager::DefineNewColumns(const std::vector<SNewColumn>& columns) {
  CEngineLockScope lock(m_lock);
  if (IsOpen() || !AcceptsNewColumns(columns) || HasStoreFiles()) return false;
  return AppendNewColumns(columns);
}

bool CTableManager::DropColumn(const CKeelString& name) {
  CEngineLockScope lock(m_lock);
  CTableColumn* column = FindColumn(name);
  if (m_bFatal || !column || !SettleBeforeConversion()) return false;
  std::vector<CTableColumn*> oldColumns = m_columns;
  std::vector<CTableColumn*> newColumns;
  for (CTableColumn* c : m_columns)
    if (c != column) newColumns.push_back(c);
  m_columns = newColumns;
  RebuildColumnMap();
  bool ok =
      newColumns.empty() ? ConvertToNoColumns(oldColumns) : ConvertRows(oldColumns, newColumns);
  if (!ok) {
    m_columns = oldColumns;
    RebuildColumnMap();
    if (IsOpen()) BuildRowInfos();
    return false;
  }
  if (CIndexManager* index = column->FindIndex()) index->DeleteFile();
  delete column;
  return true;
}

// Deferred releases name blocks of the data file that a conversion replaces, so they happen
// first; the marker covers the texts that the conversion adds before its switch.
bool CTableManager::SettleBeforeConversion() {
  if (!IsOpen()) return true;
  // A conversion rewrites the dictionary, which would drop a repeated identifier's row.
  if (m_dictionary.GetLoadDamage().Any()) return false;
  // The journal and the log name places in the files that a conversion replaces: a checkpoint
  // comes first.
  if ((m_bUnflushed || !m_deferredTexts.empty() || !m_deferredBlocks.empty()) && !Checkpoint())
    return false;
  return m_dictionary.GetLiveCount() == 0 || BeginChange();
}

// A table that is not open may change its columns only while it has no stores yet (it was just
// created): otherwise the definition would no longer describe the rows on disk.
bool CTableManager::HasStoreFiles() const {
  for (const char* suffix : {"_dict", "_data", "_textdict", "_textdata"})
    if (EngineFileExists(GetCompanionFilePath(suffix))) return true;
  return false;
}

bool CTableManager::ConvertRows(const std::vector<CTableColumn*>& oldColumns,
                                const std::vector<CTableColumn*>& newColumns) {
  if (!IsOpen() && HasStoreFiles()) return false;
  if (!IsOpen() || m_dictionary.GetLiveCount() == 0) {
    if (!WriteDefinition()) return false;
    if (IsOpen()) BuildRowInfos();
    return true;
  }
  int64_t now = Now();
  CTableRowUpdateInfo oldInfo, newInfo;
  oldInfo.SetTable(this);
  newInfo.SetTable(this);
  if (!oldInfo.Build(oldColumns, now) || !newInfo.Build(newColumns, now)) return false;
  int64_t oldSize = oldInfo.GetRecordSize();
  int64_t newSize = newInfo.GetRecordSize();
  if (oldSize < 1 || newSize < 1) return false;
  m_dictionary.Flush();
  m_data.Flush();
  CKeelString dataPath = m_data.GetFileName();
  CKeelString dictPath = m_dictionary.GetFileName();
  CKeelString dataTemp = GetEngineTempPath(dataPath);
  CKeelString dictTemp = GetEngineTempPath(dictPath);
  CKeelString definitionTemp = GetEngineTempPath(m_definitionPath);
  int64_t dataEnd = m_data.GetFileSize() - kDataHeaderSize;

  std::vector<CDictionaryEntry> live;
  for (CDictionaryEntry* e = m_dictionary.GetFirstEntry(); e; e = m_dictionary.GetNextEntry())
    if (!e->deleted) live.push_back(*e);
  m_dictionary.EndIteration();

  std::vector<int64_t> newTexts;
  std::vector<int64_t> droppedTexts;
  CIntegerValueMap newOffsets;
  newOffsets.InitHashTableForCount(static_cast<int32_t>(live.size()));
  CEngineFileWriter writer;
  bool ok = writer.Create(dataTemp);
  uint8_t header[kDataHeaderSize];
  CDataStore::MakeHeader(header);
  writer.Append(header, kDataHeaderSize);
  for (const CDictionaryEntry& e : live) {
    if (!ok || !writer.Ok()) break;
    if (e.recordSize != oldSize || e.recordOffset < 0 || e.recordOffset + oldSize > dataEnd ||
        !m_data.ReadRecord(oldInfo.GetBuffer(), oldSize, e.recordOffset)) {
      ok = false;
      break;
    }
    for (CTableRowUpdateInfoValue* v : oldInfo.GetValues()) v->UnpackFrom(oldInfo.GetBuffer());
    newInfo.ClearValues(now);
    for (CTableRowUpdateInfoValue* nv : newInfo.GetValues()) {
      CTableRowUpdateInfoValue* ov = oldInfo.FindValue(nv->columnId);
      if (ov) {
        nv->textId = ov->textId;
        nv->boolValue = ov->boolValue;
        nv->int32Value = ov->int32Value;
        nv->int64Value = ov->int64Value;
        nv->doubleValue = ov->doubleValue;
        nv->dateTimeValue = ov->dateTimeValue;
        nv->isSet = true;
      } else if (nv->type == kColumnText) {
        nv->textId = m_texts.AddText(CKeelString());
        if (nv->textId == -1) ok = false;
        else newTexts.push_back(nv->textId);
      }
    }
    for (CTableRowUpdateInfoValue* ov : oldInfo.GetValues())
      if (!newInfo.FindValue(ov->columnId) && ov->type == kColumnText && ov->textId != -1)
        droppedTexts.push_back(ov->textId);
    newInfo.Pack();
    int64_t at = writer.GetPosition();
    writer.Append(newInfo.GetBuffer(), static_cast<int32_t>(newSize));
    if (!newOffsets.Add(e.id, at - kDataHeaderSize)) ok = false;
  }
  if (ok && writer.Ok()) ok = writer.Finish();
  else {
    writer.Abandon();
    ok = false;
  }
  if (ok) ok = m_dictionary.WriteImage(dictTemp, &newOffsets, newSize, false);
  if (ok) ok = WriteDefinitionImage(newColumns, definitionTemp);
  // The rows about to refer to the new texts must not reach the disk before them.
  if (ok) ok = m_texts.Flush();
  bool switched = false;
  if (ok) {
    bool reopened = true;
    const SwitchOutcome outcome = SwitchInRewrittenFiles(dataPath, dictPath, &reopened);
    if (outcome == SwitchOutcome::kUnsettled) {
      m_bFatal = true;
      m_nLastError = kEngineErrorSwitchFailed;
      return false;
    }
    switched = outcome == SwitchOutcome::kSwitched;
    if (!reopened) {
      m_bFatal = true;
      m_nLastError = kEngineErrorSwitchFailed;
    }
  }
  if (!switched) {
    EngineDeleteFile(dataTemp);
    EngineDeleteFile(dictTemp);
    EngineDeleteFile(definitionTemp);
    // Given up at the checkpoint, as what a failed insert wrote (InsertRow).
    for (int64_t id : newTexts) m_deferredTexts.push_back(id);
    if (!m_nLastError) m_nLastError = kEngineErrorWriteFailed;
    return false;
  }
  if (!m_dictionary.AdoptImage(&newOffsets, newSize, false) || !m_data.Open()) {
    // The switch is on disk; only this process's view is lost. Reopening repairs it.
    m_bFatal = true;
    m_nLastError = kEngineErrorSwitchFailed;
  }
  for (int64_t id : droppedTexts) m_texts.DeleteText(id);
  m_texts.Compact();
  NoteRewrittenDictionaries();
  BuildRowInfos();
  return true;
}

// A conversion rewrote the dictionaries durably: the marker's entry counts must name their new
// lengths, or entries appended after them would pass for ones the flush made durable.
void CTableManager::NoteRewrittenDictionaries() {
  if (!m_bUnflushed) return;
  m_nMarkerDictSlots = m_dictionary.GetFileEntryCount();
  m_nMarkerTextSlots = m_texts.GetDictionary().GetFileEntryCount();
  DeclarePeriod(m_nReservedIdBound);  // a stale count can only report damage falsely
}

bool CTableManager::ConvertToNoColumns(const std::vector<CTableColumn*>& oldColumns) {
  if (!IsOpen()) return !HasStoreFiles() && WriteDefinition();
  CKeelString dataPath = m_data.GetFileName();
  CKeelString dictPath = m_dictionary.GetFileName();
  CKeelString definitionTemp = GetEngineTempPath(m_definitionPath);
  uint8_t header[kDataHeaderSize];
  CDataStore::MakeHeader(header);
  CEngineFileWriter dataWriter;
  bool ok = dataWriter.Create(GetEngineTempPath(dataPath));
  dataWriter.Append(header, kDataHeaderSize);
  ok = dataWriter.Finish() && ok;
  if (ok) ok = m_dictionary.WriteImage(GetEngineTempPath(dictPath), nullptr, 0, true);
  if (ok) ok = WriteDefinitionImage(std::vector<CTableColumn*>(), definitionTemp);
  if (!ok) {
    EngineDeleteFile(GetEngineTempPath(dataPath));
    EngineDeleteFile(GetEngineTempPath(dictPath));
    EngineDeleteFile(definitionTemp);
    return false;
  }
  bool reopened = true;
  const SwitchOutcome outcome = SwitchInRewrittenFiles(dataPath, dictPath, &reopened);
  if (outcome == SwitchOutcome::kUnsettled) {
    m_bFatal = true;
    m_nLastError = kEngineErrorSwitchFailed;
    return false;
  }
  if (outcome == SwitchOutcome::kKeptOldFiles) {
    if (!reopened) m_bFatal = true;
    return false;
  }
  if (!m_dictionary.AdoptImage(nullptr, 0, true) || !m_data.Open()) m_bFatal = true;
  // Every text belonged to a row that is gone; a kill before this reset only leaves dead texts.
  m_texts.Reset();
  NoteRewrittenDictionaries();
  BuildRowInfos();
  return true;
}

CTableManager::SwitchOutcome CTableManager::SwitchInRewrittenFiles(const CKeelString& dataPath,
                                                                   const CKeelString& dictPath,
                                                                   bool* reopened) {
  *reopened = true;
  m_data.ClearFreedBlocks();
  m_dictionary.CloseFile();
  m_data.CloseFile();
  std::vector<CKeelString> targets = {dataPath, dictPath, m_definitionPath};
  if (CFileSwitch::Commit(GetCompanionFilePath("_switch"), targets)) return SwitchOutcome::kSwitched;
  bool newFiles = false;
  std::vector<CKeelString> own = GetSwitchableFiles();
  if (!SettleInterruptedSwitch(GetCompanionFilePath("_switch"), own.data(), static_cast<int>(own.size()),
                               &newFiles)) {
    return SwitchOutcome::kUnsettled;
  }
  if (newFiles) return SwitchOutcome::kSwitched;
  *reopened = m_dictionary.ReopenFile() && m_data.Open();
  return SwitchOutcome::kKeptOldFiles;
}
