// CNativeDisplayControl: the base of the program's self-painted child windows. Each paint pass
// draws into the off-screen surface and copies it to the window in one transfer. The control
// owns its font and an optional one-pixel border, and can carry the kit's command bars.
//
// This is the part of the display control that the panels, the group box and the date field
// stand on; the toolbar set-up, the child-control registry and the shared gradient helpers
// belong with it as well.
#pragma once

#include <functional>

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/Wnd.h"
#include "ui/OffScreenDeviceContext.h"

class CApplicationMainFrame;
class COptionsStore;
class CXTPCommandBars;
class CXTPToolBar;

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
  virtual bool FitToParent();
  virtual COLORREF GetBackgroundColor() { return 0xFFFFFF; }
  // The control's toolbars ask it for the colour they stand on: its background.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual RECT* GetPaintRect(RECT* out);
  virtual COptionsStore* GetOptionsStore();
  virtual bool HasBorder() const { return m_bBorder; }
  virtual void SetBorder(bool border) { m_bBorder = border; }
  virtual COffScreenDeviceContext* GetOffScreenDC() { return &m_surface; }
  virtual bool SelectFont();
  virtual bool RestoreFont();
  virtual bool SetFontFace(CKeelString face, int height);
  virtual bool SetFontFrom(CFont* font);
  virtual bool SetFontFromWithHeight(CFont* font, int height);
  virtual bool CreateDefaultFont();
  virtual bool UpdatePosition();
  virtual bool RepositionBars();
  virtual CXTPCommandBars* GetCommandBars() { return m_pCommandBars; }
  virtual void SetCommandBars(CXTPCommandBars* bars) { m_pCommandBars = bars; }
  virtual CXTPToolBar* GetToolBar() { return m_pToolBar; }
  virtual void SetToolBar(CXTPToolBar* bar) { m_pToolBar = bar; }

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
  DECLARE_MESSAGE_MAP()
};
