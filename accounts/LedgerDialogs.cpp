/*
 * Runs the dialogs for entering, editing and recording transactions, transferring funds, assigning
 * a category or payee and filtering entries by text, with the payee list that two of them embed.
 * Controls are read into member state and state is written back, while guard flags keep those
 * writes from being handled as typing. OK copies the values into result members that outlive the
 * window. The payee list posts a message to its owner on a pick, and the owner then asks it for
 * the picked row. Window places are kept in the LastPosition options.
 */
#include "accounts/LedgerDialogs.h"

#include <algorithm>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "accounts/AccountDisplayControl.h"
#include "accounts/core/AccountLayout.h"
#include "accounts/core/AmountExpression.h"
#include "accounts/core/LedgerMoney.h"
#include "accounts/core/TransactionForm.h"
#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/AmountBounds.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/PayeeEntry.h"
#include "model/TransactionEntry.h"
#include "platform/framework/Dc.h"
#include "platform/framework/WideText.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"
#include "shell/core/ShellServices.h"

namespace {

// The picker's width and the gap add up to kRightReserve, 200 + 12 = 212, the strip kept free to
// the right of the fields. Change one and the sum must follow, or the picker no longer ends at the
// right margin.
const int kPickerWidth = 200;
const int kPickerGap = 12;
const int kRightReserve = 212;

CKeelString Trimmed(CKeelString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// The width of 12 pads short numbers with blanks, which Trimmed takes off again, so 1234.5 becomes
// "1234.50". A very large double can need more than 64 characters; snprintf then cuts the text
// instead of overrunning the buffer.
CKeelString FormatAmountField(double amount) {
  char text[64];
  snprintf(text, sizeof text, "%12.2f", amount);
  return Trimmed(CKeelString(text));
}

// CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected, so a result must be tested
// for zero or more before item data is asked for.
int ComboSelection(HWND dialog, int id) { return (int)::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0); }
void ComboSelect(HWND dialog, int id, int index) { ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0); }
LPARAM ComboData(HWND dialog, int id, int index) {
  return (LPARAM)::SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, index, 0);
}
// Searches the items one by one; -1 means that no item carries the data. Handed on to ComboSelect,
// that -1 clears the selection.
int ComboFindData(HWND dialog, int id, LPARAM data) {
  const int count = (int)::SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    if (ComboData(dialog, id, i) == data) return i;
  }
  return -1;
}

// Every category of the main frame, by name; item data is the category's id.
void FillCategories(CMainFrame* frame, HWND dialog, int id) {
  // GetNext takes no position, so the map itself keeps the cursor. A second walk over the same map
  // must not start inside this loop, and EndIteration closes the walk.
  CKeelOptimizedMap& categories = frame->GetLists().GetCategories();
  for (void* v = categories.GetFirst(); v != nullptr; v = categories.GetNext()) {
    auto* category = static_cast<CCategoryEntry*>(v);
    AddComboText(dialog, id, category->Name, (LPARAM)category->ID);
  }
  categories.EndIteration();
}

}  // namespace

// Dialog positions: "left,top,width,height" under the dialog's key in section LastPosition.
void SavePosition(CMainFrame* frame, CWnd* dialog, const char* key) {
  // A minimised window's rectangle is no place to come back to, so it is not stored. The rectangle
  // comes from the live window, which is why the dialogs save before they close.
  if (frame == nullptr || dialog->IsIconic()) return;
  CRect r;
  dialog->GetWindowRect(&r);
  CKeelString value;
  // Only left and top are raised to zero, the size stays as it is: a window reaching from -8 to
  // 492 is stored with left 0 and width 500.
  value.Format("%ld,%ld,%ld,%ld", (long)std::max(0L, r.left), (long)std::max(0L, r.top), (long)r.Width(),
               (long)r.Height());
  frame->SetOptionString(CLedgerineConfiguration::kLastPositionSection, key, value);
}

void RestorePosition(CMainFrame* frame, CWnd* dialog, const char* key) {
  CKeelString value;
  if (frame == nullptr || !frame->GetOptionString(CLedgerineConfiguration::kLastPositionSection, key, &value)) return;
  long left = 0, top = 0, width = 0, height = 0;
  if (sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) != 4) return;
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // Sizes under 50 pixels and places in the last 20 pixels of the work area are ignored, so a
  // strip of the dialog stays reachable. With a work area ending at 1920, left 1899 is accepted
  // and 1900 is not.
  if (width < 50 || height < 50 || left >= work.right - 20 || top >= work.bottom - 20) return;
  // Nothing moves when no stored place is accepted, so the dialogs call LayoutControls themselves
  // afterwards.
  dialog->MoveWindow(left, top, width, height, TRUE);
}

// Works from the right edge leftwards, Help first, so OK ends up leftmost. With area.right 500, a
// margin of 12 and buttons 75 wide, Help starts at 413, Cancel at 332 and OK at 251. A button the
// dialog lacks leaves no hole, because right moves on only for buttons that exist.
void PlaceDialogButtons(CWnd* dialog, const RECT& area) {
  int right = area.right - kDialogMargin;
  for (int id : {ID_HELP, IDCANCEL, IDOK}) {
    CWnd* button = dialog->GetDlgItem(id);
    if (button == nullptr) continue;
    CRect r;
    // Only the width and height of this screen rectangle are used, so it needs no conversion to
    // client coordinates.
    button->GetWindowRect(&r);
    button->MoveWindow(right - r.Width(), area.bottom - kDialogMargin - r.Height(), r.Width(), r.Height(), TRUE);
    right -= r.Width() + kDialogMargin / 2;
  }
}

// ---- payee picker ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPayeeSelectionControl, CNativeDisplayControl)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

CPayeeSelectionControl::CPayeeSelectionControl() {}
CPayeeSelectionControl::~CPayeeSelectionControl() { FreeTransactions(); }

// Deletes the entries only when the control owns them; entries borrowed from the ledger are merely
// dropped from the map. The ownership flag must still describe the current contents when this
// runs.
void CPayeeSelectionControl::FreeTransactions() {
  if (m_bOwnsTransactions) {
    for (void* v = m_transactions.GetFirst(); v != nullptr; v = m_transactions.GetNext()) {
      delete static_cast<CTransactionEntry*>(v);
    }
    m_transactions.EndIteration();
  }
  m_transactions.RemoveAll();
}

bool CPayeeSelectionControl::CreatePicker(CWnd* owner, UINT id) {
  if (!CreateControl(owner, id)) return false;
  HFONT font = (HFONT)owner->SendMessage(WM_GETFONT);
  LOGFONTA lf = {};
  // The owner's font is copied into a font of the control's own, so that neither window depends on
  // the other's handle. A null answer to WM_GETFONT means the owner uses the system font, and the
  // control keeps the font it has.
  if (font != nullptr && ::GetObjectA(font, sizeof lf, &lf)) {
    GetControlFont()->DeleteObject();
    GetControlFont()->CreateFontIndirect(&lf);
  }
  // The bar starts without size and hidden; UpdateScrollRange gives it its place, range and
  // visibility.
  m_bar.Create(SBS_VERT | WS_CHILD, CRect(0, 0, 0, 0), this, 396);
  // The tip stands over the row it shows: the mouse goes through it to the list, so the row is
  // still clicked and the list still hears the mouse move on.
  if (m_tip.Create(this)) {
    const LONG_PTR style = ::GetWindowLongPtrW(m_tip.m_hWnd, GWL_EXSTYLE);
    ::SetWindowLongPtrW(m_tip.m_hWnd, GWL_EXSTYLE, style | WS_EX_LAYERED | WS_EX_TRANSPARENT);
  }
  Reload();
  UpdateScrollRange();
  return true;
}

void CPayeeSelectionControl::Reload() {
  // The old entries go first, while m_bOwnsTransactions still tells how they were obtained.
  // Setting the flag earlier could delete the ledger's transactions or leak the picker's own.
  FreeTransactions();
  std::vector<SPayeePickerEntry> entries;
  m_bOwnsTransactions = true;
  // This shortcut needs a picker limited to one account and a ledger list that shows the same
  // account with something loaded. In the other case the last transactions are fetched, for this
  // account or, with -1, without that limit.
  if (m_pFrame != nullptr && m_nAccountId >= 0 && m_bAccountOnly && m_pList != nullptr &&
      m_pList->GetAccountId() == m_nAccountId && m_pList->GetLoadedCount() > 0) {
    // The ledger has the account's transactions loaded, their payee names resolved: the last
    // one of each name comes from there instead of a second read of the whole account.
    m_bOwnsTransactions = false;
    CKeelOptimizedMap lastByName;
    for (CTransactionEntry* t : m_pList->GetLedger().GetTransactions()) {
      if (t->PayeeName.IsEmpty()) continue;
      CKeelString lower(t->PayeeName);
      lower.MakeLower();
      const int64_t key = (int64_t)lower.GetHash();
      // The key comes from the lower-case name, so "Corner Shop" and "corner shop" share one row.
      // The earlier entry is removed before the new one is added, which leaves the transaction
      // that comes last in the ledger's order.
      lastByName.RemoveKey(key);
      lastByName.Add(key, t);
    }
    for (void* v = lastByName.GetFirst(); v != nullptr; v = lastByName.GetNext()) {
      auto* t = static_cast<CTransactionEntry*>(v);
      SPayeePickerEntry entry;
      entry.name = t->PayeeName;
      entry.transactionId = t->ID;
      // A name gets a row only when its transaction went into the map, so that
      // GetPickedTransaction can find it by id later.
      if (m_transactions.Add(t->ID, t)) entries.push_back(entry);
    }
    lastByName.EndIteration();
  } else if (m_pFrame != nullptr && m_nAccountId >= 0) {
    CKeelOptimizedMap last;
    m_pFrame->GetLists().GetLastTransactionPerPayee(&last, m_bAccountOnly ? m_nAccountId : -1);
    for (void* v = last.GetFirst(); v != nullptr; v = last.GetNext()) {
      auto* t = static_cast<CTransactionEntry*>(v);
      SPayeePickerEntry entry;
      entry.name = t->GetPayeeName(&m_pFrame->GetLists());
      entry.transactionId = t->ID;
      // The entries of this branch belong to the picker. One that gets no row, because it has no
      // name or its id is already taken, is deleted here, as nothing would hold it afterwards.
      if (entry.name.IsEmpty() || !m_transactions.Add(t->ID, t)) {
        delete t;
        continue;
      }
      entries.push_back(entry);
    }
    last.EndIteration();
    // Each pointer has passed to m_transactions or been deleted, so the temporary map is emptied
    // without touching the entries.
    last.RemoveAll();
  }
  m_model.Load(entries);
  if (IsWindowValid()) {
    UpdateScrollRange();
    Invalidate(FALSE);
  }
}

// The entry returned belongs to the picker or to the ledger and can disappear with the next
// Reload, so the caller uses it at once and does not delete it. Null means that no row is picked
// or that the index no longer fits the model.
CTransactionEntry* CPayeeSelectionControl::GetPickedTransaction() {
  const int64_t picked = m_model.GetPicked();
  if (picked < 0 || (size_t)picked >= m_model.GetCount()) return nullptr;
  return static_cast<CTransactionEntry*>(m_transactions.Lookup(m_model.GetEntry((size_t)picked).transactionId));
}

void CPayeeSelectionControl::HighlightBestMatch(const CKeelString& text) {
  m_model.HighlightBestMatch(text);
  SyncBar();
  Invalidate(FALSE);
}

void CPayeeSelectionControl::UpdateScrollRange() {
  if (!IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  // The model gets the new height first, because the bar's range, visibility and position are all
  // read back from it below.
  m_model.UpdateScrollRange(client.Height());
  const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  // The bar lies over the right edge of the list; OnPaint keeps the same width free of text while
  // the bar is shown.
  m_bar.MoveWindow(client.right - barWidth, 0, barWidth, client.Height(), TRUE);
  ::SetScrollRange(m_bar.m_hWnd, SB_CTL, 0, (int)m_model.GetBarMaximum(), FALSE);
  m_bar.ShowWindow(m_model.IsBarShown() ? SW_SHOW : SW_HIDE);
  m_bar.EnableWindow(m_model.IsBarShown());
  SyncBar();
}

void CPayeeSelectionControl::SyncBar() {
  if (m_bar.m_hWnd != nullptr) m_bar.SetScrollPos((int)m_model.GetBarPosition(), TRUE);
}

void CPayeeSelectionControl::OnSize(UINT, int, int) { UpdateScrollRange(); }

// Draws the whole list into a memory bitmap and copies it to the window in one step, which avoids
// flicker. On the way it fills m_rects and m_cut, so hit testing and tips follow what was painted
// last.
void CPayeeSelectionControl::OnPaint() {
  PAINTSTRUCT ps;
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  HDC dc = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, std::max(1, (int)client.Width()), std::max(1, (int)client.Height()));
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  HBRUSH background = ::CreateSolidBrush(IsWindowEnabled() ? GetBackgroundColor() : RGB(238, 238, 244));
  ::FillRect(dc, &client, background);
  ::DeleteObject(background);
  HGDIOBJ oldFont = ::SelectObject(dc, GetControlFont()->m_hObject);
  ::SetBkMode(dc, TRANSPARENT);
  // Rows scrolled out of view keep an empty rectangle, and PtInRect finds no point inside an empty
  // one.
  m_rects.assign(m_model.GetCount(), RECT{0, 0, 0, 0});
  // A name longer than the list ends in "..." short of its edge (and of the scroll bar), instead
  // of being cut off in the middle of a letter.
  const int right = client.right - 3 - (m_model.IsBarShown() ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  m_cut.assign(m_model.GetCount(), false);
  int top = 2;
  // Painting starts at the model's top row and stops at the first row that would begin below the
  // client area, so the last row drawn may be visible only in part.
  for (int64_t i = m_model.GetTopRow(); i < (int64_t)m_model.GetCount() && top < client.Height();
       ++i, top += kPayeeRowHeight) {
    const SPayeePickerEntry& entry = m_model.GetEntry((size_t)i);
    ::SetTextColor(dc, entry.highlighted ? RGB(0, 170, 0) : RGB(0, 0, 0));
    const SIZE extent = KeelGetTextExtentW(dc, entry.name);
    RECT place = {5, top + 1, right, top + 1 + extent.cy};
    // In a list 200 wide with a bar of 17, right is 200 - 3 - 17 = 180. A name 175 pixels wide
    // just fits, as 5 + 175 = 180; one of 176 is marked as cut.
    m_cut[(size_t)i] = 5 + extent.cx > right;  // its tip shows it whole
    KeelDrawTextW(dc, entry.name, &place, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    m_rects[(size_t)i] = RECT{5, top + 1, std::min(5 + (int)extent.cx, right), top + 1 + extent.cy};
  }
  ::BitBlt(target, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::EndPaint(m_hWnd, &ps);
}

// A rectangle covers only the painted name, so the blank space beside a short name gives -1. The
// loop runs to the end, and if two rectangles overlapped, the later row would win.
int64_t CPayeeSelectionControl::RowAt(POINT point) const {
  int64_t hit = -1;
  for (size_t i = 0; i < m_rects.size(); ++i) {
    if (::PtInRect(&m_rects[i], point)) hit = (int64_t)i;
  }
  return hit;
}

// A name cut at the list's edge shows whole in a tip over its row while the mouse is on it, as
// a list shows a label it cuts; the tip goes when the mouse leaves the row or the list.
void CPayeeSelectionControl::UpdateTip(int64_t row) {
  // A row of -1 means the mouse is on no name, -2 that the rows have just moved. RowAt does not
  // return -2, so the next mouse move finds a difference and works the tip out afresh, even over
  // the same row number.
  m_tipRow = row;
  const bool cut = row >= 0 && (size_t)row < m_cut.size() && m_cut[(size_t)row];
  if (m_tip.IsShown()) m_tip.Show(false);
  if (!cut || m_tip.m_pOwner == nullptr) return;
  m_tip.ClearLines();
  m_tip.AddLine(m_model.GetEntry((size_t)row).name);
  // The rectangles are in client coordinates and the tip is a window of its own, so the point is
  // converted to the screen.
  POINT at = {m_rects[(size_t)row].left - 3, m_rects[(size_t)row].top - 2};
  ClientToScreen(&at);
  m_tip.ShowAt(&at, false);
}

void CPayeeSelectionControl::OnMouseMove(UINT, CPoint point) {
  // TrackMouseEvent reports one leave and is then spent, so it is armed again on the first move
  // after each leave. If the call fails, the flag stays false and the next move tries again.
  if (!m_bLeaveArmed) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    m_bLeaveArmed = ::TrackMouseEvent(&track) != FALSE;
  }
  const int64_t row = RowAt(point);
  if (row != m_tipRow) UpdateTip(row);
}

void CPayeeSelectionControl::OnMouseLeave() {
  m_bLeaveArmed = false;
  UpdateTip(-1);
}

void CPayeeSelectionControl::OnLButtonDown(UINT, CPoint point) {
  const int64_t hit = RowAt(point);
  // The message is posted, not sent: this handler finishes its scrolling and repainting before the
  // owner reacts. A click beside the names hands -1 to Pick.
  if (m_model.Pick(hit) && GetOwner() != nullptr) GetOwner()->PostMessage(WM_PAYEE_PICKED, 0, 0);
  SyncBar();
  Invalidate(FALSE);
}

BOOL CPayeeSelectionControl::OnMouseWheel(UINT, short delta, CPoint) {
  UpdateTip(-2);  // the rows move under the mouse
  // Only the sign of delta counts; each wheel message moves the list by one wheel step, however
  // large delta is.
  m_model.Scroll(delta < 0 ? kPayeeScrollWheelDown : kPayeeScrollWheelUp);
  SyncBar();
  Invalidate(FALSE);
  return TRUE;
}

void CPayeeSelectionControl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  UpdateTip(-2);
  switch (code) {
    case SB_LINEDOWN: m_model.Scroll(kPayeeScrollLineDown); break;
    case SB_PAGEDOWN: m_model.Scroll(kPayeeScrollPageDown); break;
    case SB_LINEUP: m_model.Scroll(kPayeeScrollLineUp); break;
    case SB_PAGEUP: m_model.Scroll(kPayeeScrollPageUp); break;
    // Dragging the thumb and letting it go are handled alike, so the list already follows during
    // the drag.
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: m_model.Scroll(kPayeeScrollThumb, (int64_t)pos); break;
    case SB_TOP: m_model.Scroll(kPayeeScrollTop); break;
    case SB_BOTTOM: m_model.Scroll(kPayeeScrollBottom); break;
    // Other codes, such as the one that ends a scroll, move nothing and need no repaint.
    default: return;
  }
  SyncBar();
  Invalidate(FALSE);
}

// ---- transaction dialog ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddTransactionDialog, CLedgerineResizableDialog)
  ON_MESSAGE(WM_PAYEE_PICKED, OnPayeePicked)
  ON_MESSAGE(WM_EDIT_FIELD_CHANGED, OnAmountChanged)
END_MESSAGE_MAP()

CAddTransactionDialog::CAddTransactionDialog(CWnd* parent, TransactionDialogMode mode)
    : CLedgerineResizableDialog(parent, IDD_ADD_TRANSACTION), m_mode(mode) {}

// Must run before the dialog opens, because OnInitDialog reads these members. A null list or a
// negative transaction id is allowed and leaves FindEdited without a result.
void CAddTransactionDialog::Setup(CMainFrame* frame, int64_t accountId, CAccountDisplayControl* list,
                                  int64_t transactionId) {
  m_pFrame = frame;
  m_pMainFrame = frame;
  m_nAccountId = accountId;
  m_pList = list;
  m_nTransactionId = transactionId;
}

// Looks only through the transactions the ledger list has loaded, and the entry stays the
// ledger's. When it returns null, an edit dialog starts with the defaults of MakeDialogState.
CTransactionEntry* CAddTransactionDialog::FindEdited() {
  if (m_pList == nullptr || m_nTransactionId < 0) return nullptr;
  for (CTransactionEntry* t : m_pList->GetLedger().GetTransactions()) {
    if (t->ID == m_nTransactionId) return t;
  }
  return nullptr;
}

int32_t CAddTransactionDialog::LatestCheck() {
  CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(m_nAccountId) : nullptr;
  // The largest number a check holds has no next one: a statement's longer number is cut to it
  // on import, and following it would offer no number at all.
  const int32_t last = std::numeric_limits<int32_t>::max();
  // If the account reports 120 and its ledger holds a check 135, the result is 135. A number equal
  // to the int32 maximum counts as 0 here and is passed over in the ledger too.
  int32_t highest = account != nullptr && account->LatestCheckNumber < last ? account->LatestCheckNumber : 0;
  // The account's latest check number is that of its last check by date; a check dated before
  // an earlier-numbered one would make that number come round again. The next check follows
  // the highest number the account holds, so no number is offered twice.
  if (m_pList != nullptr && m_pList->GetAccountId() == m_nAccountId) {
    for (const CTransactionEntry* t : m_pList->GetLedger().GetTransactions()) {
      if (t->Check < last) highest = std::max(highest, t->Check);
    }
  }
  return highest;
}

// m_bInitialised stays false until the end, so messages raised by filling the controls do not
// change the state. The combos are filled before the state is written, because typeIndex and
// kindIndex are positions in those lists.
BOOL CAddTransactionDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  // The size from the dialog template becomes the minimum, so it has to be taken before
  // RestorePosition changes the window.
  SetMinTrackSize(window.Width(), window.Height());
  CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(m_nAccountId) : nullptr;
  const int32_t accountType = account != nullptr ? account->AccountType : 0;
  SetWindowText(StringTableText(m_mode == kDialogAdd    ? IDS_ADD_TRANSACTION_TITLE
                             : m_mode == kDialogEdit ? IDS_EDIT_TRANSACTION_TITLE
                                                     : IDS_RECORD_TRANSACTION_TITLE)
                    .GetNarrowText());
  CheckDlgButton(IDC_TRANSACTION_ACCOUNT_PAYEES, BST_CHECKED);

  m_amount.SubclassDlgItem(IDC_TRANSACTION_AMOUNT, this);
  m_amount.Initialize(IDC_TRANSACTION_AMOUNT);
  m_amount.SetFontFromWindow(this);
  m_amount.SetAllowedCharacters("0123456789.b+-*/");
  m_amount.m_bReplaceOnFirstKey = true;

  m_date.m_pOwner = this;
  m_date.m_pMainFrame = m_pFrame;
  m_date.CreateControl(this, IDC_DATE_FIELD);
  m_date.PlaceAtDialogItem(IDC_TRANSACTION_DATE);
  m_date.m_bDateOnly = true;
  m_date.SetDate(GetCurrentFileTime());

  // CreatePicker already loads the list, and Reload reads these members, so they are set
  // beforehand.
  m_picker.m_pFrame = m_pFrame;
  m_picker.m_nAccountId = m_nAccountId;
  m_picker.m_pList = m_pList;
  m_picker.m_bAccountOnly = true;
  m_picker.CreatePicker(this, IDC_PAYEE_PICKER);

  if (m_pFrame != nullptr) FillCategories(m_pFrame, m_hWnd, IDC_TRANSACTION_CATEGORY);
  ComboSelect(m_hWnd, IDC_TRANSACTION_CATEGORY, 0);
  // typeIndex is used directly as the combo position, so the combo has to keep the order of
  // GetTransactionTypeItems. The same holds for the payment kinds and kindIndex.
  for (const STransactionTypeItem& item : GetTransactionTypeItems(accountType))
    ::SendDlgItemMessageA(m_hWnd, IDC_TRANSACTION_TYPE, CB_ADDSTRING, 0,
                          (LPARAM)StringTableText(item.textId).GetNarrowText());
  for (const SPaymentKindItem& item : GetPaymentKindItems(accountType))
    ::SendDlgItemMessageA(m_hWnd, IDC_TRANSACTION_KIND, CB_ADDSTRING, 0, (LPARAM)item.text);

  m_state = MakeDialogState(accountType, GetCurrentFileTime(), LatestCheck());
  if (m_mode == kDialogEdit) {
    CTransactionEntry* edited = FindEdited();
    if (edited != nullptr) {
      const CKeelString name = m_pFrame->GetPayeeName(edited->PayeeID);
      FillFromTransaction(&m_state, *edited, name);
      // Kept for OnOK, which compares it with the final name to tell whether the user changed the
      // payee.
      m_originalPayee = name;
    }
  } else if (m_mode == kDialogRecord && m_pScheduled != nullptr && m_pFrame != nullptr) {
    const CKeelString name = m_pFrame->GetPayeeName(m_pScheduled->PayeeID);
    FillFromScheduled(&m_state, *m_pScheduled, name, m_pList != nullptr ? m_pList->FindLatestByPayee(name) : nullptr);
  }
  WriteControls();
  // The payee field was written with the handlers off, so the picker has to be told the name here.
  if (!m_state.payeeName.IsEmpty()) m_picker.HighlightBestMatch(m_state.payeeName);
  RestorePosition(m_pFrame, this, "AddTransactionDialog");
  LayoutControls();
  m_bInitialised = true;
  UpdateState();
  // Once the dialog's own reading is done: what the store on OK would otherwise read first.
  if (m_pFrame != nullptr && m_pFrame->IsDatabaseOpen()) m_preparation.Begin(m_pFrame->GetDatabase());
  return TRUE;
}

void CAddTransactionDialog::SelectCategory(int64_t id) {
  // An edited or recorded transaction without a category shows none, so that OK keeps it without
  // one; a new transaction starts on the list's first category.
  if (id == -1) {
    if (m_mode != kDialogAdd) ComboSelect(m_hWnd, IDC_TRANSACTION_CATEGORY, -1);
    return;
  }
  // An id that is not in the list gives -1 and shows no selection. ReadControls then leaves
  // m_state.categoryId alone, so the transaction keeps its category.
  const int at = ComboFindData(m_hWnd, IDC_TRANSACTION_CATEGORY, (LPARAM)id);
  ComboSelect(m_hWnd, IDC_TRANSACTION_CATEGORY, at);
}

void CAddTransactionDialog::WriteControls() {
  // The earlier value is restored at the end, not simply true: OnInitDialog calls this while the
  // handlers must still stay off afterwards.
  const bool live = m_bInitialised;
  m_bInitialised = false;
  m_date.SetDate(m_state.date);
  WriteItemText(m_hWnd, IDC_TRANSACTION_PAYEE, m_state.payeeName);
  WriteItemText(m_hWnd, IDC_TRANSACTION_MEMO, m_state.memo);
  SelectCategory(m_state.categoryId);
  ComboSelect(m_hWnd, IDC_TRANSACTION_TYPE, m_state.typeIndex);
  ComboSelect(m_hWnd, IDC_TRANSACTION_KIND, m_state.kindIndex);
  char check[16] = "";
  // Zero or a negative number stands for no check and leaves the field empty.
  if (m_state.check > 0) snprintf(check, sizeof check, "%ld", (long)m_state.check);
  ::SetDlgItemTextA(m_hWnd, IDC_TRANSACTION_CHECK, check);
  m_amount.SetText(FormatAmountField(m_state.amount));
  m_bInitialised = live;
}

// Copies every control but the amount into m_state; the amount is evaluated only when its field is
// left or on OK. A combo without a selection leaves the former value in the state.
void CAddTransactionDialog::ReadControls() {
  m_state.date = m_date.GetDate();
  m_state.payeeName = Trimmed(ReadItemText(m_hWnd, IDC_TRANSACTION_PAYEE));
  const CKeelString check = Trimmed(ReadItemText(m_hWnd, IDC_TRANSACTION_CHECK));
  long number = 0;
  CKeelString narrow(check);
  // The number is read from the start of the text: "102a" gives 102, while an empty or non-numeric
  // text gives 0.
  m_state.check = (!check.IsEmpty() && sscanf(narrow.GetNarrowText(), "%ld", &number) == 1) ? (int32_t)number : 0;
  m_state.memo = Trimmed(ReadItemText(m_hWnd, IDC_TRANSACTION_MEMO));
  const int type = ComboSelection(m_hWnd, IDC_TRANSACTION_TYPE);
  if (type >= 0) m_state.typeIndex = type;
  const int kind = ComboSelection(m_hWnd, IDC_TRANSACTION_KIND);
  if (kind >= 0) m_state.kindIndex = kind;
  const int category = ComboSelection(m_hWnd, IDC_TRANSACTION_CATEGORY);
  if (category >= 0) m_state.categoryId = (int64_t)ComboData(m_hWnd, IDC_TRANSACTION_CATEGORY, category);
}

// Writes the next number only if the payment kind asks for it and it differs from m_state.check.
// Callers that need the field written again therefore set m_state.check to 0 or -1 first.
void CAddTransactionDialog::ApplyNextCheck() {
  const int32_t next = GetNextCheckNumber(m_state.Form(), LatestCheck());
  if (next == m_state.check || m_state.GetKind() != kKindNextCheck) return;
  m_state.check = next;
  // Setting the text raises EN_CHANGE at once. With m_bCheckLive off, OnCommand swallows it;
  // otherwise the number just written would be handled as typing.
  m_bCheckLive = false;
  char text[16];
  snprintf(text, sizeof text, "%ld", (long)next);
  ::SetDlgItemTextA(m_hWnd, IDC_TRANSACTION_CHECK, text);
  m_bCheckLive = true;
}

void CAddTransactionDateSelection::OnDateChanged() {
  if (m_pOwner != nullptr) m_pOwner->OnDateFieldChanged();
}

void CAddTransactionDialog::OnDateFieldChanged() {
  // Date changes reported during set-up are ignored, because the controls and the state are not
  // complete yet.
  if (m_bInitialised) UpdateState();
}

// Brings the state, the OK button and the enabled fields in line with what the controls hold. What
// it writes itself is written with the handlers off, or each write would come back here through
// OnCommand.
void CAddTransactionDialog::UpdateState() {
  // OK is set once from what the controls now hold: switched off and on again, a button being
  // clicked would lose the mouse and the click.
  ReadControls();
  const STransactionForm form = m_state.Form();
  GetDlgItem(IDOK)->EnableWindow(IsOkEnabled(form));
  const bool live = m_bInitialised;
  m_bInitialised = false;
  // ReadControls trims, so a lone blank already counts as empty in the state; here the field
  // itself is emptied to match.
  if (ReadItemText(m_hWnd, IDC_TRANSACTION_PAYEE) == CKeelString(" ")) ::SetDlgItemTextA(m_hWnd, IDC_TRANSACTION_PAYEE, "");
  if (ReadItemText(m_hWnd, IDC_TRANSACTION_MEMO) == CKeelString(" ")) ::SetDlgItemTextA(m_hWnd, IDC_TRANSACTION_MEMO, "");
  const SKindFields fields = GetKindFields(form);
  GetDlgItem(IDC_TRANSACTION_KIND)->EnableWindow(fields.kindEnabled);
  GetDlgItem(IDC_TRANSACTION_CHECK)->EnableWindow(fields.checkEnabled);
  if (fields.clearCheck && ::GetWindowTextLengthA(::GetDlgItem(m_hWnd, IDC_TRANSACTION_CHECK)) > 0) {
    m_bCheckLive = false;
    ::SetDlgItemTextA(m_hWnd, IDC_TRANSACTION_CHECK, "");
    m_bCheckLive = true;
  }
  m_bInitialised = live;
}

// During set-up, and while the dialog writes its own controls, notifications go straight to the
// base class. A notification handled here returns TRUE and goes no further.
BOOL CAddTransactionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (m_bInitialised) {
    if (id == IDC_TRANSACTION_PAYEE && code == EN_CHANGE) {
      m_bPayeeEdited = true;
      // UpdateState comes first, as it puts the new trimmed name into m_state, which the picker is
      // then matched against.
      UpdateState();
      m_picker.HighlightBestMatch(m_state.payeeName);
      return TRUE;
    }
    if (id == IDC_TRANSACTION_CHECK && code == EN_CHANGE) {
      if (!m_bCheckLive) return TRUE;
      ReadControls();
      // With the next-check kind a typed number does not stand. Setting -1 lets ApplyNextCheck see
      // a difference and write the offered number over the typed one.
      if (m_state.accountType == 0 && m_state.GetType() == 0 && m_state.GetKind() == kKindNextCheck) {
        m_state.check = -1;
        ApplyNextCheck();
      } else {
        UpdateState();
      }
      return TRUE;
    }
    if (id == IDC_TRANSACTION_MEMO && code == EN_CHANGE) {
      UpdateState();
      return TRUE;
    }
    if (id == IDC_TRANSACTION_TYPE && code == CBN_SELCHANGE) {
      ReadControls();
      ApplyTypeChange(&m_state, m_state.typeIndex, LatestCheck());
      // The kind has to be in the combo before UpdateState reads the controls again; the old
      // selection would otherwise replace the kindIndex that ApplyTypeChange chose.
      ComboSelect(m_hWnd, IDC_TRANSACTION_KIND, m_state.kindIndex);
      // With 0 here, ApplyNextCheck also writes the number when it is the same as before the
      // change.
      m_state.check = 0;
      ApplyNextCheck();
      UpdateState();
      return TRUE;
    }
    if (id == IDC_TRANSACTION_KIND && code == CBN_SELCHANGE) {
      ReadControls();
      ApplyNextCheck();
      UpdateState();
      return TRUE;
    }
    if (id == IDC_TRANSACTION_AMOUNT && code == EN_KILLFOCUS) {
      ResolveAmountOnLeave();
      return TRUE;
    }
    if (id == IDC_TRANSACTION_CATEGORY && code == CBN_SELCHANGE) {
      UpdateState();
      return TRUE;
    }
    if (id == IDC_TRANSACTION_ACCOUNT_PAYEES && code == BN_CLICKED) {
      BeginWaitCursor();
      // Reload decides by this flag which transactions to take, so it is set first. The reading
      // may take a while, hence the wait cursor.
      m_picker.m_bAccountOnly = IsDlgButtonChecked(IDC_TRANSACTION_ACCOUNT_PAYEES) == BST_CHECKED;
      m_picker.Reload();
      EndWaitCursor();
      return TRUE;
    }
  }
  return CLedgerineResizableDialog::OnCommand(wParam, lParam);
}

LRESULT CAddTransactionDialog::OnAmountChanged(WPARAM, LPARAM) {
  if (m_bInitialised) UpdateState();
  return 0;
}

LRESULT CAddTransactionDialog::OnPayeePicked(WPARAM, LPARAM) {
  // While a scheduled transaction is being recorded, a click in the payee list changes nothing in
  // the fields.
  if (!m_bInitialised || m_mode == kDialogRecord) return 0;
  CTransactionEntry* picked = m_picker.GetPickedTransaction();
  if (picked == nullptr) return 0;
  // The controls are read first, so that ApplyPickedPayee works on what is typed now and not on an
  // older state.
  ReadControls();
  ApplyPickedPayee(&m_state, m_mode, *picked, picked->GetPayeeName(&m_pFrame->GetLists()), LatestCheck());
  m_bInitialised = false;
  WriteItemText(m_hWnd, IDC_TRANSACTION_PAYEE, m_state.payeeName);
  SelectCategory(m_state.categoryId);
  ComboSelect(m_hWnd, IDC_TRANSACTION_TYPE, m_state.typeIndex);
  ComboSelect(m_hWnd, IDC_TRANSACTION_KIND, m_state.kindIndex);
  m_bInitialised = true;
  // The name was written with the handlers off, so OnCommand did not set this flag; OnOK needs it
  // to capitalise the name.
  m_bPayeeEdited = true;
  if (m_mode == kDialogAdd) {
    // The old number is removed from the field itself, because UpdateState below reads it again.
    // When the picked kind has no next check, ApplyNextCheck writes nothing and the former number
    // would come back.
    m_bCheckLive = false;
    ::SetDlgItemTextA(m_hWnd, IDC_TRANSACTION_CHECK, "");
    m_bCheckLive = true;
    m_state.check = 0;
    ApplyNextCheck();
    m_amount.SetFocus();
  }
  UpdateState();
  return 0;
}

void CAddTransactionDialog::OnOK() {
  // Without the main frame there are no lists or accounts to work with, so the dialog closes and
  // its result members stay as they were.
  if (m_pFrame == nullptr) {
    EndDialog(IDOK);
    return;
  }
  ReadControls();
  // Taken before SetText below rewrites the field with two decimals; the plain-number case at the
  // end needs the digits as typed.
  const CKeelString amountText = Trimmed(m_amount.GetText());
  const SOkResult result = EvaluateOk(m_state.Form(), amountText, TargetBase());
  m_state.amount = result.amount.Amount();
  // UpdateState reads the payee field again, so it must run before the name is capitalised, or the
  // capitals would be lost.
  if (ApplyEvaluatedType(result.type)) UpdateState();
  // The field shows the evaluated amount even when the text is refused or the dialog stays open.
  m_amount.SetText(FormatAmountField(m_state.amount));
  // The name is capitalised only when the user typed it: an untouched edited name ("eBay")
  // keeps its spelling.
  if (m_mode != kDialogEdit || m_bPayeeEdited || m_state.payeeName != m_originalPayee) {
    CapitalizeWords(&m_state.payeeName);
  }
  // The payee is looked up in its final spelling, so the name handed to the caller is the one the
  // lists were asked for.
  if (m_pFrame->GetLists().FindPayeeByName(m_state.payeeName) == nullptr) m_pFrame->GetOrAddPayee(m_state.payeeName);
  if (!result.valid) {
    m_pFrame->ShowMessageBox(this, StringTableText(IDS_INVALID_AMOUNT), MB_ICONSTOP | MB_OK, false);
    return;
  }
  // The input is valid but the dialog is not to close yet. It stays open with the computed amount
  // in the field, and the next OK evaluates that amount.
  if (!result.close) return;
  m_payeeName = m_state.payeeName;
  m_nCategoryId = m_state.categoryId;
  m_nDate = m_state.date;
  m_nType = m_state.GetType();
  m_paymentType = m_state.GetPaymentTypeText();
  // A number still in the state is dropped when the payment is not a check.
  m_nCheck = IsCheckPayment(m_state.Form()) ? m_state.check : 0;
  m_dAmount = CentsToAmount(result.amount.cents);
  // A plain number keeps what was typed (12.345 stays 12.345); only the field shows cents.
  if (!HasAmountOperators(amountText)) {
    double typed = 0;
    CKeelString narrow(amountText);
    // Zero, a negative number or unreadable text keeps the whole-cent amount set above. For a
    // typed 12.345 the full value replaces the one rounded to cents.
    if (sscanf(narrow.GetNarrowText(), "%lf", &typed) == 1 && typed > 0) m_dAmount = typed;
  }
  m_memo = m_state.memo;
  SavePosition(m_pFrame, this, "AddTransactionDialog");
  EndDialog(IDOK);
}

// Gives EvaluateOk the balance in cents that the transaction starts from. An edited transaction
// already counts in the current balance, so its base is the balance before it; otherwise the
// current balance serves. Without a list or an account the base is 0.
int64_t CAddTransactionDialog::TargetBase() {
  if (m_mode == kDialogEdit) return m_pList != nullptr ? m_pList->GetBalanceBeforeCents(m_nTransactionId) : 0;
  CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(m_nAccountId) : nullptr;
  return account != nullptr ? AmountToCents(account->CurrentBalance) : 0;
}

// True tells the caller to run UpdateState, because CB_SETCURSEL sends no CBN_SELCHANGE and the
// handler for a type change does not run. If the account's list does not offer the type, the old
// selection stays.
bool CAddTransactionDialog::ApplyEvaluatedType(int32_t type) {
  if (type == m_state.GetType()) return false;
  const int32_t item = FindTransactionTypeItem(m_state.accountType, type);
  if (item >= 0) m_state.typeIndex = item;
  ComboSelect(m_hWnd, IDC_TRANSACTION_TYPE, m_state.typeIndex);
  return true;
}

void CAddTransactionDialog::ResolveAmountOnLeave() {
  const CKeelString text = Trimmed(m_amount.GetText());
  // Only a text with operators is evaluated here: 12+3.5 turns into 15.50 when the field loses the
  // focus. A plain number is left as typed, so that OK still sees its further decimals.
  if (m_pFrame == nullptr || !HasAmountOperators(text)) return;
  ReadControls();
  const SOkResult result = EvaluateOk(m_state.Form(), text, TargetBase());
  m_state.amount = result.amount.Amount();
  m_amount.SetText(FormatAmountField(m_state.amount));
  if (ApplyEvaluatedType(result.type)) UpdateState();
}

void CAddTransactionDialog::OnCancel() {
  SavePosition(m_pFrame, this, "AddTransactionDialog");
  CLedgerineResizableDialog::OnCancel();
}

void CAddTransactionDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_mode == kDialogAdd ? 1011 : m_mode == kDialogEdit ? 1018 : 1041);
}

bool CAddTransactionDialog::LayoutControls() {
  // There is nothing to arrange around until the picker has its window.
  if (!m_picker.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  // In a client area 600 wide, right is 592 and the fields end at 592 - 212 = 380. The picker then
  // runs from 392 to 592, level with the memo's right edge.
  const int right = client.right - 8;
  for (int id : {IDC_TRANSACTION_PAYEE, IDC_TRANSACTION_CATEGORY, IDC_TRANSACTION_TYPE, IDC_TRANSACTION_KIND}) {
    StretchRightTo(GetDlgItem(id), right - kRightReserve);
  }
  StretchRightTo(&m_date, right - kRightReserve);
  StretchRightTo(GetDlgItem(IDC_TRANSACTION_MEMO), right);
  // The picker is placed by the date field's real rectangle, so the date has to be stretched
  // first. GetWindowRect gives screen coordinates, while a child window is moved in those of the
  // dialog.
  CRect date;
  m_date.GetWindowRect(&date);
  ScreenToClient(&date);
  m_picker.MoveWindow(date.right + kPickerGap, date.top, kPickerWidth, date.Height() + 120, TRUE);
  m_picker.UpdateScrollRange();
  // The buttons move before the memo, because the memo's bottom is computed from the new top of
  // OK.
  PlaceDialogButtons(this, client);
  // The memo takes the height that the buttons and Account Payees Only below it leave; the box
  // stands 12 pixels under the memo, right-aligned with it.
  CWnd* memo = GetDlgItem(IDC_TRANSACTION_MEMO);
  CWnd* box = GetDlgItem(IDC_TRANSACTION_ACCOUNT_PAYEES);
  CRect memoRect, boxRect, ok;
  memo->GetWindowRect(&memoRect);
  ScreenToClient(&memoRect);
  box->GetWindowRect(&boxRect);
  GetDlgItem(IDOK)->GetWindowRect(&ok);
  ScreenToClient(&ok);
  // With OK at 400, a margin of 12 and a box 16 high, the memo ends at 400 - 12 - 16 - 12 = 360
  // and the box covers 372 to 388. In a very low dialog the memo still keeps 20 pixels.
  const int memoBottom =
      std::max((int)memoRect.top + 20, (int)ok.top - kDialogMargin - boxRect.Height() - kDialogMargin);
  memo->MoveWindow(memoRect.left, memoRect.top, memoRect.Width(), memoBottom - memoRect.top, TRUE);
  box->MoveWindow(memoRect.right - boxRect.Width(), memoBottom + kDialogMargin, boxRect.Width(), boxRect.Height(),
                  TRUE);
  return true;
}

// ---- transfer funds ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTransferFundsDialog, CLedgerineResizableDialog)
END_MESSAGE_MAP()

CTransferFundsDialog::CTransferFundsDialog(CWnd* parent) : CLedgerineResizableDialog(parent, IDD_TRANSFER_FUNDS) {}

// Must run before the dialog opens: OnInitDialog needs the frame for its lists and leaves the
// source account out of the targets.
void CTransferFundsDialog::Setup(CMainFrame* frame, int64_t sourceAccountId) {
  m_pFrame = frame;
  m_pMainFrame = frame;
  m_nSourceAccountId = sourceAccountId;
}

BOOL CTransferFundsDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  SetMinTrackSize(window.Width(), window.Height());
  m_amount.SubclassDlgItem(IDC_TRANSFER_AMOUNT, this);
  m_amount.Initialize(IDC_TRANSFER_AMOUNT);
  m_amount.SetFontFromWindow(this);
  // No operators are let in here, as OnOK reads the amount as one plain number and evaluates no
  // expression.
  m_amount.SetAllowedCharacters("0123456789.");
  m_amount.m_bNegative = false;
  m_date.m_pOwner = this;
  m_date.m_pMainFrame = m_pFrame;
  m_date.CreateControl(this, IDC_DATE_FIELD);
  m_date.PlaceAtDialogItem(IDC_TRANSFER_DATE);
  m_date.m_bDateOnly = true;
  m_date.SetDate(GetCurrentFileTime());
  if (m_pFrame == nullptr) return TRUE;

  FillCategories(m_pFrame, m_hWnd, IDC_TRANSFER_CATEGORY);
  int64_t remembered = -1;
  if (!m_pFrame->GetOptionInt64(CLedgerineConfiguration::kLastPositionSection, "LastTransferFundsCategory", &remembered))
    remembered = -1;
  // The remembered category is taken if it is still listed. Otherwise the item whose whole name
  // matches the resource text is searched from the top, and failing that the first item is
  // selected.
  int at = remembered != -1 ? ComboFindData(m_hWnd, IDC_TRANSFER_CATEGORY, (LPARAM)remembered) : -1;
  if (at < 0) {
    at = (int)::SendDlgItemMessageA(m_hWnd, IDC_TRANSFER_CATEGORY, CB_FINDSTRINGEXACT, (WPARAM)-1,
                                    (LPARAM)StringTableText(IDS_TRANSFER_CATEGORY_NAME).GetNarrowText());
  }
  ComboSelect(m_hWnd, IDC_TRANSFER_CATEGORY, at >= 0 ? at : 0);

  CKeelOptimizedMap& accounts = m_pFrame->GetLists().GetAccounts();
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    auto* account = static_cast<CAccountEntry*>(v);
    // The targets are the active asset accounts other than the source, so a transfer cannot end
    // where it began.
    if (account->ID == m_nSourceAccountId || !account->Active || !IsAssetAccountType(account->AccountType)) continue;
    AddComboText(m_hWnd, IDC_TRANSFER_TARGET, account->Name, (LPARAM)account->ID);
  }
  accounts.EndIteration();
  // If no account qualifies, the list is empty, nothing is selected, and OnOK sets the target id
  // to -1.
  ComboSelect(m_hWnd, IDC_TRANSFER_TARGET, 0);
  m_amount.SetText("0.00");
  WriteItemText(m_hWnd, IDC_TRANSFER_MEMO, m_memo);
  RestorePosition(m_pFrame, this, "TransferFundsDialog");
  LayoutControls();
  if (m_pFrame->IsDatabaseOpen()) m_preparation.Begin(m_pFrame->GetDatabase());
  return TRUE;
}

void CTransferFundsDialog::OnCancel() {
  SavePosition(m_pFrame, this, "TransferFundsDialog");
  CLedgerineResizableDialog::OnCancel();
}

bool CTransferFundsDialog::LayoutControls() {
  if (!m_date.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  const int right = client.right - kDialogMargin;
  for (int id : {IDC_TRANSFER_TARGET, IDC_TRANSFER_CATEGORY, IDC_TRANSFER_MEMO}) StretchRightTo(GetDlgItem(id), right);
  StretchRightTo(&m_date, right);
  PlaceDialogButtons(this, client);
  return true;
}

// The result members are filled before the amount is checked, so they count only once the dialog
// has closed with IDOK.
void CTransferFundsDialog::OnOK() {
  m_nDate = m_date.GetDate();
  m_memo = Trimmed(ReadItemText(m_hWnd, IDC_TRANSFER_MEMO));
  const int category = ComboSelection(m_hWnd, IDC_TRANSFER_CATEGORY);
  if (category >= 0) m_nCategoryId = (int64_t)ComboData(m_hWnd, IDC_TRANSFER_CATEGORY, category);
  const int target = ComboSelection(m_hWnd, IDC_TRANSFER_TARGET);
  m_nTargetAccountId = target >= 0 ? (int64_t)ComboData(m_hWnd, IDC_TRANSFER_TARGET, target) : -1;
  CKeelString text = Trimmed(m_amount.GetText());
  double amount = 0;
  // Empty or unreadable text becomes 0 and is refused below just like a typed 0.00.
  if (text.IsEmpty() || sscanf(text.GetNarrowText(), "%lf", &amount) != 1) amount = 0;
  m_dAmount = amount;
  m_amount.SetText(FormatAmountField(amount));
  if (m_pFrame != nullptr) {
    // The category is remembered at this point even if the amount is refused below.
    m_pFrame->SetOptionInt64(CLedgerineConfiguration::kLastPositionSection, "LastTransferFundsCategory", m_nCategoryId);
  }
  // The amount must come to at least one cent and pass the plausibility check. On refusal the
  // dialog stays open, and the field already shows the amount as it was read.
  if (AmountToCents(amount) < 1 || !IsPlausibleAmount(amount)) {
    if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, StringTableText(IDS_INVALID_AMOUNT), MB_ICONSTOP | MB_OK, false);
    return;
  }
  SavePosition(m_pFrame, this, "TransferFundsDialog");
  EndDialog(IDOK);
}

void CTransferFundsDateSelection::OnDateChanged() {
  if (m_pOwner != nullptr) m_pOwner->OnDateFieldChanged();
}

void CTransferFundsDialog::OnDateFieldChanged() { GetDlgItem(IDOK)->EnableWindow(TRUE); }

void CTransferFundsDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1070);
}

// ---- assign category ----------------------------------------------------------------------------

CAssignCategoryDialog::CAssignCategoryDialog(CWnd* parent) : CLedgerineResizableDialog(parent, IDD_ASSIGN_CATEGORY) {}

BOOL CAssignCategoryDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  // There is no Setup here, so the caller has to set m_pFrame before the dialog opens.
  m_pMainFrame = m_pFrame;
  CRect window;
  GetWindowRect(&window);
  SetMinTrackSize(window.Width(), window.Height());
  if (m_pFrame != nullptr) FillCategories(m_pFrame, m_hWnd, IDC_ASSIGN_CATEGORY_LIST);
  ComboSelect(m_hWnd, IDC_ASSIGN_CATEGORY_LIST, 0);
  // With an empty category list nothing can be selected, and OK stays disabled.
  GetDlgItem(IDOK)->EnableWindow(ComboSelection(m_hWnd, IDC_ASSIGN_CATEGORY_LIST) >= 0);
  RestorePosition(m_pFrame, this, "AssignCategoryDialog");
  LayoutControls();
  return TRUE;
}

void CAssignCategoryDialog::OnCancel() {
  SavePosition(m_pFrame, this, "AssignCategoryDialog");
  CLedgerineResizableDialog::OnCancel();
}

bool CAssignCategoryDialog::LayoutControls() {
  CWnd* list = GetDlgItem(IDC_ASSIGN_CATEGORY_LIST);
  if (list == nullptr) return false;
  CRect client;
  GetClientRect(&client);
  StretchRightTo(list, client.right - kDialogMargin);
  PlaceDialogButtons(this, client);
  return true;
}

void CAssignCategoryDialog::OnOK() {
  const int at = ComboSelection(m_hWnd, IDC_ASSIGN_CATEGORY_LIST);
  // Without a selection m_nCategoryId keeps the value it had before.
  if (at >= 0) m_nCategoryId = (int64_t)ComboData(m_hWnd, IDC_ASSIGN_CATEGORY_LIST, at);
  SavePosition(m_pFrame, this, "AssignCategoryDialog");
  EndDialog(IDOK);
}

void CAssignCategoryDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1012);
}

// ---- assign payee --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAssignPayeeDialog, CLedgerineResizableDialog)
  ON_MESSAGE(WM_PAYEE_PICKED, OnPayeePicked)
END_MESSAGE_MAP()

CAssignPayeeDialog::CAssignPayeeDialog(CWnd* parent) : CLedgerineResizableDialog(parent, IDD_ASSIGN_PAYEE) {}

BOOL CAssignPayeeDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  m_pMainFrame = m_pFrame;
  BeginWaitCursor();
  CRect window;
  GetWindowRect(&window);
  SetMinTrackSize(window.Width(), window.Height());
  m_picker.m_pFrame = m_pFrame;
  m_picker.m_nAccountId = m_nAccountId;
  // With this flag off, Reload does not limit the payees to the account. The account id must still
  // be zero or more, because Reload loads nothing for a negative one.
  m_picker.m_bAccountOnly = false;
  m_picker.CreatePicker(this, IDC_PAYEE_PICKER);
  WriteItemText(m_hWnd, IDC_ASSIGN_PAYEE_NAME, m_payeeName);
  // Called directly, because the EN_CHANGE raised by writing the name is ignored until
  // m_bInitialised is set.
  UpdateState();
  RestorePosition(m_pFrame, this, "AssignPayeeDialog");
  LayoutControls();
  m_bInitialised = true;
  EndWaitCursor();
  return TRUE;
}

void CAssignPayeeDialog::UpdateState() {
  if (m_pFrame == nullptr) return;
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  // The member follows the field in trimmed form, so a name made only of blanks leaves OK
  // disabled.
  m_payeeName = Trimmed(ReadItemText(m_hWnd, IDC_ASSIGN_PAYEE_NAME));
  if (ReadItemText(m_hWnd, IDC_ASSIGN_PAYEE_NAME) == CKeelString(" ")) ::SetDlgItemTextA(m_hWnd, IDC_ASSIGN_PAYEE_NAME, "");
  GetDlgItem(IDOK)->EnableWindow(!m_payeeName.IsEmpty());
}

BOOL CAssignPayeeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_bInitialised && LOWORD(wParam) == IDC_ASSIGN_PAYEE_NAME && HIWORD(wParam) == EN_CHANGE) {
    UpdateState();
    m_picker.HighlightBestMatch(m_payeeName);
    return TRUE;
  }
  return CLedgerineResizableDialog::OnCommand(wParam, lParam);
}

LRESULT CAssignPayeeDialog::OnPayeePicked(WPARAM, LPARAM) {
  const int64_t picked = m_picker.GetModel().GetPicked();
  // Writing the name raises EN_CHANGE, and OnCommand does the rest: it updates m_payeeName and the
  // OK button and matches the picker to the name.
  if (picked >= 0) WriteItemText(m_hWnd, IDC_ASSIGN_PAYEE_NAME, m_picker.GetModel().GetEntry((size_t)picked).name);
  return 0;
}

void CAssignPayeeDialog::OnOK() {
  m_payeeName = Trimmed(ReadItemText(m_hWnd, IDC_ASSIGN_PAYEE_NAME));
  CapitalizeWords(&m_payeeName);
  SavePosition(m_pFrame, this, "AssignPayeeDialog");
  EndDialog(IDOK);
}

void CAssignPayeeDialog::OnCancel() {
  SavePosition(m_pFrame, this, "AssignPayeeDialog");
  CLedgerineResizableDialog::OnCancel();
}

void CAssignPayeeDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1013);
}

bool CAssignPayeeDialog::LayoutControls() {
  if (!m_picker.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  CWnd* name = GetDlgItem(IDC_ASSIGN_PAYEE_NAME);
  StretchRightTo(name, client.right - 8 - kRightReserve);
  CRect field;
  name->GetWindowRect(&field);
  ScreenToClient(&field);
  // In a client area 600 wide the name field ends at 600 - 8 - 212 = 380. The picker starts at 392
  // and gets 600 - 8 - 380 - 12 = 200 pixels.
  m_picker.MoveWindow(field.right + kPickerGap, field.top, client.right - 8 - field.right - kPickerGap, 120, TRUE);
  m_picker.UpdateScrollRange();
  PlaceDialogButtons(this, client);
  return true;
}

// ---- show entries containing text -------------------------------------------------------------

CShowEntriesContainingTextDialog::CShowEntriesContainingTextDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_SHOW_CONTAINING_TEXT, parent) {}

BOOL CShowEntriesContainingTextDialog::OnInitDialog() {
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  ::SendDlgItemMessageA(m_hWnd, IDC_FILTER_TEXT, EM_LIMITTEXT, kMaxFilterTextLength, 0);
  CheckDlgButton(IDC_FILTER_CASE_SENSITIVE, m_bCaseSensitive ? BST_CHECKED : BST_UNCHECKED);
  // Exact matching is preselected on each opening; the last search's text is remembered, but not
  // its mode.
  CheckDlgButton(IDC_FILTER_EXACT, BST_CHECKED);
  if (m_pFrame != nullptr) {
    m_pFrame->GetOptionString(CLedgerineConfiguration::kLastPositionSection, "LastShowContainingText", &m_findText);
    // EM_LIMITTEXT restrains what the user enters, not text set by the program, so the stored text
    // is bounded separately.
    m_findText = BoundFilterText(m_findText);
    WriteItemText(m_hWnd, IDC_FILTER_TEXT, m_findText);
  }
  GetDlgItem(IDOK)->EnableWindow(!m_findText.IsEmpty());
  RestorePlace();
  return TRUE;
}

// The dialog has one size: a saved place is taken only when it was saved at that size (give or
// take a pixel), and only its left and top.
void CShowEntriesContainingTextDialog::RestorePlace() {
  CKeelString value;
  long left = 0, top = 0, width = 0, height = 0;
  if (m_pFrame == nullptr || !m_pFrame->GetOptionString(CLedgerineConfiguration::kLastPositionSection, kPlaceKey, &value) ||
      sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) != 4) {
    return;
  }
  CRect r;
  GetWindowRect(&r);
  // A window 400 pixels wide accepts a stored width from 399 to 401. A larger difference means the
  // place was saved for another size, and the dialog stays where it opened.
  if (labs(width - r.Width()) > 1 || labs(height - r.Height()) > 1) return;
  SetWindowPos(nullptr, (int)left, (int)top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CShowEntriesContainingTextDialog::SavePlace() {
  if (m_pFrame == nullptr || IsIconic()) return;
  CRect r;
  GetWindowRect(&r);
  RECT desktop;
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  // The window is moved back onto the desktop before its place is stored: 400 wide at left 1700 on
  // a desktop 1920 wide becomes 1520. If it is wider than the desktop, the inner max keeps left at
  // 0.
  long left = std::max(0L, (long)r.left), top = std::max(0L, (long)r.top);
  if (left + r.Width() > desktop.right) left = std::max(0L, (long)(desktop.right - r.Width()));
  if (top + r.Height() > desktop.bottom) top = std::max(0L, (long)(desktop.bottom - r.Height()));
  CKeelString value;
  value.Format("%ld,%ld,%ld,%ld", left, top, (long)r.Width(), (long)r.Height());
  m_pFrame->SetOptionString(CLedgerineConfiguration::kLastPositionSection, kPlaceKey, value);
}

BOOL CShowEntriesContainingTextDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id == IDC_FILTER_TEXT && code == EN_CHANGE) || (id == IDC_FILTER_CASE_SENSITIVE && code == BN_CLICKED)) {
    // The text is not trimmed here, so blanks count as text and enable OK.
    m_findText = ReadItemText(m_hWnd, IDC_FILTER_TEXT);
    GetDlgItem(IDOK)->EnableWindow(!m_findText.IsEmpty());
  }
  // The message goes on to the base class in either case, so its own handling still takes place.
  return CLedgerineNonResizableDialog::OnCommand(wParam, lParam);
}

void CShowEntriesContainingTextDialog::OnOK() {
  SavePlace();
  m_findText = BoundFilterText(ReadItemText(m_hWnd, IDC_FILTER_TEXT));
  // The check boxes and modes are read only on OK, so GetFilter describes the user's choice after
  // the dialog has closed with IDOK.
  m_bCaseSensitive = IsDlgButtonChecked(IDC_FILTER_CASE_SENSITIVE) == BST_CHECKED;
  m_bExact = IsDlgButtonChecked(IDC_FILTER_EXACT) == BST_CHECKED;
  m_bAnyWord = IsDlgButtonChecked(IDC_FILTER_ANY_WORD) == BST_CHECKED;
  m_bAllWords = IsDlgButtonChecked(IDC_FILTER_ALL_WORDS) == BST_CHECKED;
  if (m_pFrame != nullptr) {
    m_pFrame->SetOptionString(CLedgerineConfiguration::kLastPositionSection, "LastShowContainingText", m_findText);
  }
  EndDialog(IDOK);
}

void CShowEntriesContainingTextDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1031);
}

// Works from the members alone, so it can be called when the window is gone. It passes on both the
// whole text and its separate words, and the mode flags go with them.
STextFilter CShowEntriesContainingTextDialog::GetFilter() const {
  STextFilter filter;
  filter.text = m_findText;
  SplitFilterWords(m_findText, &filter.words);
  filter.caseSensitive = m_bCaseSensitive;
  filter.exact = m_bExact;
  filter.anyWord = m_bAnyWord;
  filter.allWords = m_bAllWords;
  return filter;
}
