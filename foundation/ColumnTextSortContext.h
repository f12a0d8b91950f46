#pragma once
// CColumnTextSortContext: the natural-order sort key that list rows and records carry. A text is
// split into runs of text and numbers (digits, periods and hyphen-minus); numbers compare by value
// and before text, text compares without regard to case. A key that stands for a date compares
// by its date instead (the owner sets the date with SetDate).
//
// Keys are built once per row before a sort; Compare only reads them.

#include <cstdint>

#include "foundation/KeelList.h"

class CKeelString;

class CColumnTextSortContext {
 public:
  CColumnTextSortContext();
  // The same at a "now" the caller read: whoever builds many keys at one moment reads the clock
  // once (each reading is a system call under Wine).
  explicit CColumnTextSortContext(int64_t now);
  // Copies hold copies of the elements.
  CColumnTextSortContext(const CColumnTextSortContext& other);
  CColumnTextSortContext& operator=(const CColumnTextSortContext& other);
  virtual ~CColumnTextSortContext();

  // Date = now, no date flag, no elements.
  void Reset();
  void Reset(int64_t now);
  // Rebuilds the elements from text; false when the text is empty or gave no element.
  bool SetText(const CKeelString& text);
  // Negative when this key sorts first, 0 when equal, positive otherwise.
  int32_t Compare(const CColumnTextSortContext& other) const;
  void ClearElements();
  void AddTextElement(const CKeelString& run);
  // Reads the number at the start of a run of digits, periods and hyphens ("%lf" when the run has
  // a period, else "%I64d"); a run that holds no number adds nothing.
  void AddNumberElement(const CKeelString& run);
  void AddIntegerElement(int64_t value);
  void AddDoubleElement(double value);

  void SetDate(int64_t fileTime);
  int64_t GetDate() const { return m_nDate; }
  bool HasDate() const { return m_bHasDate; }
  bool HasNumber() const { return m_bHasNumber; }
  int32_t GetElementCount() const { return m_elements.GetCount(); }

 private:
  int32_t CompareElements(const CColumnTextSortContext& other) const;
  void CopyElementsFrom(const CColumnTextSortContext& other);

  // FILETIME; the time of construction or of the last Reset unless the owner set a date.
  int64_t m_nDate;
  // Owned CColumnTextSortContextElementBase objects. Mutable because positional reads move the
  // list's current element.
  mutable CKeelList m_elements;
  bool m_bHasNumber;
  bool m_bHasDate;
};
