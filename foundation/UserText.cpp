/*
 * Builds texts in UTF-16: WideUnitsOf widens the input, the work is done on whole units, and
 * TextFromUnits picks the width of the result.
 */
#include "foundation/UserText.h"

CKeelString TextFromUnits(const std::u16string& units) {
  bool ascii = true;
  for (char16_t c : units) ascii = ascii && c < 128;
  CKeelString out;
  if (ascii) {
    out.Assign(std::string(units.begin(), units.end()).c_str());
  } else {
    out.Assign(units.c_str());
  }
  return out;
}

std::u16string WideUnitsOf(const CKeelString& text) {
  // ConvertToWide changes the string it is called on, so it runs on a copy and the caller's text
  // keeps its width.
  CKeelString copy(text);
  copy.ConvertToWide();
  const char16_t* units = copy.GetWideText();
  return units != nullptr ? std::u16string(units) : std::u16string();
}

CKeelString FormatWithTexts(const CKeelString& format, const CKeelString& first, const CKeelString& second) {
  const std::u16string one = WideUnitsOf(first), two = WideUnitsOf(second);
  CKeelString wideFormat(format);
  wideFormat.ConvertToWide();
  CKeelString filled;
  // In a wide format "%s" takes UTF-16 text.
  if (!filled.Format(wideFormat, one.c_str(), two.c_str())) return format;
  return TextFromUnits(WideUnitsOf(filled));
}

CKeelString ShortenedText(const CKeelString& text, size_t count) {
  std::u16string units = WideUnitsOf(text);
  if (units.size() <= count) return text;
  // A high surrogate as the last kept unit would lose its partner, so it goes too: two letters and
  // a pair, cut at 3, keep the two letters.
  if (count > 0 && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF) --count;
  units.resize(count);
  return TextFromUnits(units + u"...");
}
