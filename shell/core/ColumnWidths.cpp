/*
 * Turns column widths into one line of text and back. Reading fills in a default for each column
 * first, so a damaged or short list still gives a usable result.
 */
#include "shell/core/ColumnWidths.h"

#include <string>

#include "foundation/KeelFormat.h"

CKeelString FormatColumnWidths(const std::vector<int32_t>& widths) {
  std::string text;
  for (size_t i = 0; i < widths.size(); ++i) {
    char number[16] = {};
    KeelFormat(number, sizeof number, "%ld", widths[i] < 0 ? 80 : widths[i]);
    if (i > 0) text += ",";
    text += number;
  }
  return CKeelString(text.c_str());
}

bool ParseColumnWidths(const CKeelString& text, int32_t columnCount, std::vector<int32_t>* widths) {
  // Done before any return, so the vector has one entry per column even when the text is empty.
  widths->assign(columnCount > 0 ? columnCount : 0, -1);
  CKeelString copy(text);
  const char* chars = copy.GetNarrowText();
  if (chars == nullptr || *chars == '\0') return false;
  const std::string all(chars);
  bool any = false;
  size_t start = 0;
  for (int32_t column = 0; column < columnCount && start <= all.size(); ++column) {
    size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    const std::string item = all.substr(start, comma - start);
    int32_t width = 0;
    // Catches the first character left after the number: "12px" then reads two items instead of
    // one and is refused.
    char rest[2] = {};
    // One number and nothing after it; "12px" or "" leave the column as it is.
    if (KeelScan(item.c_str(), "%ld%1s", &width, rest) == 1) {
      (*widths)[column] = width;
      any = true;
    }
    // After the last item this lies past the end of the text and stops the loop.
    start = comma + 1;
  }
  return any;
}
