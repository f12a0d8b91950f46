#pragma once
// What the crash driver writes, shared by the driver and the harness that checks its work: the
// tables and columns, the values an operation stores, and the log lines that report operations.
//
// Every stored value is a pure function of the run's seed, the operation's number and the
// column's name, so the log carries only which operation touched which row and the harness
// recomputes the rest.

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseManager;
class CTableRowUpdateInfoValue;

struct CrashColumn {
  std::string name;
  int32_t type = 0;
  bool indexed = false;
  bool pair = false;
};

struct CrashTable {
  std::string name;
  std::vector<CrashColumn> columns;
};

// The tables that exist before the first driver starts.
std::vector<CrashTable> CrashInitialTables();
// Columns that the driver adds and drops: "X0".."X5" with their types and index forms.
const std::vector<CrashColumn>& CrashExtraColumns();

struct CrashValue {
  int32_t type = 0;
  std::u16string text;
  bool boolValue = false;
  int32_t int32Value = 0;
  int64_t int64Value = 0;
  double doubleValue = 0;
};

uint64_t CrashMix(uint64_t a, uint64_t b);
uint64_t CrashHashName(const std::string& name);
// Indexed text columns draw from a few short names, so value sets hold many rows; other text
// columns hold long texts, compressible or not.
CrashValue CrashValueFor(uint64_t seed, int64_t op, const CrashColumn& column);
// Whether an update with this number writes the column (an update sets some columns only).
bool CrashUpdateWrites(uint64_t seed, int64_t op, const std::string& column);

bool CrashSetValue(CDatabaseManager* db, int32_t number, const CrashColumn& column,
                   const CrashValue& value);
bool CrashValueMatches(const CTableRowUpdateInfoValue& stored, const CrashValue& value);

// Log lines, each written in one piece: "B" before an operation starts, "E" once it returned
// success.
enum ECrashOp : char {
  kCrashInsert = 'I',
  kCrashUpdate = 'U',
  kCrashDelete = 'D',
  kCrashCompact = 'C',
  kCrashAddColumn = 'A',
  kCrashDropColumn = 'R',
  kCrashFlush = 'F',
};

struct CrashLogEntry {
  bool begin = true;
  int64_t op = 0;
  char kind = 0;
  std::string table;  // "-" when none
  int64_t row = -1;   // for "E" of an insert: the new row
  std::string column; // "-" when none
};

std::string FormatCrashBegin(int64_t op, char kind, const std::string& table, int64_t row,
                             const std::string& column);
std::string FormatCrashEnd(int64_t op, int64_t row);
// Parses whole lines; a trailing partial line is ignored.
std::vector<CrashLogEntry> ParseCrashLog(const std::string& text);
