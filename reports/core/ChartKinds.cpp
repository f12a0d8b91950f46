/*
 * Describes the chart kinds in one table and turns a kind with the user's choices into a finished
 * chart. A kind is its row number in the table, and the switch in BuildChartKind relies on the
 * same numbers. BuildChartKind has a builder of the data manager fill the series, then has the
 * populator draw them, and sets titles, styles and axes last. Series that need a drawing style of
 * their own are looked up by key, so the keys here have to agree with those the builders use. When
 * the builder leaves no series, the build stops before drawing and returns false.
 */
#include "reports/core/ChartKinds.h"

#include "model/AccountEntry.h"

namespace {

// Kinds that leave out the trend flag, such as the three-year comparison and the budget charts,
// are also presented with the trend fixed to false below.
const uint32_t kBase = kChartFilterDateRange | kChartFilterInterval | kChartFilterTrend;

// The order of the rows matters: a row inserted in the middle shifts the kinds after it, and the
// case numbers in BuildChartKind have to follow. A row whose title holds "%s" needs the plain
// title beside it, because ChartKindTitle takes a null there to mean that the title can be used as
// it stands.
const ChartKindInfo kKinds[kChartKindCount] = {
    {4067, "Net Worth", nullptr, 1057, kBase, nullptr, nullptr, nullptr},
    {4064, "Net Income", nullptr, 1056, kBase, nullptr, nullptr, nullptr},
    {4053, "Investment Account Balances", nullptr, 1052, kBase, nullptr, nullptr, nullptr},
    {4049, "Investment Account Distribution", nullptr, 1053, kBase, nullptr, nullptr, nullptr},
    {4050, "Investment Overall Rate of Return", nullptr, 1055, kBase | kChartFilterCategory,
     "Investment Returns Category", "LastSelectedOverallRORReturnsCategory", nullptr},
    {4051, "%s Rate of Return", "Individual Account Rate of Return", 1054,
     kBase | kChartFilterAccount | kChartFilterCategory, "Account / Investment Returns Category",
     "LastSelectedOverallRORReturnsCategory", nullptr},
    {4052, "Rate of Return for Selected Investment Accounts", nullptr, 1073,
     kBase | kChartFilterAccounts | kChartFilterCategory, "Account / Investment Returns Category",
     "LastSelectedOverallRORReturnsCategory", nullptr},
    {4054, "%s Balance", "Individual Account Balance", 1076,
     kBase | kChartFilterAccount | kChartFilterCategory, "Account / Category",
     "LastIndividualBalanceCategory", nullptr},
    {4055, "Category Balance For Selected Investment Accounts", nullptr, 1077,
     kBase | kChartFilterAccounts | kChartFilterCategory, "Accounts / Category",
     "LastIndividualBalanceCategory", nullptr},
    {4069, "Payee / Category Expenses", nullptr, 1060, kBase | kChartFilterPayee | kChartFilterCategory,
     "Payee / Category", "LastPayeeCatExpenseCat", "LastPayeeCatExpensePayee"},
    {4072, "Payee / Category Income", nullptr, 1061, kBase | kChartFilterPayee | kChartFilterCategory,
     "Payee / Category", "LastPayeeCatIncomeCat", "LastPayeeCatIncomePayee"},
    {4068, "Payee / Category Balance", nullptr, 1059, kBase | kChartFilterPayee | kChartFilterCategory,
     "Payee / Category", "LastPayeeCatBalanceCat", "LastPayeeCatBalancePayee"},
    {4073, "Payee / Category 3 Year Expense Comparison", nullptr, 1058,
     kChartFilterDateRange | kChartFilterInterval | kChartFilterPayee | kChartFilterCategory,
     "Payee / Category", "LastPayeeThreeYearCat", "LastPayeeThreeYearPayee"},
    {4016, "Budget Overall Status", nullptr, 1065, kChartFilterYear, "Select Year to Apply Budget",
     nullptr, nullptr},
    {4015, "Budget Income Comparison to Actual", nullptr, 1064, kChartFilterYear,
     "Select Year to Apply Budget", nullptr, nullptr},
    {4014, "Budget Expense Comparison to Actual", nullptr, 1063, kChartFilterYear,
     "Select Year to Apply Budget", nullptr, nullptr},
    {4100, "Total Expense", nullptr, 1074, kBase, nullptr, nullptr, nullptr},
    {4101, "Total Income", nullptr, 1075, kBase, nullptr, nullptr, nullptr},
};

// The same values as in the builders. If one differed, GetSeries would not find the series meant,
// and it would lose its own drawing style.
const int64_t kInvestmentBalanceKey = 12007;
const int64_t kCategoryTotalKey = 12008;
const int64_t kBalanceOverallKey = 12012;
const int64_t kRunningBalanceKey = 12013;
const int64_t kOverallTotalKey = 12014;
const int64_t kRunningTotalKey = 12015;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// The value-axis format, the trend line and the presets every series chart ends with.
void Present(CChartPopulator* p, bool area, bool trend, bool trendMarkers) {
  if (area) {
    p->ApplyAreaStyle();
  } else {
    p->ApplyLineStyle();
  }
  p->ApplyDiagramOptions();
  p->ApplyAxisOptions();
  p->SetValueAxisFormat(false);
  if (trend) p->AddTrendLineSeries(trendMarkers);
}

// The returns kinds: return lines labelled in percent with the balance on the secondary axis.
bool PresentReturns(CChartDataManager* data, CChartPopulator* p, bool trend) {
  // The balance is named separately so that it is drawn as a plain line beside the return lines.
  // The result of this call is what the chart reports; the formatting below runs whether or not
  // anything was drawn.
  const bool drawn = p->PopulateSeries(kChartCodeReturnLine, data->GetSeries(kInvestmentBalanceKey),
                                       kChartCodeLine);
  p->SetAxisTitles("Date", "Annual Rate of Return");
  p->SetSecondaryAxisTitle("Balance");
  p->ApplyLineStyle();
  p->ApplyDiagramOptions();
  p->ApplyAxisOptions();
  p->SetValueAxisFormat(true);
  p->SetValueAxisPercent(false);
  p->SetStaggeredLabelAngles(315);
  if (trend) p->AddTrendLineSeries(true);
  return drawn;
}

}  // namespace

// The bounds check for the whole file: the other functions take a null from here as an unknown
// kind.
const ChartKindInfo* GetChartKind(int32_t kind) {
  return kind >= 0 && kind < kChartKindCount ? &kKinds[kind] : nullptr;
}

// Gives -1 for a command without a chart, which GetChartKind in turn answers with null, so the
// result can be passed on unchecked.
int32_t ChartKindForCommand(int32_t command) {
  for (int32_t kind = 0; kind < kChartKindCount; ++kind) {
    if (kKinds[kind].command == command) return kind;
  }
  return -1;
}

std::string ChartKindTitle(int32_t kind, const CAccountEntry* account) {
  const ChartKindInfo* info = GetChartKind(kind);
  if (info == nullptr) return std::string();
  if (info->plainTitle == nullptr) return info->title;
  if (account == nullptr) return info->plainTitle;
  // The title pattern holds one "%s" at its start.
  std::string title(info->title);
  // An account named Savings turns "%s Rate of Return" into "Savings Rate of Return". Text before
  // the "%s" would be dropped, and without a "%s" the position would wrap round to 1 and cut off
  // the title's first letter.
  return Narrow(account->Name) + title.substr(title.find("%s") + 2);
}

// Returns whether the populator drew something. Invalid arguments leave the old chart untouched,
// but from ClearChart on it is gone: a build without series returns false with an empty chart
// under the new title. The builders' own results are not used; the presence of series decides.
bool BuildChartKind(int32_t kind, const ChartChoices& c, CChartDataManager* data,
                    CChartPopulator* p) {
  if (GetChartKind(kind) == nullptr || data == nullptr || p == nullptr) return false;
  p->ClearChart();
  p->SetTitle(ChartKindTitle(kind, c.account));
  const int32_t interval = c.interval;
  // Set before the builder runs, because the choice of the interval takes place inside the build.
  data->KeepInterval(c.intervalPicked);
  switch (kind) {
    case 0:
    case 1: {
      if (kind == 0) {
        data->BuildNetWorth(interval);
      } else {
        data->BuildNetIncome(interval);
      }
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateSeries(kChartCodeLine);
      p->SetAxisTitles("Date", kind == 0 ? "Balance" : "Total");
      Present(p, false, c.trend, false);
      return drawn;
    }
    case 2:
    case 3: {
      data->BuildInvestmentBalances(interval);
      // The distribution shows the accounts alone; the trend stays that of the total.
      if (kind == 3) data->RemoveSeries(data->GetSeries(kInvestmentBalanceKey));
      // Tested after the removal, so that a distribution left without account series counts as
      // empty.
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateSeries(kind == 2 ? kChartCodeLine : kChartCodeBar);
      p->SetAxisTitles("Date", "Balance");
      Present(p, false, c.trend, false);
      return drawn;
    }
    case 4:
    case 5:
    case 6: {
      // The two pointers select the accounts: both null for kind 4 means every investment account,
      // as does kind 5 without a chosen account. Kind 6 passes the address of its set, which is
      // not null even when the set is empty, so it never widens to all accounts.
      data->BuildInvestmentReturns(interval, kind == 5 ? c.account : nullptr,
                                   kind == 6 ? &c.accounts : nullptr, c.categoryId);
      if (data->Series().empty()) return false;
      return PresentReturns(data, p, c.trend);
    }
    case 7:
    case 8: {
      if (kind == 7) {
        data->BuildPayeeCategory(CKeelString(""), c.categoryId, interval, false, true, c.account);
      } else {
        data->BuildSelectedCategoryBalance(c.accounts, c.categoryId, interval);
      }
      if (data->Series().empty()) return false;
      // The overall and running balances are lines in both kinds. Kind 8 also has a series per
      // account, drawn as lines, and therefore names the category total as the one to draw as an
      // area.
      const bool drawn =
          kind == 7 ? p->PopulateSeries(kChartCodeSplineArea, nullptr, 0,
                                        data->GetSeries(kBalanceOverallKey), kChartCodeLine,
                                        data->GetSeries(kRunningBalanceKey), kChartCodeLine)
                    : p->PopulateSeries(kChartCodeLine, data->GetSeries(kCategoryTotalKey),
                                        kChartCodeSplineArea, data->GetSeries(kBalanceOverallKey),
                                        kChartCodeLine, data->GetSeries(kRunningBalanceKey),
                                        kChartCodeLine);
      p->SetAxisTitles("Date", "Amount");
      Present(p, true, c.trend, false);
      return drawn;
    }
    case 9:
    case 10:
    case 11: {
      // The two flags tell the kinds apart: 10 asks for income, 11 for the balance, and 9, with
      // both false, for expenses.
      data->BuildPayeeCategory(c.payee, c.categoryId, interval, kind == 10, kind == 11, nullptr);
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateSeries(
          kChartCodeSplineArea, nullptr, 0, data->GetSeries(kBalanceOverallKey), kChartCodeLine,
          data->GetSeries(kRunningBalanceKey), kChartCodeLine);
      p->SetAxisTitles("Date", "Amount");
      Present(p, true, c.trend, false);
      return drawn;
    }
    case 12: {
      data->BuildPayeeThreeYear(c.payee, c.categoryId, interval);
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateSeries(kChartCodeBar);
      p->SetAxisTitles("Date", "Amount");
      Present(p, false, false, false);
      p->SetStaggeredLabelAngles(315);
      return drawn;
    }
    case 13: {
      // The budget kinds take the chosen year; the interval has no part in them.
      data->BuildBudgetStatus(c.year);
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateSeries(kChartCodeLine);
      p->SetAxisTitles("Date", "Amount");
      Present(p, false, false, false);
      return drawn;
    }
    case 14:
    case 15: {
      data->BuildBudgetComparison(c.year, kind == 14);
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateBudget(kPointBudgetBars);
      p->SetAxisTitles(kind == 14 ? "Budget Income Category" : "Budget Expense Category", "Amount");
      Present(p, false, false, false);
      // Labels and angle are set after Present, so that the general axis options applied there
      // cannot replace them.
      p->SetLabelsVisible(false);
      p->SetXAxisLabelAngle(290);
      return drawn;
    }
    // Serves kinds 16 and 17, total expense and total income. A row added to the table without a
    // case of its own would also end up here and be drawn as total expense.
    default: {
      data->BuildTotals(interval, kind == 17);
      if (data->Series().empty()) return false;
      const bool drawn = p->PopulateSeries(
          kChartCodeSplineArea, nullptr, 0, data->GetSeries(kOverallTotalKey), kChartCodeLine,
          data->GetSeries(kRunningTotalKey), kChartCodeLine);
      p->SetAxisTitles("Date", "Amount");
      Present(p, true, c.trend, false);
      return drawn;
    }
  }
}
