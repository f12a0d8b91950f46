// CStatusBarManager: the main frame's status bar, four panes of which pane 0 stretches and
// carries the main text and pane 1 the secondary text. A pane is as wide as its text + 30 pixels
// (50 when empty); "&" in a pane's text is not shown.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "platform/kit/XTPStatusBar.h"

class CApplicationMainFrame;

class CStatusBarManager : public CXTPStatusBar {
 public:
  CStatusBarManager() = default;
  ~CStatusBarManager() override;

  bool Create(CApplicationMainFrame* frame);
  // Sets the pane's text and fits the pane to it; false when the text could not be set.
  bool SetPaneTextFitted(int pane, CKeelString text);
  // Width of the text in the status bar's font.
  int32_t MeasureText(CKeelString text);
  int32_t GetPaneCount() const { return m_nPaneCount; }

 protected:
  std::wstring GetPaneDisplayText(int index, const std::wstring& text) const override;

  int32_t* m_pPaneIds = nullptr;
  CApplicationMainFrame* m_pFrame = nullptr;
  int32_t m_nPaneCount = 4;
};
