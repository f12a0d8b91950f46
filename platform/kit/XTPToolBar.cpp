#include "platform/kit/XTPToolBar.h"

#include "platform/framework/FrameWnd.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPImageManager.h"

IMPLEMENT_DYNAMIC(CXTPToolBar, CXTPCommandBar)

BOOL CXTPToolBar::CreateBar(CWnd* site, int position, UINT id) {
  m_nPosition = position;
  m_dwStyle = AlignStyle(position);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST |
                TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN;
  if (!CreateEx(0, TOOLBARCLASSNAMEA, m_title.c_str(), style, CRect(0, 0, 100, 30), site, id)) return FALSE;
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS | TBSTYLE_EX_HIDECLIPPEDBUTTONS);
  SendMessage(TB_SETMAXTEXTROWS, 1);
  RebuildButtons();
  return TRUE;
}

bool CXTPToolBar::LoadToolBar(UINT toolBarId) {
  std::vector<UINT> ids = LoadToolBarResource(toolBarId);
  if (ids.empty()) return false;
  m_bRebuilding = true;  // one rebuild at the end, not one per control
  bool beginGroup = false;
  for (UINT id : ids) {
    if (id == 0) {
      beginGroup = true;
      continue;
    }
    CXTPControl* control = m_controls.Add(CXTPControl::typeButton, (int)id);
    if (control) control->SetBeginGroup(beginGroup && m_controls.GetCount() > 1);
    beginGroup = false;
  }
  m_bRebuilding = false;
  RebuildButtons();
  return true;
}

void CXTPToolBar::OnControlsChanged(CXTPControls*) {
  if (!m_bRebuilding) RebuildButtons();
}

void CXTPToolBar::OnControlStateChanged(CXTPControl* control) {
  if (!m_hWnd || m_bRebuilding) return;
  SendMessage(TB_ENABLEBUTTON, (WPARAM)control->GetID(), MAKELPARAM(control->GetEnabled(), 0));
  SendMessage(TB_CHECKBUTTON, (WPARAM)control->GetID(), MAKELPARAM(control->GetChecked(), 0));
}

void CXTPToolBar::RebuildButtons() {
  if (!m_hWnd) return;
  m_bRebuilding = true;
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);

  // One image list per state, holding the visible controls' images in order.
  CXTPImageManager* manager = m_pCommandBars ? m_pCommandBars->GetImageManager() : nullptr;
  int size = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions()->szIcons.cx : 16;
  for (CImageList& list : m_images) list.Create(size, size, ILC_COLOR32, 8, 8);
  static const int kStates[3] = {CXTPImageManager::imageNormal, CXTPImageManager::imageHot,
                                 CXTPImageManager::imageDisabled};
  std::vector<TBBUTTON> buttons;
  int images = 0;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* control = m_controls.GetAt(i);
    if (!control->IsVisible()) continue;
    if (control->GetBeginGroup() && !buttons.empty()) {
      TBBUTTON separator = {};
      separator.fsStyle = BTNS_SEP;
      buttons.push_back(separator);
    }
    TBBUTTON button = {};
    button.idCommand = control->GetID();
    button.iBitmap = I_IMAGENONE;
    HIMAGELIST list;
    int index;
    if (manager && manager->GetIcon((UINT)control->GetID(), CXTPImageManager::imageNormal, &list, &index)) {
      for (int s = 0; s < 3; ++s) {
        manager->GetIcon((UINT)control->GetID(), kStates[s], &list, &index);
        HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
        m_images[s].Add(icon);
        ::DestroyIcon(icon);
      }
      button.iBitmap = images++;
    }
    button.fsState = (BYTE)((control->GetEnabled() ? TBSTATE_ENABLED : 0) | (control->GetChecked() ? TBSTATE_CHECKED : 0));
    button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
    if (control->GetStyle() == CXTPControl::styleIconAndCaption || control->GetStyle() == CXTPControl::styleCaption)
      button.fsStyle |= BTNS_SHOWTEXT;
    button.iString = (INT_PTR)control->GetCaption().c_str();
    buttons.push_back(button);
  }
  SendMessage(TB_SETIMAGELIST, 0, (LPARAM)m_images[0].m_hImageList);
  SendMessage(TB_SETHOTIMAGELIST, 0, (LPARAM)m_images[1].m_hImageList);
  SendMessage(TB_SETDISABLEDIMAGELIST, 0, (LPARAM)m_images[2].m_hImageList);
  if (!buttons.empty()) SendMessage(TB_ADDBUTTONSA, buttons.size(), (LPARAM)buttons.data());
  SendMessage(TB_AUTOSIZE);
  m_bRebuilding = false;
  if (CWnd* parent = GetParent()) {
    if (parent->IsWindowVisible()) {
      CFrameWnd* frame = parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(parent) : nullptr;
      if (frame) frame->RecalcLayout();
      else parent->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
    }
  }
  Invalidate();
}

CSize CXTPToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  SIZE size = {};
  SendMessage(TB_GETMAXSIZE, 0, (LPARAM)&size);
  DWORD buttonSize = (DWORD)SendMessage(TB_GETBUTTONSIZE);
  int height = HIWORD(buttonSize) + 6;
  return bHorz ? CSize(32767, height) : CSize(size.cx + 6, 32767);
}

BOOL CXTPToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = (NMHDR*)lParam;
  if (header && (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
    CXTPControl* control = m_controls.FindControl((int)header->idFrom);
    if (!control) return FALSE;
    static thread_local wchar_t wide[256];
    static thread_local char narrow[256];
    lstrcpynA(narrow, control->GetTooltip().c_str(), sizeof narrow);
    if (header->code == TTN_GETDISPINFOA) {
      ((NMTTDISPINFOA*)lParam)->lpszText = narrow;
    } else {
      ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 256);
      ((NMTTDISPINFOW*)lParam)->lpszText = wide;
    }
    *pResult = 0;
    return TRUE;
  }
  return CXTPCommandBar::OnNotify(wParam, lParam, pResult);
}

BOOL CXTPToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && (HWND)lParam == m_hWnd) {
    // A button was pressed: the site handles the command, whichever window holds the bar.
    CWnd* site = GetSite();
    CWnd* parent = GetParent();
    if (site && parent && site->m_hWnd != parent->m_hWnd) {
      site->SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
      return TRUE;
    }
    return FALSE;
  }
  return CXTPCommandBar::OnChildNotify(message, wParam, lParam, pResult);
}
