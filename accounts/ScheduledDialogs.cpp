/*
 * Runs three dialogs for scheduled transactions: one to add or edit a schedule, one to choose
 * another account for it, and one that lists schedules to record or total. The first two leave
 * their results in members for the caller to read after IDOK, while the list dialog passes
 * identifiers to the frame and posts it a message. The frame must be set before DoModal, by Setup
 * or directly. In the edit dialog m_bInitialised holds back change handling until the fields are
 * filled; after that a change runs through UpdateControls, which collects the values and sets the
 * OK button. Window positions are kept in the frame's options.
 */
#include "accounts/ScheduledDialogs.h"

#include <algorithm>
#include <cstdio>

#include "accounts/LedgerDialogs.h"
#include "accounts/core/AccountLayout.h"
#include "accounts/core/LedgerMoney.h"
#include "accounts/core/ScheduleDates.h"
#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "resources/schedules_resource.h"
#include "shell/MainFrame.h"
#include "shell/TotalsForTransactionsDialog.h"
#include "shell/core/Configuration.h"
#include "shell/core/ShellServices.h"

namespace {

const int kMargin = kDialogMargin;

int ComboSelection(HWND dialog, int id) { return (int)::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0); }
void ComboSelect(HWND dialog, int id, int index) { ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, index, 0); }
int ComboCount(HWND dialog, int id) { return (int)::SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0); }
// What the item data means depends on the combo: an identifier for categories and accounts, a
// number for type, period and days, and a CTransactionEntry pointer or 0 for payees.
LPARAM ComboData(HWND dialog, int id, int index) {
  return (LPARAM)::SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, index, 0);
}
// Reads the items back one by one and returns the index of the first equal text, or -1.
// ComboSelect given -1 clears the selection, so a caller that wants a fallback has to choose it
// itself.
int ComboFindText(HWND dialog, int id, const CKeelString& text) {
  for (int i = 0; i < ComboCount(dialog, id); ++i) {
    if (ReadComboText(dialog, id, i) == text) return i;
  }
  return -1;
}
int ComboFindData(HWND dialog, int id, LPARAM data) {
  for (int i = 0; i < ComboCount(dialog, id); ++i) {
    if (ComboData(dialog, id, i) == data) return i;
  }
  return -1;
}

// Takes the text by value, so trimming leaves the caller's string as it was.
CKeelString TrimmedName(CKeelString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

}  // namespace

// ---- window positions ---------------------------------------------------------------------------

bool SaveScheduledDialogPosition(CMainFrame* frame, CWnd* dialog, const char* key) {
  // A minimized window is not stored, since its rectangle is not the one the user arranged.
  if (frame == nullptr || dialog == nullptr || !dialog->IsWindowValid() || dialog->IsIconic()) return false;
  HWND desktop = ::GetDesktopWindow();
  if (desktop == nullptr) return false;
  CRect r;
  dialog->GetWindowRect(&r);
  RECT screen;
  ::GetClientRect(desktop, &screen);
  // Negative positions are moved to 0, so a window at -30 is stored at 0.
  long left = std::max(0L, (long)r.left), top = std::max(0L, (long)r.top);
  // A window beginning beyond the desktop's right edge is pulled back by its own width: with a
  // desktop 1920 wide, a window 400 wide at 2500 is stored at 1520. The same is done with the
  // height below. A window that begins inside the edge and reaches past it is stored unchanged.
  if (left > screen.right) left = std::max(0L, (long)screen.right - r.Width());
  if (top > screen.bottom) top = std::max(0L, (long)screen.bottom - r.Height());
  CKeelString value;
  // The order is left, top, width, height; RestoreScheduledDialogPosition reads the four numbers
  // in this order.
  value.Format("%ld,%ld,%ld,%ld", left, top, (long)r.Width(), (long)r.Height());
  return frame->SetOptionString(CLedgerineConfiguration::kLastPositionSection, key, value);
}

bool RestoreScheduledDialogPosition(CMainFrame* frame, CWnd* dialog, const char* key) {
  if (frame == nullptr) return false;
  CKeelString value;
  long left = 0, top = 0, width = 0, height = 0;
  // The stored text counts when all four numbers can be read and the size is positive.
  // "10,20,400,300" is used, while "10,20,0,300" or "10,20" falls through to the default below.
  if (frame->GetOptionString(CLedgerineConfiguration::kLastPositionSection, key, &value) && !value.IsEmpty() &&
      sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) == 4 && width > 0 &&
      height > 0) {
    dialog->MoveWindow(left, top, width, height, TRUE);
    return true;
  }
  // A pixel wider: the layout runs once with the window's own size.
  CRect r;
  dialog->GetWindowRect(&r);
  dialog->MoveWindow(r.left, r.top, r.Width() + 1, r.Height(), TRUE);
  // False means that no stored position was applied, even though the window has just been moved.
  return false;
}

// ---- the scheduled transaction dialog -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddMemorizedTransactionDialog, CLedgerineResizableDialog)
END_MESSAGE_MAP()

CAddMemorizedTransactionDialog::CAddMemorizedTransactionDialog(CMemorizedTransactionsDisplayControl* list, bool edit)
    : CLedgerineResizableDialog(list, IDD_ADD_SCHEDULED), m_pList(list), m_bEdit(edit) {}

CAddMemorizedTransactionDialog::~CAddMemorizedTransactionDialog() { FreePayees(); }

// Has to be called before DoModal: OnInitDialog takes the account, and for an edit the schedule,
// from here. The schedule is borrowed and read while the dialog fills its fields.
void CAddMemorizedTransactionDialog::Setup(CMainFrame* frame, int64_t accountId, CMemorizedTransactionEntry* scheduled) {
  m_pFrame = frame;
  m_pMainFrame = frame;
  m_nAccountId = accountId;
  m_pScheduled = scheduled;
  m_nDate = GetCurrentFileTime();
}

// m_payees owns the transactions GetLastTransactionPerPayee put into it. They are deleted during
// the walk, and RemoveAll then drops the stale pointers. Payee items in the combo still point to
// these objects, so the combo has to be refilled or destroyed along with them.
void CAddMemorizedTransactionDialog::FreePayees() {
  for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) delete static_cast<CTransactionEntry*>(v);
  m_payees.EndIteration();
  m_payees.RemoveAll();
}

BOOL CAddMemorizedTransactionDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  // The size from the resource becomes the smallest the user can drag the dialog to, so it has to
  // be read before a stored position is applied.
  SetMinTrackSize(window.Width(), window.Height());
  SetWindowText(StringTableText(m_bEdit ? IDS_EDIT_SCHEDULED_TITLE : IDS_ADD_SCHEDULED_TITLE).GetNarrowText());
  CheckDlgButton(IDC_SCHEDULED_ACCOUNT_PAYEES, BST_CHECKED);

  // The owner is set before the control is created; OnDateChanged reports through it, and
  // OnDateFieldChanged ignores what comes before m_bInitialised is set.
  m_date.m_pOwner = this;
  m_date.m_pMainFrame = m_pFrame;
  m_date.CreateControl(this, IDC_DATE_FIELD);
  m_date.PlaceAtDialogItem(IDC_SCHEDULED_DATE);
  m_date.m_bDateOnly = true;
  m_date.SetDate(GetCurrentFileTime());
  ::SetDlgItemTextA(m_hWnd, IDC_SCHEDULED_NOTES, "");

  // Without the account, payees, categories and types stay empty, and UpdateControls below leaves
  // OK disabled.
  CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(m_nAccountId) : nullptr;
  if (m_pFrame != nullptr && account != nullptr) {
    FillPayees();
    CKeelOptimizedMap& categories = m_pFrame->GetLists().GetCategories();
    for (void* v = categories.GetFirst(); v != nullptr; v = categories.GetNext()) {
      auto* category = static_cast<CCategoryEntry*>(v);
      AddComboText(m_hWnd, IDC_SCHEDULED_CATEGORY, category->Name, (LPARAM)category->ID);
    }
    categories.EndIteration();
    ComboSelect(m_hWnd, IDC_SCHEDULED_CATEGORY, 0);
    // The types offered depend on the kind of account, so an item's index is not its type number;
    // the number is kept as item data.
    for (const STransactionTypeItem& item : GetTransactionTypeItems(account->AccountType)) {
      AddComboText(m_hWnd, IDC_SCHEDULED_TYPE, StringTableText(item.textId), item.type);
    }
    ComboSelect(m_hWnd, IDC_SCHEDULED_TYPE, 0);
  }
  // The names the table holds; reading the choice back compares with the same texts.
  for (int32_t period = 0; period < 8; ++period)
    AddComboText(m_hWnd, IDC_SCHEDULED_PERIOD, StringTableText(GetPeriodNameId(period)), period);
  // Periods are added in the order 0 to 7, so index and period number agree and this selects
  // period 2. Sorting the combo would break that, here and in FillFromScheduled.
  ComboSelect(m_hWnd, IDC_SCHEDULED_PERIOD, 2);
  for (int32_t days = 0; days < 2; ++days)
    AddComboText(m_hWnd, IDC_SCHEDULED_DAYS, StringTableText(GetTwiceAMonthNameId(days)), days);
  ComboSelect(m_hWnd, IDC_SCHEDULED_DAYS, 0);

  // A name the caller placed in m_payeeName is selected when it is in the list; otherwise the
  // first payee is. This has to happen before UpdateControls, which overwrites m_payeeName with
  // the selection.
  SelectPayee(m_payeeName);
  if (m_bEdit && account != nullptr && m_pScheduled != nullptr) FillFromScheduled();
  UpdateControls();
  RestoreScheduledDialogPosition(m_pFrame, this, "AddMemorizedTransactionDialog");
  // Runs after the position is restored, so that the controls are fitted to the final size of the
  // window.
  LayoutControls();
  // From here on changes are acted upon. It must precede the OnPayeeChanged call below, which
  // returns at once while this is false.
  m_bInitialised = true;
  // A new schedule starts from what the first payee last did in this account.
  if (!m_bEdit) OnPayeeChanged();
  return TRUE;
}

// Fills the combo with one item per payee name. The items are cleared before the transactions they
// point to are freed, so at no moment does a visible item refer to a deleted object.
void CAddMemorizedTransactionDialog::FillPayees() {
  if (m_pFrame == nullptr || m_pList == nullptr || m_nAccountId < 0) return;
  BeginWaitCursor();
  ::SendDlgItemMessageW(m_hWnd, IDC_SCHEDULED_PAYEE, CB_RESETCONTENT, 0, 0);
  FreePayees();
  const bool accountOnly = IsDlgButtonChecked(IDC_SCHEDULED_ACCOUNT_PAYEES) == BST_CHECKED;
  // Passing -1 instead of an account identifier lifts the restriction to this account, which is
  // what an unchecked box asks for.
  m_pFrame->GetLists().GetLastTransactionPerPayee(&m_payees, accountOnly ? m_nAccountId : -1);
  for (void* v = m_payees.GetFirst(); v != nullptr; v = m_payees.GetNext()) {
    auto* t = static_cast<CTransactionEntry*>(v);
    const CKeelString name = t->GetPayeeName(&m_pFrame->GetLists());
    // Unnamed payees are left out. When two transactions give the same name the first one met
    // keeps the item, so a name appears once.
    if (!name.IsEmpty() && ComboFindText(m_hWnd, IDC_SCHEDULED_PAYEE, name) < 0) {
      AddComboText(m_hWnd, IDC_SCHEDULED_PAYEE, name, (LPARAM)t);
    }
  }
  m_payees.EndIteration();
  ComboSelect(m_hWnd, IDC_SCHEDULED_PAYEE, 0);
  EndWaitCursor();
}

// An empty or unknown name falls back to the first item, as the -1 from the search is raised to 0.
void CAddMemorizedTransactionDialog::SelectPayee(const CKeelString& name) {
  const int at = name.IsEmpty() ? 0 : ComboFindText(m_hWnd, IDC_SCHEDULED_PAYEE, name);
  ComboSelect(m_hWnd, IDC_SCHEDULED_PAYEE, std::max(0, at));
}

void CAddMemorizedTransactionDialog::FillFromScheduled() {
  const CKeelString name = m_pScheduled->GetPayeeName(&m_pFrame->GetLists());
  // If the payee is missing from this account's list, the restriction is lifted and the list
  // filled again before the name is added by hand.
  if (ComboFindText(m_hWnd, IDC_SCHEDULED_PAYEE, name) < 0) {
    CheckDlgButton(IDC_SCHEDULED_ACCOUNT_PAYEES, BST_UNCHECKED);
    FillPayees();
  }
  // A payee no transaction carries any longer stays the schedule's own: it joins the list rather
  // than the first payee being taken silently.
  if (!name.IsEmpty() && ComboFindText(m_hWnd, IDC_SCHEDULED_PAYEE, name) < 0) {
    // No transaction stands behind this item, so its data is 0 instead of a pointer.
    AddComboText(m_hWnd, IDC_SCHEDULED_PAYEE, name, 0);
  }
  SelectPayee(name);
  m_date.SetDate(m_pScheduled->LastServiceDate);
  // A scheduled transaction without a category (or with one since deleted) shows none, so that
  // OK keeps what it holds instead of giving it the list's first category.
  const int category = m_pScheduled->CategoryID != -1
                           ? ComboFindData(m_hWnd, IDC_SCHEDULED_CATEGORY, (LPARAM)m_pScheduled->CategoryID)
                           : -1;
  ComboSelect(m_hWnd, IDC_SCHEDULED_CATEGORY, category);
  // CollectValues replaces this identifier when a category is selected and leaves it alone when
  // none is. A schedule whose category 12 has been deleted therefore still holds 12 after OK,
  // unless the user picks another.
  m_nCategoryId = m_pScheduled->CategoryID;
  CAccountEntry* account = m_pFrame->GetAccount(m_nAccountId);
  if (account != nullptr) {
    // Translates the stored type into its position among this account's items. A type the account
    // does not offer gives a negative result, and the type already selected stays.
    const int32_t item = FindTransactionTypeItem(account->AccountType, m_pScheduled->TransactionType);
    if (item >= 0) ComboSelect(m_hWnd, IDC_SCHEDULED_TYPE, item);
  }
  const int32_t period = m_pScheduled->PeriodType;
  // A period outside 0 to 7 is shown as period 0, and a days value other than 1 as the first
  // choice, so both combos end up with a valid selection.
  ComboSelect(m_hWnd, IDC_SCHEDULED_PERIOD, period >= 0 && period < 8 ? period : 0);
  ComboSelect(m_hWnd, IDC_SCHEDULED_DAYS, m_pScheduled->TwiceAMonthType == 1 ? 1 : 0);
  CKeelString notes(m_pScheduled->Notes);
  ::SetDlgItemTextW(m_hWnd, IDC_SCHEDULED_NOTES, (LPCWSTR)notes.GetWideText());
  UpdateControls();
}

// Suggests the date, category and type of the payee's latest transaction in this account. If there
// is none the fields keep their values, and so does a category or type that the combos do not
// contain.
void CAddMemorizedTransactionDialog::OnPayeeChanged() {
  if (!m_bInitialised || m_pList == nullptr || m_pFrame == nullptr) return;
  CAccountEntry* account = m_pFrame->GetAccount(m_nAccountId);
  if (account == nullptr) return;
  const CKeelString name = ReadComboText(m_hWnd, IDC_SCHEDULED_PAYEE, ComboSelection(m_hWnd, IDC_SCHEDULED_PAYEE));
  const CTransactionEntry* latest = m_pList->FindLatestOfPayee(m_nAccountId, m_pFrame->GetPayeeIdByName(name));
  if (latest != nullptr) {
    m_date.SetDate(latest->ServiceDate);
    // -1 stands for no category; the one already selected is then kept.
    if (latest->CategoryID != -1) {
      const int at = ComboFindData(m_hWnd, IDC_SCHEDULED_CATEGORY, (LPARAM)latest->CategoryID);
      if (at >= 0) ComboSelect(m_hWnd, IDC_SCHEDULED_CATEGORY, at);
    }
    const int32_t item = FindTransactionTypeItem(account->AccountType, latest->TransactionType);
    if (item >= 0) ComboSelect(m_hWnd, IDC_SCHEDULED_TYPE, item);
  }
  UpdateControls();
}

// Copies the controls into the members the caller reads. It runs with each UpdateControls and once
// more in OnOK, so a value written to these members while the dialog is open may be overwritten.
void CAddMemorizedTransactionDialog::CollectValues() {
  m_nDate = m_date.GetDate();
  m_payeeName = TrimmedName(ReadComboText(m_hWnd, IDC_SCHEDULED_PAYEE, ComboSelection(m_hWnd, IDC_SCHEDULED_PAYEE)));
  // Type, period and days are recognised by their displayed texts, not by item data. The combos
  // must therefore be filled from the same string table the parsers use.
  m_nTransactionType =
      ParseTransactionTypeText(ReadComboText(m_hWnd, IDC_SCHEDULED_TYPE, ComboSelection(m_hWnd, IDC_SCHEDULED_TYPE)));
  m_nPeriodType =
      ParsePeriodName(ReadComboText(m_hWnd, IDC_SCHEDULED_PERIOD, ComboSelection(m_hWnd, IDC_SCHEDULED_PERIOD)));
  // The second choice gives 1 and another text gives 0, including the disabled state, where
  // UpdateControls has selected the first choice.
  m_nTwiceAMonthType = ReadComboText(m_hWnd, IDC_SCHEDULED_DAYS, ComboSelection(m_hWnd, IDC_SCHEDULED_DAYS)) ==
                               GetTwiceAMonthName(1)
                           ? 1
                           : 0;
  m_notes = ReadItemText(m_hWnd, IDC_SCHEDULED_NOTES);
  const int category = ComboSelection(m_hWnd, IDC_SCHEDULED_CATEGORY);
  // With no selection the previous identifier remains, which preserves a category that could not
  // be shown.
  if (category >= 0) m_nCategoryId = (int64_t)ComboData(m_hWnd, IDC_SCHEDULED_CATEGORY, category);
}

// Collects the values and derives the state of OK and of the days combo from them. Without a frame
// or an account nothing is collected and OK stays disabled.
void CAddMemorizedTransactionDialog::UpdateControls() {
  if (m_pFrame == nullptr || m_pFrame->GetAccount(m_nAccountId) == nullptr) {
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    return;
  }
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  CollectValues();
  // A payee is the one value required; a name made of blanks is empty after trimming and does not
  // count.
  GetDlgItem(IDOK)->EnableWindow(!m_payeeName.IsEmpty());
  // The days combo applies to period 3. For the other periods it is set back to its first item and
  // disabled.
  if (m_nPeriodType == 3) {
    GetDlgItem(IDC_SCHEDULED_DAYS)->EnableWindow(TRUE);
  } else {
    // The values were collected before this reset. After a change from period 3 with the second
    // choice, m_nTwiceAMonthType is still 1 here and becomes 0 at the next CollectValues, which
    // OnOK makes sure of.
    ComboSelect(m_hWnd, IDC_SCHEDULED_DAYS, 0);
    GetDlgItem(IDC_SCHEDULED_DAYS)->EnableWindow(FALSE);
  }
}

void CAddMemorizedTransactionDateSelection::OnDateChanged() {
  if (m_pOwner != nullptr) m_pOwner->OnDateFieldChanged();
}

void CAddMemorizedTransactionDialog::OnDateFieldChanged() {
  if (m_bInitialised) UpdateControls();
}

BOOL CAddMemorizedTransactionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Notifications that arrive while OnInitDialog fills the combos go to the base class, since the
  // fields are not yet complete.
  if (m_bInitialised) {
    if (id == IDC_SCHEDULED_PAYEE && code == CBN_SELCHANGE) {
      OnPayeeChanged();
      return TRUE;
    }
    if ((id == IDC_SCHEDULED_TYPE || id == IDC_SCHEDULED_PERIOD || id == IDC_SCHEDULED_DAYS ||
         id == IDC_SCHEDULED_CATEGORY) &&
        code == CBN_SELCHANGE) {
      UpdateControls();
      return TRUE;
    }
    if (id == IDC_SCHEDULED_ACCOUNT_PAYEES && code == BN_CLICKED) {
      // The chosen name is read before FillPayees clears the combo. It is selected again if the
      // new list has it; if not, the first payee takes its place and OnPayeeChanged loads that
      // payee's values.
      const CKeelString name = ReadComboText(m_hWnd, IDC_SCHEDULED_PAYEE, ComboSelection(m_hWnd, IDC_SCHEDULED_PAYEE));
      FillPayees();
      SelectPayee(name);
      OnPayeeChanged();
      return TRUE;
    }
  }
  return CLedgerineResizableDialog::OnCommand(wParam, lParam);
}

// The values are collected afresh, as edits to the notes do not run UpdateControls. With an empty
// payee the dialog stays open.
void CAddMemorizedTransactionDialog::OnOK() {
  if (m_pFrame == nullptr) return;
  CollectValues();
  if (m_payeeName.IsEmpty()) return;
  // Capitalized after the last CollectValues, which would otherwise replace the name with the text
  // in the combo.
  CapitalizeWords(&m_payeeName);
  // The position is stored while the window still exists; the function gives up on an invalid
  // window. OnCancel keeps the same order.
  SaveScheduledDialogPosition(m_pFrame, this, "AddMemorizedTransactionDialog");
  EndDialog(IDOK);
}

void CAddMemorizedTransactionDialog::OnCancel() {
  SaveScheduledDialogPosition(m_pFrame, this, "AddMemorizedTransactionDialog");
  CLedgerineResizableDialog::OnCancel();
}

void CAddMemorizedTransactionDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_bEdit ? 1043 : 1042);
  Invalidate();
}

bool CAddMemorizedTransactionDialog::LayoutControls() {
  // Resizing can call this before the date control is created; the layout waits until it exists.
  if (!m_date.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  const int right = client.right - kMargin;
  for (int id : {IDC_SCHEDULED_PAYEE, IDC_SCHEDULED_CATEGORY, IDC_SCHEDULED_TYPE, IDC_SCHEDULED_PERIOD,
                 IDC_SCHEDULED_DAYS, IDC_SCHEDULED_NOTES}) {
    StretchRightTo(GetDlgItem(id), right);
  }
  StretchRightTo(&m_date, right);
  // The buttons are placed first, because the height of the notes is worked out from the top of
  // OK.
  PlaceDialogButtons(this, client);
  CRect notes, check, ok;
  GetDlgItem(IDC_SCHEDULED_NOTES)->GetWindowRect(&notes);
  ScreenToClient(&notes);
  GetDlgItem(IDOK)->GetWindowRect(&ok);
  ScreenToClient(&ok);
  CWnd* box = GetDlgItem(IDC_SCHEDULED_ACCOUNT_PAYEES);
  // This rectangle stays in screen coordinates, which does no harm because its width and height
  // are all that is used.
  box->GetWindowRect(&check);
  // The notes take the height the buttons and the check box leave.
  const int notesBottom = std::max((int)notes.top + 20, (int)ok.top - kMargin - check.Height() - kMargin);
  // Suppose a margin of 8, OK at 300 and a check box 16 high: the notes end at 300 - 8 - 16 - 8 =
  // 268, and the box runs from 276 to 292, a margin above the buttons. In a very low window the
  // notes still keep 20 pixels.
  GetDlgItem(IDC_SCHEDULED_NOTES)->MoveWindow(notes.left, notes.top, notes.Width(), notesBottom - notes.top, TRUE);
  box->MoveWindow(notes.right - check.Width(), notesBottom + kMargin, check.Width(), check.Height(), TRUE);
  return true;
}

// ---- the move dialog ------------------------------------------------------------------------------

CMoveMemorizedTransactionDialog::CMoveMemorizedTransactionDialog(CMemorizedTransactionsDisplayControl* list)
    : CLedgerineResizableDialog(list, IDD_MOVE_SCHEDULED) {}

// Offers the accounts other than m_nCurrentAccountId, so that member and m_pFrame have to be set
// before DoModal.
BOOL CMoveMemorizedTransactionDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  m_pMainFrame = m_pFrame;
  CRect window;
  GetWindowRect(&window);
  SetMinTrackSize(window.Width(), window.Height());
  if (m_pFrame != nullptr) {
    // Every other account, inactive ones too: a schedule may be parked in one.
    CKeelOptimizedMap& accounts = m_pFrame->GetLists().GetAccounts();
    for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
      auto* account = static_cast<CAccountEntry*>(v);
      if (account->ID != m_nCurrentAccountId) {
        AddComboText(m_hWnd, IDC_MOVE_SCHEDULED_ACCOUNT, account->Name, (LPARAM)account->ID);
      }
    }
    accounts.EndIteration();
  }
  // With no other account the combo is empty, this selects nothing, and the index read back is -1.
  // OK is then disabled.
  ComboSelect(m_hWnd, IDC_MOVE_SCHEDULED_ACCOUNT, 0);
  const int selected = ComboSelection(m_hWnd, IDC_MOVE_SCHEDULED_ACCOUNT);
  GetDlgItem(IDOK)->EnableWindow(m_pFrame != nullptr && selected >= 0);
  RestoreScheduledDialogPosition(m_pFrame, this, "MoveMemorizedTransactionDialog");
  LayoutControls();
  return TRUE;
}

BOOL CMoveMemorizedTransactionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_MOVE_SCHEDULED_ACCOUNT && HIWORD(wParam) == CBN_SELCHANGE) {
    GetDlgItem(IDOK)->EnableWindow(ComboSelection(m_hWnd, IDC_MOVE_SCHEDULED_ACCOUNT) >= 0);
    return TRUE;
  }
  return CLedgerineResizableDialog::OnCommand(wParam, lParam);
}

void CMoveMemorizedTransactionDialog::OnOK() {
  if (m_pFrame == nullptr) return;
  const int selected = ComboSelection(m_hWnd, IDC_MOVE_SCHEDULED_ACCOUNT);
  // -1 stands for no choice. The dialog ends with IDOK all the same, so the caller has to test the
  // identifier as well.
  m_nChosenAccountId = selected >= 0 ? (int64_t)ComboData(m_hWnd, IDC_MOVE_SCHEDULED_ACCOUNT, selected) : -1;
  SaveScheduledDialogPosition(m_pFrame, this, "MoveMemorizedTransactionDialog");
  EndDialog(IDOK);
}

void CMoveMemorizedTransactionDialog::OnCancel() {
  SaveScheduledDialogPosition(m_pFrame, this, "MoveMemorizedTransactionDialog");
  CLedgerineResizableDialog::OnCancel();
}

void CMoveMemorizedTransactionDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1071);
  Invalidate();
}

bool CMoveMemorizedTransactionDialog::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  StretchRightTo(GetDlgItem(IDC_MOVE_SCHEDULED_ACCOUNT), client.right - kMargin);
  PlaceDialogButtons(this, client);
  return true;
}

// ---- all scheduled transactions ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAllMemorizedTransactionsDialog, CLedgerineResizableDialog)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_KICKIDLE, OnKickIdleMessage)
  ON_UPDATE_COMMAND_UI(ID_RECORD_TRANSACTION, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_SHOW_TOTAL, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateCommand)
END_MESSAGE_MAP()

CAllMemorizedTransactionsDialog::CAllMemorizedTransactionsDialog(CWnd* parent)
    : CLedgerineResizableDialog(parent, IDD_ALL_SCHEDULED) {}

// The rows are cleared and the list window is destroyed while the dialog's members still exist,
// since the list points back to this dialog. The command bars are released last.
CAllMemorizedTransactionsDialog::~CAllMemorizedTransactionsDialog() {
  m_list.Clear();
  if (m_list.IsWindowValid()) m_list.DestroyWindow();
  if (m_pCommandBars != nullptr) m_pCommandBars->InternalRelease();
}

// Sets up the icons for the normal, hot and disabled states before the toolbar is loaded. When
// loading fails OnInitDialog carries on, and the layout gives the list the whole area.
bool CAllMemorizedTransactionsDialog::CreateToolBar() {
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_ALL_SCHEDULED_TOOLBAR, &m_toolImages[0], 20);
  CreateImageListFromBitmap(IDB_ALL_SCHEDULED_TOOLBAR_HOT, &m_toolImages[1], 20);
  CreateImageListFromBitmap(IDB_ALL_SCHEDULED_TOOLBAR_DISABLED, &m_toolImages[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  images->SetIcons(IDR_ALL_SCHEDULED_TOOLBAR, &m_toolImages[0], CXTPImageManager::imageNormal);
  images->SetIcons(IDR_ALL_SCHEDULED_TOOLBAR, &m_toolImages[1], CXTPImageManager::imageHot);
  images->SetIcons(IDR_ALL_SCHEDULED_TOOLBAR, &m_toolImages[2], CXTPImageManager::imageDisabled);
  m_pToolBar = m_pCommandBars->Add(StringTableText(IDS_ALL_SCHEDULED_TOOLBAR).GetNarrowText(), 0);
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(IDR_ALL_SCHEDULED_TOOLBAR)) return false;
  // Record is the button that receives its caption from the resource text here.
  CXTPControl* record = m_pToolBar->GetControls()->FindControl(ID_RECORD_TRANSACTION);
  if (record != nullptr) SetCommandControlTextFromResource(ID_RECORD_TRANSACTION, record);
  return true;
}

BOOL CAllMemorizedTransactionsDialog::OnInitDialog() {
  CLedgerineResizableDialog::OnInitDialog();
  m_pMainFrame = m_pFrame;
  CRect window;
  GetWindowRect(&window);
  SetMinTrackSize(window.Width(), window.Height());
  BeginWaitCursor();
  CreateToolBar();
  // The frame and the back pointer are set before Create and Rebuild, so the list has both when it
  // makes its window and rows.
  m_list.SetMainFrame(m_pFrame);
  m_list.m_pDialog = this;
  m_list.Create(this);
  m_list.Rebuild();
  RestoreScheduledDialogPosition(m_pFrame, this, "AllMemorizedTransactionsDialog");
  LayoutControls();
  // Stored widths are preferred. Fitting to the data is done when none could be loaded, and with
  // no rows there is nothing to fit to.
  if (!m_list.LoadColumnWidths() && m_list.HasRows()) m_list.AutoSizeAllColumns();
  EndWaitCursor();
  // Gives the buttons their first state; later ones come from the idle message.
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  m_list.Redraw();
  // The keys go to the list: Enter there records the selected row.
  m_list.SetFocus();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

// Enter that reaches the dialog itself records as it does on the list.
void CAllMemorizedTransactionsDialog::OnOK() { OnRecordTransaction(); }

// Places the toolbar along the top and the list below it. Before the list has a window, for
// example at an early resize, it does nothing.
bool CAllMemorizedTransactionsDialog::LayoutControls() {
  if (!m_list.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  int top = client.top;
  if (m_pToolBar != nullptr && m_pToolBar->m_hWnd != nullptr) {
    // Lets the framework dock the bar first, so that the height read below is the real one; the
    // bar is then stretched to the full width.
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    CRect bar;
    m_pToolBar->GetWindowRect(&bar);
    ScreenToClient(&bar);
    // The bar spans the dialog, so the captioned Record button has its room.
    m_pToolBar->MoveWindow(client.left, bar.top, client.Width(), bar.Height(), TRUE);
    top = std::max(top, (int)bar.bottom);
  }
  // The list keeps a margin at the bottom. The height is held at 0 or more, because a very low
  // window would give a negative one.
  m_list.MoveWindow(client.left, top, client.Width(), std::max(0, (int)client.bottom - kMargin - top), TRUE);
  m_list.UpdateScrollBars();
  return true;
}

// Selection changes reach the buttons through this idle refresh, which makes the command bars ask
// OnUpdateCommand again.
LRESULT CAllMemorizedTransactionsDialog::OnKickIdleMessage(WPARAM, LPARAM) {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  return 0;
}

// Recording needs exactly one row and totals need at least one; Help is enabled through the
// default branch. OnRecordTransaction and OnShowTotal repeat the count tests, since Enter on the
// dialog does not go through the toolbar.
void CAllMemorizedTransactionsDialog::OnUpdateCommand(CCmdUI* ui) {
  switch (ui->m_nID) {
    case ID_RECORD_TRANSACTION: ui->Enable(m_list.GetSelectedCount() == 1); break;
    case ID_SHOW_TOTAL: ui->Enable(m_list.GetSelectedCount() >= 1); break;
    default: ui->Enable(TRUE); break;
  }
}

BOOL CAllMemorizedTransactionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case ID_RECORD_TRANSACTION: OnRecordTransaction(); return TRUE;
    case ID_SHOW_TOTAL: OnShowTotal(); return TRUE;
    default: break;
  }
  return CLedgerineResizableDialog::OnCommand(wParam, lParam);
}

// Hands the selected schedule to the frame and closes the dialog. With no row or several selected
// it does nothing, so Enter then leaves the dialog open.
void CAllMemorizedTransactionsDialog::OnRecordTransaction() {
  if (m_pFrame == nullptr || m_list.GetSelectedCount() != 1) return;
  auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(m_list.GetFirstSelectedRow());
  if (row == nullptr || row->m_pScheduled == nullptr) return;
  // Identifiers are passed instead of the schedule pointer, because the rows are cleared with the
  // dialog. Both must be set before the message is posted.
  m_pFrame->m_pendingAccountId = row->m_pScheduled->AccountID;
  m_pFrame->m_pendingScheduledId = row->m_pScheduled->ID;
  // Posted, not sent, so this handler can finish closing the dialog before the frame starts
  // recording.
  m_pFrame->PostMessage(WM_LEDGERINE_RECORD_SCHEDULED, 0, 0);
  OnClose();
}

// Reduces the selected rows to account type, transaction type and last amount, and leaves the
// grouping into two columns to ComputeScheduledTotals. Rows without a schedule are skipped.
SSelectionTotals CAllMemorizedTransactionsDialog::ComputeSelectedTotals() {
  std::vector<SScheduledTotalsRow> rows;
  for (CMemorizedTransactionsDisplayControlEntry* row : m_list.GetSelectedRows()) {
    if (row->m_pScheduled == nullptr) continue;
    SScheduledTotalsRow total;
    CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(row->m_pScheduled->AccountID) : nullptr;
    // An account that cannot be found is passed on as type -1, and its row still takes part.
    total.accountType = account != nullptr ? account->AccountType : -1;
    total.transactionType = row->m_pScheduled->TransactionType;
    total.lastAmountCents = row->m_nLastAmountCents;
    rows.push_back(total);
  }
  return ComputeScheduledTotals(rows);
}

void CAllMemorizedTransactionsDialog::OnShowTotal() {
  if (m_pFrame == nullptr || m_list.GetSelectedCount() == 0) return;
  const SSelectionTotals totals = ComputeSelectedTotals();
  // Sums are kept in whole cents up to this point; the conversion to amounts is done here, for
  // display.
  auto column = [](const SAmountGroup& g) {
    STotalsColumn values;
    values.count = g.count;
    values.total = CentsToAmount(g.sumCents);
    values.average = CentsToAmount(g.AverageCents());
    values.high = CentsToAmount(g.highCents);
    values.low = CentsToAmount(g.lowCents);
    return values;
  };
  CTotalsForTransactionsDialog dialog(this);
  dialog.m_pMainFrame = m_pFrame;
  dialog.SetFirstColumnCaption(StringTableText(IDS_TYPE_ITEM_PAYMENT));
  dialog.SetSecondColumnCaption(StringTableText(IDS_TYPE_ITEM_DEPOSIT));
  dialog.SetFirstColumn(column(totals.first));
  dialog.SetSecondColumn(column(totals.second));
  dialog.DoModal();
}

// Widths and position are stored before the dialog ends, while both windows are still valid.
// Recording a transaction closes through here as well.
void CAllMemorizedTransactionsDialog::OnClose() {
  m_list.SaveColumnWidths();
  SaveScheduledDialogPosition(m_pFrame, this, "AllMemorizedTransactionsDialog");
  CLedgerineResizableDialog::OnCancel();
}

void CAllMemorizedTransactionsDialog::OnCancel() { CLedgerineResizableDialog::OnCancel(); }

void CAllMemorizedTransactionsDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1044);
  Invalidate();
}

// Does nothing without an open database. The frame is repainted afterwards, whichever way the
// dialog was closed.
void RunAllScheduledTransactions(CMainFrame& frame) {
  if (!frame.IsDatabaseOpen()) return;
  CAllMemorizedTransactionsDialog dialog(&frame);
  dialog.m_pFrame = &frame;
  dialog.DoModal();
  frame.Invalidate();
}
