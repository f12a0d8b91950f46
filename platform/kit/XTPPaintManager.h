// The kit's look: a flat silver palette of our own and the fonts of the bars. Theme and skin
// settings that callers make are accepted and change nothing.
#pragma once

#include "platform/framework/Gdi.h"

namespace kitcolors {
const COLORREF kFrame = RGB(231, 234, 238);       // title and tab rows
const COLORREF kPanel = RGB(248, 249, 250);       // the selected tab's group area
const COLORREF kBorder = RGB(190, 196, 204);
const COLORREF kSeparator = RGB(214, 218, 224);
const COLORREF kText = RGB(38, 42, 48);
const COLORREF kDimText = RGB(96, 102, 110);
const COLORREF kDisabledText = RGB(160, 164, 170);
const COLORREF kHot = RGB(214, 230, 248);
const COLORREF kHotBorder = RGB(132, 172, 221);
const COLORREF kPressed = RGB(178, 207, 242);
const COLORREF kSystemButton = RGB(44, 96, 160);
}  // namespace kitcolors

class CXTPPaintManager {
 public:
  static CXTPPaintManager* Instance();
  // The bars' text font: "MS Shell Dlg", 14 pixels high, ClearType.
  CFont m_fontRegular;
  CFont m_fontBold;
  void SetTheme(int) {}
  void RefreshMetrics() {}
  bool LoadThemeResource(const char*) { return true; }

 private:
  CXTPPaintManager();
};

// The kit's skin manager: skins cannot be loaded here, so every call is accepted and does
// nothing; the silver look comes from the paint manager.
class CXTPSkinManager {
 public:
  bool LoadSkin(const char*, const char* = nullptr) { return true; }
  void ExcludeModule(const char*) {}
  void SetApplyOptions(int) {}
  void ApplyWindow(void*) {}
};
CXTPSkinManager* XTPSkinManager();
