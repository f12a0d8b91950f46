#include "platform/kit/XTPCommandBars.h"

#include "platform/framework/FrameWnd.h"
#include "platform/kit/XTPRibbonBar.h"
#include "platform/kit/XTPToolBar.h"

IMPLEMENT_DYNCREATE(CXTPCommandBars, CCmdTarget)

namespace {
// Bar window ids: inside the control-bar range, clear of the status bar's.
const UINT kFirstBarId = AFX_IDW_CONTROLBAR_FIRST + 0x20;
}

CXTPCommandBars::CXTPCommandBars() = default;

CXTPCommandBars::~CXTPCommandBars() {
  for (auto& bar : m_bars)
    if (bar->m_hWnd) bar->DestroyWindow();
  if (m_pSite) m_pSite->SetWantsKickIdle(false);
}

CXTPCommandBars* CXTPCommandBars::CreateCommandBars(const CRuntimeClass* kind) {
  if (kind && kind->IsDerivedFrom(RUNTIME_CLASS(CXTPCommandBars)))
    return static_cast<CXTPCommandBars*>(kind->CreateObject());
  return new CXTPCommandBars;
}

void CXTPCommandBars::InternalRelease() {
  if (--m_nRefs <= 0) delete this;
}

void CXTPCommandBars::SetSite(CWnd* site) {
  m_pSite = site;
  // The site gets WM_KICKIDLE in the idle pass and updates the bars' command states then.
  if (site) site->SetWantsKickIdle(true);
}

CXTPToolBar* CXTPCommandBars::Add(const char* title, int position) {
  if (!m_pSite || !m_pSite->m_hWnd) return nullptr;
  std::unique_ptr<CXTPToolBar> bar(new CXTPToolBar);
  bar->SetCommandBars(this);
  bar->SetTitle(title);
  if (!bar->CreateBar(m_pSite, position, kFirstBarId + (UINT)m_bars.size())) return nullptr;
  m_bars.push_back(std::move(bar));
  RecalcFrameLayout();
  return static_cast<CXTPToolBar*>(m_bars.back().get());
}

CXTPRibbonBar* CXTPCommandBars::AddRibbonBar(const char* title) {
  if (!m_pSite || !m_pSite->m_hWnd || m_pRibbon) return nullptr;
  std::unique_ptr<CXTPRibbonBar> bar(new CXTPRibbonBar);
  bar->SetCommandBars(this);
  bar->SetTitle(title);
  if (!bar->CreateBar(m_pSite, CXTPCommandBar::dockTop, AFX_IDW_RIBBON_BAR)) return nullptr;
  m_pRibbon = bar.get();
  m_bars.push_back(std::move(bar));
  RecalcFrameLayout();
  return m_pRibbon;
}

CXTPCommandBar* CXTPCommandBars::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_bars[(size_t)index].get() : nullptr;
}

CXTPControl* CXTPCommandBars::FindControl(UINT id, bool visibleOnly) const {
  for (auto& bar : m_bars) {
    std::vector<CXTPControl*> controls;
    bar->CollectControls(&controls);
    for (CXTPControl* c : controls)
      if (c->GetID() == (int)id && (!visibleOnly || c->IsVisible())) return c;
  }
  return nullptr;
}

void CXTPCommandBars::UpdateCommandBars() {
  if (!m_pSite) return;
  for (auto& bar : m_bars)
    if (bar->m_hWnd && bar->IsWindowVisible()) bar->OnUpdateCmdUI(m_pSite, TRUE);
}

void CXTPCommandBars::RecalcFrameLayout() {
  if (!m_pSite || !m_pSite->m_hWnd) return;
  if (m_pSite->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    static_cast<CFrameWnd*>(m_pSite)->RecalcLayout();
  } else {
    m_pSite->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  }
}

int CXTPCommandBars::TrackPopupMenu(CMenu* menu, UINT flags, int x, int y, CWnd* owner) {
  if (!menu || !menu->m_hMenu) return 0;
  CWnd* target = owner ? owner : m_pSite;
  return ::TrackPopupMenu(menu->m_hMenu, flags, x, y, 0, target ? target->m_hWnd : nullptr, nullptr);
}
