#include "accounts/core/CsvTablePublisher.h"

#include "foundation/FileInterface.h"

namespace {

const char* const kEndOfLine = "\r\n";

bool IsPlainNumber(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  size_t digits = 0, dots = 0;
  for (; i < s.size(); ++i) {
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

CKeelString JoinedCell(const CPublishTable& table, int32_t row, int32_t column) {
  CKeelString joined;
  int32_t lines = table.GetLineCount(row, column);
  for (int32_t l = 0; l < lines; ++l) {
    CKeelString line = table.GetCellLine(row, column, l);
    if (!line.IsEmpty()) joined += line;
  }
  CleanCellText(&joined);
  return joined;
}

}  // namespace

bool CleanCellText(CKeelString* text) {
  if (!text || text->IsEmpty()) return false;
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

std::string CsvTextField(const CKeelString& text) {
  CKeelString copy(text);
  std::string s = copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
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

std::string CsvAmountField(const CKeelString& text) {
  CKeelString copy(text);
  StripAmountPunctuation(&copy);
  std::string s = copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
  return IsPlainNumber(s) || s.empty() ? s : CsvTextField(copy);
}

std::string BuildTableCsv(const CPublishTable& table, const PublishTexts& texts) {
  std::string out;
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
      CKeelString cell = JoinedCell(table, r, c);
      out += table.IsAmountColumn(c) ? CsvAmountField(cell) : CsvTextField(cell);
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
  ok = file.Close() && ok;
  if (ok) return PublishResult::kPublished;
  if (message) *message = FormatWithText(texts.failedFormat, path);
  return PublishResult::kFailed;
}
