/*
 * Converts column widths to a comma-joined text and back, tying each part to its column by
 * position alone. Parsing updates the caller's vector in place and never resizes it, so its size
 * must be set beforehand.
 */
#include "accounts/core/ColumnWidths.h"

#include <string>

#include "foundation/KeelFormat.h"

CKeelString FormatColumnWidthList(const std::vector<int32_t>& widths) {
  std::string text;
  for (size_t i = 0; i < widths.size(); ++i) {
    char part[16];
    KeelFormat(part, sizeof(part), "%ld", widths[i] < 0 ? 80 : widths[i]);
    if (i > 0) text += ',';
    text += part;
  }
  return CKeelString(text.c_str());
}

bool ParseColumnWidthList(const CKeelString& value, std::vector<int32_t>* widths) {
  CKeelString copy(value);
  const char* raw = copy.GetNarrowText();
  if (raw == nullptr || raw[0] == '\0') return false;
  const std::string text(raw);
  bool any = false;
  size_t column = 0;
  size_t start = 0;
  while (column < widths->size() && start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    int32_t width = 0;
    if (!part.empty() && KeelScan(part.c_str(), "%ld", &width) == 1) {
      (*widths)[column] = width;
      any = true;
    }
    ++column;
    // Steps over the comma, so "64,,90" sets columns 0 and 2 and leaves 1; after the last part,
    // start passes the text's length and ends the loop.
    start = end + 1;
  }
  return any;
}
