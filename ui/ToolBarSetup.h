// The steps that the display controls and the resizable dialogs share to give a window its kit
// toolbar: a toolbar titled from the string table with the buttons of a toolbar resource, and
// the three image states of those buttons from three bitmaps.
#pragma once

#include "platform/framework/Framework.h"
#include "platform/framework/ImageList.h"

class CXTPCommandBars;
class CXTPToolBar;

// A toolbar titled from the string table at the dock position (0 top, 1 bottom, 2 left,
// 3 right); null when the kit refuses it. The caller loads its buttons.
CXTPToolBar* AddTitledToolBar(CXTPCommandBars* bars, UINT titleStringId, int position);

// Fills each image list from its bitmap (images imageSize wide) and registers it for the
// toolbar's commands in its state (CXTPImageManager's states); the bars' icons become
// imageSize square. A bitmap that cannot be read leaves its state without images.
void LoadToolBarImageStates(CXTPCommandBars* bars, UINT toolBarId, const UINT bitmaps[3], const int states[3],
                            CImageList lists[3], int imageSize);
