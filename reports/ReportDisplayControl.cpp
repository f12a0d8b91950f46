#include "reports/ReportDisplayControl.h"

#include "accounts/ListPublishing.h"
#include "accounts/core/LedgerMoney.h"
#include "foundation/NumberFormat.h"
#include "platform/framework/Menu.h"
#include "platform/helpers/SystemHelpers.h"
#include "reports/core/ColumnFit.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "shell/FindDialog.h"
#include "shell/MainFrame.h"
#include "shell/TotalsForTransactionsDialog.h"
#include "shell/core/Configuration.h"

BEGIN_MESSAGE_MAP(CReportDisplayControl, CColumnViewControl)
ON_COMMAND_RANGE(4000, 4199, OnListCommand)
ON_COMMAND(ID_HELP, OnHelpCommand)
ON_WM_KEYDOWN()  // void OnKeyDown(UINT key, UINT repeat, UINT flags)
ON_WM_SIZE()     // void OnSize(UINT type, int cx, int cy)
END_MESSAGE_MAP()

const CKeelString& CReportDisplayEntry::PeekColumnText(int32_t column) const {
  // The cells not pending (the index, which the default order reads, and the empty ones, which a
  // sizing of the last column reads) write no row.
  if (column >= 0 && column < 32 && ((m_nPendingTexts >> column) & 1u) && m_pList != nullptr) {
    // While its column is sized, the cell reads as the next text the owner told, or as empty.
    if (m_pList->m_nSizedColumn == column) return m_pList->NextSizingText();
    m_pList->WritePendingTexts(this);
  }
  if (m_written.empty()) return CColumnViewControlEntry::PeekColumnText(column);
  static const CKeelString empty;
  return column >= 0 && (size_t)column < m_written.size() ? m_written[(size_t)column] : empty;
}

int32_t CReportDisplayEntry::GetColumnCount() const {
  // A written row keeps no empty cells at its end: it tells its column count itself too.
  if (m_nPendingTexts != 0 || !m_written.empty()) return m_nColumns;
  return CColumnViewControlEntry::GetColumnCount();
}

void CReportDisplayControl::WritePendingTexts(const CReportDisplayEntry* row) {
  row->m_nPendingTexts = 0;
  const ReportRow* source = m_pOwner != nullptr ? m_pOwner->WritePendingRow(row->m_nReportRow) : nullptr;
  if (source == nullptr) return;
  // The empty cells at the end are not kept: a list of every transaction would make an empty text
  // for each of them.
  size_t kept = source->cells.size();
  while (kept > 1 && source->cells[kept - 1].empty()) --kept;
  row->m_written.clear();
  row->m_written.reserve(kept);
  for (size_t c = 0; c < kept; ++c) {
    const std::string& cell = source->cells[c];
    row->m_written.emplace_back(cell.empty() ? CKeelString() : CKeelString(cell.c_str()));
  }
  // No cached width of a column's widest cell changes: a cell counts in one once it is read,
  // which writes its row.
}

const CKeelString& CReportDisplayControl::NextSizingText() {
  static const CKeelString empty;
  return m_nNextSizingText < m_sizingTexts.size() ? m_sizingTexts[m_nNextSizingText++] : empty;
}

int CReportDisplayControl::GetColumnContentWidth(int column) {
  if (m_pOwner == nullptr || column < 0 || column >= 32) return CColumnViewControl::GetColumnContentWidth(column);
  // The rows whose cell is pending. Each text is measured in one of them: they must all be
  // measured in the same font, so they must all name the same one of their own (or none).
  std::vector<size_t> pending;
  int32_t font = 0;
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    const CReportDisplayEntry* row = static_cast<const CReportDisplayEntry*>(GetRowAt(i));
    if (!((row->m_nPendingTexts >> column) & 1u)) continue;
    const int32_t own = row->GetColumnFont(column);
    if (pending.empty()) font = own;
    if (own != font) return CColumnViewControl::GetColumnContentWidth(column);
    pending.push_back(row->m_nReportRow);
  }
  std::vector<std::string> texts;
  if (pending.empty() || !m_pOwner->PendingTexts(column, pending, &texts)) {
    return CColumnViewControl::GetColumnContentWidth(column);
  }
  // Written as a pending row would write them, so each measures as its cells would.
  m_sizingTexts.clear();
  m_sizingTexts.reserve(texts.size());
  for (const std::string& text : texts) m_sizingTexts.emplace_back(text.c_str());
  m_nNextSizingText = 0;
  m_nSizedColumn = column;
  const int width = CColumnViewControl::GetColumnContentWidth(column);
  m_nSizedColumn = -1;
  m_sizingTexts.clear();
  return width;
}

CReportDisplayControl::CReportDisplayControl(const char* widthsKey, std::vector<SReportColumn> columns)
    : m_widthsKey(widthsKey), m_columns(std::move(columns)) {
  m_bMultiSelect = true;
}

void CReportDisplayControl::SetColumns(std::vector<SReportColumn> columns) {
  m_columns = std::move(columns);
  if (!IsWindowValid()) return;
  Guard guard(this);
  RemoveAllRows();
  RemoveAllColumns();
  InitColumns();
  LoadColumnWidths();
  RecomputeColumnLayout();
  UpdateScrollBars();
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
  // The larger fonts are made from the list's own: its font list is empty until they are added.
  if (m_nTotalFont < 0) m_nTotalFont = AddReportFont(16, false);
  if (m_nHeadingFont < 0) m_nHeadingFont = AddReportFont(24, false);
  if (m_nSubtotalFont < 0) m_nSubtotalFont = AddReportFont(16, true);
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
    row->m_pList = this;
    row->m_nColumns = (int32_t)source.cells.size();
    row->m_nPendingTexts = source.pendingTexts;
    for (size_t c = 0; c < source.cells.size(); ++c) {
      // A pending row keeps no empty cells: it tells its column count itself.
      const bool pending = c < 32 && ((source.pendingTexts >> c) & 1u);
      if (!pending && !(source.pendingTexts != 0 && source.cells[c].empty())) {
        row->SetColumnText((int32_t)c, CKeelString(source.cells[c].c_str()));
      }
      const uint32_t colour = source.ColourOf(c);
      if (colour != kReportDefaultColour) row->SetColumnTextColor((int32_t)c, colour);
    }
    const int font = LabelFont(source);
    for (int32_t c = 0; font >= 0 && c < 32; ++c) {
      if ((source.labelFontColumns >> c) & 1u) row->SetColumnFont(c, font);
    }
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
  KeepWidthsAsChosen();
  FitColumnsToView();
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

int CReportDisplayControl::AddReportFont(int height, bool bold) {
  CFont* font = CreateFontWithHeight(GetControlFont(), height);
  if (font == nullptr) return -1;
  if (bold) {
    CFont* heavy = CreateBoldFont(font);
    delete font;
    font = heavy;
    if (font == nullptr) return -1;
  }
  return AddFont(font);
}

int CReportDisplayControl::LabelFont(const ReportRow& row) const {
  if (row.labelFont == kReportHeadingFont) return m_nHeadingFont;
  if (row.labelFont == kReportSubtotalFont) return m_nSubtotalFont;
  if (row.labelFont == kReportTotalFont) return m_nTotalFont;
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

bool CReportDisplayControl::SaveColumnWidths() { return SaveColumnWidthsUnder(m_pFrame, m_widthsKey); }

bool CReportDisplayControl::LoadColumnWidths() { return LoadColumnWidthsUnder(m_pFrame, m_widthsKey); }

bool CReportDisplayControl::OnColumnResized(int column) {
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // Only the user's drag of a divider is kept: the list's own layout (the last column stretched
  // when the panel moves) changes widths too, and storing those would keep the widths of
  // whatever the list held then. A mouse button held elsewhere is no drag: a panel opened from
  // the task tree is laid out while the click that opened it is still down.
  const bool dragged = GetHeader()->IsTrackingDivider();
  if (changed && dragged && m_bWidthsSettled && !m_bAutoSizeBusy) {
    SaveColumnWidths();
    KeepWidthsAsChosen();
  }
  return changed;
}

void CReportDisplayControl::KeepWidthsAsChosen() {
  m_chosenWidths.clear();
  for (int32_t c = 0; c < GetColumnCount(); ++c) m_chosenWidths.push_back(GetColumnWidth(c));
  // The last column's width without what it was stretched by to fill the rows.
  if (!m_chosenWidths.empty()) m_chosenWidths.back() -= GetStretchSurplus();
}

void CReportDisplayControl::FitColumnsToView() {
  if (!m_hWnd || m_bFitting || m_chosenWidths.size() != (size_t)GetColumnCount() ||
      m_columns.size() != m_chosenWidths.size()) {
    return;
  }
  CRect client;
  GetClientRect(&client);
  const int32_t view = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
  std::vector<int32_t> least;
  std::vector<bool> text;
  for (int32_t c = 0; c < GetColumnCount(); ++c) {
    least.push_back(GetColumnTitleWidth(c));
    text.push_back(m_columns[(size_t)c].type == kColumnTypeText);
  }
  // From the widths chosen, not the ones shown: a wider view gives the columns back what a
  // narrower one took. Shown only, never stored.
  const std::vector<int32_t> fitted = FitReportColumnsToView(
      m_chosenWidths, least, text, view, [this](size_t c) { return GetColumnContentWidth((int)c); });
  m_bFitting = true;
  bool moved = false;
  for (int32_t c = 0; c < GetColumnCount(); ++c) {
    const int32_t shown = GetColumnWidth(c) - (c + 1 == GetColumnCount() ? GetStretchSurplus() : 0);
    if (shown != fitted[(size_t)c]) moved = SetColumnWidth(c, fitted[(size_t)c]) || moved;
  }
  m_bFitting = false;
  if (moved) UpdateScrollBars();
}

void CReportDisplayControl::OnSize(UINT type, int cx, int cy) {
  CColumnViewControl::OnSize(type, cx, cy);
  if (m_bWidthsSettled) FitColumnsToView();
}

void CReportDisplayControl::OnRowOpened() {
  if (m_pOwner != nullptr) m_pOwner->OnReportRowOpened();
}

void CReportDisplayControl::OnDeleteKey() {
  if (m_pOwner != nullptr) m_pOwner->OnReportDeleteKey();
}

void ShowTotalsDialog(CWnd* parent, CMainFrame* frame, const CKeelString& firstCaption,
                      const CKeelString& secondCaption, const SideTotals& first, const SideTotals& second) {
  auto column = [](const SideTotals& t) {
    STotalsColumn values;
    values.count = t.count;
    values.total = CentsToAmount(t.sumCents);
    values.average = CentsToAmount(t.averageCents);
    values.high = CentsToAmount(t.highCents);
    values.low = CentsToAmount(t.lowCents);
    return values;
  };
  CTotalsForTransactionsDialog dialog(parent);
  dialog.m_pMainFrame = frame;
  dialog.SetFirstColumnCaption(firstCaption);
  dialog.SetSecondColumnCaption(secondCaption);
  dialog.SetFirstColumn(column(first));
  dialog.SetSecondColumn(column(second));
  dialog.DoModal();
}

bool CReportDisplayControl::GetSelectedTotals(SideTotals* first, SideTotals* second) {
  *first = SideTotals();
  *second = SideTotals();
  bool any = false;
  for (CReportDisplayEntry* row : GetSelectedReportRows()) {
    if (row->m_bTotal || row->m_nLine < 0) continue;
    const size_t line = (size_t)row->m_nLine;
    const uint8_t side = line < m_lineSides.size() ? m_lineSides[line] : m_nDefaultSide;
    (side == 0 ? first : second)->Take(row->m_nTotalCents);
    any = true;
  }
  first->Finish();
  second->Finish();
  return any;
}

void CReportDisplayControl::OnShowTotalForSelected() {
  if (m_pOwner != nullptr && m_pOwner->ShowTotalForSelected()) return;
  SideTotals first, second;
  if (m_pFrame == nullptr || !GetSelectedTotals(&first, &second)) return;
  ShowTotalsDialog(this, m_pFrame, m_firstCaption, m_secondCaption, first, second);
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
  if (IsShiftRightClick()) {
    OnShowTotalForSelected();
    return;
  }
  HMENU menu = BuildContextMenu();
  const POINT at = GetContextMenuPoint();
  const int chosen = (int)::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                           m_hWnd, nullptr);
  ::DestroyMenu(menu);
  if (chosen != 0) PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

void CReportDisplayControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CColumnViewControl::OnKeyDown(key, repeat, flags);
  if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0) return;
  if (key == 'W') OnSizeColumnsToData();
  if (key == 'F') OnFind();
}

void CReportDisplayControl::OnFind() {
  if (m_pFrame == nullptr || GetDisplayRowCount() == 0) return;
  CFindDialog find;
  find.m_pMainFrame = m_pFrame;
  find.m_pList = this;
  find.DoModal();
  // No cell stays highlighted once the dialog is gone.
  ClearFindMatch();
  Redraw();
}

void CReportDisplayControl::OnSizeColumnsToData() {
  if (GetDisplayRowCount() == 0) return;
  Guard guard(this);
  AutoSizeAllColumns();
  WidenColumnsToTitles();
  SaveColumnWidths();
  // The data's widths as asked for; a later change of the list's size fits them again.
  KeepWidthsAsChosen();
  Redraw();
}

void CReportDisplayControl::OnHelpCommand() {
  if (m_pFrame != nullptr && m_nHelpTopic != 0) m_pFrame->ShowHelp(m_nHelpTopic);
  Invalidate();
}

void CReportDisplayControl::OnListCommand(UINT id) {
  if (id == kShowTotalCommand) {
    OnShowTotalForSelected();
  } else if (id == kPublishCommand) {
    PublishListToPDF(this, m_pFrame, m_publishTitle, m_publishSubtitle);
  } else if (id == kPublishCsvCommand) {
    PublishListToCSV(this, m_pFrame, m_publishTitle, m_publishSubtitle);
  } else if (id == ID_FIND_IN_LIST) {
    OnFind();
  } else if (id == ID_SIZE_COLUMNS_TO_DATA) {
    OnSizeColumnsToData();
  } else if (m_pOwner != nullptr) {
    m_pOwner->OnReportCommand(id);
  }
}
