/*
 * Builds the frame's status bar and keeps each pane as wide as the text last set in it. Create
 * must succeed first, since setting or measuring text needs the window. Setting a text stores it,
 * measures it, resizes the pane and repaints at once.
 */
#include "ui/StatusBarManager.h"

#include "platform/framework/Dc.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/core/FrameGeometry.h"

CStatusBarManager::~CStatusBarManager() { delete[] m_pPaneIds; }

bool CStatusBarManager::Create(CApplicationMainFrame* frame) {
  if (!frame) return false;
  m_pFrame = frame;
  delete[] m_pPaneIds;
  m_pPaneIds = new int32_t[(size_t)m_nPaneCount]();
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_BOTTOM | CBRS_BORDER_TOP;
  if (!CXTPStatusBar::Create(frame, style, AFX_IDW_STATUS_BAR)) return false;
  UINT ids[16] = {};
  for (int32_t i = 0; i < m_nPaneCount && i < 16; ++i) ids[i] = (UINT)m_pPaneIds[i];
  if (!SetIndicators(ids, m_nPaneCount)) return false;
  for (int32_t i = 0; i < m_nPaneCount; ++i) SetPaneInfo(i, (UINT)i, i == 0 ? SBPS_STRETCH : SBPS_NORMAL, 50);
  return true;
}

int32_t CStatusBarManager::MeasureText(CKeelString text) {
  if (!m_hWnd || text.IsEmpty()) return 0;
  CClientDC dc(this);
  // The extent depends on the selected font, so the bar's own font is used and the previous one
  // restored afterwards.
  HGDIOBJ old = dc.SelectObject(&m_font);
  SIZE size = {};
  const char16_t* wide = text.GetWideText();
  ::GetTextExtentPoint32W(dc.m_hDC, (LPCWSTR)wide, (int)text.GetLength(), &size);
  dc.SelectObject(old);
  return size.cx;
}

bool CStatusBarManager::SetPaneTextFitted(int pane, CKeelString text) {
  if (!m_hWnd || pane < 0 || pane >= GetCount()) return false;
  // The pane shows the text in UTF-16 as it is, whatever its characters.
  CKeelString wide(text);
  if (!SetPaneText(pane, (const wchar_t*)wide.GetWideText())) return false;
  // Emptiness is passed separately from the measured width, which is 0 for an empty text.
  int32_t width = ComputeStatusPaneWidth(text.IsEmpty(), MeasureText(text));
  UINT id = 0, style = 0;
  // SetPaneInfo replaces id and style along with the width, so the current ones are read back
  // first.
  GetPaneInfo(pane, &id, &style, nullptr);
  SetPaneInfo(pane, id, pane == 0 ? SBPS_STRETCH : style, width);
  Invalidate(TRUE);
  UpdateWindow();
  return true;
}

// Drops every ampersand, doubled ones included: "A&&B" shows as "AB".
std::wstring CStatusBarManager::GetPaneDisplayText(int, const std::wstring& text) const {
  std::wstring shown;
  for (wchar_t c : text)
    if (c != L'&') shown += c;
  return shown;
}
