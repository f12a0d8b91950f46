/*
 * Table-driven tests for natural text order, comparison of doubles within an epsilon, and two ways
 * of taking text apart. The order tests also swap their arguments, since a comparison that
 * disagrees with its own reverse would break sorting. Split parts are copied into standard strings
 * so that whole lists can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/Comparisons.h"
#include "foundation/KeelList.h"
#include "foundation/TextTokens.h"

namespace {

// The results must be exactly -1, 0 or 1, as the swapped call is compared with the negated number.
// "Check 9" comes before "Check 10" because 9 is less than 10, although as plain text "1" sorts
// before "9".
TEST(CompareNaturalTest, OrdersEmbeddedNumbersByValue) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"Check 9", "Check 10", -1},
      {"Item 2", "item 2", 0},
      {"10 Main St", "9 Main St", 1},
      {"10 Elm St", "9 Main St", 1},     // both lead with numbers: the numbers decide
      {"10 Main St", "10 Elm St", 1},    // equal numbers: the rests decide
      {"Check 10", "Deposit 9", -1},     // different words: whole texts
      {"A1 Auto", "7-Eleven", 1},        // only one leads with a number: whole texts
      {"abc", "ABD", -1},
      {"abc", "abc1", -1},
      {"", "a", -1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(c.order, CompareNatural(CKeelString(c.a), CKeelString(c.b)));
    EXPECT_EQ(-c.order, CompareNatural(CKeelString(c.b), CKeelString(c.a)));
  }
}

TEST(CompareNaturalTest, IsAntisymmetricOverMixedTexts) {
  const char* texts[] = {"A1 Auto", "7-Eleven", "Check 9", "check 10", "10 Main", "Main 10",
                         "#5", "Item", "2 Items", "Store 1,200", "store 12", ""};
  for (const char* a : texts) {
    for (const char* b : texts) {
      // The pairs include each text with itself, where only 0 equals its own negation.
      EXPECT_EQ(CompareNatural(CKeelString(a), CKeelString(b)),
                -CompareNatural(CKeelString(b), CKeelString(a)))
          << a << " vs " << b;
    }
  }
}

// The difference must be strictly below epsilon, so even equal values fail with an epsilon of 0.
TEST(AreNearlyEqualTest, ComparesTheDifferenceWithEpsilon) {
  EXPECT_TRUE(AreNearlyEqual(0.1 + 0.2, 0.3, 1e-8));
  EXPECT_TRUE(AreNearlyEqual(-5.0, -5.0 + 1e-9, 1e-8));
  EXPECT_FALSE(AreNearlyEqual(1.0, 1.1, 0.1 - 1e-12));
  EXPECT_FALSE(AreNearlyEqual(1.0, 1.0, 0.0));
}

// Every element must be a CKeelString; the copies outlive the list's own strings.
std::vector<std::string> Strings(CKeelList* list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    CKeelString* s = static_cast<CKeelString*>(list->GetAt(i));
    out.push_back(s->GetNarrowText());
  }
  return out;
}

TEST(TextTokensTest, SplitStringKeepsEmptyPartsButNoEmptyLastPart) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* separator;
    V parts;
  } cases[] = {
      {"a,,b", ",", V{"a", "", "b"}}, {",a", ",", V{"", "a"}},  {"a,", ",", V{"a"}},
      {"a::b::c", "::", V{"a", "b", "c"}}, {"abc", "", V{"abc"}}, {"aXb", "x", V{"aXb"}},
  };
  for (const Case& c : cases) {
    CKeelList parts;
    EXPECT_TRUE(SplitString(CKeelString(c.text), CKeelString(c.separator), &parts)) << c.text;
    EXPECT_EQ(c.parts, Strings(&parts)) << c.text;
    // Frees the parts, which the list holds as untyped pointers.
    parts.DeleteTypedValues();
  }
  CKeelList untouched;
  EXPECT_FALSE(SplitString(CKeelString(""), CKeelString(","), &untouched));
  // A refused split must not have set the list up either.
  EXPECT_FALSE(untouched.HasElementHandler());
}

// A comma directly between two patterns keeps them in one token and comes back as a space, while a
// semicolon, or a comma followed by a space, ends the token.
TEST(TextTokensTest, PopPatternTokenTakesOnePatternAtATime) {
  struct Case {
    const char* list;
    const char* token;
    const char* rest;
  } cases[] = {
      {"*.txt;*.csv", "*.txt", "*.csv"},
      {"*.txt, *.csv", "*.txt", "*.csv"},
      {" ;,*.qfx", "*.qfx", ""},
      {"*.a,*.b;*.c", "*.a *.b", "*.c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CKeelString list(c.list);
    EXPECT_EQ(c.token, std::string(PopPatternToken(&list).GetNarrowText())) << c.list;
    EXPECT_EQ(c.rest, std::string(list.GetNarrowText())) << c.list;
  }
}

}  // namespace
