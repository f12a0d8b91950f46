#include "accounts/core/CsvTablePublisher.h"

#include <map>
#include <vector>

#include "foundation/FileInterface.h"
#include "platform/pdf/PdfUsedFont.h"

namespace {

const char* const kEndOfLine = "\r\n";

// A number as an amount column shows it, a percentage ("-50.00%", a return) included: spreadsheets
// read both as numbers, so neither needs the formula guard.
bool IsPlainNumber(const std::string& s) {
  size_t i = 0, end = s.size();
  if (i < end && s[i] == '-') ++i;
  if (end > i && s[end - 1] == '%') --end;
  size_t digits = 0, dots = 0;
  for (; i < end; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else if (s[i] == '.' && dots == 0) {
      ++dots;
    } else {
      return false;
    }
  }
  return digits > 0;
}

}  // namespace

CKeelString JoinedCell(const CPublishTable& table, int32_t row, int32_t column) {
  const int32_t lines = table.GetLineCount(row, column);
  const CKeelString* whole = lines > 1 ? table.PeekCellText(row, column) : nullptr;
  if (whole != nullptr) {
    CKeelString text(*whole);
    CleanCellText(&text);
    return text;
  }
  CKeelString joined = lines > 0 ? table.GetCellLine(row, column, 0) : CKeelString();
  for (int32_t l = 1; l < lines; ++l) {
    CKeelString line = table.GetCellLine(row, column, l);
    if (!line.IsEmpty()) joined += line;
  }
  CleanCellText(&joined);
  return joined;
}

namespace {

// The 8-bit text of a string without changing it. The program's 8-bit text is Windows-1252;
// wide text (a statement's names) is written in it too, and a character it lacks as "?", so that
// no letter goes missing without a mark ("CR\u00c9DITO" keeps its \u00c9 as 0xC9).
std::string NarrowText(const CKeelString& text) {
  if (text.IsEmpty()) return std::string();
  if (!text.IsWide()) return std::string(text.GetBuffer(), static_cast<size_t>(text.GetLength()));
  static const std::map<uint32_t, char> high = [] {
    std::map<uint32_t, char> codes;
    std::vector<uint32_t> points;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const char one[2] = {static_cast<char>(byte), 0};
      PdfTextCodePoints(CKeelString(one), &points);
      if (points.size() == 1 && points[0] != '?') codes[points[0]] = static_cast<char>(byte);
    }
    return codes;
  }();
  std::vector<uint32_t> points;
  PdfTextCodePoints(text, &points);
  std::string bytes;
  bytes.reserve(points.size());
  for (uint32_t c : points) {
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    const auto found = high.find(c);
    bytes.push_back(found != high.end() ? found->second : '?');
  }
  return bytes;
}

bool NeedsCleaning(const CKeelString& text) {
  if (text.IsWide()) return true;
  const char* s = text.GetBuffer();
  int32_t n = text.GetLength();
  for (int32_t i = 0; i < n; ++i) {
    if (s[i] == '\r' || s[i] == '\n' || s[i] == '\t' || (s[i] == ' ' && i + 1 < n && s[i + 1] == ' ')) {
      return true;
    }
  }
  return false;
}

// A cell's text as it goes into a field: its lines joined and cleaned, in 8-bit text. A single
// clean line is read in place.
std::string CellText(const CPublishTable& table, int32_t row, int32_t column) {
  if (table.GetLineCount(row, column) == 1) {
    const CKeelString* line = table.PeekCellLine(row, column, 0);
    if (line && !NeedsCleaning(*line)) return NarrowText(*line);
  }
  return NarrowText(JoinedCell(table, row, column));
}

std::string TextField(std::string s) {
  if (!s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@' || s[0] == '\t' ||
                     s[0] == '\r')) {
    s.insert(s.begin(), '\'');
  }
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string quoted = "\"";
  for (char c : s) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

bool CleanCellText(CKeelString* text) {
  if (!text || text->IsEmpty() || !NeedsCleaning(*text)) return false;
  bool changed = text->Replace("\r", "");
  changed |= text->Replace("\n", " ");
  changed |= text->Replace("\t", " ");
  // Replace never rescans what it put in, so pairs left by a run of blanks need further passes.
  while (text->Find("  ") >= 0) changed |= text->Replace("  ", " ");
  return changed;
}

bool StripAmountPunctuation(CKeelString* text) {
  if (!text || text->IsEmpty()) return false;
  bool changed = text->Replace(",", "");
  changed |= text->Replace("$", "");
  return changed;
}

namespace {

std::string AmountField(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c != '$' && c != ',') s.push_back(c);
  }
  return IsPlainNumber(s) || s.empty() ? s : TextField(std::move(s));
}

}  // namespace

std::string CsvTextField(const CKeelString& text) { return TextField(NarrowText(text)); }

std::string CsvAmountField(const CKeelString& text) { return AmountField(NarrowText(text)); }

std::string BuildTableCsv(const CPublishTable& table, const PublishTexts& texts) {
  std::string out;
  out.reserve(static_cast<size_t>(table.GetRowCount()) * 80 + 256);
  out += ",,," + CsvTextField(texts.title) + kEndOfLine;
  out += ",,," + CsvTextField(PublishSubtitle(texts)) + kEndOfLine;
  out += kEndOfLine;
  int32_t columns = table.GetColumnCount();
  for (int32_t c = 0; c < columns; ++c) {
    if (c) out += ",";
    out += CsvTextField(table.GetColumnTitle(c));
  }
  out += kEndOfLine;
  for (int32_t r = 0; r < table.GetRowCount(); ++r) {
    if (table.StartsGroup(r)) {
      out += kEndOfLine;
      out += kEndOfLine;
    }
    for (int32_t c = 0; c < columns; ++c) {
      if (c) out += ",";
      std::string cell = CellText(table, r, c);
      out += table.IsAmountColumn(c) ? AmountField(cell) : TextField(std::move(cell));
    }
    out += kEndOfLine;
  }
  return out;
}

PublishResult PublishTableToCsv(const CPublishTable& table, const PublishTexts& texts,
                                const CKeelString& path, CKeelString* message) {
  if (table.GetRowCount() <= 0) return PublishResult::kNothingToPublish;
  std::string bytes = BuildTableCsv(table, texts);
  CFileInterface file;
  int32_t written = 0;
  bool ok = !path.IsEmpty() && file.Create(path) &&
            file.Write(bytes.data(), static_cast<int32_t>(bytes.size()), &written);
  // A write that came short without a system error is a full disk (ERROR_DISK_FULL).
  uint32_t error = ok ? 0 : file.GetLastErrorCode();
  if (!ok && error == 0 && file.IsOpen()) error = 112;
  ok = file.Close() && ok;
  if (ok) return PublishResult::kPublished;
  if (message) *message = PublishFailureMessage(texts, path, error);
  return PublishResult::kFailed;
}
