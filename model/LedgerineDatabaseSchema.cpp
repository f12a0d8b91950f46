// The schema check: creates the tables a database lacks, with their default rows.

#include <cstring>
#include <vector>

#include "database/EngineFiles.h"
#include "database/EngineLock.h"
#include "database/NameId.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"

namespace {

// The identifiers of every schema table's column names, the two stamps first, by table: worked
// out once for the process, as each open's schema check looks up every column of the model.
// Never freed, so that no destructor runs at exit.
const std::vector<std::vector<int64_t>>& SchemaColumnIds() {
  static const std::vector<std::vector<int64_t>>* ids = [] {
    auto* all = new std::vector<std::vector<int64_t>>(kLedgerineTableCount);
    for (int32_t i = 0; i < kLedgerineTableCount; ++i) {
      const SLedgerineTable& table = kLedgerineTables[i];
      std::vector<int64_t>& of = (*all)[i];
      of = {GetNameId(kRecordCreationTimestamp), GetNameId(kRecordLastModTimestamp)};
      for (int32_t c = 0; c < table.columnCount; ++c)
        of.push_back(GetNameId(table.columns[c].name));
    }
    return all;
  }();
  return *ids;
}

}  // namespace

bool CLedgerineDatabaseInterface::CreateMissingTables() {
  CEngineLockScope lock(GetLock());
  if (!IsOpen()) return false;
  bool created = false;
  // The missing tables' definitions are all written before the schema that lists them, which
  // is written once: a new book lacks every table.
  std::vector<SNewTable> missing;
  std::vector<const char*> names;
  for (int32_t i = 0; i < kLedgerineTableCount; ++i) {
    const SLedgerineTable& table = kLedgerineTables[i];
    if (TableExists(table.name)) continue;
    missing.push_back({CKeelString(table.name), SchemaColumns(table)});
    names.push_back(table.name);
  }
  // Most opens find every table, and the folder is listed only for a creation.
  if (!missing.empty()) {
    // A new table asks for each of its files whether it is there before it creates it: one
    // listing of the folder answers for those that are not, as it does for the open.
    CEngineFolderListing listing(GetDatabaseFolder());
    const std::vector<char> defined = CreateTables(missing);
    for (size_t i = 0; i < missing.size(); ++i) {
      if (!defined[i] || !CompleteNewTable(missing[i])) continue;
      AddDefaultRows(names[i]);
      created = true;
    }
  }
  CompleteTables();
  RestoreSingleRows();
  ConvertOldSchema();
  return created;
}

// Columns that older layouts lack on purpose; only the upgrade may add them, because it also
// fills them with converted values.
bool CLedgerineDatabaseInterface::IsUpgradeColumn(const char* table, const char* column) {
  if (strcmp(column, "PayeeID") == 0) {
    return strcmp(table, "Transaction") == 0 || strcmp(table, "MemorizedTransaction") == 0;
  }
  if (strcmp(table, "Category") == 0) return strncmp(column, "Include", 7) == 0;
  if (strcmp(table, "MemorizedTransaction") == 0) return strcmp(column, "Notes") == 0;
  if (strcmp(table, "CheckFormat") == 0) return strcmp(column, "VerticalOrientation") == 0;
  return false;
}

// A table whose creation was cut off between its column additions exists but lacks columns;
// every write to it would then lose those values. The missing columns are added with the
// engine's values for a new column.
void CLedgerineDatabaseInterface::CompleteTables() {
  if (!IsOpen()) return;
  bool added = false;
  std::vector<CKeelString> changed;
  const std::vector<std::vector<int64_t>>& ids = SchemaColumnIds();
  for (int32_t i = 0; i < kLedgerineTableCount; ++i) {
    const SLedgerineTable& table = kLedgerineTables[i];
    // Looked up once, and its columns by the identifiers of their names: a string made of each
    // name for each look-up was the most of this check's work, and then hashing the names.
    CTableManager* manager = FindTable(CKeelString(table.name));
    if (manager == nullptr) continue;
    const std::vector<int64_t>& columnIds = ids[i];
    auto has = [manager, &columnIds](size_t at) {
      return manager->FindColumnById(columnIds[at]) != nullptr;
    };
    // One change for all of a table's missing columns: each would rewrite every row.
    std::vector<SNewColumn> missing;
    const char* stamps[] = {kRecordCreationTimestamp, kRecordLastModTimestamp};
    for (size_t k = 0; k < 2; ++k) {
      if (!has(k)) {
        missing.push_back({CKeelString(stamps[k]), kFieldDateTime, false, true});
      }
    }
    for (int32_t c = 0; c < table.columnCount; ++c) {
      const SLedgerineColumn& column = table.columns[c];
      if (has(static_cast<size_t>(c) + 2) || IsUpgradeColumn(table.name, column.name)) {
        continue;
      }
      missing.push_back({CKeelString(column.name), column.type, column.indexed, column.pair});
    }
    if (missing.empty()) continue;
    // One whose change failed is opened again as well: that repairs a view the change lost.
    changed.push_back(CKeelString(table.name));
    if (AddColumns(changed.back(), missing)) added = true;
  }
  if (added) ReopenAfterUpgradeStep(changed);
}

// The columns go into the definition the creation writes, not into one written after it.
std::vector<SNewColumn> CLedgerineDatabaseInterface::SchemaColumns(const SLedgerineTable& table) {
  std::vector<SNewColumn> columns = {
      {CKeelString(kRecordCreationTimestamp), kFieldDateTime, false, true},
      {CKeelString(kRecordLastModTimestamp), kFieldDateTime, false, true}};
  for (int32_t c = 0; c < table.columnCount; ++c) {
    const SLedgerineColumn& column = table.columns[c];
    columns.push_back({CKeelString(column.name), column.type, column.indexed, column.pair});
  }
  return columns;
}

// A table that found stores of its name already there took none of them: the column change
// decides about those, as it did for every new table.
bool CLedgerineDatabaseInterface::CompleteNewTable(const SNewTable& table) {
  const bool ok = GetColumnId(table.name, kRecordCreationTimestamp) != 0 ||
                  AddColumns(table.name, table.columns);
  return OpenNewTable(table.name) && ok;
}

bool CLedgerineDatabaseInterface::CreateSchemaTable(const char* name) {
  const SLedgerineTable* table = FindLedgerineTable(name);
  if (table == nullptr) return false;
  const SNewTable created = {CKeelString(name), SchemaColumns(*table)};
  return CreateTable(created.name, created.columns) && CompleteNewTable(created);
}

bool CLedgerineDatabaseInterface::AddDefaultRows(const char* table) {
  if (strcmp(table, "Category") == 0) return AddDefaultCategories();
  if (strcmp(table, "RenamingRules") == 0) return AddDefaultRenamingRule();
  if (strcmp(table, "Security") == 0) return AddDefaultSecurityRow();
  if (strcmp(table, "CheckFormat") == 0) return AddDefaultCheckFormats();
  if (strcmp(table, "StockCoreAccount") == 0) return AddDefaultCoreAccountRow();
  if (strcmp(table, "StockInvestmentAmount") == 0) return AddDefaultInvestmentAmountRow();
  if (strcmp(table, "StockSectors") == 0) return AddDefaultStockSectors();
  return false;
}

// A single row lost to an interrupted creation or a damaged file would otherwise make its
// setters fail for good; its defaults are the state of a new database. A select of the row
// identifier alone finds a row exactly when the table has a live one, which its count tells
// without a query made and run for each of these tables at every open.
void CLedgerineDatabaseInterface::RestoreSingleRows() {
  const char* tables[] = {"Security", "StockCoreAccount", "StockInvestmentAmount"};
  for (const char* table : tables) {
    const CKeelString name(table);
    if (TableExists(name) && GetRowCount(name) == 0) AddDefaultRows(table);
  }
}

bool CLedgerineDatabaseInterface::CreateAccountTable() { return CreateSchemaTable("Account"); }
bool CLedgerineDatabaseInterface::CreateCategoryTable() { return CreateSchemaTable("Category"); }
bool CLedgerineDatabaseInterface::CreatePayeeTable() { return CreateSchemaTable("Payee"); }
bool CLedgerineDatabaseInterface::CreateTransactionTable() {
  return CreateSchemaTable("Transaction");
}
bool CLedgerineDatabaseInterface::CreateMemorizedTransactionTable() {
  return CreateSchemaTable("MemorizedTransaction");
}
bool CLedgerineDatabaseInterface::CreateRenamingRulesTable() {
  return CreateSchemaTable("RenamingRules");
}
bool CLedgerineDatabaseInterface::CreateSecurityTable() { return CreateSchemaTable("Security"); }
bool CLedgerineDatabaseInterface::CreateBudgetItemTable() {
  return CreateSchemaTable("BudgetItem");
}
bool CLedgerineDatabaseInterface::CreateCheckFormatTable() {
  return CreateSchemaTable("CheckFormat");
}
bool CLedgerineDatabaseInterface::CreateStockSectorsTable() {
  return CreateSchemaTable("StockSectors");
}
bool CLedgerineDatabaseInterface::CreateStockOpenPositionsTable() {
  return CreateSchemaTable("StockOpenPositions");
}
bool CLedgerineDatabaseInterface::CreateStockClosedPositionsTable() {
  return CreateSchemaTable("StockClosedPositions");
}
bool CLedgerineDatabaseInterface::CreateStockWatchListTable() {
  return CreateSchemaTable("StockWatchList");
}
bool CLedgerineDatabaseInterface::CreateStockCoreAccountTable() {
  return CreateSchemaTable("StockCoreAccount");
}
bool CLedgerineDatabaseInterface::CreateStockInvestmentAmountTable() {
  return CreateSchemaTable("StockInvestmentAmount");
}

bool CLedgerineDatabaseInterface::AddDefaultCategories() {
  bool added = false;
  for (int32_t i = 0; i < kDefaultCategoryCount; ++i) {
    const bool in = kDefaultCategories[i].included;
    int64_t id = -1;
    if (AddCategory(kDefaultCategories[i].name, in, in, in, in, in, in, in, &id)) added = true;
  }
  return added;
}

bool CLedgerineDatabaseInterface::AddDefaultRenamingRule() {
  int64_t id = -1;
  return AddRenamingRule(kDefaultRenamingSearchText, kDefaultRenamingReplaceText, &id);
}

bool CLedgerineDatabaseInterface::AddDefaultStockSectors() {
  bool added = false;
  for (int32_t i = 0; i < kDefaultStockSectorCount; ++i) {
    int64_t id = -1;
    if (AddStockSector(kDefaultStockSectors[i], &id)) added = true;
  }
  return added;
}
