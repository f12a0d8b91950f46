#include "accounts/CheckDialogs.h"

#include "accounts/LedgerDialogs.h"
#include "resources/publish_resource.h"
#include "shell/MainFrame.h"

namespace {

const int kCheckMemoHelpTopic = 1069;
// A memo longer than this would run off any check.
const int kMaxMemoLength = 128;

}  // namespace

CSpecifyCheckMemoDialog::CSpecifyCheckMemoDialog(CWnd* parent)
    : CLedgerineNonResizableDialog(IDD_SPECIFY_CHECK_MEMO, parent) {}

BOOL CSpecifyCheckMemoDialog::OnInitDialog() {
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  ::SendDlgItemMessageA(m_hWnd, IDC_CHECK_MEMO, EM_LIMITTEXT, kMaxMemoLength, 0);
  return TRUE;
}

void CSpecifyCheckMemoDialog::OnOK() {
  const CKeelString memo = ReadItemText(m_hWnd, IDC_CHECK_MEMO);
  if (!memo.IsEmpty()) m_memo = memo;
  EndDialog(IDOK);
}

void CSpecifyCheckMemoDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kCheckMemoHelpTopic);
}
