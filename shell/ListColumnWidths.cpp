/*
 * Moves the widths of any CColumnViewControl to and from the configuration: saving writes them on
 * every call, and loading touches no column until the whole stored text has been parsed.
 */
#include "shell/ListColumnWidths.h"

#include <vector>

#include "shell/MainFrame.h"
#include "shell/core/ColumnWidths.h"
#include "shell/core/Configuration.h"
#include "ui/ColumnViewControl.h"

bool SaveListColumnWidths(CMainFrame* frame, const CKeelString& key, CColumnViewControl* list) {
  if (frame == nullptr || list->GetColumnCount() == 0) return false;
  std::vector<int32_t> widths;
  for (int32_t c = 0; c < list->GetColumnCount(); ++c) widths.push_back(list->GetColumnWidth(c));
  return frame->SetOptionString(CLedgerineConfiguration::kColumnWidthsSection, key, FormatColumnWidths(widths));
}

bool LoadListColumnWidths(CMainFrame* frame, const CKeelString& key, CColumnViewControl* list) {
  if (frame == nullptr || list->GetColumnCount() == 0) return false;
  CKeelString value;
  std::vector<int32_t> widths;
  if (!frame->GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, key, &value) ||
      !ParseColumnWidths(value, list->GetColumnCount(), &widths)) {
    return false;
  }
  for (int32_t c = 0; c < list->GetColumnCount(); ++c) {
    // A negative entry has no width to restore, so that column stays as it is; the result is true
    // even when no entry sets a width.
    if (widths[(size_t)c] >= 0) list->SetColumnWidth(c, widths[(size_t)c]);
  }
  list->RecomputeColumnLayout();
  list->RemeasureAllRows();
  return true;
}
