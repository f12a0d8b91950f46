// A toolbar on the native toolbar control: one button per visible control, with the normal, hot
// and disabled images that the image manager holds for its command, a caption beside the image
// for controls in the icon-and-caption style, tooltips, and no gripper.
#pragma once

#include "platform/framework/ImageList.h"
#include "platform/kit/XTPCommandBar.h"

class CXTPToolBar : public CXTPCommandBar {
  DECLARE_DYNAMIC(CXTPToolBar)
 public:
  BOOL CreateBar(CWnd* site, int position, UINT id) override;
  // Adds a control per button of the toolbar resource; a separator starts a group.
  bool LoadToolBar(UINT toolBarId);
  void OnControlsChanged(CXTPControls* controls) override;
  void OnControlStateChanged(CXTPControl* control) override;
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Rebuilds the native buttons from the controls (ids, images, captions, states).
  void RebuildButtons();
  // The native button index of a command, -1 when it has none (hidden or missing).
  int CommandToIndex(UINT id) const { return (int)SendMessage(TB_COMMANDTOINDEX, id); }
  // Commands come from the toolbar as WM_COMMAND to its parent; the site may be another window.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  CImageList m_images[3];  // normal, hot, disabled: built from the image manager
  bool m_bRebuilding = false;
};
