// A command on a bar: its id, texts, display style, hidden and group flags, and its state as the
// idle update left it. Controls live in a CXTPControls collection that belongs to a bar, a ribbon
// group or the quick-access bar; a change tells the bar to lay out and repaint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/CmdUI.h"
#include "platform/framework/Geometry.h"

class CXTPCommandBar;
class CXTPControls;

class CXTPControl {
 public:
  // Control types that callers add.
  enum { typeButton = 1, typePlainButton = 9 };
  // Display styles.
  enum { styleAutomatic = 0, styleCaption = 1, styleIcon = 2, styleIconAndCaption = 3 };
  // Hide flags: hideCustomize means hidden until the user shows it again.
  enum { hideGeneric = 1, hideCustomize = 16 };

  CXTPControl(CXTPControls* owner, int type, int id);
  virtual ~CXTPControl() = default;

  int GetType() const { return m_nType; }
  int GetID() const { return m_nId; }
  const std::string& GetCaption() const { return m_caption; }
  void SetCaption(const char* caption);
  const std::string& GetTooltip() const { return m_tooltip; }
  void SetTooltip(const char* tooltip);
  const std::string& GetDescription() const { return m_description; }
  void SetDescription(const char* text) { m_description = text ? text : ""; }
  int GetStyle() const { return m_nStyle; }
  void SetStyle(int style);
  DWORD GetHideFlags() const { return m_dwHideFlags; }
  void SetHideFlags(DWORD flags);
  void SetHideFlag(DWORD flag, bool on) { SetHideFlags(on ? (m_dwHideFlags | flag) : (m_dwHideFlags & ~flag)); }
  bool IsVisible() const { return m_dwHideFlags == 0; }
  bool GetBeginGroup() const { return m_bBeginGroup; }
  void SetBeginGroup(bool begin);
  bool GetEnabled() const { return m_bEnabled; }
  void SetEnabled(bool enabled);
  bool GetChecked() const { return m_bChecked; }
  void SetChecked(bool checked);
  int GetWidth() const { return m_nWidth; }
  void SetWidth(int width);
  int GetHeight() const { return m_nHeight; }
  void SetHeight(int height);
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& rect) { m_rect = rect; }
  CXTPControls* GetControls() const { return m_pOwner; }
  // Asks the bar that shows the control to lay out and repaint.
  void Refresh();
  // Caption (the short name after the LF, else the whole text), tooltip and description from
  // the string table entry of the control's id.
  void LoadTexts();

 private:
  CXTPControls* m_pOwner;
  int m_nType;
  int m_nId;
  std::string m_caption, m_tooltip, m_description;
  int m_nStyle = styleAutomatic;
  DWORD m_dwHideFlags = 0;
  bool m_bBeginGroup = false;
  bool m_bEnabled = true;
  bool m_bChecked = false;
  int m_nWidth = 0, m_nHeight = 0;
  CRect m_rect;
};

class CXTPControls {
 public:
  explicit CXTPControls(CXTPCommandBar* bar) : m_pBar(bar) {}
  // Appends (or inserts before index) a control for the command; its texts come from the string
  // table. Null for an id of 0.
  CXTPControl* Add(int type, int id, int before = -1);
  int GetCount() const { return (int)m_controls.size(); }
  CXTPControl* GetAt(int index) const;
  // The first control with the command id (visible ones only when asked); null when none.
  CXTPControl* FindControl(int id, bool visibleOnly = false) const;
  int IndexOf(const CXTPControl* control) const;
  bool Remove(CXTPControl* control);
  void RemoveAll();
  CXTPCommandBar* GetBar() const { return m_pBar; }
  void SetBar(CXTPCommandBar* bar) { m_pBar = bar; }
  void OnChanged();

 private:
  CXTPCommandBar* m_pBar;
  std::vector<std::unique_ptr<CXTPControl>> m_controls;
};

// The idle update of one control: the command's update handler enables, checks or renames it.
class CXTPControlCmdUI : public CCmdUI {
 public:
  explicit CXTPControlCmdUI(CXTPControl* control) : m_pControl(control) { m_nID = (UINT)control->GetID(); }
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(const char* text) override;

 private:
  CXTPControl* m_pControl;
};
