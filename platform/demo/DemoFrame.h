// The demonstration's main window: the ribbon with its tabs, groups and quick-access bar, a
// status bar, and the panel in the client area. The MDI client stays hidden.
#pragma once

#include <string>

#include "platform/demo/DemoPanel.h"
#include "platform/framework/ImageList.h"
#include "platform/kit/XTPFrameWnd.h"
#include "platform/kit/XTPStatusBar.h"

class CXTPRibbonBar;

class CDemoFrame : public CXTPMDIFrameWnd {
  DECLARE_DYNCREATE(CDemoFrame)
 public:
  // Set before the frame is made: where the capture goes (empty: no capture).
  static std::string s_capturePath;
  static bool s_captured;

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  CXTPStatusBar* GetStatusBar() { return &m_statusBar; }

 protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  LRESULT OnStartUp(WPARAM, LPARAM);
  LRESULT OnRibbonLayoutChanged(WPARAM, LPARAM);
  void OnAbout();
  void OnExit();
  void OnFrameCommand(UINT id);
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateNeedsAccount(CCmdUI* ui);
  bool CreateRibbon();
  void SetStatusText(int pane, const char* text);

  CXTPStatusBar m_statusBar;
  CDemoPanel m_panel;
  CImageList m_commandImages;
  DECLARE_MESSAGE_MAP()
};
