// A toolbar on the native toolbar control: one button per visible control, with the normal, hot
// and disabled images that the image manager holds for its command, a caption beside the image
// for controls in the icon-and-caption style, tooltips, and no gripper.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
  // Brings the native buttons in line with the controls. While the controls are the same ones
  // in the same order, only the buttons whose caption, style, state or visibility changed are
  // touched; otherwise the buttons and their image lists are made again.
  void RebuildButtons();
  // The native button index of a command, -1 when it has none (hidden or missing).
  int CommandToIndex(UINT id) const;
  // Commands come from the toolbar as WM_COMMAND to its parent; the site may be another window.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The message a toolbar sends its parent to learn the colour it stands on: the parent answers
  // the colour plus one, or 0 when it does not tell (the system's button face is taken then).
  static UINT BackgroundColourQuery();

 protected:
  // The native control draws its buttons only, over whatever the window held before (black in a
  // new window, another panel's rest after a switch): the bar fills its own background.
  BOOL OnEraseBkgnd(CDC* dc);
  // One native button (or the separator before a group) as the controls want it.
  struct Button {
    bool separator = false;
    int id = 0;
    int image = I_IMAGENONE;
    BYTE state = 0;
    BYTE style = 0;
    std::string caption;
    bool operator==(const Button& o) const {
      return separator == o.separator && id == o.id && image == o.image && state == o.state && style == o.style &&
             caption == o.caption;
    }
  };
  std::vector<Button> DescribeButtons(std::vector<std::pair<HIMAGELIST, int>>* icons) const;
  void MakeButtons(const std::vector<Button>& wanted, const std::vector<std::pair<HIMAGELIST, int>>& icons);
  // True when each state's images all come from one list, every control's at the same index in
  // the three: the bar then copies those lists whole and *indexes holds each control's image in
  // them. Copying image by image goes through an icon each, milliseconds apiece under Wine.
  static bool SharesSourceLists(const std::vector<std::pair<HIMAGELIST, int>>& icons, std::vector<int>* indexes);
  void UpdateButton(int index, const Button& wanted);
  void FitToSite();

  // Normal, hot and disabled images of every control, hidden ones too, so that hiding or
  // showing a button needs no new lists. The toolbar draws from these lists: they are replaced
  // only after the toolbar has been given their successors.
  CImageList m_images[3];
  std::vector<Button> m_buttons;                       // what the native buttons show now
  std::vector<std::pair<HIMAGELIST, int>> m_icons;     // where their images came from
  bool m_bRebuilding = false;
  DECLARE_MESSAGE_MAP()
};
