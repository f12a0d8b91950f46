// CFindDialog: the small modal dialog of the lists' Find command. The user types a text and
// steps forwards or backwards through the cells of the list that contain it; each hit selects
// its row, shows it and highlights the cell. The stepping state lives in CFindStepper
// (shell/core/FindStepping); the last text searched for is kept in the configuration.
#pragma once

#include "foundation/KeelString.h"
#include "shell/LedgerineDialogs.h"
#include "shell/core/FindStepping.h"

class CColumnViewControl;

class CFindDialog : public CLedgerineNonResizableDialog {
 public:
  CFindDialog();

  BOOL OnInitDialog() override;
  // The list to search, not owned; without one the buttons do nothing.
  CColumnViewControl* m_pList = nullptr;

  const CFindStepper& GetStepper() const { return m_stepper; }

 protected:
  void OnNext() { Step(true); }
  void OnPrevious() { Step(false); }
  void Step(bool forward);
  void OnTextOrCaseChanged();
  // The close box keeps the window's place; Esc does not.
  void OnClose();
  void SaveWindowPosition();
  void RestoreWindowPosition();
  bool IsCaseSensitive();

  CKeelString m_findText;
  CFindStepper m_stepper;
  DECLARE_MESSAGE_MAP()
};
