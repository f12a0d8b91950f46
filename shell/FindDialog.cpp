/*
 * Runs a text search over a list from a modal dialog. Each press of a button reads the text and
 * the case box afresh, stores the text and lets the stepper call the list's FindNext or
 * FindPrevious; a change to either input restarts the stepper at the caret row. The opener sets
 * the list before showing the dialog. Without a main frame the search still works, but nothing is
 * stored or reported.
 */
#include "shell/FindDialog.h"

#include <cstdio>

#include "foundation/UserText.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/MessageBoxRules.h"
#include "ui/ColumnViewControl.h"

namespace {

const char kPositionSection[] = "LastPosition";
const char kFindTextKey[] = "LastFindText";
const char kWindowKey[] = "FindDialog";

CKeelString LoadText(UINT id) {
  // The buffer starts zeroed, so a string that cannot be loaded gives an empty text.
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CFindDialog, CLedgerineNonResizableDialog)
  ON_BN_CLICKED(IDC_FIND_NEXT, OnNext)
  ON_BN_CLICKED(IDC_FIND_PREVIOUS, OnPrevious)
  ON_BN_CLICKED(IDC_FIND_CASE, OnTextOrCaseChanged)
  ON_CONTROL(EN_CHANGE, IDC_FIND_TEXT, OnTextOrCaseChanged)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CFindDialog::CFindDialog() : CLedgerineNonResizableDialog(IDD_FIND, nullptr) {}

BOOL CFindDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  CheckDlgButton(IDC_FIND_CASE, BST_UNCHECKED);
  if (CMainFrame* frame = GetMainFrame()) {
    CKeelString last;
    // Read into a local first, so a failed read leaves m_findText as it was.
    if (frame->GetOptionString(kPositionSection, kFindTextKey, &last)) m_findText = last;
    SetDlgItemText(IDC_FIND_TEXT, m_findText.GetNarrowText());
  }
  if (m_pList != nullptr) {
    m_pList->ClearFindMatch();
    // The search starts from the row the user is on, not from the top of the list.
    m_stepper.Restart(m_pList->m_nCaretIndex);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FIND_NEXT), TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FIND_PREVIOUS), TRUE);
  RestoreWindowPosition();
  return TRUE;
}

bool CFindDialog::IsCaseSensitive() { return IsDlgButtonChecked(IDC_FIND_CASE) == BST_CHECKED; }

void CFindDialog::OnTextOrCaseChanged() {
  m_stepper.Restart(m_pList != nullptr ? m_pList->m_nCaretIndex : 0);
}

void CFindDialog::Step(bool forward) {
  if (m_pList == nullptr) return;
  m_findText = CKeelString(GetDlgItemText(IDC_FIND_TEXT).c_str());
  if (m_findText.IsEmpty()) return;
  CMainFrame* frame = GetMainFrame();
  // Stored before the search runs, so a text that is not found is remembered too.
  if (frame != nullptr) frame->SetOptionString(kPositionSection, kFindTextKey, m_findText);
  CColumnViewControl* list = m_pList;
  const bool caseSensitive = IsCaseSensitive();
  const CKeelString text = m_findText;
  const EFindOutcome outcome = m_stepper.Step(
      [list, text, caseSensitive](bool ahead, int32_t* row, int32_t* column) {
        return ahead ? list->FindNext(text, row, column, caseSensitive)
                     : list->FindPrevious(text, row, column, caseSensitive);
      },
      text, forward, list->m_nCaretIndex);
  // Only these two outcomes need a message; the others end here.
  if (outcome != kFindNoMore && outcome != kFindNotFound) return;
  const CKeelString message =
      FormatWithTexts(LoadText(outcome == kFindNoMore ? IDS_FIND_NO_MORE : IDS_FIND_NOT_FOUND), m_findText);
  if (frame != nullptr) frame->ShowMessageBox(this, message, kBoxOk | kBoxIconInformation, false);
}

void CFindDialog::OnClose() {
  // The place is read while the window still exists, so this comes before EndDialog.
  SaveWindowPosition();
  EndDialog(IDCANCEL);
}

void CFindDialog::SaveWindowPosition() {
  CMainFrame* frame = GetMainFrame();
  if (frame == nullptr || !IsWindowValid()) return;
  RECT r = {};
  ::GetWindowRect(m_hWnd, &r);
  CKeelString value;
  value.Format("%ld,%ld,%ld,%ld", (long)r.left, (long)r.top, (long)(r.right - r.left), (long)(r.bottom - r.top));
  frame->SetOptionString(kPositionSection, kWindowKey, value);
}

void CFindDialog::RestoreWindowPosition() {
  CMainFrame* frame = GetMainFrame();
  CKeelString value;
  if (frame == nullptr || !frame->GetOptionString(kPositionSection, kWindowKey, &value)) return;
  long left = 0, top = 0, width = 0, height = 0;
  // All four numbers must be there, although only the place is used: the dialog has a fixed size.
  if (std::sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) != 4) return;
  // A place on a screen that is no longer there would hide the dialog.
  RECT screen = {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  screen.right = screen.left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  screen.bottom = screen.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // At least 40 by 20 pixels of the top left corner must be on the virtual screen. If that ends at
  // 1920, a left of 1880 is accepted and 1881 is not. The screen's own left and top can be
  // negative, so places on a monitor left of the main one pass.
  if (left < screen.left || top < screen.top || left + 40 > screen.right || top + 20 > screen.bottom) return;
  ::SetWindowPos(m_hWnd, nullptr, (int)left, (int)top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
