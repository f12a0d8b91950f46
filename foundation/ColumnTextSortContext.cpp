/*
 * Builds natural-order sort keys and compares them. SetText cuts a text wherever numeric and other
 * characters meet and turns each run into an element that m_elements owns. Compare goes by date
 * when either key has one; otherwise it walks both lists in step until a pair differs, so "file2"
 * sorts before "file10". An element that cannot be allocated or appended is left out, which makes
 * the key shorter rather than reporting an error.
 */
#include "foundation/ColumnTextSortContext.h"

#include <new>

#include "foundation/ColumnTextSortContextElements.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelString.h"

namespace {

typedef CColumnTextSortContextElementBase Element;
typedef CColumnTextSortContextElementText TextElement;
typedef CColumnTextSortContextElementNumber NumberElement;

// Digits, the period and the hyphen-minus; never a character of 0x80 and above (the C locale's
// isdigit and iswdigit know only the ASCII digits).
bool IsNumericUnit(uint32_t unit) {
  return (unit >= '0' && unit <= '9') || unit == '.' || unit == '-';
}

uint32_t UnitAt(const CKeelString& text, int32_t i) {
  if (text.IsWide()) return reinterpret_cast<const char16_t*>(text.GetBuffer())[i];
  // Without the cast, a byte of 0x80 or above could be negative as a char and become a huge value
  // in uint32_t.
  return static_cast<unsigned char>(text.GetBuffer()[i]);
}

bool HasPeriod(const CKeelString& run) {
  for (int32_t i = 0; i < run.GetLength(); ++i) {
    if (UnitAt(run, i) == '.') return true;
  }
  return false;
}

template <typename T>
int32_t Order(T a, T b) {
  // Comparing instead of subtracting keeps 64-bit values that lie far apart from overflowing.
  return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t CompareElementPair(const Element* a, const Element* b) {
  if (a->GetKind() != b->GetKind()) {
    return a->GetKind() == Element::kKindNumber ? -1 : 1;
  }
  if (a->GetKind() == Element::kKindText) {
    return static_cast<const TextElement*>(a)->GetText().CompareNoCase(
        static_cast<const TextElement*>(b)->GetText());
  }
  const NumberElement* x = static_cast<const NumberElement*>(a);
  const NumberElement* y = static_cast<const NumberElement*>(b);
  // One double is enough to compare both as doubles, so 2 sorts before 2.5. Two integers stay in
  // 64 bits, because a double cannot hold every integer beyond 2^53 exactly.
  if (x->IsDouble() || y->IsDouble()) return Order(x->AsDouble(), y->AsDouble());
  return Order(x->GetInteger(), y->GetInteger());
}

}  // namespace

CColumnTextSortContext::CColumnTextSortContext() : CColumnTextSortContext(GetCurrentFileTime()) {}

CColumnTextSortContext::CColumnTextSortContext(int64_t now) : m_nDate(now), m_bHasNumber(false), m_bHasDate(false) {}

// m_bHasNumber starts false and is set again as number elements are added, so it describes what
// was really copied.
CColumnTextSortContext::CColumnTextSortContext(const CColumnTextSortContext& other)
    : m_nDate(other.m_nDate), m_bHasNumber(false), m_bHasDate(other.m_bHasDate) {
  CopyElementsFrom(other);
}

CColumnTextSortContext& CColumnTextSortContext::operator=(const CColumnTextSortContext& other) {
  // Self-assignment has to stop here, because CopyElementsFrom empties this key's list before it
  // reads the other one.
  if (&other == this) return *this;
  m_nDate = other.m_nDate;
  m_bHasDate = other.m_bHasDate;
  CopyElementsFrom(other);
  return *this;
}

CColumnTextSortContext::~CColumnTextSortContext() { ClearElements(); }

void CColumnTextSortContext::CopyElementsFrom(const CColumnTextSortContext& other) {
  ClearElements();
  for (int32_t i = 0; i < other.m_elements.GetCount(); ++i) {
    const Element* element = static_cast<const Element*>(other.m_elements.GetAt(i));
    if (element->GetKind() == Element::kKindText) {
      AddTextElement(static_cast<const TextElement*>(element)->GetText());
      continue;
    }
    const NumberElement* number = static_cast<const NumberElement*>(element);
    if (number->IsDouble()) {
      AddDoubleElement(number->GetDouble());
    } else {
      AddIntegerElement(number->GetInteger());
    }
  }
}

void CColumnTextSortContext::Reset() { Reset(GetCurrentFileTime()); }

void CColumnTextSortContext::Reset(int64_t now) {
  m_nDate = now;
  m_bHasDate = false;
  ClearElements();
}

void CColumnTextSortContext::SetDate(int64_t fileTime) {
  m_nDate = fileTime;
  m_bHasDate = true;
}

void CColumnTextSortContext::ClearElements() {
  while (void* element = m_elements.RemoveHead()) delete static_cast<Element*>(element);
  // The date and its flag stay as they are, so a SetText after SetDate leaves the key comparing by
  // its date.
  m_bHasNumber = false;
}

void CColumnTextSortContext::AddTextElement(const CKeelString& run) {
  Element* element = new (std::nothrow) TextElement(run);
  // The list takes ownership only when AddTail succeeds; otherwise the element is still ours to
  // delete.
  if (element != nullptr && !m_elements.AddTail(element)) delete element;
}

void CColumnTextSortContext::AddIntegerElement(int64_t value) {
  Element* element = new (std::nothrow) NumberElement(value);
  if (element == nullptr) return;
  if (!m_elements.AddTail(element)) {
    delete element;
    return;
  }
  // Set only once the element is in the list, so a failed addition does not leave the flag
  // claiming a number.
  m_bHasNumber = true;
}

void CColumnTextSortContext::AddDoubleElement(double value) {
  Element* element = new (std::nothrow) NumberElement(value);
  if (element == nullptr) return;
  if (!m_elements.AddTail(element)) {
    delete element;
    return;
  }
  m_bHasNumber = true;
}

void CColumnTextSortContext::AddNumberElement(const CKeelString& run) {
  if (run.GetLength() == 0) return;
  // A period anywhere in the run selects the floating-point read. Only the number at the start
  // counts: "1.2.3" gives 1.2, and "10-20", having no period, gives the integer 10.
  if (HasPeriod(run)) {
    double value = 0.0;
    int32_t read = run.IsWide()
                       ? KeelScanWide(reinterpret_cast<const char16_t*>(run.GetBuffer()), u"%lf", &value)
                       : KeelScan(run.GetBuffer(), "%lf", &value);
    if (read == 1) AddDoubleElement(value);
    return;
  }
  int64_t value = 0;
  int32_t read = run.IsWide()
                     ? KeelScanWide(reinterpret_cast<const char16_t*>(run.GetBuffer()), u"%I64d", &value)
                     : KeelScan(run.GetBuffer(), "%I64d", &value);
  // A run such as "-" is numeric by its characters but holds no number; nothing is read and no
  // element is added.
  if (read == 1) AddIntegerElement(value);
}

bool CColumnTextSortContext::SetText(const CKeelString& text) {
  ClearElements();
  int32_t length = text.GetLength();
  if (length == 0) return false;
  int32_t runStart = 0;
  bool runNumeric = IsNumericUnit(UnitAt(text, 0));
  // The loop goes one step past the end so that the last run is closed by the same code. For
  // "ab12" the cut at i = 2 yields characters 0 to 1 and the one at i = 4 yields 2 to 3; Substring
  // takes both ends inclusive.
  for (int32_t i = 1; i <= length; ++i) {
    bool numeric = i < length && IsNumericUnit(UnitAt(text, i));
    if (i < length && numeric == runNumeric) continue;
    CKeelString run = text.Substring(runStart, i - 1);
    if (runNumeric) {
      AddNumberElement(run);
    } else {
      AddTextElement(run);
    }
    runStart = i;
    runNumeric = numeric;
  }
  // Counting the elements, not the runs, makes a text like "-" return false although it is not
  // empty.
  return m_elements.GetCount() > 0;
}

int32_t CColumnTextSortContext::Compare(const CColumnTextSortContext& other) const {
  if (&other == this) return 0;
  // One date is enough to choose this path; a key without one then takes part with the time it was
  // given at construction or by Reset.
  if (m_bHasDate || other.m_bHasDate) return Order(m_nDate, other.m_nDate);
  int32_t mine = m_elements.GetCount();
  int32_t theirs = other.m_elements.GetCount();
  // A key without elements sorts before one that has some, and two such keys are equal.
  if (mine == 0 || theirs == 0) return Order(mine != 0, theirs != 0);
  return CompareElements(other);
}

int32_t CColumnTextSortContext::CompareElements(const CColumnTextSortContext& other) const {
  int32_t mine = m_elements.GetCount();
  int32_t theirs = other.m_elements.GetCount();
  for (int32_t i = 0; i < mine && i < theirs; ++i) {
    int32_t r = CompareElementPair(static_cast<const Element*>(m_elements.GetAt(i)),
                                   static_cast<const Element*>(other.m_elements.GetAt(i)));
    if (r != 0) return r;
  }
  // When all shared positions are equal the key with fewer elements comes first, so "a" sorts
  // before "a1".
  return Order(mine, theirs);
}
