// The welcome shown when the program opens a database without accounts: the program's picture
// and the first steps, with the ribbon's icons of Add Account and Add Transaction placed in the
// text where it names them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Wnd.h"
#include "shell/LedgerineDialogs.h"

class CMainFrame;

class CWelcomeDisplay : public CWnd {
 public:
  CWelcomeDisplay() = default;
  ~CWelcomeDisplay() override;

  bool Create(CWnd* parent);
  // The lines from the string table; a missing title leaves the display empty.
  void BuildLines();
  // An image drawn at x on that line; a line keeps its first image.
  bool AddImageLocation(int32_t line, int32_t x, int32_t image);
  // How far right and down the painted lines and their images reach, in the fonts the system
  // gives; 0,0 before the window exists.
  SIZE MeasureContent();
  // Covers the parent's whole client area again (after the parent was resized).
  void FitToParent();

  CMainFrame* m_pMainFrame = nullptr;
  CWnd* m_pOwner = nullptr;
  int m_nTopOffset = 0;
  std::vector<CKeelString> m_lines;
  struct SImageLocation {
    int32_t x;
    int32_t image;
  };
  std::map<int32_t, SImageLocation> m_imageLocations;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  CImageList m_images;
  HFONT m_titleFont = nullptr;
  HFONT m_textFont = nullptr;
  HBITMAP m_picture = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CWelcomeDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CWelcomeDialog(CWnd* parent);
  BOOL OnInitDialog() override;

  CMainFrame* m_pFrame = nullptr;
  CWelcomeDisplay m_display;

 private:
  // Grows the dialog until the text fits, with OK centred below it.
  void FitToContent();
};
