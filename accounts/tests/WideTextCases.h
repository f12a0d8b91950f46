// Texts outside ASCII that the ledger's window tests type and store: Latin accents, Polish,
// Cyrillic, CJK and emoji (a surrogate pair).
#pragma once

#include <string>

#include "foundation/KeelString.h"
#include "platform/framework/Framework.h"

namespace ledger_windows {

inline std::u16string Wide(const CKeelString& text) {
  CKeelString copy(text);
  copy.ConvertToWide();
  return std::u16string(copy.GetWideText());
}

// What a dialog's control shows, read through the wide call.
inline std::u16string ItemText(HWND dialog, int id) {
  wchar_t text[256] = L"";
  ::GetDlgItemTextW(dialog, id, text, 256);
  return std::u16string((const char16_t*)text);
}

struct WideCase {
  const char* label;
  const char16_t* payee;
  const char16_t* memo;
  const char16_t* category;
};

// Each text starts with a capital or a letter without one, so the payee's capitalising of typed
// words leaves it as it is.
inline const WideCase kWideCases[] = {
    {"latin accents", u"Café Müller", u"crème brûlée à la carte", u"Épicerie"},
    {"polish", u"Łódź Żabka", u"zażółć gęślą jaźń", u"Spożywcze"},
    {"cyrillic", u"Магазин Москва", u"молоко и хлеб", u"Продукты"},
    {"cjk", u"東京 Mart", u"Łódź 東京 ラーメン", u"食料品"},
    {"emoji", u"Pizza \U0001F355 Place", u"party \U0001F389 night", u"Fun \U0001F3B2"},
};

}  // namespace ledger_windows
