/*
 * Carries stock figures from the caller into dialog controls and back into public members that the
 * caller reads after OK. The entry and sale dialogs share one cycle: OnInitDialog builds and fills
 * the controls and then sets m_bReady, edit changes after that run through OnCommand to
 * UpdateOkButton and ReadControls, and OnOK reads once more, checks, saves the window position and
 * closes. The amount and quote service dialogs store their result themselves, and the total return
 * dialog only displays. SetMainFrame has to be called before a dialog opens: without a frame the
 * checks on OK, the messages and the help pages are skipped.
 */
#include "investments/StockDialogs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "investments/core/StockDialogRules.h"
#include "investments/core/StockFormats.h"
#include "investments/core/StockPortfolio.h"
#include "investments/core/StockQuote.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockSectorEntry.h"
#include "model/StockWatchListEntry.h"
#include "platform/framework/WideText.h"
#include "resources/resource.h"
#include "resources/stocks_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

CKeelString ResourceText(UINT id) {
  CKeelString text;
  text.LoadString(id);
  return text;
}

// Takes its text by value, so the trimming works on a copy and the caller's string keeps its
// blanks.
CKeelString Trimmed(CKeelString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

double ReadNumber(const CNumberEditControl& edit) { return ReadNumberField(NarrowText(edit.GetText())); }

void ShowNumber(CNumberEditControl* edit, double value, int decimals) {
  edit->SetText(CKeelString(FormatNumberField(value, decimals).c_str()));
}

// Maps a failed check to its message. 0 doubles as "no problem" for the OnOK methods, so a new
// problem value without a case here would let the input through.
UINT ProblemText(StockInputProblem problem) {
  switch (problem) {
    case kStockInputNoTicker: return IDS_STOCK_ENTER_TICKER;
    case kStockInputNoShares: return IDS_STOCK_ENTER_SHARES;
    case kStockInputNoSharePrice: return IDS_STOCK_ENTER_SHARE_PRICE;
    case kStockInputNoTargetPrice: return IDS_STOCK_ENTER_TARGET;
    case kStockInputNoSellPrice: return IDS_STOCK_ENTER_SELL_PRICE;
    default: return 0;
  }
}

// Shows nothing without a frame or with string id 0, so callers need no test of their own before
// reporting.
void ShowStopMessage(CWnd* owner, CMainFrame* frame, UINT stringId) {
  if (frame != nullptr && stringId != 0) frame->ShowMessageBoxFromResource(owner, stringId, MB_ICONSTOP | MB_OK);
}

// Gives an empty name when there is no frame or the id matches no sector, so the field it fills is
// then simply blank.
CKeelString SectorName(CMainFrame* frame, int64_t id) {
  CStockSectorEntry* sector = frame != nullptr ? frame->GetLists().GetStockSector(id) : nullptr;
  return sector != nullptr ? sector->StockSector : CKeelString();
}

}  // namespace

// Imitates an edit control's change notice, so a new date takes the same path through OnCommand as
// typing does. The sale dialogs place their date under another id, which does no harm: OnCommand
// looks only at the notification code. Posting lets the date control finish its own handling
// before the dialog reads it.
void CStockDialogDateField::OnDateChanged() {
  if (m_pNotify != nullptr) m_pNotify->PostMessage(WM_COMMAND, MAKEWPARAM(IDC_STOCK_DATE, EN_CHANGE), 0);
}

// ---- the shared base ---------------------------------------------------------------------------

CStockEntryDialogBase::CStockEntryDialogBase(CWnd* parent, UINT templateId, UINT titleId, const char* positionKey)
    : CLedgerineResizableDialog(parent, templateId), m_nDate(GetCurrentFileTime()), m_nTitleId(titleId),
      m_positionKey(positionKey) {}

// The frame goes into two pointers: m_pFrame, which the methods here use, and the inherited
// m_pMainFrame, which belongs to the base dialog. Both have to name the same frame.
void CStockEntryDialogBase::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

BOOL CStockEntryDialogBase::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  // The size the window has now becomes the smallest one the user can drag it to. This has to
  // happen before RestoreWindowPosition, or a remembered large size would become the minimum.
  SetMinTrackSize(window.Width(), window.Height());
  CKeelString title = ResourceText(m_nTitleId);
  // An empty title text leaves the caption from the dialog template in place.
  if (!title.IsEmpty()) ::SetWindowTextW(m_hWnd, (LPCWSTR)title.GetWideText());
  return TRUE;
}

BOOL CStockEntryDialogBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL handled = CLedgerineResizableDialog::OnCommand(wParam, lParam);
  // Filling the controls during OnInitDialog raises EN_CHANGE too. Without m_bReady the first
  // number shown would trigger ReadControls, which would replace m_ticker and m_notes with the
  // still empty edits before they were written. A sector choice sends another code and does not
  // come through here; OnOK picks it up.
  if (m_bReady && HIWORD(wParam) == EN_CHANGE) UpdateOkButton();
  return handled;
}

// Frame and notify target are set before the control is created and given its date, so they are in
// place for whatever those calls trigger. LayoutControls does nothing until this has run.
void CStockEntryDialogBase::CreateDateField(UINT placeId, int64_t date) {
  m_date.m_pMainFrame = m_pFrame;
  m_date.m_pNotify = this;
  m_date.CreateControl(this, 265);
  m_date.PlaceAtDialogItem(placeId);
  m_date.m_bDateOnly = true;
  m_date.SetDate(date);
}

// Turns an edit from the dialog template into a number field, so the template must contain the id
// and this must run before ShowNumber writes to the control. Only digits and the point are
// allowed: a minus sign cannot be typed.
void CStockEntryDialogBase::AttachNumberEdit(CNumberEditControl* edit, UINT id) {
  edit->SubclassDlgItem(id, this);
  edit->Initialize(id);
  edit->SetFontFromWindow(this);
  edit->SetAllowedCharacters("0123456789.");
  edit->m_bNegative = false;
}

// Collects the sectors first and sorts them by name without regard to case, as the map is not
// relied on for order. The pointers are borrowed from the map and are not used after this method
// returns. Without a frame the list stays empty.
void CStockEntryDialogBase::FillSectorList(UINT id) {
  if (m_pFrame == nullptr) return;
  std::vector<CStockSectorEntry*> sectors;
  CKeelOptimizedMap& map = m_pFrame->GetLists().GetStockSectors();
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) sectors.push_back(static_cast<CStockSectorEntry*>(v));
  map.EndIteration();
  std::stable_sort(sectors.begin(), sectors.end(), [](CStockSectorEntry* a, CStockSectorEntry* b) {
    return a->StockSector.CompareNoCase(b->StockSector) < 0;
  });
  for (CStockSectorEntry* sector : sectors) {
    CKeelString name(sector->StockSector);
    const int at = (int)::SendDlgItemMessageW(m_hWnd, id, CB_ADDSTRING, 0, (LPARAM)name.GetWideText());
    // The id travels with the item as its data, so the selection can be read back without
    // comparing names. CB_ADDSTRING reports failure with a negative value, which must not be used
    // as an index.
    if (at >= 0) ::SendDlgItemMessageW(m_hWnd, id, CB_SETITEMDATA, at, (LPARAM)sector->ID);
  }
  ::SendDlgItemMessageW(m_hWnd, id, CB_SETCURSEL, 0, 0);
}

// Expects FillSectorList to have run. With -1, the value for no sector, or an id that is not in
// the list, the selection stays where it was.
void CStockEntryDialogBase::SelectSector(UINT id, int64_t sectorId) {
  if (sectorId == -1) return;
  const int count = (int)::SendDlgItemMessageW(m_hWnd, id, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    if ((int64_t)::SendDlgItemMessageW(m_hWnd, id, CB_GETITEMDATA, i, 0) == sectorId) {
      ::SendDlgItemMessageW(m_hWnd, id, CB_SETCURSEL, i, 0);
      return;
    }
  }
}

// Returns the caller's current id when nothing is selected, for example with an empty list, so
// reading the controls does not lose a sector set earlier.
int64_t CStockEntryDialogBase::GetSelectedSectorId(UINT id, int64_t current) {
  const int at = (int)::SendDlgItemMessageW(m_hWnd, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return current;
  return (int64_t)::SendDlgItemMessageW(m_hWnd, id, CB_GETITEMDATA, at, 0);
}

void CStockEntryDialogBase::ClearSingleBlankTexts(UINT tickerId, UINT notesId) {
  for (UINT id : {tickerId, notesId}) {
    // An id of 0 means the dialog has no such edit to clean. Emptying a single-line edit raises
    // EN_CHANGE and so runs UpdateOkButton again; that second pass finds no blank and ends the
    // chain.
    if (id != 0 && NarrowText(ReadItemText(m_hWnd, (int)id)) == " ") ::SetDlgItemTextW(m_hWnd, (int)id, L"");
  }
}

// Stores left, top, width and height as one text, such as "100,80,640,480", under the dialog's own
// key. A minimized window is left out because its rectangle is not the one to come back to.
bool CStockEntryDialogBase::SaveWindowPosition() {
  if (m_pFrame == nullptr || IsIconic()) return false;
  CRect r;
  GetWindowRect(&r);
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // A window beyond an edge of the primary monitor's work area is shifted back with its size kept.
  // With a work area ending at 1920, a window from 2000 to 2400 moves by 1920 - 2400 = -480 and is
  // stored at 1520. One that only sticks out on the right, starting at 1800, is stored as it is.
  if (r.left < 0) r.OffsetRect(-r.left, 0);
  if (r.top < 0) r.OffsetRect(0, -r.top);
  if (r.left > work.right) r.OffsetRect(work.right - r.right, 0);
  if (r.top > work.bottom) r.OffsetRect(0, work.bottom - r.bottom);
  CKeelString value;
  value.Format("%ld,%ld,%ld,%ld", (long)r.left, (long)r.top, (long)r.Width(), (long)r.Height());
  return m_pFrame->SetOptionString(CLedgerineConfiguration::kLastPositionSection, m_positionKey, value);
}

bool CStockEntryDialogBase::RestoreWindowPosition() {
  CKeelString value;
  long left = 0, top = 0, width = 0, height = 0;
  CRect r;
  GetWindowRect(&r);
  // The stored text counts only if all four numbers parse and the size is positive; anything else
  // falls through to the current place.
  if (m_pFrame != nullptr && m_pFrame->GetOptionString(CLedgerineConfiguration::kLastPositionSection, m_positionKey, &value) &&
      sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) == 4 && width > 0 && height > 0) {
    MoveWindow(left, top, width, height, TRUE);
  } else {
    // One pixel of extra width makes this a real change of size, so Windows sends WM_SIZE; moving
    // to the identical rectangle would not.
    MoveWindow(r.left, r.top, r.Width() + 1, r.Height(), TRUE);
  }
  return true;
}

bool CStockEntryDialogBase::LayoutControls() {
  // Layout can be asked for before CreateDateField has made the date window; there is nothing to
  // stretch then.
  if (!m_date.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  const int right = client.right - 12;
  // Unused slots of m_wideIds hold 0 and are skipped, so a dialog fills in only the ids it has.
  for (UINT id : m_wideIds) {
    if (id != 0 && GetDlgItem(id) != nullptr) StretchRightTo(GetDlgItem(id), right);
  }
  StretchRightTo(&m_date, right);
  if (m_notesId != 0 && GetDlgItem(m_notesId) != nullptr) StretchRightTo(GetDlgItem(m_notesId), right);
  // The buttons keep their distance from the bottom right corner.
  CRect help;
  CWnd* helpButton = GetDlgItem(ID_HELP);
  if (helpButton != nullptr) {
    helpButton->GetWindowRect(&help);
    ScreenToClient(&help);
    // The Help button is the anchor. In a client area 400 wide and 300 high with Help ending at
    // 380 and 280, dx is 388 - 380 = 8 and dy is 292 - 280 = 12, and all three buttons move by
    // that, keeping their spacing. A second call at the same size gives 0 and 0. The offsets must
    // be taken before the loop, which moves Help as well.
    const int dx = right - help.right;
    const int dy = client.bottom - 8 - help.bottom;
    for (int id : {IDOK, IDCANCEL, ID_HELP}) {
      CWnd* button = GetDlgItem(id);
      if (button == nullptr) continue;
      CRect b;
      button->GetWindowRect(&b);
      ScreenToClient(&b);
      button->MoveWindow(b.left + dx, b.top + dy, b.Width(), b.Height(), TRUE);
    }
  }
  return true;
}

// The leading :: is needed: inside the class the plain name finds this one-argument member, which
// hides the file's own function.
void CStockEntryDialogBase::ShowStopMessage(UINT stringId) { ::ShowStopMessage(this, m_pFrame, stringId); }

// ---- open position -----------------------------------------------------------------------------

CAddStockOpenPositionDialog::CAddStockOpenPositionDialog(CWnd* parent, UINT titleId)
    : CStockEntryDialogBase(parent, IDD_STOCK_OPEN_POSITION, titleId != 0 ? titleId : IDS_STOCK_ADD_POSITION,
                            "AddStockOpenPositionDialog") {
  m_wideIds[0] = IDC_STOCK_TICKER;
  m_wideIds[1] = IDC_STOCK_SECTOR;
  m_notesId = IDC_STOCK_NOTES;
}

// Call it before the dialog opens, since OnInitDialog fills the controls from these copies.
// Without it the dialog starts with the time of its construction as date, zero amounts and the
// first sector.
void CAddStockOpenPositionDialog::SetPosition(const CStockOpenPositionEntry& p) {
  m_bHasPosition = true;
  m_nDate = p.OpenDate;
  m_ticker = p.Stock;
  m_nSectorId = p.SectorID;
  m_dShares = p.Shares;
  m_dSharePrice = p.PurchasePrice;
  m_dTargetPrice = p.TargetPrice;
  m_notes = p.Notes;
}

// The order matters: the number edits must be attached before ShowValues writes to them, the date
// field must exist before LayoutControls, and m_bReady comes last so that the filling does not
// read half-filled controls back. The closing UpdateOkButton sets the button's first state.
BOOL CAddStockOpenPositionDialog::OnInitDialog() {
  CStockEntryDialogBase::OnInitDialog();
  CreateDateField(IDC_STOCK_DATE, m_nDate);
  AttachNumberEdit(&m_shares, IDC_STOCK_SHARES);
  AttachNumberEdit(&m_sharePrice, IDC_STOCK_SHARE_PRICE);
  AttachNumberEdit(&m_targetPrice, IDC_STOCK_TARGET_PRICE);
  FillSectorList(IDC_STOCK_SECTOR);
  if (m_bHasPosition) SelectSector(IDC_STOCK_SECTOR, m_nSectorId);
  ShowValues();
  RestoreWindowPosition();
  LayoutControls();
  m_bReady = true;
  UpdateOkButton();
  return TRUE;
}

void CAddStockOpenPositionDialog::ShowValues() {
  ShowNumber(&m_shares, m_dShares, 4);
  ShowNumber(&m_sharePrice, m_dSharePrice, 4);
  ShowNumber(&m_targetPrice, m_dTargetPrice, 4);
  WriteItemText(m_hWnd, IDC_STOCK_TICKER, m_ticker);
  WriteItemText(m_hWnd, IDC_STOCK_NOTES, m_notes);
}

// Overwrites the result members on every edit change, not just on OK. After Cancel they may
// therefore hold typed values, so a caller should use them only when the dialog returned IDOK.
void CAddStockOpenPositionDialog::ReadControls() {
  m_nDate = m_date.GetDate();
  m_ticker = Trimmed(ReadItemText(m_hWnd, IDC_STOCK_TICKER));
  m_nSectorId = GetSelectedSectorId(IDC_STOCK_SECTOR, m_nSectorId);
  m_dShares = ReadNumber(m_shares);
  m_dSharePrice = ReadNumber(m_sharePrice);
  m_dTargetPrice = ReadNumber(m_targetPrice);
  m_notes = Trimmed(ReadItemText(m_hWnd, IDC_STOCK_NOTES));
}

// Only the ticker decides whether OK is enabled, and one made of blanks counts as empty after
// trimming. Missing amounts are left to OnOK, which can say which one is lacking.
void CAddStockOpenPositionDialog::UpdateOkButton() {
  if (m_pFrame == nullptr) return;
  ReadControls();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !m_ticker.IsEmpty());
  ClearSingleBlankTexts(IDC_STOCK_TICKER, IDC_STOCK_NOTES);
}

void CAddStockOpenPositionDialog::OnOK() {
  if (m_pFrame != nullptr) {
    ReadControls();
    // The upper-case ticker is what gets checked and what the caller receives. It has to follow
    // ReadControls, which would bring back the text as typed.
    m_ticker = CKeelString(UpperTicker(NarrowText(m_ticker)).c_str());
    const UINT problem = ProblemText(CheckOpenPositionInput(NarrowText(m_ticker), m_dShares, m_dSharePrice, m_dTargetPrice));
    if (problem != 0) {
      ShowStopMessage(problem);
      // Leaving without EndDialog keeps the dialog open with the user's input.
      return;
    }
  }
  SaveWindowPosition();
  EndDialog(IDOK);
}

// The title id also tells adding from editing. A title id of 0 was turned into the add title by
// the constructor, so it leads to the add page; a title other than these two opens no page.
void CAddStockOpenPositionDialog::OnHelp() {
  if (m_pFrame == nullptr) return;
  if (m_nTitleId == IDS_STOCK_ADD_POSITION) m_pFrame->ShowHelp(1085);
  if (m_nTitleId == IDS_STOCK_EDIT_POSITION) m_pFrame->ShowHelp(1086);
  Invalidate();
}

// ---- watch list --------------------------------------------------------------------------------

CAddWatchListEntryDialog::CAddWatchListEntryDialog(CWnd* parent, UINT titleId)
    : CStockEntryDialogBase(parent, IDD_STOCK_WATCH_ENTRY, titleId != 0 ? titleId : IDS_STOCK_ADD_WATCH,
                            "AddStockWatchListDialog") {
  m_wideIds[0] = IDC_STOCK_TICKER;
  m_wideIds[1] = IDC_STOCK_SECTOR;
  m_notesId = IDC_STOCK_NOTES;
}

void CAddWatchListEntryDialog::SetEntry(const CStockWatchListEntry& entry) {
  m_bHasEntry = true;
  m_nDate = entry.Date;
  m_ticker = entry.Stock;
  m_nSectorId = entry.SectorID;
  m_notes = entry.Notes;
}

// Follows the same order as the open position dialog: fill and lay out first, then m_bReady, then
// the first UpdateOkButton.
BOOL CAddWatchListEntryDialog::OnInitDialog() {
  CStockEntryDialogBase::OnInitDialog();
  CreateDateField(IDC_STOCK_DATE, m_nDate);
  FillSectorList(IDC_STOCK_SECTOR);
  if (m_bHasEntry) SelectSector(IDC_STOCK_SECTOR, m_nSectorId);
  WriteItemText(m_hWnd, IDC_STOCK_TICKER, m_ticker);
  WriteItemText(m_hWnd, IDC_STOCK_NOTES, m_notes);
  RestoreWindowPosition();
  LayoutControls();
  m_bReady = true;
  UpdateOkButton();
  return TRUE;
}

void CAddWatchListEntryDialog::ReadControls() {
  m_nDate = m_date.GetDate();
  m_ticker = Trimmed(ReadItemText(m_hWnd, IDC_STOCK_TICKER));
  m_nSectorId = GetSelectedSectorId(IDC_STOCK_SECTOR, m_nSectorId);
  m_notes = Trimmed(ReadItemText(m_hWnd, IDC_STOCK_NOTES));
}

void CAddWatchListEntryDialog::UpdateOkButton() {
  if (m_pFrame == nullptr) return;
  ReadControls();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !m_ticker.IsEmpty());
  ClearSingleBlankTexts(IDC_STOCK_TICKER, IDC_STOCK_NOTES);
}

void CAddWatchListEntryDialog::OnOK() {
  if (m_pFrame != nullptr) {
    ReadControls();
    m_ticker = CKeelString(UpperTicker(NarrowText(m_ticker)).c_str());
    // The ticker is the only required value here, so it is tested directly instead of through
    // ProblemText.
    if (m_ticker.IsEmpty()) {
      ShowStopMessage(IDS_STOCK_ENTER_TICKER);
      return;
    }
  }
  SaveWindowPosition();
  EndDialog(IDOK);
}

void CAddWatchListEntryDialog::OnHelp() {
  if (m_pFrame == nullptr) return;
  if (m_nTitleId == IDS_STOCK_ADD_WATCH) m_pFrame->ShowHelp(1083);
  if (m_nTitleId == IDS_STOCK_EDIT_WATCH) m_pFrame->ShowHelp(1084);
  Invalidate();
}

// ---- closing a position ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCloseOpenStockPositionDialog, CStockSaleDialogBase)
ON_WM_PAINT()
ON_MESSAGE(CCloseOpenStockPositionDialog::kPartialSharesMessage, OnPartialSharesWarning)
END_MESSAGE_MAP()

CCloseOpenStockPositionDialog::CCloseOpenStockPositionDialog(CWnd* parent, UINT titleId)
    : CStockSaleDialogBase(parent, IDD_STOCK_CLOSE_POSITION, titleId != 0 ? titleId : IDS_STOCK_CLOSE_POSITION,
                            "CloseStockOpenPositionDialog") {
  m_wideIds[0] = IDC_STOCK_SALE_TICKER;
  m_wideIds[1] = IDC_STOCK_SALE_SECTOR;
  m_notesId = IDC_STOCK_SALE_NOTES;
}

void CCloseOpenStockPositionDialog::SetPosition(const CStockOpenPositionEntry& p) {
  m_ticker = p.Stock;
  m_nSectorId = p.SectorID;
  m_dShares = p.Shares;
  // m_dShares is the proposed sale and changes with the edit; m_dHeld keeps the full holding,
  // against which OnOK limits the sale.
  m_dHeld = p.Shares;
  m_notes = p.Notes;
  m_bPartialShares = HasPartialShares(p.Shares);
}

BOOL CCloseOpenStockPositionDialog::OnInitDialog() {
  CStockEntryDialogBase::OnInitDialog();
  // A sale is dated when the dialog opens, replacing the date from construction. Price and fee are
  // not prefilled; their members take whatever the edits read as.
  m_nDate = GetCurrentFileTime();
  CreateDateField(IDC_STOCK_SALE_DATE, m_nDate);
  AttachNumberEdit(&m_sharesEdit, IDC_STOCK_SALE_SHARES);
  AttachNumberEdit(&m_sellPrice, IDC_STOCK_SALE_PRICE);
  AttachNumberEdit(&m_sellFee, IDC_STOCK_SALE_FEE);
  WriteItemText(m_hWnd, IDC_STOCK_SALE_TICKER, m_ticker);
  WriteItemText(m_hWnd, IDC_STOCK_SALE_SECTOR, SectorName(m_pFrame, m_nSectorId));
  ShowNumber(&m_sharesEdit, m_dShares, 4);
  WriteItemText(m_hWnd, IDC_STOCK_SALE_NOTES, m_notes);
  RestoreWindowPosition();
  LayoutControls();
  m_bReady = true;
  UpdateOkButton();
  // Without a frame the warning could not be shown, so the flag is dropped and OnPaint posts
  // nothing.
  if (m_pFrame == nullptr) m_bPartialShares = false;
  return TRUE;
}

void CCloseOpenStockPositionDialog::OnPaint() {
  CLedgerineResizableDialog::OnPaint();
  // The warning waits for the first paint, so the dialog is visible behind it. It is posted
  // because a message box opened here would run its own message loop in the middle of painting.
  // Several paints may post it before the first one is handled.
  if (m_bPartialShares && !m_bWarningShown) PostMessage(kPartialSharesMessage, 0, 0);
}

LRESULT CCloseOpenStockPositionDialog::OnPartialSharesWarning(WPARAM, LPARAM) {
  if (m_bWarningShown) return 0;
  // Set before the box opens: the box dispatches messages while it is up, and further posted
  // warnings must find the flag already set or they would stack up.
  m_bWarningShown = true;
  ShowStopMessage(IDS_STOCK_PARTIAL_SHARES);
  return 0;
}

// Ticker and sector are display only in this dialog and keep the values from SetPosition.
void CCloseOpenStockPositionDialog::ReadControls() {
  m_nDate = m_date.GetDate();
  m_dShares = ReadNumber(m_sharesEdit);
  m_dSellPrice = ReadNumber(m_sellPrice);
  m_dSellFee = ReadNumber(m_sellFee);
  m_notes = Trimmed(ReadItemText(m_hWnd, IDC_STOCK_SALE_NOTES));
}

// Serves both sale dialogs through the virtual ReadControls. The ticker comes from SetPosition and
// is not typed, so OK stays disabled if no position was set, and 0 is passed in place of a ticker
// edit to clean.
void CStockSaleDialogBase::UpdateOkButton() {
  if (m_pFrame == nullptr) return;
  ReadControls();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !m_ticker.IsEmpty());
  ClearSingleBlankTexts(0, IDC_STOCK_SALE_NOTES);
}

void CStockSaleDialogBase::OnOK() {
  if (m_pFrame != nullptr) {
    ReadControls();
    // The limit is applied before the check, so the check and the caller both see the limited
    // number of shares.
    m_dShares = ClampSharesSold(m_dShares, m_dHeld);
    const UINT problem = ProblemText(CheckSaleInput(m_dShares, m_dSellPrice));
    if (problem != 0) {
      ShowStopMessage(problem);
      return;
    }
  }
  SaveWindowPosition();
  EndDialog(IDOK);
}

void CCloseOpenStockPositionDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1078);
  Invalidate();
}

// ---- a closed position's sale ------------------------------------------------------------------

CEditStockClosedPositionDialog::CEditStockClosedPositionDialog(CWnd* parent, UINT titleId)
    : CStockSaleDialogBase(parent, IDD_STOCK_CLOSED_POSITION, titleId != 0 ? titleId : IDS_STOCK_EDIT_CLOSED,
                            "EditStockClosedPositionDialog") {
  m_wideIds[0] = IDC_STOCK_SALE_TICKER;
  m_wideIds[1] = IDC_STOCK_SALE_SECTOR;
  m_wideIds[2] = IDC_STOCK_SALE_SHARES;
  m_notesId = IDC_STOCK_SALE_NOTES;
}

void CEditStockClosedPositionDialog::SetPosition(const CStockClosedPositionEntry& p) {
  m_nDate = p.CloseDate;
  m_ticker = p.Stock;
  m_nSectorId = p.SectorID;
  m_dShares = p.Shares;
  // Held and sold are the same here. ReadControls does not touch the shares, so the limit in OnOK
  // compares the number with itself.
  m_dHeld = p.Shares;
  m_dSellPrice = p.SellPrice;
  m_dSellFee = p.SellFee;
  m_notes = p.Notes;
}

BOOL CEditStockClosedPositionDialog::OnInitDialog() {
  CStockEntryDialogBase::OnInitDialog();
  CreateDateField(IDC_STOCK_SALE_DATE, m_nDate);
  AttachNumberEdit(&m_sellPrice, IDC_STOCK_SALE_PRICE);
  AttachNumberEdit(&m_sellFee, IDC_STOCK_SALE_FEE);
  WriteItemText(m_hWnd, IDC_STOCK_SALE_TICKER, m_ticker);
  WriteItemText(m_hWnd, IDC_STOCK_SALE_SECTOR, SectorName(m_pFrame, m_nSectorId));
  // The shares are written as plain text and not read back, so their display format cannot alter
  // m_dShares.
  WriteItemText(m_hWnd, IDC_STOCK_SALE_SHARES, CKeelString(FormatClosedShares(m_dShares).c_str()));
  ShowNumber(&m_sellPrice, m_dSellPrice, 3);
  ShowNumber(&m_sellFee, m_dSellFee, 2);
  WriteItemText(m_hWnd, IDC_STOCK_SALE_NOTES, m_notes);
  RestoreWindowPosition();
  LayoutControls();
  m_bReady = true;
  UpdateOkButton();
  return TRUE;
}

void CEditStockClosedPositionDialog::ReadControls() {
  m_nDate = m_date.GetDate();
  m_dSellPrice = ReadNumber(m_sellPrice);
  m_dSellFee = ReadNumber(m_sellFee);
  m_notes = Trimmed(ReadItemText(m_hWnd, IDC_STOCK_SALE_NOTES));
}


void CEditStockClosedPositionDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1087);
  Invalidate();
}

// ---- the stored amounts ------------------------------------------------------------------------

CStockAmountDialog::CStockAmountDialog(CWnd* parent, Amount amount)
    : CLedgerineNonResizableDialog(amount == kCoreCash ? IDD_STOCK_CORE_CASH : IDD_STOCK_INVESTMENT_AMOUNT, parent),
      m_amount(amount) {}

void CStockAmountDialog::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

BOOL CStockAmountDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  if (m_pFrame != nullptr) {
    double stored = 0.0;
    CLedgerineDatabaseInterface* db = m_pFrame->GetDatabase();
    const bool read = m_amount == kCoreCash ? db->GetCoreAccountBalance(&stored) : db->GetInvestmentAmount(&stored);
    // A failed read counts as 0, whatever it may have left in the variable.
    m_dAmount = read ? stored : 0.0;
  }
  m_edit.SubclassDlgItem(IDC_STOCK_AMOUNT, this);
  m_edit.Initialize(IDC_STOCK_AMOUNT);
  m_edit.SetFontFromWindow(this);
  m_edit.SetAllowedCharacters("0123456789.");
  m_edit.m_bNegative = false;
  ShowNumber(&m_edit, m_dAmount, 2);
  return TRUE;
}

void CStockAmountDialog::OnOK() {
  const double amount = ReadNumber(m_edit);
  if (m_pFrame != nullptr) {
    // An amount that was not stored is not shown as if it were: the dialog stays open with the
    // typed amount, and Cancel leaves the stored one.
    double cash = 0.0;
    // The portfolio gets the address of a local cash figure, which must be declared first so that
    // it outlives the portfolio. The figure is dropped on return, so a caller holding its own copy
    // of the cash must refresh it after OK.
    CStockPortfolio portfolio(m_pFrame->GetDatabase(), &cash);
    const StockWriteResult stored =
        m_amount == kCoreCash ? portfolio.SetCoreCash(amount) : portfolio.SetInvestmentAmount(amount);
    if (stored != kStockWriteDone) {
      ShowStopMessage(this, m_pFrame, IDS_STOCK_AMOUNT_NOT_STORED);
      return;
    }
  }
  // Set only once the amount is stored, so Cancel after a failed attempt leaves m_dAmount as it
  // was loaded.
  m_dAmount = amount;
  EndDialog(IDOK);
}

CUpdateCoreCashPositionDialog::CUpdateCoreCashPositionDialog(CWnd* parent) : CStockAmountDialog(parent, kCoreCash) {}

CUpdateInvestmentAmountDialog::CUpdateInvestmentAmountDialog(CWnd* parent) : CStockAmountDialog(parent, kInvestment) {}

void CStockAmountDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_amount == kCoreCash ? 1082 : 1089);
}

// ---- total return ------------------------------------------------------------------------------

CTotalActualReturnDialog::CTotalActualReturnDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_STOCK_TOTAL_RETURN, parent), m_nTitleId(IDS_STOCK_TOTAL_ACTUAL_RETURN) {}

void CTotalActualReturnDialog::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

// Does no arithmetic: it formats the members as the caller set them. Without a frame only the
// title is set and the fields stay as the template has them.
BOOL CTotalActualReturnDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  CKeelString title = ResourceText(m_nTitleId);
  if (!title.IsEmpty()) ::SetWindowTextW(m_hWnd, (LPCWSTR)title.GetWideText());
  if (m_pFrame == nullptr) return TRUE;
  auto count = [&](int id, int32_t value) { WriteItemText(m_hWnd, id, CKeelString(std::to_string(value).c_str())); };
  auto money = [&](int id, double value) { WriteItemText(m_hWnd, id, CKeelString(FormatSignedMoney(value).c_str())); };
  count(IDC_STOCK_RETURN_POSITIONS, m_nPositions);
  count(IDC_STOCK_RETURN_TOTAL_DAYS, m_nTotalDays);
  count(IDC_STOCK_RETURN_AVERAGE_DAYS, m_nAverageDays);
  count(IDC_STOCK_RETURN_DAY_OF_YEAR, m_nDayOfYear);
  money(IDC_STOCK_RETURN_TOTAL, m_dTotalReturn);
  money(IDC_STOCK_RETURN_HIGH, m_dHigh);
  money(IDC_STOCK_RETURN_LOW, m_dLow);
  money(IDC_STOCK_RETURN_AVERAGE, m_dAverage);
  WriteItemText(m_hWnd, IDC_STOCK_RETURN_YIELD, CKeelString(FormatPercentField(m_dYield).c_str()));
  WriteItemText(m_hWnd, IDC_STOCK_RETURN_ANNUALIZED, CKeelString(FormatPercentField(m_dAnnualized).c_str()));
  return TRUE;
}

// ---- quote service -----------------------------------------------------------------------------

CSelectStockQuoteServiceDialog::CSelectStockQuoteServiceDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_STOCK_QUOTE_SERVICE, parent) {}

void CSelectStockQuoteServiceDialog::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

BOOL CSelectStockQuoteServiceDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  if (m_pFrame == nullptr) return TRUE;
  // Because the selection below goes by index, a new service must be inserted at the position of
  // its number, and the list in the template must not sort its items.
  const struct {
    UINT text;
    int32_t service;
  } items[] = {{IDS_STOCK_SERVICE_GOOGLE, kQuoteServiceGoogleFinance},
               {IDS_STOCK_SERVICE_STOCKANALYSIS, kQuoteServiceStockAnalysis},
               {IDS_STOCK_SERVICE_MARKETWATCH, kQuoteServiceMarketWatch}};
  for (const auto& item : items) {
    CKeelString text = ResourceText(item.text);
    const int at = (int)SendDlgItemMessageW(m_hWnd, IDC_STOCK_QUOTE_SERVICE, CB_ADDSTRING, 0, (LPARAM)text.GetWideText());
    if (at >= 0) SendDlgItemMessageW(m_hWnd, IDC_STOCK_QUOTE_SERVICE, CB_SETITEMDATA, at, item.service);
  }
  // The items stand in service order, so a service is also its item's index.
  int32_t stored = kDefaultQuoteService;
  // The default is assigned again on failure, in case the load changed the variable before giving
  // up.
  if (!m_pFrame->GetConfiguration().LoadLastStockQuoteService(&stored)) stored = kDefaultQuoteService;
  SendDlgItemMessageW(m_hWnd, IDC_STOCK_QUOTE_SERVICE, CB_SETCURSEL, NormalizeQuoteService(stored), 0);
  return TRUE;
}

// Reads the live list, so it works only while the dialog window exists; afterwards the choice is
// in m_nService. With nothing selected it gives 0.
int32_t CSelectStockQuoteServiceDialog::GetSelectedService() {
  const int at = (int)SendDlgItemMessageW(m_hWnd, IDC_STOCK_QUOTE_SERVICE, CB_GETCURSEL, 0, 0);
  if (at < 0) return 0;
  return (int32_t)SendDlgItemMessageW(m_hWnd, IDC_STOCK_QUOTE_SERVICE, CB_GETITEMDATA, at, 0);
}

void CSelectStockQuoteServiceDialog::OnOK() {
  if (m_pFrame != nullptr) {
    m_nService = GetSelectedService();
    m_pFrame->GetConfiguration().SaveLastStockQuoteService(m_nService);
  }
  EndDialog(IDOK);
}

void CSelectStockQuoteServiceDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1088);
  Invalidate();
}
