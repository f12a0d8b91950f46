// Dialogs made from templates in the resources. DoModal runs its own message loop: messages are
// pre-translated from their window up to the dialog, WM_KICKIDLE goes to the dialog whenever the
// queue is empty, and the loop ends once EndDialog was called. EndDialog hides the window at
// once; the window is destroyed when the loop returns.
#pragma once

#include "platform/framework/Wnd.h"

class CDataExchange;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog modally; the value given to EndDialog, or -1 when it could not be created.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
  // Runs DoDataExchange: TRUE reads the controls into the members, FALSE writes the members into
  // the controls. False when a control was missing or held text that could not be read.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange*) {}
  void GotoDlgCtrl(CWnd* pWndCtrl);

  bool IsModalLoopRunning() const { return m_bInModalLoop; }
  int GetModalResult() const { return m_nModalResult; }

  UINT m_nIDTemplate = 0;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  BOOL CreateFromTemplate(HWND hWndParent);
  int RunModalLoop();
  int m_nModalResult = -1;
  bool m_bInModalLoop = false;
  bool m_bEnded = false;
  DECLARE_MESSAGE_MAP()
};
