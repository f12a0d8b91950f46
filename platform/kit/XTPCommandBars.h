// The command bars of one window (its site): toolbars and at most one ribbon, the image
// manager with the commands' icons, and the options they share. Reference-counted: the site
// releases it when it goes away or gets new bars.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework/CmdTarget.h"
#include "platform/framework/Geometry.h"
#include "platform/framework/Menu.h"
#include "platform/kit/XTPImageManager.h"

class CWnd;
class CXTPCommandBar;
class CXTPControl;
class CXTPRibbonBar;
class CXTPToolBar;

struct CXTPCommandBarsOptions {
  CSize szIcons{16, 16};
  bool bLargeIcons = false;
  bool bShowExpandButtonAlways = true;
  bool bAlwaysShowFullMenus = true;
  // Kit settings that callers pass by value; kept, but they change nothing in this kit.
  int nAnimationType = 0;
  bool bShowTextBelowIcons = false;
};

class CXTPCommandBars : public CCmdTarget {
  DECLARE_DYNCREATE(CXTPCommandBars)
 public:
  CXTPCommandBars();
  ~CXTPCommandBars() override;

  static CXTPCommandBars* CreateCommandBars(const CRuntimeClass* kind = nullptr);
  void InternalAddRef() { ++m_nRefs; }
  // Drops one reference; the last one destroys the bars' windows and the object.
  void InternalRelease();

  void SetSite(CWnd* site);
  CWnd* GetSite() const { return m_pSite; }
  // Adds a toolbar titled title, docked at position (0 top, 1 bottom, 2 left, 3 right).
  CXTPToolBar* Add(const char* title, int position);
  CXTPRibbonBar* AddRibbonBar(const char* title);
  int GetCount() const { return (int)m_bars.size(); }
  CXTPCommandBar* GetAt(int index) const;
  CXTPRibbonBar* GetRibbonBar() const { return m_pRibbon; }
  // The first control with the command id on any bar (visible ones only when asked).
  CXTPControl* FindControl(UINT id, bool visibleOnly = false) const;

  CXTPImageManager* GetImageManager() { return &m_images; }
  CXTPCommandBarsOptions* GetCommandBarsOptions() { return &m_options; }

  // The idle update of every bar's controls against the site's command handlers.
  void UpdateCommandBars();
  // The bars consume no message of their own; the hooks stay so windows can offer them.
  BOOL PreTranslateFrameMessage(MSG*) { return FALSE; }
  BOOL OnFrameWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
  // Saves every bar's controls (their commands and hide flags) under the section of the
  // application's profile file, and loads them back: a loaded bar keeps its controls and takes
  // the stored hide flags of the commands it has. False without a profile file or a section.
  bool SaveBarState(const char* section) const;
  bool LoadBarState(const char* section);
  // Lays the site's bars out again.
  void RecalcFrameLayout();
  // Shows a pop-up menu for the site; with TPM_RETURNCMD the chosen command, else whether shown.
  int TrackPopupMenu(CMenu* menu, UINT flags, int x, int y, CWnd* owner);

 private:
  CWnd* m_pSite = nullptr;
  std::vector<std::unique_ptr<CXTPCommandBar>> m_bars;
  CXTPRibbonBar* m_pRibbon = nullptr;
  CXTPImageManager m_images;
  CXTPCommandBarsOptions m_options;
  int m_nRefs = 1;
};
