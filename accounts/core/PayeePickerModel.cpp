/*
 * Keeps a sorted list of payee entries and works out which row is on top, which entry is
 * highlighted and how the scroll bar maps to rows. Load fills and sorts the list but leaves the
 * scroll range alone, so UpdateScrollRange has to follow it before Scroll can clamp against the
 * right maximum. Pick and HighlightBestMatch both replace the old highlight and centre the new
 * entry, but only Pick changes the picked index.
 */
#include "accounts/core/PayeePickerModel.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "foundation/Comparisons.h"

CPayeePickerModel::CPayeePickerModel()
    : m_nTop(0), m_nVisible(0), m_nMaximum(0), m_nScale(1), m_nPicked(-1) {}

void CPayeePickerModel::Load(const std::vector<SPayeePickerEntry>& entries) {
  m_entries = entries;
  // Stable, so entries with equal names keep the order they came in.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const SPayeePickerEntry& a, const SPayeePickerEntry& b) {
                     return CompareNatural(a.name, b.name) < 0;
                   });
  for (SPayeePickerEntry& e : m_entries) e.highlighted = false;
  m_nPicked = -1;
  m_nTop = 0;
  const int64_t count = static_cast<int64_t>(m_entries.size());
  if (m_nVisible >= 1 && m_nVisible < count) m_nTop = count - m_nVisible + 1;
}

void CPayeePickerModel::UpdateScrollRange(int32_t clientHeight) {
  m_nVisible = clientHeight > 0 ? clientHeight / kPayeeRowHeight : 0;
  const int64_t count = static_cast<int64_t>(m_entries.size());
  m_nMaximum = count > m_nVisible ? count - m_nVisible : 0;
  // The added 1 keeps the bar's maximum below kPayeeScrollUnits: a maximum top row of 30001 gives
  // a scale of 2 and a bar maximum of 15000, and 60000 gives 3 and 20000.
  m_nScale = m_nMaximum <= kPayeeScrollUnits ? 1 : m_nMaximum / kPayeeScrollUnits + 1;
  if (m_nMaximum == 0) m_nTop = 0;
}

void CPayeePickerModel::Scroll(PayeeScroll how, int64_t barPosition) {
  int64_t top = m_nTop;
  switch (how) {
    case kPayeeScrollLineDown:
    case kPayeeScrollPageDown:
      top += 20;
      break;
    case kPayeeScrollLineUp:
    case kPayeeScrollPageUp:
      top -= 20;
      break;
    case kPayeeScrollThumb:
      top = barPosition * m_nScale;
      break;
    case kPayeeScrollTop:
      top = 0;
      break;
    case kPayeeScrollBottom:
      top = m_nMaximum;
      break;
    case kPayeeScrollWheelDown:
      if (top < m_nMaximum) top += 2;
      break;
    case kPayeeScrollWheelUp:
      top -= 2;
      break;
  }
  m_nTop = std::max<int64_t>(0, std::min(top, m_nMaximum));
}

void CPayeePickerModel::ClearHighlights() {
  for (SPayeePickerEntry& e : m_entries) e.highlighted = false;
}

void CPayeePickerModel::Centre(int64_t i) {
  m_entries[i].highlighted = true;
  // With 10 visible rows, entry 30 puts row 25 on top; entry 3 would give -2, which is raised to
  // 0.
  m_nTop = std::max<int64_t>(0, i - m_nVisible / 2);
}

bool CPayeePickerModel::Pick(int64_t i) {
  // Done before the range check, so a click between rows removes the highlight while m_nPicked
  // keeps the former entry.
  ClearHighlights();
  if (i < 0 || i >= static_cast<int64_t>(m_entries.size())) return false;
  m_nPicked = i;
  Centre(i);
  return true;
}

namespace {

// The text's UTF-16 units with ASCII letters in upper case (the "C" locale's rule): 8-bit text
// would drop every letter outside ASCII, so "Caf\u00e9" would follow "Cafeteria".
std::u16string FoldedUnits(const CKeelString& text) {
  // The conversion to wide text works in place, hence the copy of the const argument.
  CKeelString copy(text);
  copy.ConvertToWide();
  const char16_t* units = copy.GetWideText();
  std::u16string folded = units != nullptr ? units : u"";
  for (char16_t& c : folded) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return folded;
}

}  // namespace

int64_t CPayeePickerModel::HighlightBestMatch(const CKeelString& text) {
  const std::u16string typed = FoldedUnits(text);
  if (typed.empty()) return -1;
  int64_t best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const std::u16string name = FoldedUnits(m_entries[i].name);
    size_t length = 0;
    while (length < typed.size() && length < name.size() && typed[length] == name[length]) ++length;
    // Strictly longer, so among equal matches the first in sorted order wins: "ca" takes "Cab"
    // before "Cafe".
    if (length > bestLength) {
      bestLength = length;
      best = static_cast<int64_t>(i);
    }
  }
  // Only a name that begins with the whole text follows it: once the text has left every name
  // (a new payee being typed), no earlier name stays marked as if it were the one.
  if (bestLength < typed.size()) best = -1;
  ClearHighlights();
  if (best >= 0) Centre(best);
  return best;
}
