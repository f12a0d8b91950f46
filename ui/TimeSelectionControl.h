// CTimeSelectionControl: a date field painted by the program, the date as text with a
// drop-down button at its right; a click anywhere on it calls OnDropDown, where the
// application's subclass opens its calendar. CTimeSelectionTimePick: a native edit for a time
// of day that accepts only "0123456789:amp" and reads times such as 230, 0230 or 2:30 pm on
// Enter. Both keep their value as a UTC FILETIME and convert to local time at their edges.
// The date field also works from the keyboard: it shows a focus mark, takes a typed date (month
// first, as it shows dates) on Enter, Tab or leaving it, refuses one that is no date and keeps
// its last date, steps a day with Up and Down, and opens its drop-down on Alt+Down, F4 or Space.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ImageList.h"
#include "ui/NativeDisplayControl.h"
#include "ui/core/DateEntry.h"

class CTimeSelectionControl : public CNativeDisplayControl {
 public:
  CTimeSelectionControl();

  void OnPaint() override;
  virtual bool Create(CWnd* parent, UINT id, UINT bitmapId);
  virtual bool PlaceAtDialogItem(UINT id);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnDateChanged() {}
  virtual bool SetDate(int64_t date);
  virtual void OnDropDown() {}
  virtual bool DrawFrame(int left, int top, int right, int bottom, COLORREF colour, bool filled);
  virtual bool DrawButtonImage(int x, int y, int imageIndex);
  virtual bool PaintDateText();
  virtual bool PaintButton();
  virtual bool LoadImages(UINT bitmapId);

  int64_t GetDate() const { return m_date; }
  bool IsDateSet() const { return m_bDateSet; }
  CImageList* GetButtonImages() { return &m_images; }
  // The date, or while the user types one, the typed text.
  CKeelString GetShownText() const;
  // True inside OnDropDown when a key opened it (the drop-down then goes under the field).
  bool IsDropDownByKey() const { return m_bDropDownByKey; }

  bool m_bDateOnly = false;

 protected:
  void OnSetFocus(CWnd* oldFocus);
  void OnKillFocus(CWnd* newFocus);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  LRESULT OnGetDlgCodeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnSysKeyDownMessage(WPARAM wParam, LPARAM lParam);
  // Takes the typed text as the date; true when nothing was typed or it was a date. A text that
  // is no date is dropped with a beep and the field shows its last date again.
  bool CommitTyping();
  // Stores a local day (at local midnight in a date-only field, else at the field's time of
  // day) and tells the subclass; false when the system cannot convert it.
  bool TakeLocalDay(const SDateEntryDay& day);
  bool StepDay(int32_t delta);
  void DropDownByKey();
  void PressDefaultButton();

  CImageList m_images;
  int64_t m_date;
  bool m_bDateSet = false;
  bool m_bTyping = false;
  bool m_bDropDownByKey = false;
  CKeelString m_typed;
  DECLARE_MESSAGE_MAP()
};

class CTimeSelectionTimePick : public CEdit {
 public:
  CTimeSelectionTimePick();

  virtual void OnTimeChanged() {}
  // Stores a local time as UTC and shows it; a time that cannot be converted is not taken.
  bool SetTime(const SYSTEMTIME* localTime);
  // The stored time with seconds and milliseconds 0, as local time.
  bool GetTime(SYSTEMTIME* out) const;
  bool RefreshText();
  CKeelString GetText() const;
  // Reads the typed text into the stored time, shows the stored time again and tells the
  // subclass; a text that is no time leaves the stored time as it was.
  bool CommitText();
  int64_t GetStoredTime() const { return m_time; }

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  bool Filter(UINT code);

  int64_t m_time;
  CKeelString m_accepted = "0123456789:amp";
  DECLARE_MESSAGE_MAP()
};
