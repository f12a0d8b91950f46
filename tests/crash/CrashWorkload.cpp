/*
 * Derives the crash test's values from hashes and carries them to the database and the log.
 * CrashMix folds the seed, the operation number and the column's name hash into one number, from
 * which CrashValueFor builds a value. CrashSetValue stores that value and CrashValueMatches
 * compares it with what was read back. The two Format functions and ParseCrashLog must agree on
 * the order of fields. No mutable state is kept, so equal arguments give the driver and the
 * harness equal results.
 */
#include "tests/crash/CrashWorkload.h"

#include <cstring>
#include <sstream>

#include "database/DatabaseManager.h"
#include "database/TableColumn.h"
#include "database/TableRowUpdateInfoValue.h"

namespace {

CrashColumn Column(const char* name, int32_t type, bool indexed = false, bool pair = false) {
  CrashColumn c;
  c.name = name;
  c.type = type;
  c.indexed = indexed;
  c.pair = pair;
  return c;
}

const char* const kShortNames[] = {"Grocer", "Rent", "Café Ünïcode", "Power & Light", "Salary",
                                   "Bookshop", "Pharmacy", "Transfer"};

// Turns each byte into one UTF-16 unit instead of decoding, so a two-byte UTF-8 letter becomes two
// characters. The writer and the checker both get the text this way, so it still compares equal.
std::u16string Widen(const std::string& utf8ish) {
  std::u16string out;
  for (unsigned char c : utf8ish) out += static_cast<char16_t>(c);
  return out;
}

// Up to a few thousand characters: repeated words (the store compresses them) or scattered
// characters from several scripts (it does not).
std::u16string LongText(uint64_t h) {
  // One hash in four gives 0 to 8 characters, so empty text occurs; the others give 0 to 2999.
  size_t length = static_cast<size_t>(h % 4 == 0 ? h % 9 : (h >> 8) % 3000);
  std::u16string out;
  bool repetitive = (h >> 40) % 2 == 0;
  uint64_t x = h;
  while (out.size() < length) {
    x = CrashMix(x, out.size());
    if (repetitive) {
      out += Widen(kShortNames[x % 8]);
      out += u' ';
    } else {
      static const char16_t kRanges[] = {0x20, 0xE0, 0x3B1, 0x4E00};
      // Adds 0 to 59 to the start of a range, for example 0x20 to 0x5B. No result is zero or a
      // surrogate, so the pointer passed on by CrashSetValue covers the whole text.
      out += static_cast<char16_t>(kRanges[x % 4] + (x >> 8) % 60);
    }
  }
  // Repeated words can overshoot the wanted length, so the surplus is cut off.
  out.resize(length);
  return out;
}

}  // namespace

std::vector<CrashTable> CrashInitialTables() {
  std::vector<CrashTable> tables(3);
  tables[0].name = "Accounts";
  tables[0].columns = {Column("Name", kColumnText, true), Column("Kind", kColumnInt32, true),
                       Column("Balance", kColumnDouble), Column("Opened", kColumnDateTime),
                       Column("Closed", kColumnBool, true)};
  tables[1].name = "Entries";
  tables[1].columns = {Column("Payee", kColumnText, true, true),
                       Column("Amount", kColumnInt64, true, true),
                       Column("Account", kColumnInt32, true),
                       Column("Posted", kColumnDateTime, true, true),
                       Column("Memo", kColumnText), Column("Cleared", kColumnBool)};
  tables[2].name = "Notes";
  tables[2].columns = {Column("Title", kColumnText, true), Column("Body", kColumnText),
                       Column("Stamp", kColumnInt64, true, true)};
  return tables;
}

const std::vector<CrashColumn>& CrashExtraColumns() {
  static const std::vector<CrashColumn> extras = {
      Column("X0", kColumnText, true), Column("X1", kColumnInt64, true, true),
      Column("X2", kColumnText),       Column("X3", kColumnDouble, true),
      Column("X4", kColumnBool),       Column("X5", kColumnDateTime, true, true)};
  return extras;
}

// A splitmix64 step with wrapping unsigned arithmetic. The b + 1 makes b = 0 add the constant too.
// The harness recomputes values from the log, so it must use the same constants as the driver.
uint64_t CrashMix(uint64_t a, uint64_t b) {
  uint64_t z = a + 0x9E3779B97F4A7C15ULL * (b + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t CrashHashName(const std::string& name) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// Sets the one field that fits the column's type; date-times share int64Value with 64-bit
// integers.
CrashValue CrashValueFor(uint64_t seed, int64_t op, const CrashColumn& column) {
  uint64_t h = CrashMix(CrashMix(seed, static_cast<uint64_t>(op)), CrashHashName(column.name));
  CrashValue v;
  v.type = column.type;
  switch (column.type) {
    case kColumnText:
      v.text = column.indexed ? Widen(kShortNames[h % 8]) : LongText(h);
      break;
    case kColumnBool: v.boolValue = h % 2 == 1; break;
    case kColumnInt32: v.int32Value = static_cast<int32_t>(h % 11) - 5; break;
    // Fifty possible values, from -7 (remainder 0) to 49000140 (remainder 49), so an index holds
    // many rows under one value.
    case kColumnInt64: v.int64Value = static_cast<int64_t>(h % 50) * 1000003 - 7; break;
    case kColumnDouble: v.doubleValue = static_cast<double>(h % 100000) / 100.0 - 250.0; break;
    case kColumnDateTime:
      v.int64Value = 130000000000000000LL + static_cast<int64_t>(h % 30) * 864000000000LL;
      break;
  }
  return v;
}

// True for about two hashes in three. The + 1 separates this choice from the hash that
// CrashValueFor uses for the same column. Nothing forces a column to be chosen, so an update may
// write none.
bool CrashUpdateWrites(uint64_t seed, int64_t op, const std::string& column) {
  return CrashMix(CrashMix(seed, static_cast<uint64_t>(op)), CrashHashName(column) + 1) % 3 != 0;
}

bool CrashSetValue(CDatabaseManager* db, int32_t number, const CrashColumn& column,
                   const CrashValue& value) {
  CKeelString name(column.name.c_str());
  switch (column.type) {
    case kColumnText: {
      CKeelString text;
      text.Assign(value.text.c_str());
      return db->SetTextValue(number, name, text);
    }
    case kColumnBool: return db->SetBoolValue(number, name, value.boolValue);
    case kColumnInt32: return db->SetInt32Value(number, name, value.int32Value);
    case kColumnInt64: return db->SetInt64Value(number, name, value.int64Value);
    case kColumnDouble: return db->SetDoubleValue(number, name, value.doubleValue);
    case kColumnDateTime: return db->SetDateTimeValue(number, name, value.int64Value);
  }
  return false;
}

bool CrashValueMatches(const CTableRowUpdateInfoValue& stored, const CrashValue& value) {
  if (stored.type != value.type) return false;
  switch (value.type) {
    case kColumnText: {
      CKeelString expected;
      expected.Assign(value.text.c_str());
      return CKeelString(stored.text) == expected;
    }
    case kColumnBool: return stored.boolValue == value.boolValue;
    case kColumnInt32: return stored.int32Value == value.int32Value;
    case kColumnInt64: return stored.int64Value == value.int64Value;
    // Compares bits, not numbers: a NaN equals itself, while 0.0 and -0.0 differ.
    case kColumnDouble: return memcmp(&stored.doubleValue, &value.doubleValue, 8) == 0;
    case kColumnDateTime: return stored.dateTimeValue == value.int64Value;
  }
  return false;
}

// ParseCrashLog splits at white space, so names must contain none, and an empty one becomes "-" to
// keep its place: "B 7 D Notes 12 -".
std::string FormatCrashBegin(int64_t op, char kind, const std::string& table, int64_t row,
                             const std::string& column) {
  std::ostringstream line;
  line << "B " << op << ' ' << kind << ' ' << (table.empty() ? "-" : table) << ' ' << row << ' '
       << (column.empty() ? "-" : column) << '\n';
  return line.str();
}

std::string FormatCrashEnd(int64_t op, int64_t row) {
  return "E " + std::to_string(op) + " " + std::to_string(row) + "\n";
}

std::vector<CrashLogEntry> ParseCrashLog(const std::string& text) {
  std::vector<CrashLogEntry> entries;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    std::istringstream line(text.substr(start, end - start));
    CrashLogEntry e;
    std::string tag;
    line >> tag >> e.op;
    if (tag == "B") {
      line >> e.kind >> e.table >> e.row >> e.column;
    } else {
      e.begin = false;
      line >> e.row;
    }
    // Stops at the first malformed line and keeps the entries before it. Reaching the end of the
    // line while reading the last field does not set the fail state.
    if (line.fail() || (tag != "B" && tag != "E")) break;
    entries.push_back(e);
  }
  return entries;
}
