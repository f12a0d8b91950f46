// CDateRangeControl: the clickable field that shows a period ("<start> to <end>") with a drop
// button, remembers it in the configuration under its owner's key and tells its owner when it
// changes. A click opens CSelectDateRangeDialog, where the user picks a named period, explicit
// dates, a start until now, a calendar year, or clears the range. The rules live in
// shell/core/DateRangeRules; these windows hold one SDateRange and show it.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "platform/framework/ImageList.h"
#include "shell/LedgerineDialogs.h"
#include "shell/TimeSelection.h"
#include "shell/core/DateRangeRules.h"
#include "ui/GroupBox.h"
#include "ui/NativeDisplayControl.h"

class CMainFrame;
class CSelectDateRangeDialog;

// The dialog's start and end fields: a picked date goes to the dialog.
class CSelectDateRangeTimeSelection : public CTimeSelection {
 public:
  ~CSelectDateRangeTimeSelection() override;
  void OnDateChanged() override;
  CSelectDateRangeDialog* m_pOwner = nullptr;
};

class CSelectDateRangeDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CSelectDateRangeDialog(CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  // A date picked in either field.
  virtual void OnFieldDateChanged();

  // Copied in by the opening control and read back after OK.
  SDateRange m_range;

  CSelectDateRangeTimeSelection* GetStartField() { return &m_startField; }
  CSelectDateRangeTimeSelection* GetEndField() { return &m_endField; }

 protected:
  void OnPresetButton(UINT id);
  void OnClear();
  void OnYearChanged();
  void OnClose() { OnCancel(); }
  // The radio button that is checked: a preset number, kDateRangeSpecifiedYearButton, or -2 for
  // none.
  int32_t GetCheckedButton();
  void CheckButtonOfPreset(int32_t preset);
  // Both fields show the range's dates.
  void ShowRangeInFields();
  // The fields' dates into the range, in order.
  void ReadRangeFromFields();
  void UpdateControls();

  CSelectDateRangeTimeSelection m_startField;
  CSelectDateRangeTimeSelection m_endField;
  CGroupBox m_choiceGroup;
  CGroupBox m_startGroup;
  CGroupBox m_endGroup;
  DECLARE_MESSAGE_MAP()
};

class CDateRangeControl : public CNativeDisplayControl {
 public:
  CDateRangeControl();

  bool CreateControl(CWnd* parent, UINT id) override;
  void OnPaint() override;
  // Places the field at 0,0 with its small default size; owners lay it out later.
  void SetDefaultSize();
  void SetSettingsKey(const CKeelString& key) { m_key = key; }

  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual CMainFrame* GetMainFrame();
  // Runs the range dialog; on OK the range is taken, shown, stored and announced. False when
  // there is no main frame or the dialog was cancelled.
  virtual bool OpenDateRangeDialog();
  virtual bool DrawRangeText();
  virtual bool DrawDropButton();
  // Tells the owner of a new range; owners' subclasses override it.
  virtual bool OnDateRangeChanged(int64_t start, int64_t end, bool valid) { return false; }
  // Reads the stored range, recomputed for its preset, and announces it; false without a main
  // frame.
  virtual bool LoadDateRange();

  // The width that shows the longest range text whole, clear of the drop button; owners lay the
  // field out at least this wide where they have the room.
  int GetWidthForText();

  const SDateRange& GetRange() const { return m_range; }
  CKeelString GetShownText() const;

 protected:
  SDateRange m_range;
  CKeelString m_key;
  CImageList m_images;
  DECLARE_MESSAGE_MAP()
};
