#pragma once
// CCheckPrintUtility: the amount of a check written out in English words, with the cents as a
// fraction, the way a person writes the amount line of a check ("One Thousand Two Hundred Thirty
// Four and 56/100"). The words are fixed English texts.

#include "foundation/KeelString.h"

class CCheckPrintUtility {
 public:
  virtual ~CCheckPrintUtility() {}

  // Takes the amount as the money format writes it: an optional "$", digits (in groups of three
  // separated by ",", or not grouped at all), and "." with the cents. Every scale up to
  // Decillion is written, so every amount the program can hold has its words; an empty text, or
  // one with more digits than the scales name, gives an empty result, never a wrong one.
  CKeelString GetAmountInWords(const CKeelString& amount) const;

  // The words of one group, 1 to 999; empty for anything else.
  static CKeelString GroupInWords(int32_t group);
};
