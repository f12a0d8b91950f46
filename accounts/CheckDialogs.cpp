/*
 * Runs the modal dialogs of check printing. The memo dialog only hands a text back to its caller.
 * The two layout dialogs load the account's stored layout into a copy of their own, fill their
 * controls from it, and on OK write the typed texts back into the copy. The shared base then saves
 * the copy and closes, or shows a message and stays open. The caller sets the frame, the account
 * and the field before DoModal, because OnInitDialog already reads them.
 */
#include "accounts/CheckDialogs.h"

#include "accounts/LedgerDialogs.h"
#include "accounts/core/CheckLayoutEditor.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/framework/WideText.h"
#include "resources/publish_resource.h"
#include "shell/MainFrame.h"

namespace {

const int kCheckMemoHelpTopic = 1069;
const int kCheckLayoutHelpTopic = 1022;
// Numbers typed into the editor's fields are short; a bound keeps the texts small.
const int kMaxNumberLength = 16;

CKeelString LoadText(UINT id) {
  // The zeroed buffer yields an empty text when the resource is absent; a text longer than 511
  // characters is cut.
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

UINT PositionTitle(CheckField field) {
  switch (field) {
    case CheckField::kDate: return IDS_DATE_POSITION;
    case CheckField::kPayee: return IDS_PAYEE_POSITION;
    case CheckField::kAmount: return IDS_AMOUNT_POSITION;
    case CheckField::kWrittenAmount: return IDS_WRITTEN_AMOUNT_POSITION;
    // The memo shares the return below the switch, which also answers for a value outside the
    // enumeration.
    case CheckField::kMemo: break;
  }
  return IDS_MEMO_POSITION;
}
// A memo longer than this would run off any check.
const int kMaxMemoLength = 128;

}  // namespace

CSpecifyCheckMemoDialog::CSpecifyCheckMemoDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_SPECIFY_CHECK_MEMO, parent) {}

BOOL CSpecifyCheckMemoDialog::OnInitDialog() {
  // Set before the base's OnInitDialog, so that the frame is already in place while the base
  // initialises.
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  ::SendDlgItemMessageA(m_hWnd, IDC_CHECK_MEMO, EM_LIMITTEXT, kMaxMemoLength, 0);
  return TRUE;
}

void CSpecifyCheckMemoDialog::OnOK() {
  const CKeelString memo = ReadItemText(m_hWnd, IDC_CHECK_MEMO);
  // An empty entry leaves m_memo as the caller had it, and the dialog still closes with IDOK.
  if (!memo.IsEmpty()) m_memo = memo;
  EndDialog(IDOK);
}

void CSpecifyCheckMemoDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kCheckMemoHelpTopic);
}

// ---- the check layout editor's dialogs --------------------------------------------------------

void CCheckLayoutDialogBase::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kCheckLayoutHelpTopic);
}

bool CCheckLayoutDialogBase::LoadLayout() {
  // The defaults come first so that the controls have values to show when no database is open.
  // Both dialogs ignore the result and open either way.
  m_layout.SetDefaults();
  return m_pFrame != nullptr && m_pFrame->IsDatabaseOpen() &&
         m_pFrame->GetDatabase()->LoadCheckFormat(m_nAccountId, &m_layout);
}

void CCheckLayoutDialogBase::StoreOrComplain(bool usable, UINT messageId) {
  if (!usable) {
    if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, LoadText(messageId), MB_OK | MB_ICONSTOP, false);
    // Without EndDialog the dialog stays open, and the next OK reads the controls again.
    return;
  }
  // An account without a layout row keeps nothing; the dialog closes all the same.
  if (m_pFrame != nullptr && m_pFrame->IsDatabaseOpen()) m_pFrame->GetDatabase()->SaveCheckFormat(m_nAccountId, m_layout);
  EndDialog(IDOK);
}

CManageCheckPrintingEditFieldDialog::CManageCheckPrintingEditFieldDialog(CWnd* parent)
    : CCheckLayoutDialogBase(IDD_EDIT_CHECK_POSITION, parent) {}

BOOL CManageCheckPrintingEditFieldDialog::OnInitDialog() {
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  LoadLayout();
  ::SetWindowTextA(m_hWnd, LoadText(PositionTitle(m_field)).GetNarrowText());
  CKeelString height, horizontal, vertical;
  FormatCheckPosition(m_layout, m_field, &height, &horizontal, &vertical);
  // Entry i of ids belongs to entry i of texts; a further field needs a place in both arrays and a
  // larger loop bound.
  const int ids[3] = {IDC_CHECK_FONT_HEIGHT, IDC_CHECK_HORIZONTAL_OFFSET, IDC_CHECK_VERTICAL_OFFSET};
  const CKeelString* texts[3] = {&height, &horizontal, &vertical};
  for (int i = 0; i < 3; ++i) {
    ::SendDlgItemMessageA(m_hWnd, ids[i], EM_LIMITTEXT, kMaxNumberLength, 0);
    WriteItemText(m_hWnd, ids[i], *texts[i]);
  }
  return TRUE;
}

void CManageCheckPrintingEditFieldDialog::OnOK() {
  // One result covers all three texts, so the same message appears whichever of them is unusable.
  const bool usable = ApplyCheckPosition(&m_layout, m_field, ReadItemText(m_hWnd, IDC_CHECK_FONT_HEIGHT),
                                         ReadItemText(m_hWnd, IDC_CHECK_HORIZONTAL_OFFSET),
                                         ReadItemText(m_hWnd, IDC_CHECK_VERTICAL_OFFSET));
  StoreOrComplain(usable, IDS_CHECK_POSITION_INVALID);
}

CManageCheckPrintingCheckWidthDialog::CManageCheckPrintingCheckWidthDialog(CWnd* parent)
    : CCheckLayoutDialogBase(IDD_CHECK_WIDTH, parent) {
  m_layout.CheckWidth = 6.0;
}

BOOL CManageCheckPrintingCheckWidthDialog::OnInitDialog() {
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  LoadLayout();
  ::SendDlgItemMessageA(m_hWnd, IDC_CHECK_WIDTH_INCHES, EM_LIMITTEXT, kMaxNumberLength, 0);
  WriteItemText(m_hWnd, IDC_CHECK_WIDTH_INCHES, FormatCheckWidth(m_layout.CheckWidth));
  CheckDlgButton(IDC_CHECK_VERTICAL_ORIENTATION, m_layout.VerticalOrientation ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CManageCheckPrintingCheckWidthDialog::OnOK() {
  const bool usable = ApplyCheckWidth(&m_layout, ReadItemText(m_hWnd, IDC_CHECK_WIDTH_INCHES),
                                      IsDlgButtonChecked(IDC_CHECK_VERTICAL_ORIENTATION) == BST_CHECKED);
  StoreOrComplain(usable, IDS_CHECK_WIDTH_INVALID);
}
