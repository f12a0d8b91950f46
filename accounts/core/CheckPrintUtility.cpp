/*
 * Parses an amount text and writes it as words followed by a cents fraction. The text loses its
 * dollar signs and outer blanks, is cut at the point, and is split into groups stored from right
 * to left. The groups are then read back from the highest down through GroupInWords, with a
 * group's index also choosing its scale. "$1,234.56" gives the groups 234 and 1 with 56 cents, and
 * so "One Thousand Two Hundred Thirty Four and 56/100".
 */
#include "accounts/core/CheckPrintUtility.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KeelFormat.h"

namespace {

const char* const kOnes[20] = {"",        "One",     "Two",       "Three",    "Four",
                               "Five",    "Six",     "Seven",     "Eight",    "Nine",
                               "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                               "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// The empty entries keep each index equal to its tens digit; GroupInWords reads this table only
// from 20 up.
const char* const kTens[10] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy",
                               "Eighty", "Ninety"};
// The scale of each group counted from the right; the units group has none.
const char* const kScales[] = {"",            "Thousand",   "Million",    "Billion",
                               "Trillion",    "Quadrillion", "Quintillion", "Sextillion",
                               "Septillion",  "Octillion",  "Nonillion",  "Decillion"};
const size_t kScaleCount = sizeof kScales / sizeof kScales[0];

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t\r\n");
  // A text of blanks alone must stop here, since substr would throw when given npos as its start.
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// A group's value as "%ld" reads it; 0 when it does not read.
int32_t GroupValue(const std::string& part) {
  int32_t value = 0;
  if (part.empty() || KeelScan(part.c_str(), "%ld", &value) != 1) return 0;
  return value;
}

}  // namespace

// For 342 the hundreds give "Three Hundred", and the remaining 42 gives "Forty" and "Two". Blanks
// are added only when something follows, so 300 ends without one.
CKeelString CCheckPrintUtility::GroupInWords(int32_t group) {
  if (group < 1 || group > 999) return CKeelString();
  std::string words;
  if (group >= 100) {
    words = std::string(kOnes[group / 100]) + " Hundred";
    group %= 100;
    if (group) words += " ";
  }
  if (group >= 20) {
    words += kTens[group / 10];
    if (group % 10) words += std::string(" ") + kOnes[group % 10];
  } else if (group > 0) {
    words += kOnes[group];
  }
  return CKeelString(words.c_str());
}

CKeelString CCheckPrintUtility::GetAmountInWords(const CKeelString& amount) const {
  if (amount.IsEmpty()) return CKeelString();
  CKeelString copy(amount);
  std::string text = copy.GetNarrowText();
  std::string withoutDollar;
  for (char c : text) {
    if (c != '$') withoutDollar.push_back(c);
  }
  text = Trimmed(withoutDollar);

  // Cents: the first two digits after the point; a single digit is tenths.
  int32_t cents = 0;
  size_t point = text.find('.');
  if (point != std::string::npos && point > 0) {
    std::string fraction = Trimmed(text.substr(point + 1));
    size_t digits = 0;
    while (digits < fraction.size() && digits < 2 && fraction[digits] >= '0' && fraction[digits] <= '9') ++digits;
    // Further digits are cut, not rounded: "7.999" gives 99 cents, and "7.5" gives 50.
    if (digits == 2) cents = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    else if (digits == 1) cents = (fraction[0] - '0') * 10;
    text = text.substr(0, point);
  }

  // Groups from the right: index 0 is the units group.
  std::vector<int32_t> groups;
  if (text.find(',', 1) != std::string::npos) {
    size_t end = text.size();
    while (true) {
      // The search restarts just left of the last comma handled: "1,234,567" yields 567, then 234,
      // and finally 1 when no comma is left.
      size_t comma = text.rfind(',', end == 0 ? 0 : end - 1);
      if (comma == std::string::npos || end == 0) {
        groups.push_back(GroupValue(text.substr(0, end)));
        break;
      }
      groups.push_back(GroupValue(text.substr(comma + 1, end - comma - 1)));
      end = comma;
    }
  } else if (AllDigits(text)) {
    // Digits without separators are grouped here by threes.
    for (size_t end = text.size(); end > 0; end = end > 3 ? end - 3 : 0) {
      size_t start = end > 3 ? end - 3 : 0;
      groups.push_back(GroupValue(text.substr(start, end - start)));
    }
  } else {
    groups.push_back(GroupValue(text));
  }
  // Leading groups of zeros carry no words; more groups than scales cannot be written truly.
  while (groups.size() > 1 && groups.back() == 0) groups.pop_back();
  // Tested after the leading zero groups are gone, so they do not count towards the limit.
  if (groups.size() > kScaleCount) return CKeelString();

  std::string words;
  // The index is tested before it is decremented, so group 0 is still handled and the unsigned
  // counter never indexes past the front.
  for (size_t i = groups.size(); i-- > 0;) {
    CKeelString group = GroupInWords(groups[i]);
    // A zero group is skipped together with its scale: "1,000,005" reads "One Million Five",
    // without "Thousand".
    if (group.IsEmpty()) continue;
    if (!words.empty()) words += " ";
    words += group.GetNarrowText();
    if (i > 0) words += std::string(" ") + kScales[i];
  }
  char clause[16];
  KeelFormat(clause, sizeof clause, "and %02ld/100", cents);
  // When the whole part is zero there are no words, and the result starts directly with the
  // clause, as in "and 75/100".
  if (!words.empty()) words += " ";
  words += clause;
  return CKeelString(words.c_str());
}
