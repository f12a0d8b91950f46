// CNativeDisplayControl: the base of the program's self-painted child windows. Each paint pass
// draws into the off-screen surface and copies it to the window in one transfer. The control
// owns its font and an optional one-pixel border, can carry the kit's command bars with one
// toolbar, and keeps a registry of child controls through which Tab and Shift+Tab move the
// focus; F1 asks it for help with command 9.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Wnd.h"
#include "ui/OffScreenDeviceContext.h"

class CApplicationMainFrame;
class COptionsStore;
class CXTPCommandBars;
class CXTPToolBar;
struct CRuntimeClass;

class CNativeDisplayControl : public CWnd {
 public:
  CNativeDisplayControl();
  ~CNativeDisplayControl() override;

  virtual void OnPaint();
  virtual void OnNcPaint();
  virtual LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  virtual void OnClose();
  virtual bool Redraw();
  virtual bool CreateControl(CWnd* parent, UINT id);
  virtual bool Create(CWnd* parent) { return CreateControl(parent, 265); }
  // Adds the style bit 0x1000 to the window; false without a window.
  virtual bool SetExtraStyle();
  virtual bool FitToParent();
  // Invalidates a shown window with erasing and updates it at once.
  virtual void Refresh(CWnd* window);
  virtual COLORREF GetBackgroundColor() { return 0xFFFFFF; }
  // The control's toolbars ask it for the colour they stand on: its background.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual RECT* GetPaintRect(RECT* out);
  // The paint rectangle's left + 12 and right - 12 into out's left and right; top and bottom
  // are left as they are.
  virtual void GetContentSpan(RECT* out);
  virtual RECT* CopyPaintRect(RECT* out) { return GetPaintRect(out); }
  virtual COptionsStore* GetOptionsStore();
  virtual CXTPToolBar* GetToolBar() { return m_pToolBar; }
  virtual void SetToolBar(CXTPToolBar* bar) { m_pToolBar = bar; }
  // Releases the old command bars and makes new ones of the kind (the kit's own when null),
  // sited on this window.
  virtual bool CreateCommandBars(const CRuntimeClass* kind);
  virtual bool HasBorder() const { return m_bBorder; }
  virtual void SetBorder(bool border) { m_bBorder = border; }
  // Paints the four bands of the paint rectangle around the child in the background colour;
  // true when any band was drawn.
  virtual bool DrawControlFrame(CWnd* child);
  virtual COffScreenDeviceContext* GetOffScreenDC() { return &m_surface; }
  virtual bool SelectFont();
  virtual bool RestoreFont();
  virtual bool SetFontFace(CKeelString face, int height);
  virtual bool SetFontFrom(CFont* font);
  virtual bool SetFontFromWithHeight(CFont* font, int height);
  virtual bool CreateDefaultFont();
  // The text's size in the control font; works before any paint pass (a surface is made for it).
  virtual bool GetTextExtent(CKeelString text, SIZE* out);
  // The children that Tab walks through, in registration order, keyed by their window handles.
  virtual bool RegisterChildControl(CWnd* child);
  virtual bool UnregisterChildControl(CWnd* child);
  virtual bool ClearChildControls();
  // The registered child after from (before it, backwards) that takes the focus on Tab; from
  // null means the window with the focus. Null for an empty registry or an unregistered from.
  virtual CWnd* GetNextChildControl(CWnd* from, bool backwards);
  virtual bool UpdatePosition();
  virtual CImageList* GetToolBarImageList() { return &m_toolBarImages[0]; }
  virtual CImageList* GetToolBarHotImageList() { return &m_toolBarImages[1]; }
  virtual CImageList* GetToolBarDisabledImageList() { return &m_toolBarImages[2]; }
  // The three image states of the toolbar resource's commands, from three bitmaps of images
  // imageSize wide; nothing without command bars.
  virtual void LoadToolBarImages(UINT toolBarId, UINT normalBitmap, UINT hotBitmap, UINT disabledBitmap,
                                 int imageSize);
  virtual bool RepositionBars();
  // The control's toolbar: titled from the string table, its buttons from the toolbar resource,
  // its three image states from the bitmaps, without a gripper, configured by the main frame.
  // False without a main frame or when the bars or the buttons cannot be made.
  virtual bool CreateToolBar(UINT titleStringId, UINT toolBarId, UINT normalBitmap, UINT hotBitmap,
                             UINT disabledBitmap, int dockPosition, int imageSize);
  // Gives the command's toolbar button its caption and tooltip from the string table.
  virtual bool ShowToolBarButtonText(UINT commandId);
  virtual CXTPCommandBars* GetCommandBars() { return m_pCommandBars; }
  virtual void SetCommandBars(CXTPCommandBars* bars) { m_pCommandBars = bars; }

  // Messages go to the command bars first; keys then get the Tab walk and F1 (HandleDialogKey).
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Tab and Shift+Tab move the focus to the next registered child; F1 posts command 9 (help) to
  // this control. The key is never consumed here.
  void HandleDialogKey(const MSG* msg);
  static const UINT kHelpCommand = 9;

  CFont* GetControlFont() { return &m_font; }
  CWnd* GetParentWindow() const { return m_pParent; }

  CApplicationMainFrame* m_pMainFrame = nullptr;

 protected:
  // A field's painting: the background gradient (a grey one while disabled), then draw() into
  // the off-screen surface with the control's font, copied to the window at once, then the frame.
  void PaintField(const std::function<void()>& draw);

  CWnd* m_pParent = nullptr;
  COffScreenDeviceContext m_surface;
  CXTPToolBar* m_pToolBar = nullptr;
  CXTPCommandBars* m_pCommandBars = nullptr;
  CFont m_font;
  HGDIOBJ m_hPreviousFont = nullptr;
  bool m_bBorder = true;
  bool m_bWhiteFrame = true;
  CImageList m_toolBarImages[3];  // normal, hot, disabled
  std::vector<HWND> m_children;  // the registry: the children's handles, in registration order
  DECLARE_MESSAGE_MAP()
};
