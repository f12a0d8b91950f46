// The application's dialog bases: the fixed-size one registers with the main frame's registry
// of open dialogs while it exists, so that the program can close every open dialog; both route
// the Help button (and F1) to one overridable operation.
#pragma once

#include "ui/NonResizableDialog.h"
#include "ui/ResizableDialog.h"

class CMainFrame;

class CLedgerineNonResizableDialog : public CNonResizableDialog {
 public:
  CLedgerineNonResizableDialog(UINT templateId, CWnd* parent);
  ~CLedgerineNonResizableDialog() override;

  BOOL OnInitDialog() override;
  // The Help button and F1; does nothing here.
  virtual void OnHelp() {}

 protected:
  void OnHelpCommand() { OnHelp(); }
  // The main frame that the dialog was given, or null.
  CMainFrame* GetMainFrame() const;
  bool m_bRegistered = false;
  DECLARE_MESSAGE_MAP()
};

class CLedgerineResizableDialog : public CResizableDialog {
 public:
  CLedgerineResizableDialog(CWnd* parent, UINT templateId);

  // Centred over the window it belongs to; a dialog that remembers its place restores it after.
  BOOL OnInitDialog() override;

  // The plain ends: no hiding first, no saved position, no closing hook.
  void OnOK() override;
  void OnCancel() override;
  virtual void OnHelp() {}

 protected:
  // The close box and Alt+F4 cancel, also while the Cancel button is disabled.
  void OnClose() { OnCancel(); }
  void OnHelpCommand() { OnHelp(); }
  DECLARE_MESSAGE_MAP()
};
