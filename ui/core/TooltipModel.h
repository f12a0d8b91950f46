// The window-free rules of the fading tooltip and of the read-only text field that shows it:
// how a tip text is cut into lines, the opacity at a moment of a fade, the colour of each pixel
// row of the tip's background, the field's shortened display text and its scroll limit, the
// detection of a resting mouse pointer, and the signed screen point carried in a message.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/KeelString.h"

// ---- Tooltip -------------------------------------------------------------------------------

// Lines up to this many characters are kept whole; longer texts are cut into parts one longer.
constexpr int32_t kTooltipMaxWholeLine = 60;
constexpr int32_t kTooltipCutLength = 61;
constexpr int32_t kTooltipMinOpacity = 10;
constexpr int32_t kTooltipMaxOpacity = 99;

// Appends text to lines: whole when it has at most 60 characters, else in parts of 61, the last
// holding the rest. False (nothing added) only when no line could be made.
bool TooltipSplitText(const CKeelString& text, std::vector<CKeelString>* lines);

// The opacity in percent elapsed milliseconds into a fade of fadeTime: rising from 10 when
// fading in, falling from 99 when fading out; the end value once the fade time has passed.
int32_t TooltipFadeOpacity(bool fadeIn, int64_t elapsed, int32_t fadeTime);

// The 8-bit alpha of an opacity; -1 for an opacity outside 10..99 (which changes nothing).
int32_t TooltipAlphaForOpacity(int32_t percent);

// The background colour (0x00BBGGRR) of pixel row `row` of a tip `height` rows high: white in
// the first row, towards 0xF0E5E5 in the last.
uint32_t TooltipGradientColor(int32_t row, int32_t height);

// True when a line holds a character outside ASCII (the tip then uses a wide-script face).
bool TooltipHasWideLines(const std::vector<CKeelString>& lines);

// ---- Read-only text field ------------------------------------------------------------------

// The field's text turned into one line: CR and LF become spaces, double spaces single ones.
CKeelString StaticFieldPlainText(const CKeelString& text);

// Measures a text's width in pixels; null when nothing can be measured now.
using StaticFieldMeasure = std::function<int32_t(const CKeelString&)>;

// Fitting rules of the field, given its client width and a way to measure.
class CStaticFieldFit {
 public:
  CStaticFieldFit(const StaticFieldMeasure& measure, int32_t clientWidth)
      : m_measure(measure), m_clientWidth(clientWidth) {}

  // True when the text fits (client width - 10), also for an empty text or without a measure.
  bool TextFits(const CKeelString& text) const;
  // The plain text from `scrollOffset` characters on, shortened with "..." when it does not fit;
  // *shortened says whether it was.
  CKeelString DisplayText(const CKeelString& plain, int32_t scrollOffset, bool* shortened) const;
  // The characters to take off the start of a plain text that does not fit until the rest fits.
  int32_t MaxScrollOffset(const CKeelString& plain) const;

 private:
  StaticFieldMeasure m_measure;
  int32_t m_clientWidth;
};

// Keys that scroll a shortened field: End, Home, Left, Right (virtual-key codes). Returns the new
// scroll offset for offset and the limit maxOffset; other keys leave it.
int32_t StaticFieldScrollForKey(uint32_t key, int32_t offset, int32_t maxOffset);

// Rest detection of the mouse pointer, one step per timer tick: the pointer must stay at one
// point for at least restTime milliseconds. Any movement restarts the wait.
class CHoverRestDetector {
 public:
  explicit CHoverRestDetector(int64_t now, int64_t restTime = 2000) : m_stamp(now), m_restTime(restTime) {}
  // One tick with the cursor at (x, y) at time now; true when the pointer has rested long
  // enough (the detector is then reset).
  bool Tick(int32_t x, int32_t y, int64_t now);
  void Reset(int64_t now);
  bool IsTracking() const { return m_bTracking; }

 private:
  bool m_bTracking = false;
  int32_t m_x = 0, m_y = 0;
  int64_t m_stamp;
  int64_t m_restTime;
};

// A screen point packed into a message parameter and read back with its sign, so points on
// monitors left of or above the primary one keep their place.
int64_t PackSignedPoint(int32_t x, int32_t y);
void UnpackSignedPoint(int64_t packed, int32_t* x, int32_t* y);
