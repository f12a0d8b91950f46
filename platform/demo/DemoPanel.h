// The demonstration's panel: a docked toolbar with the account ledger's buttons, a column
// header with a sort arrow, and a few sample rows drawn off screen.
#pragma once

#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPHeaderCtrl.h"

class CXTPToolBar;

class CDemoPanel : public CWnd {
 public:
  ~CDemoPanel() override;
  BOOL CreatePanel(CWnd* parent, UINT id);
  CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  LRESULT OnKickIdle(WPARAM, LPARAM);
  void OnHeaderClick(NMHDR* header, LRESULT* result);
  void OnLedgerCommand(UINT id);
  void OnUpdateNeedsSelection(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);
  void Layout();

  CXTPCommandBars* m_pCommandBars = nullptr;
  CXTPToolBar* m_pToolBar = nullptr;
  CImageList m_images[3];
  CXTPHeaderCtrl m_header;
  CFont m_font;
  DECLARE_MESSAGE_MAP()
};
