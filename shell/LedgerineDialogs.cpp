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

void CLedgerineResizableDialog::OnOK() { EndDialog(IDOK); }

void CLedgerineResizableDialog::OnCancel() { EndDialog(IDCANCEL); }
