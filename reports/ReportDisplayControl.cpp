#include "reports/ReportDisplayControl.h"

#include "accounts/ListPublishing.h"
#include "foundation/NumberFormat.h"
#include "platform/framework/Menu.h"
#include "platform/helpers/SystemHelpers.h"
#include "shell/ListColumnWidths.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

BEGIN_MESSAGE_MAP(CReportDisplayControl, CColumnViewControl)
ON_COMMAND_RANGE(4000, 4199, OnListCommand)
END_MESSAGE_MAP()

CReportDisplayControl::CReportDisplayControl(const char* widthsKey, std::vector<SReportColumn> columns)
    : m_widthsKey(widthsKey), m_columns(std::move(columns)) {
  m_bMultiSelect = true;
}

void CReportDisplayControl::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

bool CReportDisplayControl::InitColumns() {
  for (const SReportColumn& column : m_columns) AddColumn(CKeelString(column.title.c_str()), column.type);
  return true;
}

bool CReportDisplayControl::InitImageList() {
  return m_nImageBitmap != 0 && CreateImageListFromBitmap(m_nImageBitmap, &m_rowImages, 16);
}

bool CReportDisplayControl::OnHeaderClick(int column) {
  return m_bFixedOrder ? false : CColumnViewControl::OnHeaderClick(column);
}

bool CReportDisplayControl::FillReport(const std::vector<ReportRow>& rows, const std::vector<int64_t>& lineTotals,
                                       bool totalLast) {
  Guard guard(this);
  m_bWidthsSettled = false;
  SetRedraw(FALSE);
  RemoveAllRows();
  SetPinnedRowId(-1);
  if (m_nTotalFont < 0) m_nTotalFont = AddFont(CreateFontWithHeight(GetFontAt(0), 16));
  if (m_nSubtotalFont < 0) m_nSubtotalFont = AddFont(CreateBoldFont(GetFontAt(0)));
  bool any = false;
  for (size_t index = 0; index < rows.size(); ++index) {
    const ReportRow& source = rows[index];
    CReportDisplayEntry* row = new CReportDisplayEntry();
    row->m_nReportRow = index;
    row->m_nLine = source.line;
    row->m_pTransaction = source.transaction;
    row->m_bTotal = source.total;
    if (source.line >= 0 && (size_t)source.line < lineTotals.size()) row->m_nTotalCents = lineTotals[(size_t)source.line];
    if (!AddRow(row)) {
      delete row;
      continue;
    }
    for (size_t c = 0; c < source.cells.size(); ++c) {
      row->SetColumnText((int32_t)c, CKeelString(source.cells[c].c_str()));
      const uint32_t colour = source.ColourOf(c);
      if (colour != kReportDefaultColour) row->SetColumnTextColor((int32_t)c, colour);
    }
    const int font = LabelFont(source);
    if (font >= 0) row->SetColumnFont(1, font);
    if (source.total && totalLast) SetPinnedRowId(row->m_nRowId);
    any = any || !source.total;
  }
  NoteContentChanged();
  RemeasureAllRows();
  if (!m_bFixedOrder) Sort();
  if (!LoadColumnWidths()) {
    AutoSizeAllColumns();
    WidenColumnsToTitles();
    if (m_bStoreSizedWidths) SaveColumnWidths();
  }
  m_bWidthsSettled = true;
  UpdateScrollBars();
  if (GetDisplayRowCount() > 0) {
    DeselectAll();
    SelectRowAtIndex(GetDisplayRowCount() - 1);
    m_nCaretIndex = GetDisplayRowCount() - 1;
  }
  SetRedraw(TRUE);
  Redraw();
  return any;
}

int CReportDisplayControl::LabelFont(const ReportRow& row) const {
  if (row.labelFont == kReportHeadingFont) return m_nTotalFont;
  if (row.labelFont == kReportSubtotalFont) return m_nSubtotalFont;
  return row.total && m_bTotalLabelLarge ? m_nTotalFont : -1;
}

std::vector<CReportDisplayEntry*> CReportDisplayControl::GetSelectedReportRows() {
  std::vector<CReportDisplayEntry*> rows;
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    CColumnViewControlEntry* row = GetRowAt(i);
    if (row != nullptr && row->m_bSelected) rows.push_back(static_cast<CReportDisplayEntry*>(row));
  }
  return rows;
}

bool CReportDisplayControl::SaveColumnWidths() { return SaveListColumnWidths(m_pFrame, m_widthsKey, this); }

bool CReportDisplayControl::LoadColumnWidths() { return LoadListColumnWidths(m_pFrame, m_widthsKey, this); }

bool CReportDisplayControl::OnColumnResized(int column) {
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // Only the user's drag of a divider is kept: the list's own layout (the last column stretched
  // when the panel moves) changes widths too, and storing those would keep the widths of
  // whatever the list held then. A mouse button held elsewhere is no drag: a panel opened from
  // the task tree is laid out while the click that opened it is still down.
  const bool dragged = GetHeader()->IsTrackingDivider();
  if (changed && dragged && m_bWidthsSettled && !m_bAutoSizeBusy) SaveColumnWidths();
  return changed;
}

void CReportDisplayControl::OnRowOpened() {
  if (m_pOwner != nullptr) m_pOwner->OnReportRowOpened();
}

void CReportDisplayControl::OnDeleteKey() {
  if (m_pOwner != nullptr) m_pOwner->OnReportDeleteKey();
}

bool CReportDisplayControl::FormatSelectedTotals(std::string* text) {
  std::vector<int64_t> totals;
  for (CReportDisplayEntry* row : GetSelectedReportRows()) {
    // A Total row is not a line of the report: it would count without adding an amount.
    if (!row->m_bTotal) totals.push_back(row->m_nTotalCents);
  }
  return SummarizeSelectedTotals(totals, text);
}

void CReportDisplayControl::OnShowTotalForSelected() {
  if (m_pOwner != nullptr && m_pOwner->ShowTotalForSelected()) return;
  std::string text;
  if (m_pFrame == nullptr || !FormatSelectedTotals(&text)) return;
  m_pFrame->ShowMessageBox(this, CKeelString(text.c_str()), CKeelString("Selected Transaction Information"),
                           MB_OK | MB_ICONINFORMATION, false);
}

HMENU CReportDisplayControl::BuildContextMenu() {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, kShowTotalCommand, "Show Total for Selected Transactions...");
  if (m_pOwner != nullptr) m_pOwner->AddContextMenuItems(menu);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  const UINT publish = MF_STRING | (GetDisplayRowCount() > 0 ? 0 : MF_GRAYED);
  if (m_bOffersCsv) ::AppendMenuA(menu, publish, kPublishCsvCommand, "Publish to CSV...");
  ::AppendMenuA(menu, publish, kPublishCommand, "Publish to PDF...");
  return menu;
}

void CReportDisplayControl::OnContextMenu() {
  if (m_pFrame == nullptr) return;
  if (::GetKeyState(VK_SHIFT) & 0x8000) {
    OnShowTotalForSelected();
    return;
  }
  HMENU menu = BuildContextMenu();
  POINT at;
  ::GetCursorPos(&at);
  const int chosen = (int)::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                           m_hWnd, nullptr);
  ::DestroyMenu(menu);
  if (chosen != 0) PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

void CReportDisplayControl::OnListCommand(UINT id) {
  if (id == kShowTotalCommand) {
    OnShowTotalForSelected();
  } else if (id == kPublishCommand) {
    PublishListToPDF(this, m_pFrame, m_publishTitle, m_publishSubtitle);
  } else if (id == kPublishCsvCommand) {
    PublishListToCSV(this, m_pFrame, m_publishTitle, m_publishSubtitle);
  } else if (m_pOwner != nullptr) {
    m_pOwner->OnReportCommand(id);
  }
}
