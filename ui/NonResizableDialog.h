// CNonResizableDialog: the fixed-size dialog base. F1 posts the help command, Esc in a
// multi-line edit cancels, Tab, Enter and Esc aimed at a child go to the dialog manager, and the
// main frame's close request (WM_CLOSE_REQUEST) closes the dialog.
#pragma once

#include "platform/kit/XTPFrameWnd.h"

class CApplicationMainFrame;

class CNonResizableDialog : public CXTPDialog {
 public:
  CNonResizableDialog(UINT templateId, CWnd* parent);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  virtual void RequestClose();
  virtual BOOL HandleDialogKey(MSG* m);
  virtual BOOL FilterInputMessage(MSG* m);

  // Set by whoever creates the dialog, before it is shown.
  CApplicationMainFrame* m_pMainFrame = nullptr;

 protected:
  LRESULT OnCloseRequest(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
