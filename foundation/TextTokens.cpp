/*
 * Takes separated lists apart: SplitString does it in one go into a CKeelList, while
 * PopPatternToken removes one token per call and leaves the remainder in the caller's string for
 * the next call.
 */
#include "foundation/TextTokens.h"

bool SplitString(const CKeelString& text, const CKeelString& separator, CKeelList* parts) {
  if (text.GetLength() == 0 || parts == nullptr) return false;
  parts->SetElementTypeString();
  if (separator.GetLength() == 0) {
    parts->AddTailTyped(&text);
    return parts->GetCount() > 0;
  }
  CKeelString rest = text;
  const int32_t separatorLength = separator.GetLength();
  while (rest.GetLength() > 0) {
    const int32_t at = rest.Find(separator, 0);
    if (at < 0) {
      parts->AddTailTyped(&rest);
      break;
    }
    // Substring's second argument is the last index, and -1 means to the end. A separator at 0
    // therefore needs its own case: at - 1 would be -1 and give the whole rest, not an empty
    // piece.
    const CKeelString part = at > 0 ? rest.Substring(0, at - 1) : CKeelString();
    parts->AddTailTyped(&part);
    rest = rest.Substring(at + separatorLength, -1);
  }
  return parts->GetCount() > 0;
}

CKeelString PopPatternToken(CKeelString* list) {
  if (list == nullptr) return CKeelString();
  int32_t start = 0;
  const int32_t length = list->GetLength();
  const char* chars = list->GetNarrowText();
  while (start < length && (chars[start] == ',' || chars[start] == ';' || chars[start] == ' ')) {
    ++start;
  }
  CKeelString rest = list->Substring(start, -1);
  int32_t end = rest.Find(' ', 0);
  // For "*.txt, *.csv" the cut is at the space, so the token is "*.txt," until its comma becomes a
  // space and is trimmed.
  if (end < 0) end = rest.Find(';', 0);
  if (end < 0) end = rest.Find(',', 0);
  CKeelString token;
  if (end < 0) {
    token = rest;
    *list = CKeelString();
  } else {
    token = end > 0 ? rest.Substring(0, end - 1) : CKeelString();
    *list = rest.Substring(end + 1, -1);
  }
  token.Replace(",", " ");
  token.Replace(";", " ");
  token.TrimLeft();
  token.TrimRight();
  list->TrimLeft();
  list->TrimRight();
  return token;
}
