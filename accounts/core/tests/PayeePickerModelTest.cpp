/*
 * Checks the payee picker's model through its sorting, type-ahead, picking and scrolling, with no
 * window involved. Load sorts the entries, so row numbers in the expectations are positions after
 * sorting, not the order given. HighlightBestMatch marks a row and scrolls to it, while Pick
 * records a choice that later highlighting is kept apart from. The scroll range depends on both
 * the view height and the number of rows, which is why the scroll tests call UpdateScrollRange
 * after Load.
 */
#include "accounts/core/PayeePickerModel.h"

#include <gtest/gtest.h>

#include "accounts/core/tests/LedgerTestSupport.h"

namespace {

// Numbers the entries from 1 in the order given, before the model sorts them.
std::vector<SPayeePickerEntry> Names(std::vector<std::string> names) {
  std::vector<SPayeePickerEntry> entries;
  int64_t id = 1;
  for (const std::string& n : names) {
    SPayeePickerEntry e;
    e.name = n.c_str();
    e.transactionId = id++;
    entries.push_back(e);
  }
  return entries;
}

// Natural order sorts "Payee 2" before "Payee 10", so the number in each name is also its row
// after loading.
std::vector<SPayeePickerEntry> Many(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Payee " + std::to_string(i));
  return Names(names);
}

}  // namespace

TEST(PayeePicker, NaturalOrderAndTypeAhead) {
  CPayeePickerModel m;
  // The order ignores case, putting "alpha" before "Shell", and compares digits as numbers,
  // putting 2 before 10.
  m.Load(Names({"Store 10", "Shell", "Store 2", "alpha"}));
  ASSERT_EQ(m.GetCount(), 4u);
  EXPECT_EQ(Text(m.GetEntry(0).name), "alpha");
  EXPECT_EQ(Text(m.GetEntry(1).name), "Shell");
  EXPECT_EQ(Text(m.GetEntry(2).name), "Store 2");
  EXPECT_EQ(Text(m.GetEntry(3).name), "Store 10");

  // Both stores begin with "st"; the first in sorted order is taken.
  EXPECT_EQ(m.HighlightBestMatch("st"), 2);
  EXPECT_TRUE(m.GetEntry(2).highlighted);
  EXPECT_FALSE(m.GetEntry(1).highlighted);
  EXPECT_EQ(m.HighlightBestMatch("x"), -1);
  for (size_t i = 0; i < m.GetCount(); ++i) EXPECT_FALSE(m.GetEntry(i).highlighted);
  // The text goes on past every name (a new payee): no earlier name stays marked.
  EXPECT_EQ(m.HighlightBestMatch("sto"), 2);
  EXPECT_EQ(m.HighlightBestMatch("stox"), -1);
  for (size_t i = 0; i < m.GetCount(); ++i) EXPECT_FALSE(m.GetEntry(i).highlighted);
  // Case is ignored here too, and the added digit moves the match from "Store 2" to "Store 10".
  EXPECT_EQ(m.HighlightBestMatch("STORE 1"), 3);
  // Typing only highlights; nothing counts as picked until Pick is called.
  EXPECT_EQ(m.GetPicked(), -1);

  EXPECT_TRUE(m.Pick(1));
  EXPECT_EQ(m.GetPicked(), 1);
  // A click between rows clears the highlight and keeps the pick.
  EXPECT_FALSE(m.Pick(-1));
  EXPECT_EQ(m.GetPicked(), 1);
  EXPECT_FALSE(m.GetEntry(1).highlighted);
}

// Names outside ASCII are followed letter by letter: dropped to ASCII, "Caf\u00e9" would follow
// "Cafeteria", and a name that starts with such a letter would follow nothing or anything.
TEST(PayeePicker, TypeAheadFollowsLettersOutsideAscii) {
  const char16_t* names[] = {u"Cafeteria", u"Caf\u00e9 M\u00fcller", u"\u0141\u00f3d\u017a Bar", u"Lodz Deli",
                             u"\u6771\u4eac Mart", u"\u041c\u043e\u0441\u043a\u0432\u0430"};
  std::vector<SPayeePickerEntry> entries;
  for (const char16_t* n : names) {
    SPayeePickerEntry e;
    e.name.Assign(n);
    entries.push_back(e);
  }
  CPayeePickerModel m;
  m.Load(entries);
  // Turns a row into its name, so the cases below do not depend on how these scripts sort. A
  // result of -1 becomes "(none)".
  auto nameOf = [&](int64_t i) {
    if (i < 0) return std::u16string(u"(none)");
    CKeelString copy(m.GetEntry((size_t)i).name);
    copy.ConvertToWide();
    return std::u16string(copy.GetWideText());
  };
  const struct {
    const char16_t* typed;
    const char16_t* followed;
  } cases[] = {
      {u"caf\u00e9", u"Caf\u00e9 M\u00fcller"},
      {u"CAFE", u"Cafeteria"},
      {u"\u0141\u00f3", u"\u0141\u00f3d\u017a Bar"},
      {u"lo", u"Lodz Deli"},
      {u"\u6771", u"\u6771\u4eac Mart"},
      {u"\u041c\u043e", u"\u041c\u043e\u0441\u043a\u0432\u0430"},
      {u"\u0141x", u"(none)"},
  };
  for (const auto& c : cases) {
    CKeelString typed;
    typed.Assign(c.typed);
    EXPECT_TRUE(nameOf(m.HighlightBestMatch(typed)) == c.followed);
  }
}

TEST(PayeePicker, ScrollArithmetic) {
  CPayeePickerModel m;
  m.UpdateScrollRange(200);  // ten rows
  m.Load(Many(50));
  EXPECT_EQ(m.GetTopRow(), 41);
  // The highest top row is the one that still fills the view: 50 rows less the ten visible gives
  // 40.
  m.UpdateScrollRange(200);
  EXPECT_EQ(m.GetMaximum(), 40);
  EXPECT_TRUE(m.IsBarShown());
  struct Step {
    PayeeScroll how;
    int64_t bar, top;
  } steps[] = {{kPayeeScrollTop, 0, 0},        {kPayeeScrollLineDown, 0, 20}, {kPayeeScrollPageDown, 0, 40},
               {kPayeeScrollLineDown, 0, 40},  {kPayeeScrollWheelUp, 0, 38},  {kPayeeScrollWheelDown, 0, 40},
               {kPayeeScrollWheelDown, 0, 40}, {kPayeeScrollLineUp, 0, 20},   {kPayeeScrollPageUp, 0, 0},
               {kPayeeScrollThumb, 17, 17},    {kPayeeScrollBottom, 0, 40},   {kPayeeScrollThumb, 99, 40}};
  // The steps share one model, so each starts where the last one ended. A line step moves 20 rows
  // and a wheel step 2, as in 40 to 38, and results are held between 0 and 40: the thumb at 99
  // ends at 40.
  for (const Step& s : steps) {
    m.Scroll(s.how, s.bar);
    EXPECT_EQ(m.GetTopRow(), s.top) << s.how;
  }
  // Row 42 was already in view with the top at 40, yet the list still moves, leaving five rows
  // above the match: 42 - 5 = 37.
  EXPECT_EQ(m.HighlightBestMatch("payee 42"), 42);
  EXPECT_EQ(m.GetTopRow(), 37);

  CPayeePickerModel few;
  few.UpdateScrollRange(200);
  few.Load(Many(5));
  few.UpdateScrollRange(200);
  // Five rows fit into a view of ten, so there is nothing to scroll and the top stays at 0.
  EXPECT_FALSE(few.IsBarShown());
  EXPECT_EQ(few.GetTopRow(), 0);
}

// A list long enough for the bar to be scaled never scrolls past its last page.
TEST(PayeePicker, ScaledBarStaysInsideTheList) {
  CPayeePickerModel m;
  // One name throughout keeps the sort cheap; only the count matters here.
  m.Load(std::vector<SPayeePickerEntry>(60010, Names({"P"})[0]));
  m.UpdateScrollRange(200);
  // Rows and bar positions are different units here. The last top row is 60010 - 10 = 60000, and
  // at a scale of 3 the bar runs only to 20000.
  EXPECT_EQ(m.GetMaximum(), 60000);
  EXPECT_EQ(m.GetScale(), 3);
  EXPECT_EQ(m.GetBarMaximum(), 20000);
  m.Scroll(kPayeeScrollBottom);
  EXPECT_EQ(m.GetTopRow(), 60000);
  m.Scroll(kPayeeScrollThumb, 20000);
  EXPECT_EQ(m.GetTopRow(), 60000);
  // A thumb position is multiplied by the scale, 100 * 3 = 300, and GetBarPosition divides it back
  // to 100.
  m.Scroll(kPayeeScrollThumb, 100);
  EXPECT_EQ(m.GetTopRow(), 300);
  EXPECT_EQ(m.GetBarPosition(), 100);
}
