/*
 * Drives the stock ledger panel, one class that serves as the open positions, closed positions or
 * watch list according to its kind. Records go from the database into a map the panel owns, are
 * turned into plain row descriptions, and end as list rows that remember just a record id.
 * Commands take the same road back: selected ids lead to records, a dialog gathers values, the
 * portfolio object writes them, and a rebuild loads everything afresh. That rebuild deletes the
 * old records, so a record pointer must not be used after it. The header amounts are worked out
 * again on each paint and can force a new layout when they need another number of lines.
 */
#include "investments/StockLedgerPanel.h"

#include <algorithm>
#include <memory>
#include <string>

#include "accounts/ListPublishing.h"
#include "foundation/DateTime.h"
#include "investments/StockDialogs.h"
#include "investments/WinInetQuoteTransport.h"
#include "investments/core/QuoteHostSettings.h"
#include "investments/core/StockArithmetic.h"
#include "investments/core/StockFormats.h"
#include "investments/core/StockQuote.h"
#include "model/StockSectorEntry.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/resource.h"
#include "resources/stocks_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

// Takes a snapshot of the map's pointers, so that callers can delete records or run long work
// without an iteration still open on the map. The map holds untyped pointers, so T must be the
// very type that was loaded into it; the cast checks nothing.
template <class T>
std::vector<T*> RecordsOf(CKeelOptimizedMap* map) {
  std::vector<T*> records;
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) records.push_back(static_cast<T*>(v));
  // Closes the walk begun by GetFirst before the caller touches the map again.
  map->EndIteration();
  return records;
}

// Deletes the records and then empties the map, which would otherwise keep dangling pointers. T
// decides which destructor runs, so it has to match the type ReloadRecords loaded for the same
// kind.
template <class T>
void FreeRecords(CKeelOptimizedMap* map) {
  for (T* record : RecordsOf<T>(map)) delete record;
  map->RemoveAll();
}

CKeelString ResourceText(UINT id) {
  CKeelString text;
  text.LoadString(id);
  return text;
}

CKeelString Money(double value) { return CKeelString(FormatStockMoney(value).c_str()); }

// "  (12.50%)" around a percentage, nothing for one without a value.
CKeelString PercentInBrackets(double percent) {
  // The formatted field can carry leading blanks to line up in a column; they are cut off so that
  // the bracket stands against the first digit. A field of "   12.50%" becomes "  (12.50%)", and
  // the two blanks in front keep it apart from the amount it is appended to.
  const std::string text = FormatPercentField(percent);
  if (text.empty()) return CKeelString();
  std::string trimmed = text.substr(text.find_first_not_of(' '));
  return CKeelString(("  (" + trimmed + ")").c_str());
}

// The toolbar's buttons share one image strip, in this order.
const UINT kStockStrip[] = {ID_STOCK_ADD,          ID_STOCK_EDIT,          ID_STOCK_DELETE,
                            ID_STOCK_SELECT_QUOTE_SERVICE, ID_STOCK_UPDATE_ALL_PRICES, ID_STOCK_UPDATE_INVESTMENT,
                            ID_STOCK_UPDATE_CORE_CASH, ID_STOCK_CLOSE_POSITION, ID_STOCK_PUBLISH_PDF, ID_HELP};

}  // namespace

// ---- the list ----------------------------------------------------------------------------------

void CStockLedgerPanelDisplay::SetMainFrame(CMainFrame* frame) {
  // Both pointers get the same frame. The column width and context menu code here reads m_pFrame,
  // so this has to run before the list is filled or its widths are stored.
  m_pFrame = frame;
  m_pMainFrame = frame;
}

// The order of GetStockColumns fixes the column numbers. FillStockRows uses a cell's index as its
// column number, so the row builders must give their cells in this same order.
bool CStockLedgerPanelDisplay::InitColumns() {
  for (const StockColumn& column : GetStockColumns(m_kind)) AddColumn(StringTableText(column.titleId), column.type);
  return true;
}

// Replaces the whole content of the list: rows, totals row, sort order, column widths and
// selection, in that order. Redrawing stays off from the removal of the old rows to the end, so
// the half-filled list is not shown.
bool CStockLedgerPanelDisplay::FillStockRows(const std::vector<StockRow>& rows) {
  Guard guard(this);
  // While this is false, OnColumnResized stores no widths. The automatic sizing further down
  // changes widths too and would otherwise be able to overwrite the ones the user chose.
  m_bWidthsSettled = false;
  SetRedraw(FALSE);
  RemoveAllRows();
  // The row that was pinned has just been removed, so its id is cleared; it is set again below if
  // the new rows include a totals row.
  SetPinnedRowId(-1);
  // The totals label's larger font, made once from the list's own.
  if (m_nTotalsFont < 0) m_nTotalsFont = AddFont(CreateFontWithHeight(GetControlFont(), 16));
  for (const StockRow& source : rows) {
    CStockLedgerDisplayControlEntry* row = new CStockLedgerDisplayControlEntry();
    row->m_nRecordId = source.recordId;
    row->m_bTotals = source.totals;
    // A row the list refuses is deleted here and skipped, and the remaining rows are still added.
    // An accepted row is left to the list.
    if (!AddRow(row)) {
      delete row;
      continue;
    }
    for (size_t c = 0; c < source.cells.size(); ++c) {
      const StockCell& cell = source.cells[c];
      row->SetColumnText((int32_t)c, CKeelString(cell.text.c_str()));
      // Colours are set only where the cell asks for one of its own; other cells keep the list's
      // normal colours.
      if (cell.textColour != kStockDefaultColour) row->SetColumnTextColor((int32_t)c, cell.textColour);
      if (cell.background != kStockDefaultColour) row->SetColumnBackgroundColor((int32_t)c, cell.background);
    }
    if (source.totals) {
      // Pinning is tied to the row id and not to a position, because the sort below moves rows
      // about.
      SetPinnedRowId(row->m_nRowId);
      if (m_nTotalsFont >= 0) row->SetColumnFont(0, m_nTotalsFont);
      // The line above the totals row goes with its row wherever a sort puts the others.
      AddSeparatorLine(row->m_nRowId, kStockTotalsSeparatorColours[0], kStockTotalsSeparatorColours[1]);
    }
  }
  NoteContentChanged();
  RemeasureAllRows();
  // Positions come back sorted by their second column (the stock, the close date) after every
  // refill; the watch list keeps the user's order.
  if (m_kind != kStockLedgerWatchList) {
    // Columns count from zero, so 1 is the second column, and a descending flag of 0 means
    // ascending. The header arrow is set along with the two fields so that it shows the order in
    // use.
    m_nSortColumn = 1;
    m_nDescending = 0;
    SetHeaderSortArrow(1);
  }
  Sort();
  // Widths stored for this kind win. Without them the columns are sized to their content first and
  // then widened where a title needs more room, which is why the sizing waits until the rows are
  // in place.
  if (!LoadColumnWidths()) {
    AutoSizeAllColumns();
    WidenColumnsToTitles();
  }
  // From here on a divider dragged by the user is stored again.
  m_bWidthsSettled = true;
  SelectLastRow();
  UpdateScrollBars();
  SetRedraw(TRUE);
  Redraw();
  return true;
}

// Loads the records first and then builds rows from them, as BuildRows reads only what
// ReloadRecords left in the map. The list is filled even when loading failed, so old rows do not
// stay on screen beside records that are already deleted; the result tells whether the load
// worked.
bool CStockLedgerPanelDisplay::RebuildStockRows() {
  if (m_pPanel == nullptr) return false;
  const bool loaded = m_pPanel->ReloadRecords();
  FillStockRows(m_pPanel->BuildRows());
  return loaded;
}

// Gives the selected records in the order they are displayed, leaving out the totals row and rows
// with a negative id. Ids are handed out in place of pointers because they stay usable after a
// rebuild has deleted the records; the result is empty when just the totals row is selected.
std::vector<int64_t> CStockLedgerPanelDisplay::GetSelectedRecordIds() {
  std::vector<int64_t> ids;
  for (int i = 0; i < GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CStockLedgerDisplayControlEntry*>(GetRowAt(i));
    if (row != nullptr && row->m_bSelected && !row->m_bTotals && row->m_nRecordId >= 0) ids.push_back(row->m_nRecordId);
  }
  return ids;
}

// The settings key is looked up by kind, and LoadColumnWidths uses the same lookup, so saving and
// loading meet at the same entry.
bool CStockLedgerPanelDisplay::SaveColumnWidths() {
  return SaveColumnWidthsUnder(m_pFrame, CKeelString(GetStockColumnWidthsKey(m_kind)));
}

bool CStockLedgerPanelDisplay::LoadColumnWidths() {
  return LoadColumnWidthsUnder(m_pFrame, CKeelString(GetStockColumnWidthsKey(m_kind)));
}

bool CStockLedgerPanelDisplay::OnColumnResized(int column) {
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // Only a divider the user drags is kept: the list's own layout (its last column sized or
  // stretched when the panel moves) changes widths too, and a mouse button held elsewhere is no
  // drag (a panel opened from the task tree is laid out while the click is still down).
  const bool dragged = GetHeader()->IsTrackingDivider();
  // Four things must hold together: the width really changed, the user is dragging a divider, the
  // list is not being filled, and no automatic sizing is running.
  if (changed && dragged && m_bWidthsSettled && !m_bAutoSizeBusy) SaveColumnWidths();
  return changed;
}

void CStockLedgerPanelDisplay::OnDeleteKey() {
  if (m_pPanel != nullptr) m_pPanel->OnDeleteEntries();
}

// Calls the panel directly and not through a command, so the enabled state is not consulted on
// this way. OnEditEntry therefore checks the selection itself and does nothing when no record is
// selected.
void CStockLedgerPanelDisplay::OnRowOpened() {
  if (m_pPanel != nullptr) m_pPanel->OnEditEntry();
}

// Shows the popup for the panel's kind with its items enabled to suit the current selection. The
// submenu belongs to the loaded menu, so that menu has to live until tracking has ended.
void CStockLedgerPanelDisplay::OnContextMenu() {
  if (m_pFrame == nullptr || m_pPanel == nullptr) return;
  CMenu menu;
  CMenu* popup = nullptr;
  if (!BuildStockContextMenu(m_pPanel, &menu, &popup)) return;
  const POINT at = GetContextMenuPoint();
  // TPM_RETURNCMD makes the call return the chosen id, and TPM_NONOTIFY keeps the menu from
  // sending messages of its own, so a choice leads to one command and not two.
  const int chosen = (int)::TrackPopupMenu(popup->m_hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                           at.y, 0, m_hWnd, nullptr);
  // Zero means the menu was dismissed. The command is posted, not sent, so it runs through the
  // panel's message map after this handler has returned and its menu is gone; a rebuild then does
  // not replace the rows underneath it.
  if (chosen != 0) m_pPanel->PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

// Loads the popup menus and picks the one whose position equals the panel's kind, so the order of
// the popups in the resource must follow the kind values. On success the popup points into the
// menu passed in, which the caller keeps alive. A missing menu or submenu gives false.
bool BuildStockContextMenu(CStockLedgerPanel* panel, CMenu* menu, CMenu** popup) {
  if (panel == nullptr || !menu->LoadMenu(IDR_STOCK_LIST_POPUPS)) return false;
  *popup = menu->GetSubMenu(panel->GetKind());
  if (*popup == nullptr) return false;
  const int count = ::GetMenuItemCount((*popup)->m_hMenu);
  for (int i = 0; i < count; ++i) {
    const UINT id = ::GetMenuItemID((*popup)->m_hMenu, i);
    // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither is a
    // command that could be enabled.
    if (id == 0 || id == (UINT)-1) continue;
    (*popup)->EnableMenuItem(id, MF_BYCOMMAND | (panel->IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
  }
  return true;
}

// ---- the header --------------------------------------------------------------------------------

bool CStockHeaderStrip::DrawToSurface() {
  if (!Render(false)) return false;
  // Without a group there is no title area to place the amounts in, and the rendered strip is
  // complete as it is.
  if (GetGroupCount() == 0) return true;
  const RECT& title = GetGroup(0)->m_rect;
  // Item positions count from the title area's corner, not from the window's. DrawText here takes
  // the vertical position before the horizontal one.
  for (const Item& item : m_items) DrawText(item.text, title.top + item.y, title.left + item.x, RGB(0, 0, 0));
  return true;
}

// Measures with the strip's own font, since widths taken with another font would make the header
// break its lines in the wrong places. Before the window exists there is no device context to
// measure with, and the width is given as 0.
int CStockHeaderStrip::MeasureText(const CKeelString& text) {
  if (!IsWindowValid()) return 0;
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, GetFontHandle());
  const int width = KeelGetTextExtentW(dc, text).cx;
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return width;
}

// Passes the new range on with the preset read from the control itself. The panel pointer is set
// late in Create and cleared in the panel's destructor; outside that span the change is dropped
// and false is returned.
bool CStockClosedPositionDateRangeSelection::OnDateRangeChanged(int64_t start, int64_t end, bool valid) {
  return m_pPanel != nullptr && m_pPanel->OnClosedDateRangeChanged(start, end, GetRange().preset, valid);
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStockLedgerPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_KICKIDLE, OnKickIdleMessage)
// One entry per command: the frame's own commands, whose numbers lie between the panel's, must
// pass by the panel untouched.
ON_COMMAND(ID_STOCK_ADD, OnAddEntry)
ON_COMMAND(ID_STOCK_EDIT, OnEditEntry)
ON_COMMAND(ID_STOCK_DELETE, OnDeleteEntries)
ON_COMMAND(ID_STOCK_SELECT_QUOTE_SERVICE, OnSelectQuoteService)
ON_COMMAND(ID_STOCK_UPDATE_ALL_PRICES, OnUpdateAllLastPrices)
ON_COMMAND(ID_STOCK_UPDATE_SELECTED_PRICES, OnUpdateSelectedLastPrices)
ON_COMMAND(ID_STOCK_UPDATE_CORE_CASH, OnUpdateCoreCashPosition)
ON_COMMAND(ID_STOCK_UPDATE_INVESTMENT, OnUpdateInvestmentAmount)
ON_COMMAND(ID_STOCK_CLOSE_POSITION, OnClosePosition)
ON_COMMAND(ID_STOCK_TOTAL_CURRENT_RETURN, OnShowTotalCurrentReturn)
ON_COMMAND(ID_STOCK_TOTAL_ACTUAL_RETURN, OnShowTotalActualReturn)
ON_COMMAND(ID_STOCK_PUBLISH_PDF, OnPublishToPDF)
ON_COMMAND(ID_STOCK_PUBLISH_CSV, OnPublishToCSV)
ON_COMMAND(ID_HELP, OnHelp)
ON_UPDATE_COMMAND_UI(ID_STOCK_ADD, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_EDIT, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_DELETE, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_SELECT_QUOTE_SERVICE, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_UPDATE_ALL_PRICES, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_UPDATE_SELECTED_PRICES, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_UPDATE_CORE_CASH, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_UPDATE_INVESTMENT, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_CLOSE_POSITION, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_TOTAL_CURRENT_RETURN, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_TOTAL_ACTUAL_RETURN, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_PUBLISH_PDF, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_STOCK_PUBLISH_CSV, OnUpdateStockCommand)
ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateStockCommand)
END_MESSAGE_MAP()

CStockLedgerPanel::CStockLedgerPanel(int32_t kind) : m_kind(kind) {
  // The kind must reach the list before its window is created, because the columns, the width key
  // and the sort rule depend on it.
  m_list.SetKind(kind);
  m_list.SetOwnerPanel(this);
  m_list.m_bMultiSelect = true;
  // Both ends start at the same moment, read once so that they cannot differ. They hold until
  // OnClosedDateRangeChanged brings a range from the control.
  const int64_t now = GetCurrentFileTime();
  m_rangeFrom = now;
  m_rangeTo = now;
}

// Cuts the ways back to the panel first, because the range control and the list are members and
// outlive this body: a late call from either then finds a null pointer. The records go last, after
// the rows that refer to them.
CStockLedgerPanel::~CStockLedgerPanel() {
  m_range.m_pPanel = nullptr;
  m_list.SetOwnerPanel(nullptr);
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  ClearRecords();
}

// A kind that is neither closed nor watch list counts as open positions. The other switches on the
// kind use the same default, and they have to agree, above all those that load and delete records.
UINT CStockLedgerPanel::GetHeaderTitleId() const {
  switch (m_kind) {
    case kStockLedgerClosedPositions: return IDS_STOCK_TITLE_CLOSED;
    case kStockLedgerWatchList: return IDS_STOCK_TITLE_WATCH;
    default: return IDS_STOCK_TITLE_OPEN;
  }
}

// Picks the toolbar for the kind, attaches the shared images to the command ids and sets the
// button texts. It returns false when the bar cannot be added or loaded, which Create does not
// treat as an error: the panel then comes up without those buttons.
bool CStockLedgerPanel::CreateToolBar() {
  UINT bar = IDR_STOCK_OPEN_TOOLBAR;
  UINT title = IDS_STOCK_TOOLBAR_OPEN;
  if (m_kind == kStockLedgerClosedPositions) {
    bar = IDR_STOCK_CLOSED_TOOLBAR;
    title = IDS_STOCK_TOOLBAR_CLOSED;
  } else if (m_kind == kStockLedgerWatchList) {
    bar = IDR_STOCK_WATCH_TOOLBAR;
    title = 0;  // the watch list's toolbar has no title
  }
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_STOCK_TOOLBAR, &m_toolImages[0], 20);
  CreateImageListFromBitmap(IDB_STOCK_TOOLBAR_HOT, &m_toolImages[1], 20);
  CreateImageListFromBitmap(IDB_STOCK_TOOLBAR_DISABLED, &m_toolImages[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  // The count comes from the id table, and image n goes to id n. A button added to the table
  // therefore needs its image at the same place in the normal, hot and disabled bitmaps.
  const int count = (int)(sizeof kStockStrip / sizeof kStockStrip[0]);
  images->SetIcons(kStockStrip, count, &m_toolImages[0], CXTPImageManager::imageNormal);
  images->SetIcons(kStockStrip, count, &m_toolImages[1], CXTPImageManager::imageHot);
  images->SetIcons(kStockStrip, count, &m_toolImages[2], CXTPImageManager::imageDisabled);
  CKeelString name = title != 0 ? ResourceText(title) : CKeelString();
  m_pToolBar = m_pCommandBars->Add(name.IsEmpty() ? "" : name.GetNarrowText(), 0);
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(bar)) return false;
  CXTPControls* controls = m_pToolBar->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) {
    CXTPControl* control = controls->GetAt(i);
    // The other buttons take their text from the string resource with the same id as the command.
    if (control->GetID() != ID_HELP) {
      SetCommandControlTextFromResource((uint32_t)control->GetID(), control);
    } else {
      // Help shows its image only; the shared text of the command speaks of the account ledger.
      control->SetCaption("");
      control->SetTooltip("Help");
    }
  }
  return true;
}

// Builds the panel from the top down: toolbar, date range, header, stored amounts, list. The rows
// are loaded only when those stand, because the first fill needs the stored date range, the frame
// and the list window. False means the base window, the parent or the frame was missing.
bool CStockLedgerPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  CreateToolBar();
  if (m_kind == kStockLedgerClosedPositions) {
    m_range.m_pMainFrame = frame;
    m_range.SetSettingsKey("StockClosedPositionsDate");
    m_range.CreateControl(this, kDateRangeId);
    m_range.SetDefaultSize();
    // The stored range is taken before the first load.
    m_range.m_pPanel = this;
    // Loading can report the stored range through OnDateRangeChanged, which is why the panel
    // pointer is set just before. As m_bCreated is still false, the panel then only remembers the
    // range and does not try to fill a list that has no window yet.
    m_range.LoadDateRange();
  }
  m_header.Create(this, kHeaderId);
  m_header.AddGroup(GetHeaderTitleId());
  // The range becomes part of the header's group, so it has to be created before this line.
  if (m_kind == kStockLedgerClosedPositions && m_header.GetGroupCount() > 0) m_header.GetGroup(0)->AddItem(&m_range);
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  // An amount that cannot be read is shown as zero; the failed call may have left anything in the
  // member, so it is set outright.
  if (db == nullptr || !db->GetInvestmentAmount(&m_investment)) m_investment = 0.0;
  if (db == nullptr || !db->GetCoreAccountBalance(&m_coreCash)) m_coreCash = 0.0;
  m_list.SetMainFrame(frame);
  m_list.Create(this);
  // From here on RefreshData and changes of the date range may rebuild the list.
  m_bCreated = true;
  m_list.RebuildStockRows();
  FitToParent();
  LayoutControls();
  UpdateToolBarState();
  return true;
}

// Deletes the records as the type that belongs to the panel's kind. The cases must mirror those of
// ReloadRecords, or records would be deleted as a type they are not.
void CStockLedgerPanel::ClearRecords() {
  switch (m_kind) {
    case kStockLedgerClosedPositions: FreeRecords<CStockClosedPositionEntry>(&m_records); break;
    case kStockLedgerWatchList: FreeRecords<CStockWatchListEntry>(&m_records); break;
    default: FreeRecords<CStockOpenPositionEntry>(&m_records); break;
  }
}

// Deletes the old records before asking for new ones, so pointers got earlier from RecordOf are
// dead after this call even if it fails. Without a database the map stays empty and the list shows
// no records.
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

// Gathers what the row builders need from outside the records: the current time, the date range,
// the totals label and a way to look up sector names. The time is read once, so all rows of one
// build are reckoned from the same moment.
StockLedgerContext CStockLedgerPanel::MakeContext() {
  StockLedgerContext context;
  context.now = GetCurrentFileTime();
  context.rangeOn = m_bRangeOn;
  context.rangeFrom = m_rangeFrom;
  context.rangeTo = m_rangeTo;
  context.totalsLabel = NarrowText(ResourceText(IDS_STOCK_TOTALS));
  CMainFrame* frame = GetFrame();
  // Holds the frame pointer and not the panel. A sector that is unknown or has no name gives an
  // empty string, so one missing sector does not stop a row from being built.
  context.sectorName = [frame](int64_t id) -> std::string {
    CStockSectorEntry* sector = frame != nullptr ? frame->GetLists().GetStockSector(id) : nullptr;
    if (sector == nullptr || sector->StockSector.IsEmpty()) return std::string();
    return std::string(sector->StockSector.GetNarrowText());
  };
  return context;
}

// Turns the loaded records into rows without touching the window or the database. The record type
// in each case must be the one ReloadRecords loads for that kind.
std::vector<StockRow> CStockLedgerPanel::BuildRows() {
  const StockLedgerContext context = MakeContext();
  switch (m_kind) {
    case kStockLedgerClosedPositions:
      return BuildClosedPositionRows(RecordsOf<CStockClosedPositionEntry>(&m_records), context);
    case kStockLedgerWatchList:
      return BuildWatchListRows(RecordsOf<CStockWatchListEntry>(&m_records), context);
    default:
      return BuildOpenPositionRows(RecordsOf<CStockOpenPositionEntry>(&m_records), context);
  }
}

// Brings the whole panel in line with the database and is the usual last step of a command that
// wrote something. It deletes all loaded records and replaces the list's rows, so whatever is
// still needed from them must be copied beforehand. The toolbar follows last, because its buttons
// depend on the new row count and selection.
void CStockLedgerPanel::Rebuild() {
  m_list.RebuildStockRows();
  Redraw();
  m_header.Invalidate();
  UpdateToolBarState();
}

// Does nothing before Create has finished, when the list has no window to fill. The wait cursor
// brackets the reload from the database.
bool CStockLedgerPanel::RefreshData() {
  if (!m_bCreated) return false;
  CMainFrame* frame = GetFrame();
  if (frame != nullptr) frame->BeginWaitCursor();
  Rebuild();
  if (frame != nullptr) frame->EndWaitCursor();
  return true;
}

double CStockLedgerPanel::SumClosedActualNetInRange() {
  if (m_kind != kStockLedgerClosedPositions) return 0.0;
  // The leading colons call the free function of the same name; without them the method would be
  // looked up instead. It gets the same kind of context as the row builders, so the header's sum
  // and the rows go by the same date range.
  return ::SumClosedActualNetInRange(RecordsOf<CStockClosedPositionEntry>(&m_records), MakeContext());
}

// Lists the header's texts with the position each would take if one line were wide enough;
// PlaceHeaderAmounts moves them to further lines when it is not. The investment and core cash
// figures come from the panel's own members, the total value from the frame's lists.
std::vector<CStockLedgerPanel::HeaderItem> CStockLedgerPanel::GetHeaderItems() {
  std::vector<HeaderItem> items;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return items;
  int x = 12;
  if (m_kind == kStockLedgerClosedPositions) {
    items.push_back({12, ResourceText(IDS_STOCK_DATE_RANGE_LABEL), true});
    // The closed positions start their amounts further right to leave room for the date range. The
    // total value label thus stands at 382 + 400 = 782 there and at 12 + 400 = 412 on the other
    // two lists.
    x = 382;
  }
  const double totalValue = frame->GetLists().GetTotalPortfolioValue();
  auto add = [&](int offset, const CKeelString& text, bool label) { items.push_back({x + offset, text, label}); };
  add(0, ResourceText(IDS_STOCK_INVESTMENT_LABEL), true);
  add(100, Money(m_investment), false);
  add(200, ResourceText(IDS_STOCK_CORE_CASH_LABEL), true);
  add(300, Money(m_coreCash), false);
  add(400, ResourceText(IDS_STOCK_TOTAL_VALUE_LABEL), true);
  add(510, Money(totalValue), false);
  if (m_kind == kStockLedgerClosedPositions) {
    // The adjustment uses the closed positions' net sum within the date range, so these figures
    // change with the range while the three amounts before them do not.
    const PortfolioHeaderFigures f = ComputePortfolioHeader(totalValue, m_investment, SumClosedActualNetInRange());
    CKeelString adjustment = Money(f.adjustment);
    // This percentage joins the amount in one text and so cannot be parted from it by a line
    // break. The adjusted return's percentage is an item of its own.
    adjustment.Append(PercentInBrackets(f.adjustmentPercent));
    add(610, ResourceText(IDS_STOCK_ACTUAL_ADJUSTMENT), true);
    add(740, adjustment, false);
    add(870, ResourceText(IDS_STOCK_ADJUSTED_RETURN), true);
    add(990, Money(f.adjusted), false);
    add(1050, PercentInBrackets(f.adjustedPercent), false);
  }
  return items;
}

// The field never gets narrower than the fixed width, and it grows when its text needs more.
// Layout and header placement both ask here, so the space kept free and the field's real width
// agree.
int CStockLedgerPanel::RangeWidth() { return std::max(kRangeWidth, m_range.GetWidthForText()); }

// Refills the header's items for the given width and returns how many lines they take. It moves no
// windows, so the paint code can call it to find out whether a new layout is needed. Texts,
// measured widths and places share one order and are matched by index.
int CStockLedgerPanel::PlaceHeaderAmounts(int width) {
  m_header.m_items.clear();
  const std::vector<HeaderItem> items = GetHeaderItems();
  std::vector<HeaderText> texts;
  for (const HeaderItem& item : items) texts.push_back({item.x, m_header.MeasureText(item.text), item.label});
  // The date range's label takes the field beside it along.
  if (m_kind == kStockLedgerClosedPositions && !texts.empty()) {
    // The reserved width runs from the label's start to the right edge of the range field: with
    // the label at 12 it is kRangeX + RangeWidth() - 12. The first amount then cannot be placed on
    // top of the field, which is a window and not one of the texts.
    texts[0].width = std::max(texts[0].width, kRangeX + RangeWidth() - texts[0].x);
  }
  const std::vector<HeaderPlace> places = LayoutHeaderTexts(texts, width, 12);
  for (size_t i = 0; i < items.size(); ++i) {
    // The first line stands 15 pixels below the top of the title area, and each further line lies
    // one line height lower.
    m_header.m_items.push_back({places[i].x, 15 + places[i].line * kHeaderLineHeight, items[i].text});
  }
  return HeaderLineCount(places);
}

// Runs before each paint. LayoutControls stores the new line count, so the comparison holds at the
// next paint and the layout is not repeated without end.
void CStockLedgerPanel::DrawHeaderAmounts() {
  // Amounts change with the commands; a header that needs another number of lines is laid out
  // again.
  if (PlaceHeaderAmounts(m_nHeaderWidth) != m_nHeaderLines) LayoutControls();
}

// The amounts are refreshed before the base class paints, so a changed figure appears in the same
// pass.
void CStockLedgerPanel::OnPaint() {
  DrawHeaderAmounts();
  CClientTaskPanelControlBase::OnPaint();
  // The toolbar gets its height from the frame's layout, which may come after the panel's own.
  RECT paint;
  GetPaintRect(&paint);
  // LayoutControls remembers the top it worked with, so a toolbar that changes its height causes
  // one new layout and the next paint finds the two equal.
  if (paint.top != m_nLaidOutTop) LayoutControls();
}

// Places toolbar, header, date range and list from top to bottom, each using the space the ones
// before it left. It can be reached by a size message before the list has a window, and then
// returns at once; Create calls it again when everything stands.
void CStockLedgerPanel::LayoutControls() {
  if (!IsWindowValid() || !m_list.IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  // The toolbar is fitted to the new width before the bars are positioned, because its height
  // depends on how its buttons fit and decides where the paint area begins.
  m_toolFit.Fit(m_pToolBar, client.Width());
  // Before redrawing is held off: a window that does not redraw counts as hidden, and the
  // toolbar takes no place in a hidden window.
  RepositionBars();
  // Read after the bars have been placed, so the rectangle is what they leave free for the header
  // and the list.
  RECT paint;
  GetPaintRect(&paint);
  SetRedraw(FALSE);
  m_nLaidOutTop = paint.top;
  const int width = paint.right - paint.left;
  // Texts stand from 12 pixels inside the title area; they keep as much from its right edge.
  m_nHeaderWidth = width - 12;
  m_nHeaderLines = PlaceHeaderAmounts(m_nHeaderWidth);
  // One line of amounts needs 70 pixels, and each further one adds a line height; three lines give
  // 70 + 2 * kHeaderLineHeight.
  const int stripHeight = 70 + (m_nHeaderLines - 1) * kHeaderLineHeight;
  // The strip reaches 12 pixels past the paint area on both sides, hence 12 less at the left and
  // 24 more in width. Positions inside the strip must take that shift into account, as the date
  // range does below.
  m_header.MoveWindow(paint.left - 12, paint.top, width + 24, stripHeight, FALSE);
  // The group's width has to be set before LayoutGroups, which settles the title rectangle that
  // the date range is placed by.
  if (m_header.GetGroupCount() > 0) m_header.GetGroup(0)->m_nWidth = width;
  m_header.LayoutGroups();
  if (m_kind == kStockLedgerClosedPositions && m_range.IsWindowValid() && m_header.GetGroupCount() > 0) {
    // The range stands beside its label, inside the header's title area.
    const RECT& title = m_header.GetGroup(0)->m_rect;
    // The range is positioned in the panel's coordinates and not the header's, so the strip's own
    // origin, paint.left - 12 and paint.top, is added to the title area's offset. It is then
    // raised above the header, which covers the same spot.
    m_range.MoveWindow(paint.left - 12 + title.left + kRangeX, paint.top + title.top + 11, RangeWidth(), 20, FALSE);
    ::SetWindowPos(m_range.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // In a panel too low for the header the remaining height would be negative, so it is held at
  // zero.
  m_list.MoveWindow(paint.left, paint.top + stripHeight, width, std::max(0L, paint.bottom - (paint.top + stripHeight)), FALSE);
  // The rows that fit the new height, the last one at the bottom when they do not all fit.
  m_list.ShowRowsFromTopOrLast();
  m_list.UpdateScrollBars();
  // The windows were moved without repainting, so once redrawing is on again the panel and its
  // children are invalidated as a whole.
  SetRedraw(TRUE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CStockLedgerPanel::OnSize(UINT, int, int) { LayoutControls(); }

// The default handling runs first, so the buttons are judged by the state the click leaves behind.
void CStockLedgerPanel::OnLButtonDown(UINT, CPoint) {
  Default();
  UpdateToolBarState();
}

// Selection changes made inside the list do not pass through the panel, so idle time is used to
// bring the buttons up to date.
LRESULT CStockLedgerPanel::OnKickIdleMessage(WPARAM, LPARAM) {
  UpdateToolBarState();
  return 0;
}

bool CStockLedgerPanel::UpdateToolBarState() {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  return true;
}

// The widths are read from the list's columns, so they are saved while its window still exists and
// before the base class closes the panel.
void CStockLedgerPanel::OnClose() {
  if (m_list.IsWindowValid()) {
    m_list.SaveColumnWidths();
    m_list.RemoveAllRows();
  }
  CClientTaskPanelControlBase::OnClose();
}

// The one place that decides which commands make sense, used by the toolbar, the context menu and
// the publish commands. With two open positions selected, deleting, updating the selected prices
// and the total current return are enabled, while editing and closing are not, as they work on a
// single record. A list without a window counts as empty, and an id not named here is disabled.
bool CStockLedgerPanel::IsCommandEnabled(UINT id) {
  const int selected = m_list.IsWindowValid() ? m_list.GetSelectedCount() : 0;
  const int rows = m_list.IsWindowValid() ? m_list.GetDisplayRowCount() : 0;
  const bool open = m_kind == kStockLedgerOpenPositions;
  switch (id) {
    case ID_STOCK_ADD:
    case ID_STOCK_SELECT_QUOTE_SERVICE:
    case ID_STOCK_UPDATE_CORE_CASH:
    case ID_STOCK_UPDATE_INVESTMENT:
    case ID_HELP: return true;
    case ID_STOCK_EDIT: return selected == 1;
    case ID_STOCK_DELETE: return selected >= 1;
    case ID_STOCK_UPDATE_ALL_PRICES: return open && rows >= 1;
    case ID_STOCK_UPDATE_SELECTED_PRICES:
    case ID_STOCK_TOTAL_CURRENT_RETURN: return open && selected >= 1;
    case ID_STOCK_CLOSE_POSITION: return open && selected == 1;
    case ID_STOCK_TOTAL_ACTUAL_RETURN: return m_kind == kStockLedgerClosedPositions && selected >= 1;
    case ID_STOCK_PUBLISH_PDF:
    case ID_STOCK_PUBLISH_CSV: return rows >= 1;
    default: return false;
  }
}

void CStockLedgerPanel::OnUpdateStockCommand(CCmdUI* ui) { ui->Enable(IsCommandEnabled(ui->m_nID)); }

// ---- quotes ------------------------------------------------------------------------------------

CQuoteTransport* CStockLedgerPanel::GetTransport() {
  // A transport set from outside is preferred and stays the property of whoever set it. Otherwise
  // one is created at the first need, owned by the panel and used again for later quotes.
  if (m_pTransport != nullptr) return m_pTransport;
  if (!m_ownTransport) m_ownTransport.reset(new CWinInetQuoteTransport());
  return m_ownTransport.get();
}

// A failed read may have changed the variable, so the default is put back before the number is
// normalized. The setting is read for each fetch, so a newly chosen service takes effect without
// reopening the panel.
int32_t CStockLedgerPanel::LoadQuoteService() {
  CMainFrame* frame = GetFrame();
  int32_t service = kDefaultQuoteService;
  if (frame == nullptr || !frame->GetConfiguration().LoadLastStockQuoteService(&service)) service = kDefaultQuoteService;
  return NormalizeQuoteService(service);
}

// Looks up one ticker for the add and edit commands. Without a frame, a ticker or a result for
// exactly this ticker, the info is returned as constructed, and the caller still goes on to store
// the entry.
StockQuoteInfo CStockLedgerPanel::FetchQuote(const CKeelString& ticker) {
  StockQuoteInfo info;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || ticker.IsEmpty()) return info;
  frame->BeginWaitCursor();
  CStockQuote quote(GetTransport(), m_symbolsFolder);
  quote.SetService(LoadQuoteService());
  LoadQuoteHostSettings(frame->GetConfiguration(), &quote);
  if (quote.GetQuotes(ticker)) {
    const CStockQuoteResult* result = quote.GetQuoteResult(ticker);
    if (result != nullptr) {
      info.found = true;
      // The values are copied because the result belongs to the quote object, which ends with this
      // method.
      info.price = result->Price;
      info.companyName = result->CompanyName;
    }
  }
  frame->EndWaitCursor();
  return info;
}

// Asks for the prices of all open positions or of the selected ones, stores them, rebuilds the
// list and reports what was missed. The pointers collected at the start refer to the loaded
// records, so storing must come before the rebuild.
void CStockLedgerPanel::UpdateLastPrices(bool selectedOnly) {
  CMainFrame* frame = GetFrame();
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  if (frame == nullptr || db == nullptr || m_kind != kStockLedgerOpenPositions) return;
  std::vector<const CStockOpenPositionEntry*> positions;
  std::vector<int> selectedRows;
  for (int i = 0; i < m_list.GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CStockLedgerDisplayControlEntry*>(m_list.GetRowAt(i));
    if (row == nullptr) continue;
    if (row->m_bSelected) selectedRows.push_back(i);
    // The selected row positions are noted before this test, so the totals row can be among them
    // although it has no record to update.
    if (row->m_bTotals || row->m_nRecordId < 0 || (selectedOnly && !row->m_bSelected)) continue;
    if (const CStockOpenPositionEntry* p = RecordOf<CStockOpenPositionEntry>(row->m_nRecordId)) positions.push_back(p);
  }
  // Positions in the same stock share one request. With nothing to ask for, the command ends
  // before any wait cursor or connection.
  const std::string tickers = JoinDistinctTickers(positions);
  if (tickers.empty()) return;
  frame->BeginWaitCursor();
  CStockQuote quote(GetTransport(), m_symbolsFolder);
  quote.SetService(LoadQuoteService());
  LoadQuoteHostSettings(frame->GetConfiguration(), &quote);
  const bool any = quote.GetQuotes(CKeelString(tickers.c_str()));
  // A position changes only where its own page gave a price; a page that failed or broke off
  // gave none (the transport reads only whole pages). Without any price nothing is written.
  CStockPortfolio portfolio(db, &m_coreCash);
  const std::vector<std::string> missed = portfolio.StoreLastPrices(positions, quote);
  frame->EndWaitCursor();
  positions.clear();  // the rebuild frees the records
  if (any) {
    Rebuild();
    // The rebuild made new row objects and moved the selection to the last row, so the noted
    // positions are selected again.
    if (selectedOnly) {
      for (int index : selectedRows) m_list.SelectRowAtIndex(index);
      m_list.Redraw();
    }
  }
  // The report waits until the list is up to date and the wait cursor is gone, so the message
  // stands over the prices that did arrive. An unreachable service gets one general message
  // instead of a list of every ticker.
  const PriceUpdateReport report = ReportPriceUpdate(quote.HostUnreachable(), any, missed);
  if (report == kPricesServiceUnreachable) {
    ShowStopMessage(IDS_STOCK_QUOTES_UNREACHABLE);
  } else if (report == kPricesSomeNotUpdated) {
    CKeelString text;
    text.Format(ResourceText(IDS_STOCK_PRICES_NOT_UPDATED).GetNarrowText(), ListTickers(missed).c_str());
    frame->ShowMessageBox(this, text, MB_ICONSTOP | MB_OK, false);
  }
}

void CStockLedgerPanel::OnUpdateAllLastPrices() { UpdateLastPrices(false); }
void CStockLedgerPanel::OnUpdateSelectedLastPrices() { UpdateLastPrices(true); }

// ---- entries -----------------------------------------------------------------------------------

void CStockLedgerPanel::ShowStopMessage(UINT stringId) {
  CMainFrame* frame = GetFrame();
  if (frame != nullptr) frame->ShowMessageBoxFromResource(this, stringId, MB_ICONSTOP | MB_OK);
}

// A finished write is silent. A plain failure gets the message of the command that tried it, while
// a change that could not be undone has one message for all commands, because what matters then is
// the state of the stored data.
void CStockLedgerPanel::ReportWrite(StockWriteResult result, UINT failedId) {
  if (result == kStockWriteFailed) ShowStopMessage(failedId);
  if (result == kStockWriteUndoFailed) ShowStopMessage(IDS_STOCK_NOT_UNDONE);
}

namespace {

// Copies the dialog's values into a plain input, so that the quote lookup and the portfolio do not
// depend on dialog classes.
OpenPositionInput OpenInput(const CAddStockOpenPositionDialog& dialog) {
  OpenPositionInput input;
  input.openDate = dialog.m_nDate;
  input.ticker = dialog.m_ticker;
  input.sectorId = dialog.m_nSectorId;
  input.shares = dialog.m_dShares;
  input.sharePrice = dialog.m_dSharePrice;
  input.targetPrice = dialog.m_dTargetPrice;
  input.notes = dialog.m_notes;
  return input;
}

// Takes the dialogs' common base, so closing a position and editing a closed one fill the same
// input in the same way.
ClosePositionInput SaleInput(const CStockSaleDialogBase& dialog) {
  ClosePositionInput input;
  input.closeDate = dialog.m_nDate;
  input.shares = dialog.m_dShares;
  input.sellPrice = dialog.m_dSellPrice;
  input.sellFee = dialog.m_dSellFee;
  input.notes = dialog.m_notes;
  return input;
}

WatchListInput WatchInput(const CAddWatchListEntryDialog& dialog) {
  WatchListInput input;
  input.date = dialog.m_nDate;
  input.ticker = dialog.m_ticker;
  input.sectorId = dialog.m_nSectorId;
  input.notes = dialog.m_notes;
  return input;
}

}  // namespace

// Adds an open position or a watch list entry. The closed positions have no branch: their entries
// come from closing an open position, so the command merely redraws there.
void CStockLedgerPanel::OnAddEntry() {
  CMainFrame* frame = GetFrame();
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  if (frame == nullptr || db == nullptr) return;
  if (m_kind == kStockLedgerOpenPositions) {
    CAddStockOpenPositionDialog dialog(this, IDS_STOCK_ADD_POSITION);
    dialog.SetMainFrame(frame);
    // An empty ticker is treated like a cancelled dialog, since neither a quote nor an entry can
    // do without one.
    if (dialog.DoModal() != IDOK || dialog.m_ticker.IsEmpty()) {
      Redraw();
      return;
    }
    const OpenPositionInput input = OpenInput(dialog);
    const StockQuoteInfo quote = FetchQuote(input.ticker);
    // The portfolio gets the address of the panel's core cash figure, the one the header shows, so
    // a change it makes to the cash is seen at the next paint.
    CStockPortfolio portfolio(db, &m_coreCash);
    int64_t id = -1;
    const StockWriteResult result = portfolio.AddOpenPosition(input, quote, &id);
    // A half-made change that could not be taken back is shown as it is stored.
    if (result != kStockWriteFailed) Rebuild();
    ReportWrite(result, IDS_STOCK_ADD_POSITION_FAILED);
  } else if (m_kind == kStockLedgerWatchList) {
    CAddWatchListEntryDialog dialog(this, IDS_STOCK_ADD_WATCH);
    dialog.SetMainFrame(frame);
    if (dialog.DoModal() != IDOK || dialog.m_ticker.IsEmpty()) {
      Redraw();
      return;
    }
    const StockQuoteInfo quote = FetchQuote(dialog.m_ticker);
    CStockPortfolio portfolio(db, &m_coreCash);
    int64_t id = -1;
    const StockWriteResult result = portfolio.AddWatchListEntry(WatchInput(dialog), quote, &id);
    if (result == kStockWriteDone) Rebuild();
    ReportWrite(result, IDS_STOCK_ADD_WATCH_FAILED);
  }
  Redraw();
}

// Edits the first selected record in display order. Each kind has its own record type and dialog
// but follows the same steps: find the record, copy it, let the dialog change the values, write,
// rebuild.
void CStockLedgerPanel::OnEditEntry() {
  CMainFrame* frame = GetFrame();
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  if (frame == nullptr || db == nullptr) return;
  const std::vector<int64_t> ids = m_list.GetSelectedRecordIds();
  if (ids.empty()) return;
  const int64_t id = ids.front();
  if (m_kind == kStockLedgerOpenPositions) {
    CStockOpenPositionEntry* position = RecordOf<CStockOpenPositionEntry>(id);
    if (position == nullptr) return;
    // A rebuild deletes the record RecordOf points to, and messages are still handled while the
    // dialog is open. The copy stays valid throughout and also gives the portfolio the old values
    // to compare with the new ones.
    const CStockOpenPositionEntry copy = *position;
    CAddStockOpenPositionDialog dialog(this, IDS_STOCK_EDIT_POSITION);
    dialog.SetMainFrame(frame);
    dialog.SetPosition(copy);
    if (dialog.DoModal() != IDOK || dialog.m_ticker.IsEmpty()) {
      Redraw();
      return;
    }
    const OpenPositionInput input = OpenInput(dialog);
    const StockQuoteInfo quote = FetchQuote(input.ticker);
    CStockPortfolio portfolio(db, &m_coreCash);
    const StockWriteResult result = portfolio.EditOpenPosition(copy, input, quote);
    if (result == kStockWriteDone) Rebuild();
    ReportWrite(result, IDS_STOCK_EDIT_FAILED);
  } else if (m_kind == kStockLedgerClosedPositions) {
    CStockClosedPositionEntry* position = RecordOf<CStockClosedPositionEntry>(id);
    if (position == nullptr) return;
    const CStockClosedPositionEntry copy = *position;
    CEditStockClosedPositionDialog dialog(this, IDS_STOCK_EDIT_CLOSED);
    dialog.SetMainFrame(frame);
    dialog.SetPosition(copy);
    if (dialog.DoModal() != IDOK || dialog.m_ticker.IsEmpty()) {
      Redraw();
      return;
    }
    // A sale that is already closed needs no current price, so no quote is fetched here, unlike
    // for the other two kinds.
    const ClosePositionInput input = SaleInput(dialog);
    CStockPortfolio portfolio(db, &m_coreCash);
    const StockWriteResult result = portfolio.EditClosedPosition(copy, input);
    // Runs whatever the result was, so the list shows what is stored now, also after a change that
    // was only partly undone.
    Rebuild();
    ReportWrite(result, IDS_STOCK_EDIT_SALE_FAILED);
  } else {
    CStockWatchListEntry* entry = RecordOf<CStockWatchListEntry>(id);
    if (entry == nullptr) return;
    const CStockWatchListEntry copy = *entry;
    CAddWatchListEntryDialog dialog(this, IDS_STOCK_EDIT_WATCH);
    dialog.SetMainFrame(frame);
    dialog.SetEntry(copy);
    if (dialog.DoModal() != IDOK || dialog.m_ticker.IsEmpty()) {
      Redraw();
      return;
    }
    const StockQuoteInfo quote = FetchQuote(dialog.m_ticker);
    CStockPortfolio portfolio(db, &m_coreCash);
    const StockWriteResult result = portfolio.EditWatchListEntry(copy, WatchInput(dialog), quote);
    if (result == kStockWriteDone) Rebuild();
    ReportWrite(result, IDS_STOCK_EDIT_FAILED);
  }
  Redraw();
}

// Asks once for the whole selection and then deletes record by record. The question and the
// failure text depend on the kind, as deleting means something different for each.
void CStockLedgerPanel::OnDeleteEntries() {
  CMainFrame* frame = GetFrame();
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  if (frame == nullptr || db == nullptr || m_list.GetSelectedCount() < 1) return;
  UINT ask = IDS_STOCK_DELETE_OPEN_ASK, failed = IDS_STOCK_DELETE_OPEN_FAILED;
  if (m_kind == kStockLedgerClosedPositions) {
    ask = IDS_STOCK_DELETE_CLOSED_ASK;
    failed = IDS_STOCK_DELETE_CLOSED_FAILED;
  } else if (m_kind == kStockLedgerWatchList) {
    ask = IDS_STOCK_DELETE_WATCH_ASK;
    failed = IDS_STOCK_DELETE_WATCH_FAILED;
  }
  // No is the default button, so pressing Enter by habit deletes nothing.
  if (frame->ShowMessageBoxFromResource(this, ask, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
      Redraw();
      return;
    }
  bool anyDeleted = false, anyFailed = false;
  CStockPortfolio portfolio(db, &m_coreCash);
  // The ids are collected before the first deletion and the rebuild waits until after the loop, so
  // the selection does not shift in between. One failure does not stop the rest: of three records
  // with one failing, two are gone, the list is rebuilt and the message appears as well.
  for (int64_t id : m_list.GetSelectedRecordIds()) {
    bool deleted = false;
    switch (m_kind) {
      case kStockLedgerClosedPositions: deleted = portfolio.DeleteClosedPosition(id); break;
      case kStockLedgerWatchList: deleted = portfolio.DeleteWatchListEntry(id); break;
      default: deleted = portfolio.DeleteOpenPosition(id); break;
    }
    anyDeleted = anyDeleted || deleted;
    anyFailed = anyFailed || !deleted;
  }
  if (anyDeleted) Rebuild();
  if (anyFailed) frame->ShowMessageBoxFromResource(this, failed, MB_ICONSTOP | MB_OK);
  Redraw();
}

// Turns the first selected open position into a sale with the values from the dialog. The record
// is copied first for the same reason as in OnEditEntry.
void CStockLedgerPanel::OnClosePosition() {
  CMainFrame* frame = GetFrame();
  CLedgerineDatabaseInterface* db = GetDatabaseInterface();
  if (frame == nullptr || db == nullptr || m_kind != kStockLedgerOpenPositions) return;
  const std::vector<int64_t> ids = m_list.GetSelectedRecordIds();
  if (ids.empty()) return;
  CStockOpenPositionEntry* position = RecordOf<CStockOpenPositionEntry>(ids.front());
  if (position == nullptr) return;
  const CStockOpenPositionEntry copy = *position;
  CCloseOpenStockPositionDialog dialog(this, IDS_STOCK_CLOSE_POSITION);
  dialog.SetMainFrame(frame);
  dialog.SetPosition(copy);
  if (dialog.DoModal() != IDOK) {
      Redraw();
      return;
    }
  const ClosePositionInput input = SaleInput(dialog);
  CStockPortfolio portfolio(db, &m_coreCash);
  const StockWriteResult result = portfolio.ClosePosition(copy, input);
  // Closing touches more than the list row, so the stored state is loaded again whether or not the
  // write succeeded.
  Rebuild();
  ReportWrite(result, IDS_STOCK_CLOSE_FAILED);
  Redraw();
}

// ---- amounts, returns, service, help -----------------------------------------------------------

void CStockLedgerPanel::EditStoredAmount(CStockAmountDialog* dialog, double* shown) {
  // Shared by the two amount commands. The panel's figure changes only on OK, and this method
  // writes nothing to the database itself; the redraw then leads to OnPaint, which builds the
  // header texts from the new figure.
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return;
  dialog->SetMainFrame(frame);
  if (dialog->DoModal() == IDOK) *shown = dialog->m_dAmount;
  m_header.Invalidate();
  Redraw();
}

void CStockLedgerPanel::OnUpdateCoreCashPosition() {
  CUpdateCoreCashPositionDialog dialog(this);
  EditStoredAmount(&dialog, &m_coreCash);
}

void CStockLedgerPanel::OnUpdateInvestmentAmount() {
  CUpdateInvestmentAmountDialog dialog(this);
  EditStoredAmount(&dialog, &m_investment);
}

// The dialog's result is not needed, because LoadQuoteService reads the choice from the
// configuration before the next fetch.
void CStockLedgerPanel::OnSelectQuoteService() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return;
  CSelectStockQuoteServiceDialog dialog(this);
  dialog.SetMainFrame(frame);
  dialog.DoModal();
  Redraw();
}

namespace {

// Fills the one totals dialog used for both current and actual returns; the title id tells the
// user which of the two is meant. The figures are already computed, so the dialog needs no access
// to the records.
void ShowTotals(CStockLedgerPanel* panel, CMainFrame* frame, const TotalReturnFigures& f, UINT titleId) {
  CTotalActualReturnDialog dialog(panel);
  dialog.SetMainFrame(frame);
  dialog.m_nTitleId = titleId;
  dialog.m_nPositions = f.positions;
  dialog.m_nTotalDays = f.totalDays;
  dialog.m_nAverageDays = f.averageDays;
  dialog.m_nDayOfYear = f.dayOfYear;
  dialog.m_dTotalReturn = f.totalReturn;
  dialog.m_dHigh = f.high;
  dialog.m_dLow = f.low;
  dialog.m_dAverage = f.average;
  dialog.m_dYield = f.yieldPercent;
  dialog.m_dAnnualized = f.annualizedPercent;
  dialog.DoModal();
}

}  // namespace

// Sums up the selected open positions. An id without a loaded record is skipped, and when none is
// left no dialog appears, so the computation is not run on an empty set.
void CStockLedgerPanel::OnShowTotalCurrentReturn() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || m_kind != kStockLedgerOpenPositions) return;
  std::vector<const CStockOpenPositionEntry*> positions;
  for (int64_t id : m_list.GetSelectedRecordIds()) {
    if (const CStockOpenPositionEntry* p = RecordOf<CStockOpenPositionEntry>(id)) positions.push_back(p);
  }
  if (positions.empty()) return;
  ShowTotals(this, frame, ComputeCurrentReturn(positions, GetCurrentFileTime()), IDS_STOCK_TOTAL_CURRENT_RETURN);
  Redraw();
}

// The counterpart for closed positions. It goes by the selection alone and not by the date range
// that the header figures use.
void CStockLedgerPanel::OnShowTotalActualReturn() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || m_kind != kStockLedgerClosedPositions) return;
  std::vector<const CStockClosedPositionEntry*> positions;
  for (int64_t id : m_list.GetSelectedRecordIds()) {
    if (const CStockClosedPositionEntry* p = RecordOf<CStockClosedPositionEntry>(id)) positions.push_back(p);
  }
  if (positions.empty()) return;
  ShowTotals(this, frame, ComputeActualReturn(positions, GetCurrentFileTime()), IDS_STOCK_TOTAL_ACTUAL_RETURN);
  Redraw();
}

// Both publications carry the kind's title: a CSV file headed with the default "Publish to PDF"
// would say nothing of what it holds.
UINT CStockLedgerPanel::GetPublishTitleId() const {
  switch (m_kind) {
    case kStockLedgerClosedPositions: return IDS_STOCK_PUBLISH_CLOSED;
    case kStockLedgerWatchList: return IDS_STOCK_PUBLISH_WATCH;
    default: return IDS_STOCK_PUBLISH_OPEN;
  }
}

void CStockLedgerPanel::OnPublishToPDF() {
  // The enabled state is checked again, because a command message can arrive without the button or
  // menu having been updated; an empty list is thus not published.
  if (IsCommandEnabled(ID_STOCK_PUBLISH_PDF)) PublishListToPDF(&m_list, GetFrame(), ResourceText(GetPublishTitleId()), CKeelString());
}

void CStockLedgerPanel::OnPublishToCSV() {
  if (IsCommandEnabled(ID_STOCK_PUBLISH_CSV)) PublishListToCSV(&m_list, GetFrame(), ResourceText(GetPublishTitleId()), CKeelString());
}

void CStockLedgerPanel::OnHelp() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return;
  // Closed positions and the watch list have their own help numbers; the remaining kind falls
  // through to 1080.
  frame->ShowHelp(m_kind == kStockLedgerClosedPositions ? 1079 : m_kind == kStockLedgerWatchList ? 1081 : 1080);
}

// Stores the range before rebuilding, since MakeContext reads it from these members for both rows
// and header sums. While the panel is still being created the values are only kept, and the first
// load in Create uses them.
bool CStockLedgerPanel::OnClosedDateRangeChanged(int64_t from, int64_t to, int32_t preset, bool rangeOn) {
  m_rangeFrom = from;
  m_rangeTo = to;
  m_rangePreset = preset;
  m_bRangeOn = rangeOn;
  if (m_bCreated) {
    CMainFrame* frame = GetFrame();
    if (frame != nullptr) frame->BeginWaitCursor();
    Rebuild();
    if (frame != nullptr) frame->EndWaitCursor();
  }
  Redraw();
  return true;
}

// Links each panel number to a function that makes a panel of one kind. Nothing is created here: a
// panel is constructed when the factory calls the function, and its ownership passes to the
// caller.
void RegisterInvestmentPanels(CMainDisplay& display) {
  display.GetPanelFactory().Register(4060, [] { return std::make_unique<CStockLedgerPanel>(kStockLedgerOpenPositions); });
  display.GetPanelFactory().Register(4059, [] { return std::make_unique<CStockLedgerPanel>(kStockLedgerClosedPositions); });
  display.GetPanelFactory().Register(4062, [] { return std::make_unique<CStockLedgerPanel>(kStockLedgerWatchList); });
}
