#pragma once
// Text built from a user's text (a name quoted in a message, a control's contents) keeps every
// character of it. CKeelString's own conversions turn wide text into plain ASCII on the way to
// 8-bit text, so these work in UTF-16 and give 8-bit text only when the result is plain ASCII.

#include <string>

#include "foundation/KeelString.h"

// The units as the program keeps text: 8-bit when every unit is ASCII, wide otherwise.
CKeelString TextFromUnits(const std::u16string& units);
// The text's UTF-16 units (8-bit text widens byte for byte).
std::u16string WideUnitsOf(const CKeelString& text);
// The format with its "%s" conversions (at most two) filled with the texts, each kept whole;
// the format unchanged when it cannot be filled.
CKeelString FormatWithTexts(const CKeelString& format, const CKeelString& first,
                            const CKeelString& second = CKeelString());
// At most the first count UTF-16 units of the text, "..." after them when it was longer; a
// surrogate pair is never cut in two.
CKeelString ShortenedText(const CKeelString& text, size_t count);
