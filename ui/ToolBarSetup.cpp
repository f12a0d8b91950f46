/*
 * Adds titled toolbars and supplies the icons for their button states.
 */
#include "ui/ToolBarSetup.h"

#include "foundation/KeelString.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPToolBar.h"

CXTPToolBar* AddTitledToolBar(CXTPCommandBars* bars, UINT titleStringId, int position) {
  if (!bars) return nullptr;
  CKeelString title;
  title.LoadString(titleStringId);
  return bars->Add(title.GetNarrowText(), position);
}

void LoadToolBarImageStates(CXTPCommandBars* bars, UINT toolBarId, const UINT bitmaps[3], const int states[3],
                            CImageList lists[3], int imageSize) {
  if (!bars) return;
  // Entries at the same index belong together: bitmap i fills list i, which is registered for
  // state i. One bitmap failing does not stop the others.
  for (int i = 0; i < 3; ++i)
    if (CreateImageListFromBitmap(bitmaps[i], &lists[i], imageSize))
      bars->GetImageManager()->SetIcons(toolBarId, &lists[i], states[i]);
  CXTPCommandBarsOptions* options = bars->GetCommandBarsOptions();
  options->szIcons = CSize(imageSize, imageSize);
  options->bLargeIcons = false;
}
