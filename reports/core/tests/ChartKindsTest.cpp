/*
 * Takes chart kinds from their table entry to finished content: command, title and filter lookups
 * first, then full builds over one year of stored transactions. A build takes the user's choices,
 * uses the data manager for the series and has the populator write titles, axes and series into
 * the content. One content object serves build after build, so the checks also show that the
 * titles of the previous chart are replaced.
 */
#include <gtest/gtest.h>

#include "reports/core/ChartKinds.h"
#include "reports/core/tests/ChartTestBook.h"

namespace {

class ChartKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(book.ok);
    checking = book.Account("Checking", CAccountEntry::kChecking);
    broker = book.Account("Broker", CAccountEntry::kInvestment);
    food = book.Category("Food");
    salary = book.Category("Salary");
    // Income is a flat 2,000 plus 500 a month while food rises from 151 to 162, so the food budget
    // of 160 is exceeded only in November and December. The broker account receives nothing but
    // salary.
    for (int month = 1; month <= 12; ++month) {
      book.Add(checking, LocalDate(2024, month, 3), 1, 2000, salary, "Employer");
      book.Add(checking, LocalDate(2024, month, 9), 0, 150 + month, food, "Green Market");
      book.Add(broker, LocalDate(2024, month, 5), 1, 500, salary);
    }
    int64_t id = -1;
    ASSERT_TRUE(book.t.db.AddBudgetItem(food, CBudgetItem::kExpense, 160, &id));
    ASSERT_TRUE(book.t.db.AddBudgetItem(salary, CBudgetItem::kIncome, 1900, &id));
    book.Reload();
    // Accounts are created now: the range reaches today for them to count as active.
    data.Filter().start = LocalDate(2024, 1, 1, 0);
    data.Filter().end = LocalDate(2030, 1, 1, 0);
    data.Filter().rangeOn = true;
  }

  // The data manager and the populator point to members declared above them, so this order builds
  // them after, and destroys them before, what they point to.
  ChartTestBook book;
  CChartDataManager data{&book};
  ChartContent content;
  CChartPopulator populator{&content, &data};
  int64_t checking = -1, broker = -1, food = -1, salary = -1;
};

}  // namespace

TEST(ChartKindTable, CommandsTitlesAndFilters) {
  EXPECT_EQ(0, ChartKindForCommand(4067));
  EXPECT_EQ(10, ChartKindForCommand(4072));
  EXPECT_EQ(17, ChartKindForCommand(4101));
  // A command that opens no chart gives -1, while the lookups by kind give null on either side of
  // the valid range 0 to 17.
  EXPECT_EQ(-1, ChartKindForCommand(4017));
  EXPECT_EQ(nullptr, GetChartKind(18));
  EXPECT_EQ(nullptr, GetChartKind(-1));
  // Each task opens its own kind.
  for (int32_t kind = 0; kind < kChartKindCount; ++kind) {
    // The round trip also proves the commands distinct: if two kinds shared one, the lookup could
    // return only one of them.
    EXPECT_EQ(kind, ChartKindForCommand(GetChartKind(kind)->command));
  }
  CAccountEntry account;
  account.Name = CKeelString("Broker");
  EXPECT_EQ("Broker Rate of Return", ChartKindTitle(5, &account));
  // Without an account the title falls back to generic words in the place of the account name.
  EXPECT_EQ("Individual Account Balance", ChartKindTitle(7, nullptr));
  EXPECT_EQ("Broker Balance", ChartKindTitle(7, &account));
  // The three-year comparison has no trend box; the budget kinds show only the year.
  EXPECT_EQ(0u, GetChartKind(12)->filter & kChartFilterTrend);
  EXPECT_EQ(static_cast<uint32_t>(kChartFilterYear), GetChartKind(14)->filter);
  // The payee kinds keep their choices under keys of their own.
  EXPECT_STRNE(GetChartKind(9)->payeeKey, GetChartKind(10)->payeeKey);
  EXPECT_STREQ(GetChartKind(4)->categoryKey, GetChartKind(6)->categoryKey);
}

TEST_F(ChartKindsTest, EveryKindDrawsItsTitleAndAxes) {
  struct Case {
    int32_t kind;
    const char* title;
    const char* valueAxis;
    bool drawn;
  };
  const Case cases[] = {
      {0, "Net Worth", "Balance", true},
      {1, "Net Income", "Total", true},
      {2, "Investment Account Balances", "Balance", true},
      {3, "Investment Account Distribution", "Balance", true},
      {4, "Investment Overall Rate of Return", "Annual Rate of Return", true},
      {5, "Broker Rate of Return", "Annual Rate of Return", true},
      {6, "Rate of Return for Selected Investment Accounts", "Annual Rate of Return", true},
      {7, "Broker Balance", "Amount", true},
      {8, "Category Balance For Selected Investment Accounts", "Amount", true},
      {9, "Payee / Category Expenses", "Amount", true},
      {10, "Payee / Category Income", "Amount", true},
      {11, "Payee / Category Balance", "Amount", true},
      {12, "Payee / Category 3 Year Expense Comparison", "Amount", true},
      {13, "Budget Overall Status", "Amount", true},
      {14, "Budget Income Comparison to Actual", "Amount", true},
      {15, "Budget Expense Comparison to Actual", "Amount", true},
      {16, "Total Expense", "Amount", true},
      {17, "Total Income", "Amount", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Fresh choices on each pass keep the payee or the cleared category of one kind from reaching
    // the next.
    ChartChoices choices;
    choices.trend = true;
    choices.year = 2024;
    choices.account = book.GetAccount(broker);
    choices.accounts = {broker};
    // The broker account holds salary deposits only, so the investment kinds 4 to 8 ask for that
    // category.
    choices.categoryId = c.kind >= 4 && c.kind <= 8 ? salary : food;
    if (c.kind >= 9 && c.kind <= 12) choices.payee = CKeelString(c.kind == 10 ? "Employer" : "Green Market");
    // The employer appears only on salary deposits; with food still chosen no transaction would
    // match both, so the category is cleared.
    if (c.kind == 10) choices.categoryId = -1;
    EXPECT_EQ(c.drawn, BuildChartKind(c.kind, choices, &data, &populator));
    ASSERT_FALSE(content.titles.empty());
    EXPECT_EQ(c.title, content.titles[0]);
    EXPECT_EQ(c.valueAxis, content.yAxis.title);
  }
}

TEST_F(ChartKindsTest, KindSpecificPresentation) {
  ChartChoices choices;
  choices.year = 2024;
  // The distribution leaves out the total; the balances show it.
  ASSERT_TRUE(BuildChartKind(2, choices, &data, &populator));
  bool total = false;
  for (const ChartSeries& s : content.series) total = total || s.name == "Investment Balance";
  EXPECT_TRUE(total);
  ASSERT_TRUE(BuildChartKind(3, choices, &data, &populator));
  for (const ChartSeries& s : content.series) {
    EXPECT_NE("Investment Balance", s.name);
    EXPECT_EQ(kChartStyleBar, s.style);
  }
  // The budget comparisons turn their labels to 290 degrees; the status keeps 315.
  ASSERT_TRUE(BuildChartKind(15, choices, &data, &populator));
  EXPECT_EQ(290, content.xAxis.labelAngle);
  ASSERT_TRUE(BuildChartKind(13, choices, &data, &populator));
  EXPECT_EQ(315, content.xAxis.labelAngle);
  // Without a payee or a category the payee chart stays empty with its title.
  EXPECT_FALSE(BuildChartKind(9, choices, &data, &populator));
  // The status chart drawn just before had filled the content, so an empty list shows that a
  // refused build clears it.
  EXPECT_TRUE(content.series.empty());
  EXPECT_EQ("Payee / Category Expenses", content.titles[0]);
  // The trend line is added only when asked for.
  choices.trend = true;
  ASSERT_TRUE(BuildChartKind(0, choices, &data, &populator));
  // The trend line is appended after the data series, so it is the last entry.
  EXPECT_EQ("Trend Line", content.series.back().name);
}
