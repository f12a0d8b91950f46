#include "shell/LedgerineDialogs.h"

#include "resources/resource.h"
#include "shell/MainFrame.h"

BEGIN_MESSAGE_MAP(CLedgerineNonResizableDialog, CNonResizableDialog)
  ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

CLedgerineNonResizableDialog::CLedgerineNonResizableDialog(UINT templateId, CWnd* parent)
    : CNonResizableDialog(templateId, parent) {}

CLedgerineNonResizableDialog::~CLedgerineNonResizableDialog() {
  if (m_pMainFrame != nullptr && m_bRegistered) m_pMainFrame->UnregisterModelessDialog(this);
}

BOOL CLedgerineNonResizableDialog::OnInitDialog() {
  const BOOL result = CNonResizableDialog::OnInitDialog();
  // Over the window it belongs to, on the screen; a dialog that has a place of its own (a
  // remembered one, the calendar's at the pointer) moves there after this.
  CenterWindow();
  if (m_pMainFrame != nullptr) m_bRegistered = m_pMainFrame->RegisterModelessDialog(this);
  return result;
}

CMainFrame* CLedgerineNonResizableDialog::GetMainFrame() const {
  return dynamic_cast<CMainFrame*>(m_pMainFrame);
}

BEGIN_MESSAGE_MAP(CLedgerineResizableDialog, CResizableDialog)
  ON_WM_CLOSE()
  ON_COMMAND(ID_HELP, OnHelpCommand)
END_MESSAGE_MAP()

CLedgerineResizableDialog::CLedgerineResizableDialog(CWnd* parent, UINT templateId)
    : CResizableDialog(parent, templateId) {}

BOOL CLedgerineResizableDialog::OnInitDialog() {
  const BOOL result = CResizableDialog::OnInitDialog();
  CenterDialog();
  return result;
}

void CLedgerineResizableDialog::OnOK() { EndDialog(IDOK); }

void CLedgerineResizableDialog::OnCancel() { EndDialog(IDCANCEL); }
