/*
 * Narrows a toolbar by switching its buttons between caption and image alone. Fit measures the bar
 * while the captions still show and keeps those widths, so each later call weighs the full
 * captioned widths against the panel, not what the bar shows at the moment, and captions can
 * return when the panel widens.
 */
#include "accounts/ToolBarCaptionFit.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPToolBar.h"

void CToolBarCaptionFit::Measure(CXTPToolBar* bar) {
  m_fit = ToolBarFit();
  SIZE whole = {};
  bar->SendMessage(TB_GETMAXSIZE, 0, (LPARAM)&whole);
  m_fit.wholeWidth = whole.cx;
  CXTPControls* controls = bar->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) {
    const int id = controls->GetAt(i)->GetID();
    RECT r = {};
    const int index = bar->CommandToIndex((UINT)id);
    if (index < 0 || !bar->SendMessage(TB_GETITEMRECT, (WPARAM)index, (LPARAM)&r)) continue;
    const CXTPControl* control = controls->GetAt(i);
    const int style = control->GetStyle();
    if (control->GetCaption().empty() ||
        (style != CXTPControl::styleIconAndCaption && style != CXTPControl::styleCaption)) {
      // Each button without a shown caption overwrites this, so the last one measured gives the
      // width. While it stays 0, Fit changes nothing.
      m_fit.imageWidth = r.right - r.left;
    } else {
      m_fit.ids.push_back(id);
      m_fit.captionedWidths.push_back(r.right - r.left);
    }
  }
}

void CToolBarCaptionFit::Fit(CXTPToolBar* bar, int width) {
  if (bar == nullptr || bar->m_hWnd == nullptr || m_bFitting || width <= 0) return;
  if (m_fit.ids.empty()) Measure(bar);
  if (m_fit.ids.empty() || m_fit.imageWidth <= 0) return;
  const std::vector<bool> captioned = CaptionsThatFit(m_fit, width);
  // A Fit reached again from inside SetStyle, as through a resize, returns at once while this is
  // set.
  m_bFitting = true;
  CXTPControls* controls = bar->GetControls();
  for (size_t i = 0; i < m_fit.ids.size(); ++i) {
    CXTPControl* control = controls->FindControl(m_fit.ids[i]);
    const int style = captioned[i] ? CXTPControl::styleIconAndCaption : CXTPControl::styleIcon;
    if (control != nullptr && control->GetStyle() != style) control->SetStyle(style);
  }
  m_bFitting = false;
}
