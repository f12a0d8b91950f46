/*
 * Holds the commands of a bar and passes their changes up to it. Changes to caption, style, hide
 * flags, grouping and size go through the owning collection to the bar's OnControlsChanged, while
 * enabled and checked states go straight to OnControlStateChanged. These setters compare first, so
 * an idle update that repeats the current state notifies nobody. The collection owns its controls,
 * so a pointer it hands out is good only until that control is removed.
 */
#include "platform/kit/XTPControl.h"

#include "platform/kit/XTPCommandBar.h"

CXTPControl::CXTPControl(CXTPControls* owner, int type, int id) : m_pOwner(owner), m_nType(type), m_nId(id) {}

void CXTPControl::Refresh() {
  if (m_pOwner) m_pOwner->OnChanged();
}

void CXTPControl::SetCaption(const char* caption) {
  std::string text = caption ? caption : "";
  if (text == m_caption) return;
  m_caption = text;
  Refresh();
}

// Unlike a new caption, a new tooltip is not reported to the bar.
void CXTPControl::SetTooltip(const char* tooltip) { m_tooltip = tooltip ? tooltip : ""; }

void CXTPControl::SetStyle(int style) {
  if (style == m_nStyle) return;
  m_nStyle = style;
  Refresh();
}

void CXTPControl::SetHideFlags(DWORD flags) {
  if (flags == m_dwHideFlags) return;
  m_dwHideFlags = flags;
  Refresh();
}

void CXTPControl::SetBeginGroup(bool begin) {
  if (begin == m_bBeginGroup) return;
  m_bBeginGroup = begin;
  Refresh();
}

void CXTPControl::SetEnabled(bool enabled) {
  if (enabled == m_bEnabled) return;
  m_bEnabled = enabled;
  if (m_pOwner && m_pOwner->GetBar()) m_pOwner->GetBar()->OnControlStateChanged(this);
}

void CXTPControl::SetChecked(bool checked) {
  if (checked == m_bChecked) return;
  m_bChecked = checked;
  if (m_pOwner && m_pOwner->GetBar()) m_pOwner->GetBar()->OnControlStateChanged(this);
}

void CXTPControl::SetWidth(int width) {
  if (width == m_nWidth) return;
  m_nWidth = width;
  Refresh();
}

void CXTPControl::SetHeight(int height) {
  if (height == m_nHeight) return;
  m_nHeight = height;
  Refresh();
}

// Leaves the texts alone when the id is not positive or has no string. "Saves the file\nSave"
// gives the description "Saves the file" and the caption and tooltip "Save". Sends no notification
// itself; Add does that once the control is in place.
void CXTPControl::LoadTexts() {
  char text[512] = {};
  if (m_nId <= 0 || !::LoadStringA(::GetModuleHandleA(nullptr), (UINT)m_nId, text, sizeof text)) return;
  std::string all = text;
  size_t lf = all.find('\n');
  if (lf == std::string::npos) {
    m_caption = m_tooltip = all;
  } else {
    m_description = all.substr(0, lf);
    m_caption = m_tooltip = all.substr(lf + 1);
  }
}

CXTPControl* CXTPControls::Add(int type, int id, int before) {
  if (id == 0) return nullptr;
  std::unique_ptr<CXTPControl> control(new CXTPControl(this, type, id));
  control->LoadTexts();
  CXTPControl* raw = control.get();
  // With three controls, 1 inserts before the second, while -1 or 3 appends.
  if (before < 0 || before >= GetCount()) {
    m_controls.push_back(std::move(control));
  } else {
    m_controls.insert(m_controls.begin() + before, std::move(control));
  }
  OnChanged();
  return raw;
}

CXTPControl* CXTPControls::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_controls[(size_t)index].get() : nullptr;
}

CXTPControl* CXTPControls::FindControl(int id, bool visibleOnly) const {
  for (const auto& c : m_controls)
    if (c->GetID() == id && (!visibleOnly || c->IsVisible())) return c.get();
  return nullptr;
}

int CXTPControls::IndexOf(const CXTPControl* control) const {
  for (size_t i = 0; i < m_controls.size(); ++i)
    if (m_controls[i].get() == control) return (int)i;
  return -1;
}

bool CXTPControls::Remove(CXTPControl* control) {
  int index = IndexOf(control);
  if (index < 0) return false;
  // Destroys the control, so the caller's pointer is dead before the bar hears of the change.
  m_controls.erase(m_controls.begin() + index);
  OnChanged();
  return true;
}

void CXTPControls::RemoveAll() {
  m_controls.clear();
  OnChanged();
}

void CXTPControls::OnChanged() {
  if (m_pBar) m_pBar->OnControlsChanged(this);
}

void CXTPControlCmdUI::Enable(BOOL bOn) {
  m_pControl->SetEnabled(bOn != FALSE);
  // Records that the handler has decided the enabled state.
  m_bEnableChanged = TRUE;
}

// Any nonzero value counts as checked, since a control has no third state.
void CXTPControlCmdUI::SetCheck(int nCheck) { m_pControl->SetChecked(nCheck != 0); }

void CXTPControlCmdUI::SetText(const char* text) { m_pControl->SetCaption(text); }
