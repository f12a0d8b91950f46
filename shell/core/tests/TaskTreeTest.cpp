/*
 * Checks the fixed groups and items of the task tree, the identifiers given to accounts in it, the
 * text and order of accounts, and the factory that makes panels by task identifier. Tasks and
 * accounts share one range of int32_t identifiers, so several tests prove that the two kinds
 * cannot be confused. Text layout takes the measuring function as a parameter, which lets the
 * tests use simple widths instead of a font.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "shell/core/PanelFactory.h"
#include "shell/core/TaskTree.h"

namespace {

std::string Text(CKeelString text) { return text.GetNarrowText(); }

TEST(TaskTreeTest, FixedItemsAreUniqueTasksAndOnlyReportsChartsAndSetupArePanelCommands) {
  std::set<int32_t> seen;
  for (const STaskTreeGroup& group : GetTaskTreeGroups()) {
    for (const STaskTreeItem& item : group.items) {
      // insert reports false for an identifier already seen, so a duplicate in another group fails
      // here too.
      EXPECT_TRUE(seen.insert(item.id).second) << item.id;
      EXPECT_TRUE(IsTaskIdentifier(item.id));
      // These three are tasks without being panel commands; the other fixed items must be both.
      const bool stock = item.id == 4059 || item.id == 4060 || item.id == 4062;
      EXPECT_EQ(!stock, IsPanelCommand(item.id)) << item.id;
    }
  }
  EXPECT_EQ(30u, seen.size());  // every task the display opens a panel for
  // Values between and around the task identifiers, which a plain range check would wrongly
  // accept.
  for (int32_t id : {0, -1, 4013, 4018, 4048, 4063, 4074, 4099, 4102}) {
    EXPECT_FALSE(IsTaskIdentifier(id)) << id;
    EXPECT_FALSE(IsPanelCommand(id)) << id;
  }
}

TEST(TaskTreeTest, AccountGroupsComeFirstEmptyAndFollowTheAccountType) {
  const auto& groups = GetTaskTreeGroups();
  // The account type is also the index of its group, so the first five groups must keep this
  // order.
  for (int32_t type = 0; type < 5; ++type) {
    EXPECT_EQ(groups[(size_t)type].titleId, GetAccountGroupTitleId(type));
    EXPECT_TRUE(groups[(size_t)type].items.empty());
    EXPECT_FALSE(groups[(size_t)type].collapsed);
    EXPECT_TRUE(IsAccountGroupTitle(groups[(size_t)type].titleId));
  }
  // A type outside 0 to 4 has no group and gives 0.
  EXPECT_EQ(0, GetAccountGroupTitleId(5));
  EXPECT_EQ(0, GetAccountGroupTitleId(-1));
  EXPECT_FALSE(IsAccountGroupTitle(6436));
  // Sub-groups follow their parent, which is added first.
  std::set<int32_t> added;
  for (const STaskTreeGroup& group : groups) {
    if (group.parentTitleId != 0) {
      EXPECT_TRUE(added.count(group.parentTitleId)) << group.titleId;
    }
    added.insert(group.titleId);
  }
}

TEST(TaskTreeTest, AccountItemIdsNeverMeetTaskIds) {
  CAccountItemIds ids;
  // Record IDs equal to task identifiers still get identifiers of their own.
  const int32_t chart = ids.Assign(4064), big = ids.Assign(0x100000000LL + 4064), small = ids.Assign(1);
  for (int32_t id : {chart, big, small}) {
    EXPECT_TRUE(CAccountItemIds::IsAccountItemId(id));
    EXPECT_FALSE(IsTaskIdentifier(id));
  }
  EXPECT_NE(chart, big);  // the low 32 bits alone would have made these one item
  // Assigning the same account again returns the identifier it already has.
  EXPECT_EQ(chart, ids.Assign(4064));
  int64_t account = 0;
  ASSERT_TRUE(ids.GetAccountId(big, &account));
  EXPECT_EQ(0x100000000LL + 4064, account);
  EXPECT_EQ(small, ids.GetItemId(1));
  EXPECT_FALSE(ids.GetAccountId(4064, &account));
  EXPECT_FALSE(CAccountItemIds::IsAccountItemId(4064));
  // Clear forgets both directions: account to item, where 0 means none, and item to account.
  ids.Clear();
  EXPECT_EQ(0, ids.GetItemId(1));
  EXPECT_FALSE(ids.GetAccountId(small, &account));
}

// Each character is 7 wide, so a width of 140 is room for 20 characters.
int32_t CharWidth(const CKeelString& text) { return CKeelString(text).GetLength() * 7; }

TEST(TaskTreeTest, AccountTextPadsNameToPutBalanceOnTheRight) {
  struct Case {
    const char* name;
    const char* balance;
    int32_t width;
    const char* expected;
  } cases[] = {
      {"Main", "$5.00", 140, "Main          $5.00"},  // padded to 15 characters, less one
      // A long name is cut with an ellipsis: a blank stays before the balance, which ends inside.
      {"Joint Family Savings", "$0.00", 140, "Joint Fami... $0.00"},
      {"Joint Familie", "$0.00", 140, "Joint Familie $0.00"},   // just fits whole
      {"Joint Families", "$0.00", 140, "Joint Fami... $0.00"},  // one character too long
      {"Joint Family Savings", "$0.00", 112, "Joint...  $0.00"},  // no blank before the dots
      {"Checking", "$1,234.56", 70, "$1,234.56"},  // no room even for "C...": the balance alone
      {"A", "-$2.00", 0, "-$2.00"},
      {"", "$0.00", 70, "    $0.00"},
  };
  // The finished text stays below the width: "Joint Familie $0.00" has 19 characters, 133 of 140,
  // and fits. "Joint Families $0.00" would have 20, exactly 140, and is cut.
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Text(FormatAccountItemText(c.name, c.balance, c.width, CharWidth))) << c.name;
  }
}

TEST(TaskTreeTest, AccountTextEndsWhenBlanksAddNoWidth) {
  // Without a bound font every width is 0: padding must stop rather than spin forever.
  const auto none = [](const CKeelString&) { return 0; };
  EXPECT_EQ("Main$1.00", Text(FormatAccountItemText("Main", "$1.00", 300, none)));
  // Letters measure 8 and blanks nothing: "Main$1.00" takes 72 of 300, yet blanks can never fill
  // the rest.
  const auto blanksFree = [](const CKeelString& text) {
    CKeelString copy(text);
    int32_t width = 0;
    for (const char* p = copy.GetNarrowText(); *p; ++p) width += *p == ' ' ? 0 : 8;
    return width;
  };
  EXPECT_EQ("Main$1.00", Text(FormatAccountItemText("Main", "$1.00", 300, blanksFree)));
}

// The kind tells which registered maker produced the panel.
struct FakePanel {
  explicit FakePanel(int kind) : kind(kind) {}
  int kind;
};

TEST(TaskTreeTest, PanelFactoryMakesRegisteredPanelsOnly) {
  CPanelFactory<FakePanel> factory;
  EXPECT_EQ(nullptr, factory.Create(4064));
  factory.Register(4064, [] { return std::make_unique<FakePanel>(1); });
  factory.Register(4067, [] { return std::make_unique<FakePanel>(0); });
  ASSERT_NE(nullptr, factory.Create(4064));
  EXPECT_EQ(1, factory.Create(4064)->kind);
  EXPECT_EQ(0, factory.Create(4067)->kind);
  // Both panels live until the comparison ends, so different pointers prove two objects and not
  // one address used twice.
  EXPECT_NE(factory.Create(4064).get(), factory.Create(4064).get());
  EXPECT_FALSE(factory.HasPanel(4017));
  EXPECT_EQ(nullptr, factory.Create(4017));
  // Registering an empty maker takes the panel out again.
  factory.Register(4064, nullptr);
  EXPECT_FALSE(factory.HasPanel(4064));
  EXPECT_EQ(nullptr, factory.Create(4064));
}

TEST(TaskTreeTest, TreeAccountsAreActiveOnesOfTheFiveKindsByNameWithoutCase) {
  std::vector<STreeAccount> accounts = {
      {7, "visa", 3, true},  {3, "Brokerage", 2, true}, {5, "Old", 0, false},
      {9, "Mystery", 5, true}, {2, "Visa", 3, true},     {4, "Mortgage", 4, true},
      {8, "bank", 0, true},   {6, "Negative", -1, true},
  };
  std::string order;
  // Single-digit identifiers make the order readable as one string. Account 5 is inactive, and 9
  // and 6 have types outside 0 to 4. "Visa" and "visa" are equal without case, and 2 precedes 7
  // although it is listed later.
  for (const STreeAccount& a : OrderTreeAccounts(accounts)) order += std::to_string(a.id);
  EXPECT_EQ("83427", order);
}

}  // namespace
