/*
 * Ties command bars to the lifetime of an MDI frame and of a dialog. InitCommandBars makes the
 * bars and gives them the window as site, idle messages refresh them, and OnDestroy lets them go
 * while the window still exists.
 */
#include "platform/kit/XTPFrameWnd.h"

IMPLEMENT_DYNCREATE(CXTPMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNAMIC(CXTPDialog, CDialog)

BEGIN_MESSAGE_MAP(CXTPMDIFrameWnd, CMDIFrameWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPMDIFrameWnd::~CXTPMDIFrameWnd() {
  if (m_pCommandBars) m_pCommandBars->InternalRelease();
}

BOOL CXTPMDIFrameWnd::InitCommandBars(const CRuntimeClass* kind) {
  // The old bars go first, so a failed creation leaves the window with none and a null pointer.
  if (m_pCommandBars) m_pCommandBars->InternalRelease();
  m_pCommandBars = CXTPCommandBars::CreateCommandBars(kind);
  if (!m_pCommandBars) return FALSE;
  m_pCommandBars->SetSite(this);
  return TRUE;
}

BOOL CXTPMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // The bars see each message before the frame does; TRUE ends its handling here.
  if (m_pCommandBars && m_pCommandBars->PreTranslateFrameMessage(pMsg)) return TRUE;
  return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CXTPMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (m_pCommandBars) m_pCommandBars->UpdateCommandBars();
  return 0;
}

void CXTPMDIFrameWnd::OnDestroy() {
  if (m_pCommandBars) {
    m_pCommandBars->InternalRelease();
    // Cleared so that the destructor does not release the same bars again.
    m_pCommandBars = nullptr;
  }
  Default();
}

BEGIN_MESSAGE_MAP(CXTPDialog, CDialog)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPDialog::~CXTPDialog() {
  if (m_pCommandBars) m_pCommandBars->InternalRelease();
}

BOOL CXTPDialog::InitCommandBars(const CRuntimeClass* kind) {
  // The bars need an existing window as their site.
  if (!m_hWnd) return FALSE;
  if (m_pCommandBars) m_pCommandBars->InternalRelease();
  m_pCommandBars = CXTPCommandBars::CreateCommandBars(kind);
  if (!m_pCommandBars) return FALSE;
  m_pCommandBars->SetSite(this);
  return TRUE;
}

void CXTPDialog::OnDestroy() {
  if (m_pCommandBars) {
    m_pCommandBars->InternalRelease();
    m_pCommandBars = nullptr;
  }
  Default();
}

LRESULT CXTPDialog::OnKickIdle(WPARAM, LPARAM) {
  if (m_pCommandBars) m_pCommandBars->UpdateCommandBars();
  return 0;
}
