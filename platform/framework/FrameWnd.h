// Top-level frames. CFrameWnd lays its control bars along its edges and routes commands from its
// bars and menus to itself and then to the application; CMDIFrameWnd adds the MDI client window,
// which this program keeps hidden (it fills the client area with its own display).
#pragma once

#include "platform/framework/Wnd.h"

class CDocument;
class CView;
class CDocTemplate;

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  static const CRect rectDefault;

  // Creates the frame with the menu, icon and title (text before the first LF) of resource
  // nIDResource; resources that do not exist are skipped.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, HMENU hMenu = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  virtual void ActivateFrame(int nCmdShow = -1);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void PostNcDestroy() override;

  CView* GetActiveView() const { return m_pViewActive; }
  // The child to give the keyboard focus back to when the frame is active again (a modal dialog
  // disables the frame, which may take the focus from the child before the frame is deactivated).
  void RememberFocus(HWND focus);
  // Gives it back when it is still a shown, enabled child; true when it has the focus then.
  bool GiveFocusBack();
  void SetActiveView(CView* pView) { m_pViewActive = pView; }

  BOOL m_bAutoMenuEnable = TRUE;  // menu items without a handler are disabled
  BOOL m_bHelpMode = FALSE;       // context-help mode (Shift+F1); never entered by this program
  bool m_bAutoDelete = false;     // created by a document template: deleted with its window
  UINT m_nIDHelp = 0;

 protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnSize(UINT nType, int cx, int cy);
  void OnClose();
  void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu);
  LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
  bool CanTakeFocusBack(HWND child) const;
  CView* m_pViewActive = nullptr;
  HWND m_hWndFocusBack = nullptr;
  HMENU m_hMenuDefault = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  HWND m_hWndMDIClient = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu);
};
