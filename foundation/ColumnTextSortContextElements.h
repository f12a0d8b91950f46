#pragma once
// The parts of a natural-order sort key: a run of text, or a number read from a run of digits.

#include <cstdint>

#include "foundation/KeelString.h"

class CColumnTextSortContextElementBase {
 public:
  static const int32_t kKindText = 0;
  static const int32_t kKindNumber = 1;

  explicit CColumnTextSortContextElementBase(int32_t kind) : m_nKind(kind) {}
  virtual ~CColumnTextSortContextElementBase() {}

  int32_t GetKind() const { return m_nKind; }

 private:
  int32_t m_nKind;
};

class CColumnTextSortContextElementText : public CColumnTextSortContextElementBase {
 public:
  explicit CColumnTextSortContextElementText(const CKeelString& text)
      : CColumnTextSortContextElementBase(kKindText), m_text(text) {}

  const CKeelString& GetText() const { return m_text; }

 private:
  CKeelString m_text;
};

// An integer element holds 0.0 as its double; a double element holds 0 as its integer.
class CColumnTextSortContextElementNumber : public CColumnTextSortContextElementBase {
 public:
  explicit CColumnTextSortContextElementNumber(int64_t value)
      : CColumnTextSortContextElementBase(kKindNumber), m_nValue(value), m_dValue(0.0), m_bIsDouble(false) {}
  explicit CColumnTextSortContextElementNumber(double value)
      : CColumnTextSortContextElementBase(kKindNumber), m_nValue(0), m_dValue(value), m_bIsDouble(true) {}

  int64_t GetInteger() const { return m_nValue; }
  double GetDouble() const { return m_dValue; }
  bool IsDouble() const { return m_bIsDouble; }
  // The value as a double, whichever kind of number it is.
  double AsDouble() const { return m_bIsDouble ? m_dValue : static_cast<double>(m_nValue); }

 private:
  int64_t m_nValue;
  double m_dValue;
  bool m_bIsDouble;
};
