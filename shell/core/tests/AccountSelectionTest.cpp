/*
 * Checks how investment accounts are offered, chosen and named in a selection. The tests that need
 * accounts build them with the Accounts helper and pass its pointer list to the function under
 * test, while the last one works on bare identifiers.
 */
#include "shell/core/AccountSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// A few accounts as the main frame's list holds them.
struct Accounts {
  const CAccountEntry* Add(int64_t id, const char* name, int32_t type, bool active = true) {
    owned.emplace_back(new CAccountEntry);
    // The entry lives on the heap, so this pointer stays valid when the vector of owners grows. It
    // must not outlast the Accounts object.
    CAccountEntry* a = owned.back().get();
    a->ID = id;
    a->Name = CKeelString(name);
    a->AccountType = type;
    a->Active = active;
    all.push_back(a);
    return a;
  }
  std::vector<std::unique_ptr<CAccountEntry>> owned;
  std::vector<const CAccountEntry*> all;
};

TEST(AccountSelectionTest, OnlyActiveInvestmentAccountsAreOffered) {
  Accounts book;
  book.Add(1, "Broker", CAccountEntry::kInvestment);
  book.Add(2, "Checking", 0);
  book.Add(3, "Old Broker", CAccountEntry::kInvestment, false);
  book.Add(4, "Pension", CAccountEntry::kInvestment);
  std::vector<int64_t> offered;
  for (const CAccountEntry* a : SelectableInvestmentAccounts(book.all)) offered.push_back(a->ID);
  // Account 2 is left out by its type and 3 because it is inactive; the rest keep the list's
  // order.
  EXPECT_EQ((std::vector<int64_t>{1, 4}), offered);
  EXPECT_TRUE(SelectableInvestmentAccounts({}).empty());
}

TEST(AccountSelectionTest, TextNamesTheChosenInOrderAndStopsAtAnUnknownAccount) {
  Accounts book;
  const int64_t a = book.Add(1, "Broker", CAccountEntry::kInvestment)->ID;
  const int64_t b = book.Add(2, "Pension", CAccountEntry::kInvestment)->ID;
  const int64_t c = book.Add(3, "College Fund", CAccountEntry::kInvestment)->ID;
  struct Case {
    std::vector<int64_t> chosen;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{c, a, b}, "College Fund, Broker, Pension"},
      {{a, 999, c}, "Broker"},
      {{999, a}, ""},
  };
  // Names follow the order of choice, not of the list. In {a, 999, c} the unknown 999 ends the
  // text after "Broker", so c is not named although it exists.
  for (const Case& k : cases) EXPECT_EQ(k.text, Narrow(AccountSelectionText(k.chosen, book.all)));
}

TEST(AccountSelectionTest, AnIdentifierIsChosenOnceInTheOrderOfFirstChoice) {
  std::vector<int64_t> chosen;
  EXPECT_TRUE(AddToAccountSelection(&chosen, 5));
  EXPECT_TRUE(AddToAccountSelection(&chosen, 3));
  // The second 5 is refused and leaves the first in its place.
  EXPECT_FALSE(AddToAccountSelection(&chosen, 5));
  EXPECT_EQ((std::vector<int64_t>{5, 3}), chosen);
}

}  // namespace
