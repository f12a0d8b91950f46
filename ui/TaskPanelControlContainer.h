// CTaskPanelControlContainer: the main window's client area. The navigation task panel stands
// in a strip of fixed width on the left (widened by the task panel's scroll bar while it shows)
// and at most one current panel fills the rest; the container owns the current panel and
// deletes it when it closes it. A "STATIC" window, transparent to hit-testing.
#pragma once

#include <cstdint>

#include "platform/framework/Wnd.h"
#include "ui/OffScreenDeviceContext.h"

class CApplicationMainFrame;
class CTaskPanelBase;
class CTaskPanelControlBase;

class CTaskPanelControlContainer : public CWnd {
 public:
  CTaskPanelControlContainer();
  ~CTaskPanelControlContainer() override;

  virtual void OnClose();
  virtual bool Create(CWnd* parent, UINT id);
  virtual bool Layout();
  virtual bool IsShown() { return m_bShown; }
  virtual void SetShown(bool shown);
  virtual RECT* GetTaskPanelRect(RECT* out);
  virtual RECT* GetClientPanelRect(RECT* out);
  virtual bool Redraw();
  virtual bool RelayoutIfHeightChanged();
  virtual bool CanClosePanel();
  virtual bool Close();
  virtual bool ResetCurrentPanel();
  virtual bool PaintDivider();
  // The group key is the group's 64-bit title hash.
  virtual bool SetTaskItemEnabled(int64_t groupKey, int itemId, bool enabled);
  virtual bool CloseClientPanel();

  COLORREF GetBackgroundColor() const { return m_background; }

  CApplicationMainFrame* m_pFrame = nullptr;
  CTaskPanelBase* m_pTaskPanel = nullptr;
  CTaskPanelControlBase* m_pCurrentPanel = nullptr;
  int32_t m_nCurrentPanelId = 0;
  int32_t m_nTaskPanelWidth = 255;

 protected:
  void OnPaint();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

  bool m_bShown = true;
  COffScreenDeviceContext m_surface;
  COLORREF m_background = 0xF4EEEE;
  DECLARE_MESSAGE_MAP()
};
