// A status bar on the native status-bar control, with panes identified by id: widths, a stretch
// pane that takes the free width, texts, and panes that can be hidden.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/ControlBar.h"
#include "platform/framework/Gdi.h"

#define SBPS_NORMAL 0x0000
#define SBPS_STRETCH 0x00800000

class CXTPStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CXTPStatusBar)
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id, width 50, empty text.
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const { return (int)m_panes.size(); }
  int CommandToIndex(UINT id) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  void GetPaneInfo(int index, UINT* id, UINT* style, int* width) const;
  int GetPaneWidth(int index) const;
  // Pane texts are kept and shown in UTF-16, so any text shows as it is; the 8-bit forms
  // convert through the code page.
  BOOL SetPaneText(int index, const char* text, BOOL bUpdate = TRUE);
  BOOL SetPaneText(int index, const wchar_t* text, BOOL bUpdate = TRUE);
  std::string GetPaneText(int index) const;
  std::wstring GetPaneTextW(int index) const;
  void SetPaneVisible(int index, bool visible);
  bool IsPaneVisible(int index) const;
  // The pane's left and right edge in the bar, or an empty rectangle when hidden.
  CRect GetPaneRect(int index) const;
  CFont* GetFont() { return &m_font; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

 protected:
  // The text the bar shows for a pane; derived bars may change it (by default the text itself).
  virtual std::wstring GetPaneDisplayText(int index, const std::wstring& text) const { return text; }
  void UpdateParts();
  void OnSize(UINT nType, int cx, int cy);

  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 50;
    std::wstring text;
    bool visible = true;
  };
  std::vector<Pane> m_panes;
  std::vector<int> m_partOfPane;  // native part index of each pane, -1 when hidden
  CFont m_font;
  DECLARE_MESSAGE_MAP()
};
