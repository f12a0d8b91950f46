#include "import/core/CSVImportManager.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "foundation/Checksum.h"
#include "foundation/KeelOptimizedMap.h"
#include "import/core/CsvLayout.h"
#include "import/core/ImportHost.h"
#include "import/core/StatementText.h"
#include "import/core/StatementValues.h"

namespace {

const int32_t kColumnCount = 5;

// The row's fields as bytes, split at every comma outside double quotes. A quoted comma stays in
// its field: it is a decimal comma ("-45,10") or part of a name, and blanking it would join the
// digits around it into another amount.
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
      field.push_back(c);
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

// The string hash of a text (CKeelString's: the CRC-64 of its bytes and terminator), without
// making a string of it: every row's identifiers are worked out from a few such texts.
int64_t HashText(const std::string& text) {
  return CalculateCrc64(text.c_str(), static_cast<int32_t>(text.size()) + 1, -1, false);
}

// The hash of the key followed by its occurrence among equal keys: rows equal in every part of
// the key are told apart by their order in the file, so a file imported again gives each row
// the identifier it had.
int64_t NumberedKeyHash(std::string* key, std::unordered_map<int64_t, int32_t>* seen) {
  const int32_t occurrence = ++(*seen)[HashText(*key)];
  key->push_back('#');
  key->append(std::to_string(occurrence));
  return HashText(*key);
}

// A row is its reference together with its date, amount and description: a reference alone
// (a check number, a batch reference, a code the bank reuses) may stand on another row of a
// later statement. A row marked as fraud repeats the row it disputes and is its own row.
int64_t RowIdentity(const std::vector<std::string>& fields, const SDateFields& date,
                    double amount, bool fraud, std::unordered_map<int64_t, int32_t>* seen) {
  std::string key;
  key.reserve(fields[1].size() + fields[2].size() + 48);
  key.append("CSV|").append(fields[1]);
  if (fraud) key.append("_1");
  key.push_back('|');
  key.append(std::to_string(date.year * 10000 + date.month * 100 + date.day));
  key.push_back('|');
  key.append(std::to_string(std::llround(amount * 100.0)));
  key.push_back('|');
  key.append(fields[2]);
  return NumberedKeyHash(&key, seen);
}

// The identifier imports before rows were identified so gave the row, by which a row they
// stored is known again (with its date and amount): the hash of the reference, kept as written
// when it is up to 18 digits and otherwise the decimal text of its own hash; for an empty
// reference, the hash of the row's texts and their occurrence stands for it.
int64_t LegacyRowIdentity(const std::vector<std::string>& fields, bool fraud,
                          std::unordered_map<int64_t, int32_t>* seen) {
  std::string reference = fields[1];
  if (reference.empty()) {
    std::string key = "CSV|" + fields[0] + "|" + fields[4] + "|" + fields[2] + "|" + fields[3];
    const int64_t hash = HashText(key);
    reference = std::to_string(hash) + "#" + std::to_string(++(*seen)[hash]);
  }
  const bool digits = reference.size() <= 18 &&
                      reference.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) reference = std::to_string(HashText(reference));
  if (fraud) reference.append("_1");
  return HashText(reference);
}

// A field's text in the program's form; a web bank's character references ("&#233;") become
// their letters.
CKeelString DecodeCsvText(const std::string& field, int32_t charset) {
  if (field.find('&') == std::string::npos) {
    return DecodeStatementText(field.data(), field.size(), charset);
  }
  std::string text;
  AppendMarkupText(field.data(), field.size(), charset, &text);
  return DecodeStatementText(text.data(), text.size(), kCharsetUtf8);
}

bool IsBlankLine(const char* text, size_t length) {
  size_t begin = 0, end = length;
  TrimRange(text, &begin, &end);
  return begin >= end;
}

}  // namespace

CSVImportManager::CSVImportManager() = default;
CSVImportManager::~CSVImportManager() = default;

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
  std::vector<std::string> header;
  size_t headerFields = kColumnCount;
  if (!lines.empty()) {
    const char* first = bytes.data() + lines[0].offset;
    const size_t firstLength = static_cast<size_t>(lines[0].length);
    SplitRow(first, firstLength, &header);
    if (header.size() > headerFields) headerFields = header.size();
    for (std::string& name : header) name = CleanText(name);
    const CKeelString refusal = CheckCsvHeader(header, std::string(first, firstLength), charset);
    if (!refusal.IsEmpty()) {
      m_failure = refusal;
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
  std::vector<std::string> amounts;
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
    amounts.push_back(row.fields[4]);
    rows.push_back(std::move(row));
  }
  // A file whose rows have no date first and amount fifth is of another layout, however its
  // first line reads: its rows are not refused one by one for their dates.
  bool anyFits = false;
  for (const SRow& row : rows) {
    const std::string& date = row.fields[0];
    const std::string& amount = row.fields[4];
    double value = 0.0;
    SDateFields fields;
    if (ReadStatementAmount(amount.data(), amount.size(), &value) == kAmountUnreadable) continue;
    for (int32_t o = kDateMonthDayYear; o <= kDateYearMonthDay && !anyFits; ++o) {
      anyFits = ReadStatementDate(date.data(), date.size(), o, &fields);
    }
    if (anyFits) break;
  }
  if (!rows.empty() && !anyFits) {
    m_failure = DescribeCsvRowsMismatch(header, charset);
    return false;
  }
  int32_t order = kDateMonthDayYear;
  std::string example;
  if (!ChooseDateOrder(dates, &order, -1, &example)) {
    m_failure = AmbiguousDatesText(example);
    return false;
  }

  // "-4,255" reads as the rest of its file writes amounts: -4.255 beside "-12,50", 4255 beside
  // "1,234.56".
  const char decimalMark = ChooseDecimalMark(amounts);

  BeginRecords();
  ExpectRecords(rows.size());
  std::unordered_map<int64_t, int32_t> identities;         // row key hash -> rows met
  identities.reserve(rows.size());
  std::unordered_map<int64_t, int32_t> legacyOccurrences;  // the same, of the earlier keys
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
    TakeAmount(amount.data(), amount.size(), &record, decimalMark);
    if (record.hasAmount && record.amount == 0.0) continue;  // nothing to enter
    const std::string& description = row.fields[2];
    if (record.hasDate && record.hasAmount && description.empty()) {
      Refuse(row.line, kRefusedDescription);
      continue;
    }
    record.payee = DecodeCsvText(description, charset);
    record.memo = DecodeCsvText(row.fields[3], charset);
    const SStatementLine& span = lines[row.line - 1];
    const bool fraud = ContainsNoCase(bytes.data() + span.offset, span.length, "FRAUD");
    if (record.hasDate && record.hasAmount) {
      record.fitId = RowIdentity(row.fields, fields, record.amount, fraud, &identities);
      record.legacyFitId = LegacyRowIdentity(row.fields, fraud, &legacyOccurrences);
    }
    if (record.hasDate && record.hasAmount) anyRow = true;
    EnterRecord(&record, true, true);
  }
  return FinishImport(anyRow,
                      "The file holds no row of date, reference, description, memo and amount.");
}
