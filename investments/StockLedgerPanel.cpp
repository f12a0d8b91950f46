#include "investments/StockLedgerPanel.h"

#include <algorithm>
#include <memory>

#include "foundation/DateTime.h"
#include "model/StockSectorEntry.h"
#include "shell/ListColumnWidths.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

template <class T>
std::vector<T*> RecordsOf(CKeelOptimizedMap* map) {
  std::vector<T*> records;
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) records.push_back(static_cast<T*>(v));
  map->EndIteration();
  return records;
}

template <class T>
void FreeRecords(CKeelOptimizedMap* map) {
  for (T* record : RecordsOf<T>(map)) delete record;
  map->RemoveAll();
}

const char* HeaderTitle(int32_t kind) {
  switch (kind) {
    case kStockLedgerClosedPositions: return "Stock Closed Positions";
    case kStockLedgerWatchList: return "Stock Watch List";
    default: return "Stock Open Positions";
  }
}

}  // namespace

// ---- the list ----------------------------------------------------------------------------------

void CStockLedgerPanelDisplay::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

bool CStockLedgerPanelDisplay::InitColumns() {
  for (const StockColumn& column : GetStockColumns(m_kind)) AddColumn(CKeelString(column.title), column.type);
  return true;
}

bool CStockLedgerPanelDisplay::FillStockRows(const std::vector<StockRow>& rows) {
  Guard guard(this);
  m_bWidthsSettled = false;
  SetRedraw(FALSE);
  RemoveAllRows();
  SetPinnedRowId(-1);
  for (const StockRow& source : rows) {
    CStockLedgerRow* row = new CStockLedgerRow();
    row->m_nRecordId = source.recordId;
    row->m_bTotals = source.totals;
    if (!AddRow(row)) {
      delete row;
      continue;
    }
    for (size_t c = 0; c < source.cells.size(); ++c) {
      const StockCell& cell = source.cells[c];
      row->SetColumnText((int32_t)c, CKeelString(cell.text.c_str()));
      if (cell.textColour != kStockDefaultColour) row->SetColumnTextColor((int32_t)c, cell.textColour);
      if (cell.background != kStockDefaultColour) row->SetColumnBackgroundColor((int32_t)c, cell.background);
    }
    if (source.totals) SetPinnedRowId(row->m_nRowId);
  }
  NoteContentChanged();
  RemeasureAllRows();
  Sort();
  if (!LoadColumnWidths()) {
    AutoSizeAllColumns();
    WidenColumnsToTitles();
  }
  m_bWidthsSettled = true;
  UpdateScrollBars();
  SetRedraw(TRUE);
  Redraw();
  return true;
}

bool CStockLedgerPanelDisplay::SaveColumnWidths() {
  return SaveListColumnWidths(m_pFrame, CKeelString(GetStockColumnWidthsKey(m_kind)), this);
}

bool CStockLedgerPanelDisplay::LoadColumnWidths() {
  return LoadListColumnWidths(m_pFrame, CKeelString(GetStockColumnWidthsKey(m_kind)), this);
}

bool CStockLedgerPanelDisplay::OnColumnResized(int column) {
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // Only a divider dragged by the user is kept, not the list's own stretching of its last column.
  const bool dragged = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  if (changed && dragged && m_bWidthsSettled && !m_bAutoSizeBusy) SaveColumnWidths();
  return changed;
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStockLedgerPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStockLedgerPanel::CStockLedgerPanel(int32_t kind) : m_kind(kind) { m_list.SetKind(kind); }

CStockLedgerPanel::~CStockLedgerPanel() {
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  ClearRecords();
}

UINT CStockLedgerPanel::GetHeaderTitleId() const {
  switch (m_kind) {
    case kStockLedgerClosedPositions: return 6407;
    case kStockLedgerWatchList: return 6447;
    default: return 6439;
  }
}

bool CStockLedgerPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  m_header.Create(this, kHeaderId);
  m_header.AddGroup(GetHeaderTitleId());
  if (m_header.GetGroupCount() > 0) m_header.GetGroup(0)->SetTitle(CKeelString(HeaderTitle(m_kind)));
  m_list.SetMainFrame(frame);
  m_list.Create(this);
  m_bCreated = true;
  ReloadRecords();
  m_list.FillStockRows(BuildRows());
  LayoutControls();
  return true;
}

void CStockLedgerPanel::ClearRecords() {
  switch (m_kind) {
    case kStockLedgerClosedPositions: FreeRecords<CStockClosedPositionEntry>(&m_records); break;
    case kStockLedgerWatchList: FreeRecords<CStockWatchListEntry>(&m_records); break;
    default: FreeRecords<CStockOpenPositionEntry>(&m_records); break;
  }
}

bool CStockLedgerPanel::ReloadRecords() {
  ClearRecords();
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  if (db == nullptr) return false;
  switch (m_kind) {
    case kStockLedgerClosedPositions: return db->LoadStockClosedPositions(&m_records);
    case kStockLedgerWatchList: return db->LoadStockWatchList(&m_records);
    default: return db->LoadStockOpenPositions(&m_records);
  }
}

std::vector<StockRow> CStockLedgerPanel::BuildRows() {
  StockLedgerContext context;
  context.now = GetCurrentFileTime();
  CMainFrame* frame = GetFrame();
  context.sectorName = [frame](int64_t id) -> std::string {
    CStockSectorEntry* sector = frame != nullptr ? frame->GetLists().GetStockSector(id) : nullptr;
    if (sector == nullptr || sector->StockSector.IsEmpty()) return std::string();
    return std::string(sector->StockSector.GetNarrowText());
  };
  switch (m_kind) {
    case kStockLedgerClosedPositions:
      return BuildClosedPositionRows(RecordsOf<CStockClosedPositionEntry>(&m_records), context);
    case kStockLedgerWatchList:
      return BuildWatchListRows(RecordsOf<CStockWatchListEntry>(&m_records), context);
    default:
      return BuildOpenPositionRows(RecordsOf<CStockOpenPositionEntry>(&m_records), context);
  }
}

bool CStockLedgerPanel::RefreshData() {
  if (!m_bCreated) return false;
  CMainFrame* frame = GetFrame();
  if (frame != nullptr) frame->BeginWaitCursor();
  ReloadRecords();
  m_list.FillStockRows(BuildRows());
  if (frame != nullptr) frame->EndWaitCursor();
  Redraw();
  return true;
}

void CStockLedgerPanel::LayoutControls() {
  if (!IsWindowValid() || !m_list.IsWindowValid()) return;
  RECT paint;
  GetPaintRect(&paint);
  const int stripHeight = 60;
  m_header.MoveWindow(paint.left - 12, paint.top, (paint.right - paint.left) + 24, stripHeight, FALSE);
  if (m_header.GetGroupCount() > 0) m_header.GetGroup(0)->m_nWidth = paint.right - paint.left;
  m_header.LayoutGroups();
  m_list.MoveWindow(paint.left, paint.top + stripHeight, paint.right - paint.left,
                    std::max(0L, paint.bottom - (paint.top + stripHeight)), FALSE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CStockLedgerPanel::OnSize(UINT, int, int) { LayoutControls(); }

void CStockLedgerPanel::OnClose() {
  if (m_list.IsWindowValid()) {
    m_list.SaveColumnWidths();
    m_list.RemoveAllRows();
  }
  CClientTaskPanelControlBase::OnClose();
}

void RegisterInvestmentPanels(CMainDisplay& display) {
  display.GetPanelFactory().Register(4060, [] { return std::make_unique<CStockLedgerPanel>(kStockLedgerOpenPositions); });
  display.GetPanelFactory().Register(4059, [] { return std::make_unique<CStockLedgerPanel>(kStockLedgerClosedPositions); });
  display.GetPanelFactory().Register(4062, [] { return std::make_unique<CStockLedgerPanel>(kStockLedgerWatchList); });
}
