/*
 * Mirrors the bar's controls as buttons of the native toolbar control. When the controls change,
 * RebuildButtons lets DescribeButtons work out the wanted buttons and icon sources, compares them
 * with the last ones sent, and either patches the buttons that differ or has MakeButtons make them
 * all again; FitToSite then has the parent lay out its bars. m_buttons and m_icons record what the
 * native control shows and must stay in step with it, while m_bRebuilding holds back nested
 * rebuilds. Button presses and tooltip requests come back through OnChildNotify and OnNotify.
 */
#include "platform/kit/XTPToolBar.h"

#include "platform/framework/Dc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPImageManager.h"

IMPLEMENT_DYNAMIC(CXTPToolBar, CXTPCommandBar)

BEGIN_MESSAGE_MAP(CXTPToolBar, CXTPCommandBar)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

UINT CXTPToolBar::BackgroundColourQuery() {
  static const UINT message = ::RegisterWindowMessageA("KitBarBackgroundColour");
  return message;
}

BOOL CXTPToolBar::OnEraseBkgnd(CDC* dc) {
  HWND parent = ::GetParent(m_hWnd);
  // The offset of one keeps black apart from no answer: black arrives as 1 and becomes 0 again,
  // while a plain 0 selects the system colour.
  const LRESULT answer = parent != nullptr ? ::SendMessageA(parent, BackgroundColourQuery(), 0, 0) : 0;
  const COLORREF colour = answer != 0 ? (COLORREF)(answer - 1) : ::GetSysColor(COLOR_BTNFACE);
  RECT area;
  ::GetClientRect(m_hWnd, &area);
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc->m_hDC, &area, brush);
  ::DeleteObject(brush);
  return TRUE;
}

BOOL CXTPToolBar::CreateBar(CWnd* site, int position, UINT id) {
  m_nPosition = position;
  m_dwStyle = AlignStyle(position);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_LIST |
                TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN;
  if (!CreateEx(0, TOOLBARCLASSNAMEA, m_title.c_str(), style, CRect(0, 0, 100, 30), site, id)) return FALSE;
  // The control must know the structure size before any button is added, so this precedes
  // RebuildButtons.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // With mixed buttons, only those with BTNS_SHOWTEXT draw their caption beside the image.
  SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS | TBSTYLE_EX_HIDECLIPPEDBUTTONS);
  SendMessage(TB_SETMAXTEXTROWS, 1);
  // Controls added before the window existed get their buttons here, since RebuildButtons does
  // nothing without a window.
  RebuildButtons();
  return TRUE;
}

bool CXTPToolBar::LoadToolBar(UINT toolBarId) {
  std::vector<UINT> ids = LoadToolBarResource(toolBarId);
  if (ids.empty()) return false;
  m_bRebuilding = true;  // one rebuild at the end, not one per control
  bool beginGroup = false;
  // An id of 0 is a separator and marks the next control as the start of a group: 10, 0, 20 gives
  // two controls, the second beginning a group. Several zeros in a row count as one, and a leading
  // zero has no effect on an empty bar, because the count is still 1 after the first Add.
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
  // The record takes the same two bits and keeps the others, such as the hidden bit. Otherwise the
  // next RebuildButtons would compare against a state the native button no longer has.
  for (Button& b : m_buttons)
    if (!b.separator && b.id == control->GetID())
      b.state = (BYTE)((b.state & ~(TBSTATE_ENABLED | TBSTATE_CHECKED)) | (control->GetEnabled() ? TBSTATE_ENABLED : 0) |
                       (control->GetChecked() ? TBSTATE_CHECKED : 0));
}

int CXTPToolBar::CommandToIndex(UINT id) const {
  if (!m_hWnd) return -1;
  int index = (int)SendMessage(TB_COMMANDTOINDEX, id);
  // Hidden controls keep a native button, so an index alone does not mean that the button can be
  // seen.
  if (index < 0 || SendMessage(TB_ISBUTTONHIDDEN, id)) return -1;
  return index;
}

std::vector<CXTPToolBar::Button> CXTPToolBar::DescribeButtons(std::vector<std::pair<HIMAGELIST, int>>* icons) const {
  CXTPImageManager* manager = m_pCommandBars ? m_pCommandBars->GetImageManager() : nullptr;
  // This order is also that of m_images and of each icon triple; MakeButtons relies on it when it
  // hands out the three lists.
  static const int kStates[3] = {CXTPImageManager::imageNormal, CXTPImageManager::imageHot,
                                 CXTPImageManager::imageDisabled};
  std::vector<Button> buttons;
  bool anyShown = false;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* control = m_controls.GetAt(i);
    bool shown = control->IsVisible();
    if (control->GetBeginGroup() && i > 0) {
      Button separator;
      separator.separator = true;
      separator.style = BTNS_SEP;
      // A separator with no shown control before it is hidden, so the bar does not start with one.
      // It stays in the list all the same: hiding or showing a control then leaves the button
      // count and order alone, and RebuildButtons can patch instead of starting over.
      separator.state = (shown && anyShown) ? 0 : TBSTATE_HIDDEN;
      buttons.push_back(separator);
    }
    Button button;
    button.id = control->GetID();
    HIMAGELIST list;
    int index;
    if (manager && manager->GetIcon((UINT)control->GetID(), CXTPImageManager::imageNormal, &list, &index)) {
      // Images are numbered by triples: with 6 entries already in icons, this control gets image
      // 2. A control without an icon keeps I_IMAGENONE and adds no entries.
      button.image = (int)icons->size() / 3;
      for (int s = 0; s < 3; ++s) {
        manager->GetIcon((UINT)control->GetID(), kStates[s], &list, &index);
        icons->emplace_back(list, index);
      }
    }
    button.state = (BYTE)((control->GetEnabled() ? TBSTATE_ENABLED : 0) | (control->GetChecked() ? TBSTATE_CHECKED : 0) |
                          (shown ? 0 : TBSTATE_HIDDEN));
    button.style = BTNS_BUTTON | BTNS_AUTOSIZE;
    if (control->GetStyle() == CXTPControl::styleIconAndCaption || control->GetStyle() == CXTPControl::styleCaption)
      button.style |= BTNS_SHOWTEXT;
    button.caption = control->GetCaption();
    buttons.push_back(button);
    anyShown = anyShown || shown;
  }
  return buttons;
}

void CXTPToolBar::RebuildButtons() {
  if (!m_hWnd) return;
  m_bRebuilding = true;
  std::vector<std::pair<HIMAGELIST, int>> icons;
  std::vector<Button> wanted = DescribeButtons(&icons);
  // The icon sources must match too, because UpdateButton sends no image. The native count is
  // asked as well, so that patching by index never runs against a different set of buttons.
  bool sameButtons = icons == m_icons && wanted.size() == m_buttons.size() &&
                     (int)SendMessage(TB_BUTTONCOUNT) == (int)m_buttons.size();
  for (size_t i = 0; sameButtons && i < wanted.size(); ++i)
    sameButtons = wanted[i].separator == m_buttons[i].separator && wanted[i].id == m_buttons[i].id;
  if (sameButtons) {
    bool changed = false;
    for (size_t i = 0; i < wanted.size(); ++i) {
      if (wanted[i] == m_buttons[i]) continue;
      UpdateButton((int)i, wanted[i]);
      changed = true;
    }
    m_bRebuilding = false;
    // An unchanged bar skips the layout. The flag is cleared first, so changes made during the
    // layout are not ignored.
    if (changed) FitToSite();
    return;
  }
  MakeButtons(wanted, icons);
  m_bRebuilding = false;
  FitToSite();
}

bool CXTPToolBar::SharesSourceLists(const std::vector<std::pair<HIMAGELIST, int>>& icons, std::vector<int>* indexes) {
  indexes->clear();
  if (icons.empty() || icons.size() % 3 != 0) return false;
  for (size_t i = 0; i < icons.size(); i += 3) {
    for (size_t s = 0; s < 3; ++s) {
      // Compares each entry with the first control's list for that state and with this control's
      // normal index. Lists N, H, D with indexes 4, 4, 4 and then 7, 7, 7 give indexes 4 and 7; a
      // single differing list or index ends in false.
      if (icons[i + s].first != icons[s].first || icons[i + s].second != icons[i].second) return false;
    }
    indexes->push_back(icons[i].second);
  }
  return icons[0].first != nullptr && icons[1].first != nullptr && icons[2].first != nullptr;
}

void CXTPToolBar::MakeButtons(const std::vector<Button>& wanted, const std::vector<std::pair<HIMAGELIST, int>>& icons) {
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  CImageList fresh[3];
  std::vector<int> sourceIndexes;
  if (SharesSourceLists(icons, &sourceIndexes)) {
    // A duplicate keeps the source's indexes, and the bar owns it, so deleting it later leaves the
    // source list alone.
    for (int s = 0; s < 3; ++s) fresh[s].Attach(ImageList_Duplicate(icons[(size_t)s].first));
  } else {
    // The failed check may have left some indexes behind; they would send buttons to wrong images
    // below.
    sourceIndexes.clear();
    int size = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions()->szIcons.cx : 16;
    for (CImageList& list : fresh) list.Create(size, size, ILC_COLOR32, 8, 8);
    for (size_t i = 0; i < icons.size(); ++i) {
      HICON icon = ImageList_GetIcon(icons[i].first, icons[i].second, ILD_NORMAL);
      // Entry 4 goes to list 1 as its second image, so image n has position n in all three lists.
      fresh[i % 3].Add(icon);
      ::DestroyIcon(icon);
    }
  }
  SendMessage(TB_SETIMAGELIST, 0, (LPARAM)fresh[0].m_hImageList);
  SendMessage(TB_SETHOTIMAGELIST, 0, (LPARAM)fresh[1].m_hImageList);
  SendMessage(TB_SETDISABLEDIMAGELIST, 0, (LPARAM)fresh[2].m_hImageList);
  // The toolbar holds the new lists now; the old ones may go.
  for (int s = 0; s < 3; ++s) {
    m_images[s].DeleteImageList();
    // Detach hands the list over; otherwise the local object would destroy it at the end of the
    // function while the toolbar still draws from it.
    m_images[s].Attach(fresh[s].Detach());
  }
  std::vector<TBBUTTON> native;
  for (const Button& b : wanted) {
    TBBUTTON button = {};
    button.idCommand = b.separator ? 0 : b.id;
    button.iBitmap = b.separator ? 0 : b.image;
    // Turns the triple number into the index within the copied lists: with source indexes 4 and 7,
    // image 1 becomes 7. When the icons were copied one by one the vector is empty and the number
    // stands as it is.
    if (!b.separator && b.image >= 0 && (size_t)b.image < sourceIndexes.size()) button.iBitmap = sourceIndexes[(size_t)b.image];
    button.fsState = b.state;
    button.fsStyle = b.style;
    // The pointers lead into the captions of wanted, which outlives the TB_ADDBUTTONSA call.
    button.iString = b.separator ? 0 : (INT_PTR)b.caption.c_str();
    native.push_back(button);
  }
  if (!native.empty()) SendMessage(TB_ADDBUTTONSA, native.size(), (LPARAM)native.data());
  m_buttons = wanted;
  m_icons = icons;
}

void CXTPToolBar::UpdateButton(int index, const Button& wanted) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof info;
  // Addressed by index, since separators all share id 0.
  info.dwMask = TBIF_BYINDEX | TBIF_STATE | TBIF_STYLE | TBIF_SIZE;
  info.fsState = wanted.state;
  info.fsStyle = wanted.style;
  info.cx = 0;  // measured again from the caption and the image
  if (!wanted.separator) {
    info.dwMask |= TBIF_TEXT;
    info.pszText = const_cast<char*>(wanted.caption.c_str());
  }
  SendMessage(TB_SETBUTTONINFOA, (WPARAM)index, (LPARAM)&info);
  m_buttons[(size_t)index] = wanted;
}

void CXTPToolBar::FitToSite() {
  SendMessage(TB_AUTOSIZE);
  if (CWnd* parent = GetParent()) {
    // Under a hidden parent no layout is run here. A frame recalculates its whole layout; any
    // other parent only repositions its control bars.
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
  // The high word is the button height: buttons 22 high make a bar 28 high. The 32767 below asks
  // for all the room along the bar's length.
  int height = HIWORD(buttonSize) + 6;
  return bHorz ? CSize(32767, height) : CSize(size.cx + 6, 32767);
}

BOOL CXTPToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = (NMHDR*)lParam;
  if (header && (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
    CXTPControl* control = m_controls.FindControl((int)header->idFrom);
    if (!control) return FALSE;
    // The tooltip reads the text after this function has returned, so the buffers must outlive the
    // call. Each call overwrites them, and longer tooltips are cut to 255 bytes plus the null.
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
    // When another window holds the bar, the command goes on to the site with only its id, and
    // TRUE keeps the parent from handling it too. When the parent is the site, FALSE lets the
    // command take its normal way there.
    if (site && parent && site->m_hWnd != parent->m_hWnd) {
      site->SendMessage(WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
      return TRUE;
    }
    return FALSE;
  }
  return CXTPCommandBar::OnChildNotify(message, wParam, lParam, pResult);
}
