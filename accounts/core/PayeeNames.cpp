/*
 * Capitalises payee names typed in a dialog and decides, by comparing with the name shown at
 * opening, whether an edit changes the name or its stored spelling.
 */
#include "accounts/core/PayeeNames.h"

#include <cctype>
#include <cstring>
#include <string>

CKeelString CapitalizeWords(const CKeelString& name) {
  CKeelString copy(name);
  const char* p = copy.GetNarrowText();
  std::string text = p != nullptr ? p : "";
  bool start = true;
  for (char& c : text) {
    if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminating zero of the list, so a zero character has to be excluded
    // first.
    start = c != '\0' && std::strchr(" ,|([{-$&", c) != nullptr;
  }
  return CKeelString(text.c_str());
}

CKeelString ResolveEditedPayeeName(const CKeelString& typed, const CKeelString& shownAtOpen) {
  if (typed == shownAtOpen) return shownAtOpen;
  return CapitalizeWords(typed);
}

bool ShouldUpdatePayeeSpelling(const CKeelString& dialogName, const CKeelString& shownAtOpen,
                               const CKeelString& storedName) {
  if (dialogName.IsEmpty() || dialogName == shownAtOpen) return false;
  return dialogName != storedName;
}
