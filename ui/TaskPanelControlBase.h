// CTaskPanelControlBase: the base of every panel that stands right of the task panel in the
// main display. It fills the host container's panel rectangle, takes the host's background
// colour, and answers whether it may be closed.
#pragma once

#include "ui/NativeDisplayControl.h"

class CTaskPanelControlContainer;

class CTaskPanelControlBase : public CNativeDisplayControl {
 public:
  CTaskPanelControlBase();

  bool FitToParent() override;
  COLORREF GetBackgroundColor() override;
  virtual bool CanClose() { return true; }
  // The key presses that reach the container.
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual bool UpdateToolBarState();

  // Set by the derived panel or its owner; the class itself never sets it.
  CTaskPanelControlContainer* m_pHost = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};
