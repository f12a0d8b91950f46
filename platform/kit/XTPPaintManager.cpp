/*
 * Creates the regular and bold bar fonts once, in the shared paint manager, and provides the
 * single skin manager.
 */
#include "platform/kit/XTPPaintManager.h"

#include <cstring>

namespace {
void MakeFont(CFont* font, int weight) {
  LOGFONTA lf = {};
  // A positive height means the full cell height; a negative one would mean the character height.
  lf.lfHeight = 14;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  font->CreateFontIndirect(&lf);
}
}  // namespace

CXTPPaintManager::CXTPPaintManager() {
  MakeFont(&m_fontRegular, FW_NORMAL);
  MakeFont(&m_fontBold, FW_BOLD);
}

CXTPPaintManager* CXTPPaintManager::Instance() {
  static CXTPPaintManager* manager = new CXTPPaintManager;  // lives as long as the process
  return manager;
}

CXTPSkinManager* XTPSkinManager() {
  static CXTPSkinManager manager;
  return &manager;
}
