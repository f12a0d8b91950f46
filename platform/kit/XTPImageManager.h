// The icons of commands: for each command id and state, an image of an image list that the
// manager keeps. Bars ask it for the picture of a control.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/framework/ImageList.h"

class CXTPImageManager {
 public:
  // Image states.
  enum { imageNormal = 0, imageDisabled = 1, imageHot = 2 };

  // Registers the images of a list for the commands in order: image i belongs to commands[i].
  // The manager keeps its own copy of the list. False for an empty list or no commands.
  bool SetIcons(const UINT* commands, int count, CImageList* images, int state);
  // The same for the buttons of a toolbar resource (its separators take no image).
  bool SetIcons(UINT toolBarId, CImageList* images, int state);
  // The image of a command in a state; a missing hot or disabled image falls back to the normal
  // one (disabled then drawn greyed by the bar). False when the command has no image at all.
  bool GetIcon(UINT command, int state, HIMAGELIST* list, int* index) const;
  bool HasIcon(UINT command, int state) const;

 private:
  struct Ref {
    HIMAGELIST list;
    int index;
  };
  std::vector<std::unique_ptr<CImageList>> m_lists;
  std::map<std::pair<UINT, int>, Ref> m_icons;
};

// The command ids of a toolbar resource, 0 for each separator. Empty when there is none.
std::vector<UINT> LoadToolBarResource(UINT toolBarId, int* buttonWidth = nullptr, int* buttonHeight = nullptr);
