/*
 * Keeps a list of panes and mirrors them as parts of the native status-bar control. The pane list
 * is the source: a change of ids, styles, widths or visibility ends in UpdateParts, which has the
 * edges computed for the present client width, fills the pane-to-part map and sends edges and
 * texts to the control. A new text alone goes straight to its part through that map. Panes may be
 * set before the window exists; a later UpdateParts, such as the one after a size message, then
 * sends them.
 */
#include "platform/kit/XTPStatusBar.h"

#include <cstring>

#include "platform/core/BarLayout.h"

IMPLEMENT_DYNAMIC(CXTPStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CXTPStatusBar, CControlBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CXTPStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Without these CCS flags the common control would size and place itself against its parent and
  // override the rectangle that the layout gives it.
  DWORD windowStyle = SplitStyle(dwStyle, &m_dwStyle) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_BOTTOM;
  if (!CreateEx(0, STATUSCLASSNAMEA, "", windowStyle | WS_CHILD, CRect(0, 0, 200, 22), pParentWnd, nID))
    return FALSE;
  // The control draws with this font handle and does not own it, so the font lives in a member for
  // as long as the bar does.
  LOGFONTA lf = {};
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  if (m_font.CreateFontIndirect(&lf)) SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, FALSE);
  return TRUE;
}

BOOL CXTPStatusBar::SetIndicators(const UINT* ids, int count) {
  if (count < 0 || (count > 0 && !ids)) return FALSE;
  // Replaces every pane, so earlier texts, widths and hidden flags are lost. A count of 0 leaves
  // no panes.
  m_panes.assign((size_t)count, Pane());
  for (int i = 0; i < count; ++i) m_panes[(size_t)i].id = ids[i];
  UpdateParts();
  return TRUE;
}

int CXTPStatusBar::CommandToIndex(UINT id) const {
  // With duplicate ids the first pane wins.
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].id == id) return (int)i;
  return -1;
}

void CXTPStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = m_panes[(size_t)index];
  pane.id = id;
  pane.style = style;
  pane.width = width;
  UpdateParts();
}

void CXTPStatusBar::GetPaneInfo(int index, UINT* id, UINT* style, int* width) const {
  if (index < 0 || index >= GetCount()) return;
  const Pane& pane = m_panes[(size_t)index];
  if (id) *id = pane.id;
  if (style) *style = pane.style;
  if (width) *width = pane.width;
}

int CXTPStatusBar::GetPaneWidth(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[(size_t)index].width : 0;
}

namespace {

std::wstring FromCodePage(const char* text) {
  if (!text || !*text) return std::wstring();
  // The length -1 makes the count include the terminating null: three single-byte characters give
  // n = 4, and the resize below cuts the string back to 3. If the conversion fails, n is 0 and the
  // result is an empty string.
  int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(n > 0 ? (size_t)n : 1, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

}  // namespace

BOOL CXTPStatusBar::SetPaneText(int index, const char* text, BOOL bUpdate) {
  return SetPaneText(index, FromCodePage(text).c_str(), bUpdate);
}

BOOL CXTPStatusBar::SetPaneText(int index, const wchar_t* text, BOOL bUpdate) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_panes[(size_t)index].text = text ? text : L"";
  // A hidden pane has part -1: its text is only stored here, and UpdateParts sends it once the
  // pane has a part again.
  int part = m_partOfPane.empty() ? -1 : m_partOfPane[(size_t)index];
  if (part >= 0 && m_hWnd) {
    // The pane keeps the raw text, which GetPaneText returns; only the control gets the display
    // form.
    std::wstring shown = GetPaneDisplayText(index, m_panes[(size_t)index].text);
    SendMessage(SB_SETTEXTW, (WPARAM)part, (LPARAM)shown.c_str());
  }
  if (bUpdate && m_hWnd) UpdateWindow();
  return TRUE;
}

std::wstring CXTPStatusBar::GetPaneTextW(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[(size_t)index].text : std::wstring();
}

std::string CXTPStatusBar::GetPaneText(int index) const {
  std::wstring wide = GetPaneTextW(index);
  if (wide.empty()) return std::string();
  int n = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(n > 0 ? (size_t)n : 1, '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &narrow[0], n, nullptr, nullptr);
  narrow.resize(strlen(narrow.c_str()));
  return narrow;
}

void CXTPStatusBar::SetPaneVisible(int index, bool visible) {
  if (index < 0 || index >= GetCount() || m_panes[(size_t)index].visible == visible) return;
  m_panes[(size_t)index].visible = visible;
  UpdateParts();
}

bool CXTPStatusBar::IsPaneVisible(int index) const {
  return index >= 0 && index < GetCount() && m_panes[(size_t)index].visible;
}

CRect CXTPStatusBar::GetPaneRect(int index) const {
  CRect r;
  if (index < 0 || index >= GetCount() || m_partOfPane.empty() || m_partOfPane[(size_t)index] < 0) return r;
  SendMessage(SB_GETRECT, (WPARAM)m_partOfPane[(size_t)index], (LPARAM)&r);
  return r;
}

CSize CXTPStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, 22); }

void CXTPStatusBar::OnSize(UINT, int, int) {
  // The native control handles the new size first, then the edges are computed from the new client
  // width.
  Default();
  UpdateParts();
}

// The native bar takes each part's right edge; the stretch pane gets what the fixed ones leave.
void CXTPStatusBar::UpdateParts() {
  // Done before the window check, so that the map has one entry per pane even without a window and
  // can be indexed by any valid pane index.
  m_partOfPane.assign(m_panes.size(), -1);
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  std::vector<StatusPane> panes;
  for (const Pane& p : m_panes) panes.push_back({p.width, p.visible, (p.style & SBPS_STRETCH) != 0});
  StatusParts parts = ComputeStatusParts(panes, client.Width());
  m_partOfPane.assign(parts.partOfPane.begin(), parts.partOfPane.end());
  std::vector<int> edges(parts.edges.begin(), parts.edges.end());
  SendMessage(SB_SETPARTS, edges.size(), (LPARAM)edges.data());
  // Texts belong to native parts, not to panes. After a pane is hidden or shown a part may stand
  // for another pane, so all texts are sent again.
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_partOfPane[i] < 0) continue;
    std::wstring shown = GetPaneDisplayText((int)i, m_panes[i].text);
    SendMessage(SB_SETTEXTW, (WPARAM)m_partOfPane[i], (LPARAM)shown.c_str());
  }
}
