// CTimeSelectionControl: a date field painted by the program, the date as text with a
// drop-down button at its right; a click anywhere on it calls OnDropDown, where the
// application's subclass opens its calendar. CTimeSelectionTimePick: a native edit for a time
// of day that accepts only "0123456789:amp" and reads times such as 230, 0230 or 2:30 pm on
// Enter. Both keep their value as a UTC FILETIME and convert to local time at their edges.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ImageList.h"
#include "ui/NativeDisplayControl.h"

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
  CKeelString GetShownText() const;

  bool m_bDateOnly = false;

 protected:
  CImageList m_images;
  int64_t m_date;
  bool m_bDateSet = false;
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
