#pragma once
// CPayeePickerModel: the payee picker beside the payee field without its window: the names
// in natural order with the transaction behind each, the highlight of a pick or of the best
// type-ahead match, and the scroll arithmetic (rows 20 pixels high, a scroll bar whose range is
// scaled down for very long lists).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

static const int32_t kPayeeRowHeight = 20;
static const int32_t kPayeeScrollUnits = 30000;

struct SPayeePickerEntry {
  CKeelString name;
  int64_t transactionId = -1;
  bool highlighted = false;
};

enum PayeeScroll {
  kPayeeScrollLineDown,
  kPayeeScrollPageDown,
  kPayeeScrollLineUp,
  kPayeeScrollPageUp,
  kPayeeScrollThumb,  // thumb position or thumb track: the bar's position
  kPayeeScrollTop,
  kPayeeScrollBottom,
  kPayeeScrollWheelDown,  // wheel turned towards the user
  kPayeeScrollWheelUp,
};

class CPayeePickerModel {
 public:
  CPayeePickerModel();

  // Replaces the entries by the names in natural order (letter case ignored, numbers by
  // value); the highlight and the pick are cleared and the list is scrolled to its end as the
  // rows were appended.
  void Load(const std::vector<SPayeePickerEntry>& entries);
  size_t GetCount() const { return m_entries.size(); }
  const SPayeePickerEntry& GetEntry(size_t i) const { return m_entries[i]; }

  // Recomputes the range for the client height: visible rows, the maximum top row and the bar.
  void UpdateScrollRange(int32_t clientHeight);
  int32_t GetVisibleRows() const { return m_nVisible; }
  int64_t GetMaximum() const { return m_nMaximum; }
  int64_t GetScale() const { return m_nScale; }
  int64_t GetBarMaximum() const { return m_nMaximum / m_nScale; }
  bool IsBarShown() const { return m_nMaximum > 0; }
  int64_t GetBarPosition() const { return m_nTop / m_nScale; }
  int64_t GetTopRow() const { return m_nTop; }
  // Moves the top row; the result stays within 0 to the maximum top row, so the last page is
  // never scrolled past however the bar is scaled.
  void Scroll(PayeeScroll how, int64_t barPosition = 0);

  // The user clicked entry i (-1: between rows): every highlight is cleared; a hit becomes the
  // picked entry, highlighted and centred. True when an entry was picked (the owner is told).
  bool Pick(int64_t i);
  int64_t GetPicked() const { return m_nPicked; }
  // Type-ahead: highlights and centres the first entry that begins with the whole text (letter
  // case ignored); the pick stays. Returns the entry, -1 when no name begins with the text
  // (every highlight is then cleared). An empty text changes nothing.
  int64_t HighlightBestMatch(const CKeelString& text);

 private:
  void ClearHighlights();
  void Centre(int64_t i);

  std::vector<SPayeePickerEntry> m_entries;
  int64_t m_nTop;
  int32_t m_nVisible;
  int64_t m_nMaximum;
  int64_t m_nScale;
  int64_t m_nPicked;
};
