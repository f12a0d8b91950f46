#include "import/core/CSVImportManager.h"

#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "import/core/ImportHost.h"
#include "import/core/StatementText.h"
#include "import/core/StatementValues.h"

namespace {

const int32_t kColumnCount = 5;

// The row's fields as bytes, quoted commas blanked, split at every other comma.
void SplitRow(const char* text, size_t length, std::vector<std::string>* fields) {
  fields->clear();
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      fields->push_back(field);
      field.clear();
    } else {
      field.push_back(c == ',' ? ' ' : c);
    }
  }
  fields->push_back(field);
}

// CleanField on bytes, then trimmed.
std::string CleanText(const std::string& text) {
  if (text.find_first_of("\"&\t\r\n") == std::string::npos && text.find("  ") == std::string::npos &&
      (text.empty() || (text.front() != ' ' && text.back() != ' '))) {
    return text;
  }
  CKeelString field(text.c_str());
  CSVImportManager::CleanField(&field);
  field.TrimLeft();
  field.TrimRight();
  return std::string(field.GetNarrowText(), static_cast<size_t>(field.GetLength()));
}

bool IsBlankLine(const char* text, size_t length) {
  size_t begin = 0, end = length;
  TrimRange(text, &begin, &end);
  return begin >= end;
}

}  // namespace

CSVImportManager::CSVImportManager() = default;
CSVImportManager::~CSVImportManager() = default;

bool CSVImportManager::BlankQuotedCommas(CKeelString* line) {
  const int32_t length = line->GetLength();
  char* chars = line->GetNarrowText();
  bool quoted = false, changed = false;
  for (int32_t i = 0; i < length; ++i) {
    if (chars[i] == '"') quoted = !quoted;
    if (quoted && chars[i] == ',') {
      chars[i] = ' ';
      changed = true;
    }
  }
  return changed;
}

bool CSVImportManager::CleanField(CKeelString* field) {
  bool changed = false;
  while (field->Replace("\"", "")) changed = true;
  while (field->Replace("  ", " ")) changed = true;
  while (field->Replace("&amp;", "&")) changed = true;
  return changed;
}

bool CSVImportManager::Import() {
  if (!HasMembers()) return false;
  std::string bytes;
  if (!LoadBytes(&bytes)) return false;
  return ImportBytes(std::move(bytes));
}

bool CSVImportManager::ImportBytes(std::string bytes) {
  if (!HasMembers() || !CheckBytes(&bytes)) return false;
  const int32_t charset = ResolveStatementCharset(bytes, kCharsetWindows1252);
  std::vector<SStatementLine> lines;
  SplitStatementLines(bytes, &lines);
  std::vector<std::string> fields;
  size_t headerFields = kColumnCount;
  if (!lines.empty()) {
    SplitRow(bytes.data() + lines[0].offset, lines[0].length, &fields);
    if (fields.size() > headerFields) headerFields = fields.size();
    int32_t named = 0;
    for (const std::string& field : fields) named += CleanText(field).empty() ? 0 : 1;
    if (named > kColumnCount) {
      CKeelString text;
      text.Format("The file has %ld columns; the CSV import reads five: date, reference, "
                  "description, memo and amount. Nothing was imported.", named);
      m_failure = text;
      return false;
    }
  }

  // The rows that count, their fields split once; the date order is the file's.
  struct SRow {
    int32_t line;
    bool extraFields;  // a non-empty field beyond the header's: a decimal comma unquoted
    std::vector<std::string> fields;
  };
  std::vector<SRow> rows;
  std::vector<std::string> dates;
  for (size_t index = 1; index < lines.size(); ++index) {
    const char* text = bytes.data() + lines[index].offset;
    const size_t length = static_cast<size_t>(lines[index].length);
    if (IsBlankLine(text, length)) continue;
    if (ContainsNoCase(text, length, "TEMPRET")) continue;
    SRow row;
    row.line = static_cast<int32_t>(index) + 1;
    SplitRow(text, length, &row.fields);
    row.fields.resize(kColumnCount > row.fields.size() ? kColumnCount : row.fields.size());
    row.extraFields = false;
    for (size_t f = 0; f < row.fields.size(); ++f) {
      row.fields[f] = CleanText(row.fields[f]);
      if (f >= headerFields && !row.fields[f].empty()) row.extraFields = true;
    }
    dates.push_back(row.fields[0]);
    rows.push_back(std::move(row));
  }
  int32_t order = kDateMonthDayYear;
  if (!ChooseDateOrder(dates, &order)) {
    return Fail("The dates of the file read both day first and year first; nothing was imported.");
  }

  BeginRecords();
  CKeelOptimizedMap occurrences;  // hash of an unreferenced row's content -> int32_t count
  bool anyRow = false;
  SStatementRecord record;
  for (SRow& row : rows) {
    if (row.extraFields) {
      Refuse(row.line, kRefusedFields);
      continue;
    }
    record.Reset();
    record.line = row.line;
    const std::string& date = row.fields[0];
    SDateFields fields;
    record.hasDate = ReadStatementDate(date.data(), date.size(), order, &fields) &&
                     DateOf(fields, &record.date);
    const std::string& amount = row.fields[4];
    TakeAmount(amount.data(), amount.size(), &record);
    if (record.hasAmount && record.amount == 0.0) continue;  // nothing to enter
    const std::string& description = row.fields[2];
    if (record.hasDate && record.hasAmount && description.empty()) {
      Refuse(row.line, kRefusedDescription);
      continue;
    }
    record.payee = DecodeStatementText(description.data(), description.size(), charset);
    record.memo = DecodeStatementText(row.fields[3].data(), row.fields[3].size(), charset);
    CKeelString reference(row.fields[1].c_str());
    if (reference.IsEmpty()) {
      CKeelString key;
      key.Format("CSV|%s|%s|", date.c_str(), amount.c_str());
      key += description.c_str();
      key += "|";
      key += row.fields[3].c_str();
      const int64_t hash = key.GetHash();
      int32_t* seen = static_cast<int32_t*>(occurrences.Lookup(hash));
      int32_t occurrence = 1;
      if (seen != nullptr) {
        occurrence = ++*seen;
      } else {
        occurrences.AddCopy(hash, &occurrence);
      }
      reference.Format("%I64d#%ld", hash, occurrence);
    }
    NormalizeFitId(&reference);
    // A row marked as fraud repeats the reference of the row it disputes; it is its own row.
    const SStatementLine& span = lines[row.line - 1];
    if (ContainsNoCase(bytes.data() + span.offset, span.length, "FRAUD")) reference += "_1";
    record.fitId = reference.GetHash();
    if (record.hasDate && record.hasAmount) anyRow = true;
    EnterRecord(&record, true, true);
  }
  occurrences.RemoveAndFreeAll();
  return FinishImport(anyRow,
                      "The file holds no row of date, reference, description, memo and amount.");
}
