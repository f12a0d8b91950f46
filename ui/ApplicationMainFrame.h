// CApplicationMainFrame: the base of the program's main window, on the kit's MDI frame. It
// creates the command bars with the ribbon, keeps a status bar of four panes, a default and
// smallest size of 675 × 550, the rectangle left for the client area, HTML help, a registry of
// open modeless dialogs, the forwarding of mouse messages to the deepest child under the cursor,
// and the splitter position kept as a ratio. The MDI client exists but stays disabled and
// hidden: the application fills the client area with its own display.
//
// The program attaches no options store, so every operation that keeps something in one does
// nothing and answers false while the store pointer is null.
#pragma once

#include <cstdint>

#include "foundation/KeelMap.h"
#include "foundation/KeelString.h"
#include "foundation/RecursiveLock.h"
#include "platform/kit/XTPFrameWnd.h"
#include "ui/MessageForwardingManager.h"
#include "ui/StatusBarManager.h"

class CImageList;
class CSplitterWindow;
class CXTPControls;
class CXTPRibbonBar;
class COptionsStore;

// The close request that the frame posts to every registered dialog.
#define WM_CLOSE_REQUEST (WM_USER + 107)

class CApplicationMainFrame : public CXTPMDIFrameWnd {
  DECLARE_DYNCREATE(CApplicationMainFrame)
 public:
  CApplicationMainFrame();
  ~CApplicationMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  virtual int OnCreate(LPCREATESTRUCT lpcs);
  virtual int OnCreateWithoutRibbon(LPCREATESTRUCT lpcs);
  virtual int OnCreateFrameOnly(LPCREATESTRUCT lpcs);
  virtual void OnClose();
  virtual void CloseWithoutSaving();
  virtual LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
  virtual bool ShowStatusBar(bool show);
  virtual bool SetStatusTextFromResource(UINT stringId);
  virtual bool SetStatusText(CKeelString text);
  virtual bool ClearStatusText();
  virtual bool SetSecondaryStatusText(CKeelString text);
  virtual bool ClearSecondaryStatusText();
  virtual CKeelString* GetHelpFilePath(CKeelString* out);
  virtual bool ShowHelp(int topic);
  virtual bool RegisterModelessDialog(CWnd* dialog);
  // Removes the dialog's entry; the key is the dialog's own address, as when it registered.
  virtual bool UnregisterModelessDialog(CWnd* dialog);
  virtual SIZE* GetDefaultSize() { return &m_defaultSize; }
  virtual void SetDefaultSize(int cx, int cy);
  virtual COptionsStore* GetOptionsStore() { return m_pOptionsStore; }
  virtual void SetOptionsStore(COptionsStore* store) { m_pOptionsStore = store; }
  virtual bool HasModelessDialogs();
  virtual bool ConfigureCommandBars(CXTPCommandBars* bars);
  virtual RECT* GetClientAreaRect(RECT* out);
  virtual CStatusBarManager* GetStatusBar() { return &m_statusBar; }
  virtual CXTPRibbonBar* GetRibbonBar() { return m_pRibbonBar; }
  virtual RECT* GetFrameBounds(RECT* out);
  virtual int TrackPopupMenu(CMenu* menu, int x, int y, CWnd* window, CWnd* owner,
                             CXTPCommandBars* bars, UINT flags);
  virtual bool GetOptionString(CKeelString section, CKeelString key, CKeelString* value);
  virtual bool SetOptionString(CKeelString section, CKeelString key, CKeelString value);
  virtual void SetSplitterLimits(CSplitterWindow* splitter);
  virtual bool RestoreSplitterRatio(HWND pane, CKeelString section, CKeelString key,
                                    CSplitterWindow* splitter);
  virtual bool SaveSplitterRatio(HWND pane, CKeelString section, CKeelString key,
                                 CSplitterWindow* splitter);
  virtual void SaveWindowPlacement();
  virtual void RestoreWindowPlacement();
  virtual void SetRibbonBar(CXTPRibbonBar* ribbon) { m_pRibbonBar = ribbon; }
  virtual bool LoadImageList(UINT bitmapId, CImageList* list, int imageWidth);
  virtual CKeelMap* GetOpenWindowList() { return &m_openDialogs; }
  virtual CRecursiveLock* GetOpenWindowListLock() { return &m_openDialogsLock; }
  virtual bool ClearModelessDialogList();
  virtual bool CloseAllModelessDialogs();
  virtual bool CreateRibbonBar();
  virtual bool AddCommandToGroup(CXTPControls* controls, int commandId, bool beginGroup);
  virtual bool AddCommandToGroupPlain(CXTPControls* controls, int commandId, bool beginGroup);
  virtual bool AddQuickAccessCommand(int commandId, bool beginGroup, bool hidden, int width);
  virtual bool SaveQuickAccessCommandState(int commandId, int optionId);
  virtual bool RestoreQuickAccessCommandState(int commandId, int optionId);
  virtual bool RestoreRibbonState();
  virtual bool SaveRibbonState();
  virtual bool LoadCommandImages() { return false; }
  virtual bool SetupRibbonMenu() { return false; }
  virtual bool CloseHelpWindow();

  CMessageForwardingManager* GetMouseForwarder() { return &m_forwarder; }

  HICON m_hWindowIcon = nullptr;

 protected:
  bool SetPaneText(int pane, CKeelString text);
  void DisableClientWindow();

  CXTPRibbonBar* m_pRibbonBar = nullptr;
  CStatusBarManager m_statusBar;
  // Modeless dialogs: key the dialog object's address, value its window handle. Guarded by
  // m_openDialogsLock.
  CKeelMap m_openDialogs;
  CRecursiveLock m_openDialogsLock;
  SIZE m_defaultSize = {675, 550};
  COptionsStore* m_pOptionsStore = nullptr;
  CMessageForwardingManager m_forwarder;
  HWND m_hHelpWindow = nullptr;
  DECLARE_MESSAGE_MAP()
};
