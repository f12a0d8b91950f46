// Small helpers for the row model's tests: a model that records its notifications and a
// measurer with fixed character widths.
#pragma once

#include <string>
#include <vector>

#include "ui/core/ColumnViewRowModel.h"

inline CKeelString Text(const char* s) {
  CKeelString t;
  t.Assign(s);
  return t;
}

class RecordingModel : public CColumnViewRowModel {
 public:
  int contextMenus = 0, opened = 0, changing = 0, changed = 0, goTo = 0, deletes = 0;
  int fontCount = 0;
  void OnContextMenu() override { ++contextMenus; }
  void OnRowOpened() override { ++opened; }
  void OnSelectionChanging() override { ++changing; }
  void OnSelectionChanged() override { ++changed; }
  void OnGoToRow() override { ++goTo; }
  void OnDeleteKey() override { ++deletes; }
  int32_t GetFontCount() const override { return fontCount; }

  // Adds one row per entry; cells separated by '|'.
  void AddRows(const std::vector<std::string>& rows) {
    for (const std::string& r : rows) {
      CColumnViewControlEntry* row = new CColumnViewControlEntry();
      size_t start = 0;
      int column = 0;
      for (;;) {
        size_t bar = r.find('|', start);
        row->SetColumnText(column++, Text(r.substr(start, bar - start).c_str()));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      AddRow(row);
    }
  }
  // Column 0 of the displayed rows, in display order, joined by ','.
  std::string Order(int column = 0) {
    std::string out;
    for (int i = 0; i < GetDisplayRowCount(); ++i) {
      if (i) out += ",";
      out += GetRowAt(i)->GetColumnText(column).GetBuffer();
    }
    return out;
  }
  std::string Selected() {
    std::string out;
    for (int i = 0; i < GetDisplayRowCount(); ++i)
      if (GetRowAt(i)->m_bSelected) out += std::to_string(i);
    return out;
  }
};

// Every character 7 pixels wide, except 'W' at 15.
class FixedMeasurer : public CColumnViewTextMeasurer {
 public:
  int32_t CharWidth(const CKeelString& text, int32_t index) override {
    return text.GetBuffer()[index] == 'W' ? 15 : 7;
  }
  int32_t TextWidth(const CKeelString& text) override {
    int32_t w = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) w += CharWidth(text, i);
    return w;
  }
  void SelectFont(int32_t) override {}
};
