/*
 * Computes tooltip and text field values from plain numbers and strings. The free functions keep
 * nothing between calls, while the rest detector carries its point and stamp from tick to tick. In
 * CStaticFieldFit, TextFits is the one test behind both the shortened text and the scroll limit.
 * That limit can serve as maxOffset for StaticFieldScrollForKey, whose result is an offset
 * DisplayText accepts.
 */
#include "ui/core/TooltipModel.h"

bool TooltipSplitText(const CKeelString& text, std::vector<CKeelString>* lines) {
  if (lines == nullptr) return false;
  const int32_t length = text.GetLength();
  if (length <= kTooltipMaxWholeLine) {
    lines->push_back(text);
    return true;
  }
  // The second index is inclusive, hence the - 1: 130 characters give parts starting at 0, 61 and
  // 122, the last holding 8.
  for (int32_t first = 0; first < length; first += kTooltipCutLength)
    lines->push_back(text.Substring(first, first + kTooltipCutLength - 1));
  return true;
}

int32_t TooltipFadeOpacity(bool fadeIn, int64_t elapsed, int32_t fadeTime) {
  const int32_t span = kTooltipMaxOpacity - kTooltipMinOpacity;
  // Catching a fade time of zero here also keeps the division below from dividing by zero.
  if (fadeTime <= 0 || elapsed >= fadeTime) return fadeIn ? kTooltipMaxOpacity : kTooltipMinOpacity;
  if (elapsed < 0) elapsed = 0;
  // The span is 89, so 500 of 1000 ms gives a step of 44: opacity 54 fading in, 55 fading out.
  const int32_t step = (int32_t)(span * elapsed / fadeTime);
  return fadeIn ? kTooltipMinOpacity + step : kTooltipMaxOpacity - step;
}

int32_t TooltipAlphaForOpacity(int32_t percent) {
  if (percent < kTooltipMinOpacity || percent > kTooltipMaxOpacity) return -1;
  return percent * 255 / 100;
}

uint32_t TooltipGradientColor(int32_t row, int32_t height) {
  const uint32_t start = 0xF0E5E5;
  if (height <= 0) return 0xFFFFFF;
  if (row < 0) row = 0;
  if (row > height) row = height;
  uint32_t colour = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int64_t from = (start >> shift) & 0xFF;
    // For a channel of 0xE5 (229) at row 5 of 10, this adds 5 * 26 / 10 = 13 and gives 242.
    int64_t value = from + (int64_t)(height - row) * (0xFF - from) / height;
    if (value > 0xFF) value = 0xFF;
    colour |= (uint32_t)value << shift;
  }
  return colour;
}

bool TooltipHasWideLines(const std::vector<CKeelString>& lines) {
  for (const CKeelString& line : lines)
    if (line.IsWide() && line.ContainsNonAscii()) return true;
  return false;
}

CKeelString StaticFieldPlainText(const CKeelString& text) {
  CKeelString plain(text);
  plain.Replace("\r", " ");
  plain.Replace("\n", " ");
  // One pass can leave new pairs behind, as four spaces become two, so it repeats until nothing is
  // replaced.
  while (plain.Replace("  ", " ")) {
  }
  return plain;
}

bool CStaticFieldFit::TextFits(const CKeelString& text) const {
  if (!m_measure || text.IsEmpty()) return true;
  return m_measure(text) <= m_clientWidth - 10;
}

CKeelString CStaticFieldFit::DisplayText(const CKeelString& plain, int32_t scrollOffset, bool* shortened) const {
  if (shortened) *shortened = false;
  if (!m_measure || plain.IsEmpty()) return plain;
  const int32_t length = plain.GetLength();
  // An offset outside 1..length - 1 shows the text from its start.
  CKeelString rest = (scrollOffset > 0 && scrollOffset < length) ? plain.Substring(scrollOffset) : plain;
  if (TextFits(rest)) return rest;
  // Take characters off the end until the rest with "..." fits; a binary search finds the same
  // cut as one character at a time, since a longer prefix is never narrower.
  int32_t low = 0, high = rest.GetLength() - 1;
  while (low < high) {
    // Rounding up matters: with low 3 and high 4, rounding down would give 3 again and the loop
    // would not end.
    const int32_t middle = (low + high + 1) / 2;
    if (TextFits(rest.Substring(0, middle - 1) + "...")) low = middle;
    else high = middle - 1;
  }
  CKeelString shown = low > 0 ? rest.Substring(0, low - 1) : CKeelString();
  if (rest.IsWide()) shown.ConvertToWide();
  shown += "...";
  if (shortened) *shortened = true;
  return shown;
}

int32_t CStaticFieldFit::MaxScrollOffset(const CKeelString& plain) const {
  if (TextFits(plain)) return 0;
  const int32_t length = plain.GetLength();
  int32_t low = 1, high = length;  // the empty rest always fits
  while (low < high) {
    // Here the middle rounds down, because high = middle must shrink the range.
    const int32_t middle = (low + high) / 2;
    if (TextFits(middle < length ? plain.Substring(middle) : CKeelString())) high = middle;
    else low = middle + 1;
  }
  return low;
}

int32_t StaticFieldScrollForKey(uint32_t key, int32_t offset, int32_t maxOffset) {
  switch (key) {
    case 0x23: return maxOffset;                        // End
    case 0x24: return 0;                                // Home
    case 0x25: return offset > 0 ? offset - 1 : offset; // Left
    case 0x27: return offset < maxOffset ? offset + 1 : offset;  // Right
    default: return offset;
  }
}

bool CHoverRestDetector::Tick(int32_t x, int32_t y, int64_t now) {
  if (!m_bTracking) {
    m_bTracking = true;
    m_x = x;
    m_y = y;
    m_stamp = now;
    return false;
  }
  if (x != m_x || y != m_y) {
    // Reset drops the point, so the wait counts from the next tick, not from this one.
    Reset(now);
    return false;
  }
  if (now - m_stamp < m_restTime) return false;
  Reset(now);
  return true;
}

void CHoverRestDetector::Reset(int64_t now) {
  m_bTracking = false;
  m_x = m_y = 0;
  m_stamp = now;
}

int64_t PackSignedPoint(int32_t x, int32_t y) {
  // Going through uint16_t keeps a negative x out of y's half: -5 becomes 0xFFFB. Each coordinate
  // must lie in -32768..32767 to come back unchanged.
  return (int64_t)(((uint32_t)(uint16_t)(int16_t)x) | ((uint32_t)(uint16_t)(int16_t)y << 16));
}

void UnpackSignedPoint(int64_t packed, int32_t* x, int32_t* y) {
  if (x) *x = (int16_t)(uint16_t)(packed & 0xFFFF);
  if (y) *y = (int16_t)(uint16_t)((packed >> 16) & 0xFFFF);
}
