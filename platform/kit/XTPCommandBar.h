// A bar of command controls docked in a window (its site): the base of the toolbar and the
// ribbon. It owns its controls, updates their states from the site's command handlers in the
// idle pass, and turns clicks into WM_COMMAND to the site.
#pragma once

#include <string>

#include "platform/framework/ControlBar.h"
#include "platform/kit/XTPControl.h"

class CXTPCommandBars;

class CXTPCommandBar : public CControlBar {
  DECLARE_DYNAMIC(CXTPCommandBar)
 public:
  // Dock positions.
  enum { dockTop = 0, dockBottom = 1, dockLeft = 2, dockRight = 3 };

  CXTPCommandBar();
  ~CXTPCommandBar() override;

  CXTPControls* GetControls() { return &m_controls; }
  CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }
  void SetCommandBars(CXTPCommandBars* bars) { m_pCommandBars = bars; }
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(const char* title) { m_title = title ? title : ""; }
  int GetPosition() const { return m_nPosition; }
  // Kit flags kept for callers that set them; the bar has no gripper and does not float.
  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD add, DWORD remove = 0) { m_dwFlags = (m_dwFlags & ~remove) | add; }
  void SetCloseable(bool closeable) { m_bCloseable = closeable; }
  void SetShowGripper(bool) {}
  // The window that receives the bar's commands.
  CWnd* GetSite() const;

  // Creates the bar's window in the site, docked at position.
  virtual BOOL CreateBar(CWnd* site, int position, UINT id) = 0;
  // Lays the controls out again and repaints.
  virtual void OnControlsChanged(CXTPControls* controls) = 0;
  // Repaints a control whose enabled or checked state changed.
  virtual void OnControlStateChanged(CXTPControl* control) = 0;
  // Applies the command states of every control with an id, asking target.
  void OnUpdateCmdUI(CWnd* target, BOOL bDisableIfNoHandler) override;
  // Every control the idle update goes through.
  virtual void CollectControls(std::vector<CXTPControl*>* out);
  // Sends the command of a control to the site, when it is enabled; false otherwise.
  bool ExecuteControl(CXTPControl* control);

 protected:
  static DWORD AlignStyle(int position);
  // The bars' states are updated by their CXTPCommandBars (the site's idle message), not by the
  // idle message that every control bar gets, so each pass updates them once.
  LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }
  CXTPControls m_controls;
  CXTPCommandBars* m_pCommandBars = nullptr;
  std::string m_title;
  int m_nPosition = dockTop;
  DWORD m_dwFlags = 0;
  bool m_bCloseable = true;
  DECLARE_MESSAGE_MAP()
};
