/*
 * Manages the bars of one site window: it creates toolbars and at most one ribbon, refreshes their
 * command states, and keeps their controls' hide flags in the profile. SetSite has to come before
 * Add or AddRibbonBar, as both need a site with a live window. m_bars owns the bars, the ribbon
 * included, and m_pRibbon only points into it. Searching, saving and loading all go through
 * CollectControls, so each kind of bar decides which controls take part.
 */
#include "platform/kit/XTPCommandBars.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/framework/FrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/XTPRibbonBar.h"
#include "platform/kit/XTPToolBar.h"

IMPLEMENT_DYNCREATE(CXTPCommandBars, CCmdTarget)

namespace {
// Bar window ids: inside the control-bar range, clear of the status bar's.
const UINT kFirstBarId = AFX_IDW_CONTROLBAR_FIRST + 0x20;
}

CXTPCommandBars::CXTPCommandBars() = default;

CXTPCommandBars::~CXTPCommandBars() {
  // The windows go first, while their bar objects still exist; the objects are freed with m_bars
  // afterwards.
  for (auto& bar : m_bars)
    if (bar->m_hWnd) bar->DestroyWindow();
  if (m_pSite) m_pSite->SetWantsKickIdle(false);
}

CXTPCommandBars* CXTPCommandBars::CreateCommandBars(const CRuntimeClass* kind) {
  // A null or unrelated class falls through to the plain kind below.
  if (kind && kind->IsDerivedFrom(RUNTIME_CLASS(CXTPCommandBars)))
    return static_cast<CXTPCommandBars*>(kind->CreateObject());
  return new CXTPCommandBars;
}

void CXTPCommandBars::InternalRelease() {
  // The last release deletes the object, so it must come from new and must not be used afterwards.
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
  // Ids follow the number of bars held, ribbon included, so with two bars present the next gets
  // kFirstBarId + 2. If creation fails, the unique_ptr frees the bar and the list is unchanged.
  if (!bar->CreateBar(m_pSite, position, kFirstBarId + (UINT)m_bars.size())) return nullptr;
  m_bars.push_back(std::move(bar));
  RecalcFrameLayout();
  return static_cast<CXTPToolBar*>(m_bars.back().get());
}

CXTPRibbonBar* CXTPCommandBars::AddRibbonBar(const char* title) {
  // A second ribbon is refused, as its fixed window id allows for one.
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

// Returns the first match in the order the bars were added.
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
  // Hidden bars are passed over, so their states wait until a pass in which they are visible.
  for (auto& bar : m_bars)
    if (bar->m_hWnd && bar->IsWindowVisible()) bar->OnUpdateCmdUI(m_pSite, TRUE);
}

void CXTPCommandBars::RecalcFrameLayout() {
  if (!m_pSite || !m_pSite->m_hWnd) return;
  // A frame window lays out its own bars and view; another window just has its control bars
  // repositioned.
  if (m_pSite->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    static_cast<CFrameWnd*>(m_pSite)->RecalcLayout();
  } else {
    m_pSite->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  }
}

int CXTPCommandBars::TrackPopupMenu(CMenu* menu, UINT flags, int x, int y, CWnd* owner) {
  if (!menu || !menu->m_hMenu) return 0;
  CWnd* target = owner ? owner : m_pSite;
  // With TPM_RETURNCMD in flags the result is the chosen command, or 0 for none; otherwise it only
  // tells success.
  return ::TrackPopupMenu(menu->m_hMenu, flags, x, y, 0, target ? target->m_hWnd : nullptr, nullptr);
}

// Profile layout of one section:
//   BarCount=<n>
//   Bar<i>=<title>
//   Bar<i>Controls=<command>:<hide flags>,<command>:<hide flags>,...
bool CXTPCommandBars::SaveBarState(const char* section) const {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pszProfileName || !section || !*section) return false;
  const char* file = app->m_pszProfileName;
  bool ok = ::WritePrivateProfileStringA(section, "BarCount", std::to_string(m_bars.size()).c_str(), file) != FALSE;
  for (size_t i = 0; i < m_bars.size(); ++i) {
    std::vector<CXTPControl*> controls;
    m_bars[i]->CollectControls(&controls);
    std::string list;
    for (CXTPControl* c : controls) {
      if (!list.empty()) list += ",";
      // Controls 101 with flags 0 and 102 with flags 4 give "101:0,102:4".
      list += std::to_string(c->GetID()) + ":" + std::to_string(c->GetHideFlags());
    }
    std::string key = "Bar" + std::to_string(i);
    // The write stands before "&& ok", so one failure does not keep the later keys from being
    // written.
    ok = ::WritePrivateProfileStringA(section, key.c_str(), m_bars[i]->GetTitle().c_str(), file) && ok;
    ok = ::WritePrivateProfileStringA(section, (key + "Controls").c_str(), list.c_str(), file) && ok;
  }
  return ok;
}

bool CXTPCommandBars::LoadBarState(const char* section) {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pszProfileName || !section || !*section) return false;
  const char* file = app->m_pszProfileName;
  // The default of -1 tells a section never saved from one saved with no bars.
  int count = (int)::GetPrivateProfileIntA(section, "BarCount", -1, file);
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    std::string key = "Bar" + std::to_string(i);
    char title[256] = {}, list[4096] = {};
    ::GetPrivateProfileStringA(section, key.c_str(), "", title, sizeof title, file);
    ::GetPrivateProfileStringA(section, (key + "Controls").c_str(), "", list, sizeof list, file);
    for (auto& bar : m_bars) {
      // Bars are matched by title and not by index, so a different order of creation does no harm.
      if (bar->GetTitle() != title) continue;
      std::vector<CXTPControl*> controls;
      bar->CollectControls(&controls);
      for (char* item = strtok(list, ","); item; item = strtok(nullptr, ",")) {
        int id = 0;
        unsigned long flags = 0;
        // An item that is not two numbers is skipped; controls that the list does not name keep
        // their flags.
        if (sscanf(item, "%d:%lu", &id, &flags) != 2) continue;
        for (CXTPControl* c : controls)
          if (c->GetID() == id) c->SetHideFlags((DWORD)flags);
      }
    }
  }
  return true;
}
