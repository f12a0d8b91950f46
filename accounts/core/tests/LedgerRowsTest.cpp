#include "accounts/core/LedgerRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/SelectionTotals.h"
#include "accounts/core/tests/LedgerTestSupport.h"
#include "foundation/DateFormat.h"
#include "foundation/MoneyRounding.h"

namespace {

std::vector<std::string> Titles(int32_t accountType) {
  std::vector<std::string> titles;
  for (const SLedgerColumn& c : GetLedgerColumns(accountType)) titles.push_back(c.title);
  return titles;
}

// A row's cell texts, as the ledger writes them on first read.
std::vector<std::string> Cells(const CLedgerRows& rows, size_t number) {
  std::vector<std::string> cells;
  for (const CKeelString& c : rows.GetCells(number)) cells.push_back(Text(c));
  return cells;
}

struct FilledLedger {
  explicit FilledLedger(int32_t accountType) { rows.SetAccountType(accountType); }
  void Fill() {
    rows.SetTransactions(ledger.All());
    rows.ResolvePayeeNames(&ledger.host);
    rows.UpdateBalances();
    rows.FillRows(&categories);
  }
  TestLedger ledger;
  TestCategories categories;
  CLedgerRows rows;
};

}  // namespace

TEST(LedgerLayout, ColumnsFollowTheAccountType) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Titles(0), (V{"Index", "Date", "Check/Type", "Payee", "Category", "Memo", "Payment",
                          "Deposit", "Balance"}));
  EXPECT_EQ(Titles(1), (V{"Index", "Date", "Payee", "Category", "Memo", "Withdrawal", "Deposit",
                          "Balance"}));
  EXPECT_EQ(Titles(2), Titles(1));
  EXPECT_EQ(Titles(3), (V{"Index", "Date", "Payee", "Category", "Memo", "Charge", "Credit",
                          "Balance"}));
  EXPECT_EQ(Titles(4), (V{"Index", "Date", "Payee", "Category", "Memo", "Principal", "Payment",
                          "Balance"}));
  EXPECT_TRUE(GetLedgerColumns(5).empty());
  EXPECT_TRUE(GetLedgerColumns(-1).empty());
  EXPECT_EQ(Text(GetColumnWidthsKey(3)), "CreditAccount");
  EXPECT_EQ(Text(GetColumnWidthsKey(7)), "");
}

// Each account type: which type lands in which amount column, which way it moves the balance,
// and its row image.
TEST(LedgerLayout, AmountColumnsSignsAndImagesByType) {
  struct Case {
    int32_t account, type, sign, image;
    bool first, second;
  } cases[] = {
      {0, 0, -1, 1, true, false}, {0, 1, 1, 2, false, true}, {0, 2, 0, -1, false, false},
      {1, 0, -1, 1, true, false}, {2, 1, 1, 2, false, true}, {1, 3, 0, -1, false, false},
      {3, 2, 1, 1, true, false},  {3, 0, -1, 2, false, true}, {3, 1, 0, -1, false, false},
      {4, 3, 1, 2, true, false},  {4, 0, -1, 1, false, true}, {4, 2, 0, -1, false, false},
      {9, 0, 0, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "account " << c.account << " type " << c.type);
    EXPECT_EQ(GetBalanceSign(c.account, c.type), c.sign);
    EXPECT_EQ(GetRowImage(c.account, c.type), c.image);
    EXPECT_EQ(GetFirstAmountType(c.account) == c.type, c.first);
    EXPECT_EQ(GetSecondAmountType(c.account) == c.type, c.second);
  }
}

// Wide text columns give way so that the whole row fits the view; amounts keep their widths.
TEST(LedgerLayout, TextColumnsGiveWayToFitTheView) {
  const std::vector<int32_t> least = {40, 40, 60, 50, 60, 50, 60, 60, 60};
  const std::vector<bool> text = {false, false, false, true, true, true, false, false, false};
  // The default widths of a checking ledger in a view of 1,000 pixels: 269 too wide.
  const std::vector<int32_t> wide = {64, 85, 86, 304, 222, 236, 105, 76, 91};
  const std::vector<int32_t> fitted = FitColumnWidths(wide, least, text, 1000);
  int32_t sum = 0;
  for (int32_t w : fitted) sum += w;
  EXPECT_LE(sum, 1000);
  EXPECT_GE(sum, 1000 - 3);  // rounding gives up at most a pixel a column
  for (size_t c = 0; c < wide.size(); ++c) {
    if (!text[c]) EXPECT_EQ(fitted[c], wide[c]) << c;
    EXPECT_GE(fitted[c], least[c]) << c;
  }
  // In proportion: the widest text column gives the most.
  EXPECT_GT(wide[3] - fitted[3], wide[4] - fitted[4]);
  // Widths that fit, a view too narrow for the least widths, and no view.
  EXPECT_EQ(FitColumnWidths(wide, least, text, 1300), wide);
  const std::vector<int32_t> narrow = FitColumnWidths(wide, least, text, 300);
  EXPECT_EQ(narrow[3], 50);
  EXPECT_EQ(narrow[5], 50);
  EXPECT_EQ(narrow[8], 91);
  EXPECT_EQ(FitColumnWidths(wide, least, text, 0), wide);
}

TEST(LedgerRows, RunningBalanceByAccountTypeAndStoredTotals) {
  struct Case {
    int32_t account;
    std::vector<std::pair<int32_t, double>> entries;
    std::vector<std::string> balances;
  } cases[] = {
      {0, {{1, 100.00}, {0, 30.25}, {2, 99.0}, {0, 70.00}}, {"$100.00", "$69.75", "$69.75", "$-0.25"}},
      {3, {{2, 50.10}, {0, 50.10}, {1, 5.0}}, {"$50.10", "$0.00", "$0.00"}},
      {4, {{3, 1000.00}, {0, 250.50}}, {"$1,000.00", "$749.50"}},
      {7, {{0, 10.0}, {1, 20.0}}, {"$0.00", "$0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "account type " << c.account);
    FilledLedger f(c.account);
    for (const auto& e : c.entries) f.ledger.Add(e.first, e.second);
    f.Fill();
    std::vector<std::string> balances;
    for (const auto* t : f.ledger.All()) balances.push_back(Text(FormatCurrency(t->RunningBalance)));
    EXPECT_EQ(balances, c.balances);
    EXPECT_EQ(Text(FormatCurrencyCents(f.rows.GetCurrentBalanceCents())), c.balances.back());
  }
}

// 100,000 two-decimal entries around a balance near 1,000,000: each balance equals the exact
// cent sum, and a balance that returns to zero shows "$0.00", never "$-0.00".
TEST(LedgerRows, LongRunsOfCentsNeverDrift) {
  FilledLedger f(0);
  f.ledger.Add(1, 999999.99);
  int64_t expected = 99999999;
  uint32_t seed = 12345;
  std::vector<int64_t> expectedBalances{expected};
  for (int i = 0; i < 100000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int64_t cents = 1 + (seed >> 8) % 500000;
    const int32_t type = (i % 2 == 0) ? 0 : 1;
    f.ledger.Add(type, CentsToAmount(cents));
    expected += type == 1 ? cents : -cents;
    expectedBalances.push_back(expected);
  }
  // Bring the balance to exactly zero at the end.
  f.ledger.Add(expected > 0 ? 0 : 1, CentsToAmount(expected > 0 ? expected : -expected));
  expectedBalances.push_back(0);
  const auto all = f.ledger.All();
  f.rows.SetTransactions(all);
  f.rows.UpdateBalances();
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(AmountToCents(all[i]->RunningBalance), expectedBalances[i]) << "row " << i;
  }
  EXPECT_EQ(f.rows.GetCurrentBalanceCents(), 0);
  EXPECT_FALSE(std::signbit(all.back()->RunningBalance));
  EXPECT_EQ(Text(FormatCurrency(all.back()->RunningBalance)), "$0.00");
}

TEST(LedgerMoney, FormatsCentsWithoutNegativeZero) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{0.0, "$0.00"},         {-0.0, "$0.00"},       {-0.004, "$0.00"},
               {0.005, "$0.01"},       {-1234.5, "$-1,234.50"}, {999999.99, "$999,999.99"},
               {1e300, "$90,000,000,000,000.00"}};
  for (const Case& c : cases) EXPECT_EQ(Text(FormatCurrency(c.amount)), c.text) << c.amount;
  EXPECT_EQ(AmountToCents(std::nan("")), 0);
  // 0.1 + 0.2 style sums stay exact in cents.
  EXPECT_EQ(AmountToCents(0.1) + AmountToCents(0.2), AmountToCents(0.3));
}

// An amount typed with more decimals lands on the cent the database stores it as, although its
// binary value lies a hair below the half: the dialog, the sums and the stored row agree.
TEST(LedgerMoney, CentsAreThoseTheAmountIsStoredAs) {
  const struct {
    double typed;
    int64_t cents;
  } cases[] = {{12.345, 1235}, {-12.345, -1235}, {1.005, 101}, {2.675, 268}, {33.125, 3313},
               {0.285, 29},    {1034.835, 103484}, {19.999, 2000}, {4.2549, 425}, {0.004, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(AmountToCents(c.typed), c.cents) << c.typed;
    EXPECT_EQ(CentsToAmount(AmountToCents(c.typed)), RoundToCents(c.typed)) << c.typed;
  }
}

TEST(LedgerRows, LatestCheckIsTheLastInLoadOrderInCheckingOnly) {
  FilledLedger checking(0);
  checking.ledger.Add(0, 1.0, 0, 105);
  checking.ledger.Add(1, 1.0, 0, 101);  // a deposit with a check number counts too
  checking.ledger.Add(0, 1.0, 0, 0);
  checking.Fill();
  EXPECT_EQ(checking.rows.GetLatestCheckNumber(), 101);

  FilledLedger savings(1);
  savings.ledger.Add(0, 1.0, 0, 105);
  savings.Fill();
  EXPECT_EQ(savings.rows.GetLatestCheckNumber(), 0);

  FilledLedger empty(0);
  empty.Fill();
  EXPECT_EQ(empty.rows.GetCurrentBalanceCents(), 0);
  EXPECT_EQ(empty.rows.GetLatestCheckNumber(), 0);
  EXPECT_EQ(empty.rows.GetRowCount(), 0u);
}

TEST(LedgerRows, CheckingRowTexts) {
  FilledLedger f(0);
  f.categories.names[7] = "Food";
  CTransactionEntry* check = f.ledger.Add(0, 12.5, LocalDate(2024, 3, 5), 1001, "Grocer");
  check->CategoryID = 7;
  check->Memo = "weekly";
  f.ledger.Add(1, 500.0, LocalDate(2024, 3, 6), 0, "Employer", "EFT");
  f.ledger.Add(0, 0.0, LocalDate(2024, 3, 7), 0, "Bank", "ATM");
  f.ledger.Add(2, 3.0, LocalDate(2024, 3, 8), 0, "Odd", "Transfer");
  f.Fill();
  using V = std::vector<std::string>;
  EXPECT_EQ(Cells(f.rows, 0),
            (V{"1", "03/05/2024", "1001", "Grocer", "Food", "weekly", "$12.50", "", "$-12.50"}));
  EXPECT_EQ(Cells(f.rows, 1),
            (V{"2", "03/06/2024", "EFT", "Employer", "", "", "", "$500.00", "$487.50"}));
  // A zero amount leaves both amount cells empty; the balance still shows.
  EXPECT_EQ(Cells(f.rows, 2),
            (V{"3", "03/07/2024", "ATM", "Bank", "", "", "", "", "$487.50"}));
  // A type foreign to checking shows no amount and does not move the balance.
  EXPECT_EQ(Cells(f.rows, 3),
            (V{"4", "03/08/2024", "Transfer", "Odd", "", "", "", "", "$487.50"}));
  EXPECT_EQ(f.rows.GetRow(0).image, kRowImageMoneyOut);
  EXPECT_EQ(f.rows.GetRow(1).image, kRowImageMoneyIn);
  EXPECT_EQ(f.rows.GetRow(3).image, kRowImageNone);
}

TEST(LedgerRows, PayeeIndexKeepsTheLastOfEachNameIgnoringCase) {
  FilledLedger f(0);
  f.ledger.Add(0, 1.0, 0, 0, "Shell");
  CTransactionEntry* last = f.ledger.Add(0, 2.0, 0, 0, "Shell");
  f.ledger.Add(0, 3.0, 0, 0, "Grocer");
  f.Fill();
  EXPECT_EQ(f.rows.FindLatestByPayee("SHELL"), last);
  EXPECT_EQ(f.rows.FindLatestByPayee("Nobody"), nullptr);
  EXPECT_EQ(f.rows.FindLatestByPayee(""), nullptr);
}

TEST(LedgerRows, TodayLineFollowsSortAndDirection) {
  const int64_t now = LocalDate(2024, 6, 15, 12);
  FilledLedger f(0);
  f.ledger.Add(0, 1.0, LocalDate(2024, 6, 1));
  f.ledger.Add(0, 1.0, LocalDate(2024, 6, 14));
  f.ledger.Add(0, 1.0, LocalDate(2024, 6, 20), 0, "Zed");
  f.ledger.Add(0, 1.0, LocalDate(2024, 6, 21), 0, "Abe");
  f.ledger.Add(0, 1.0, LocalDate(2024, 6, 22), 0, "Mid");
  f.Fill();
  EXPECT_EQ(f.rows.GetTodayLinePosition(now), 2);
  f.rows.Sort(1, false);
  // Three future rows first: the line stands below the third.
  EXPECT_EQ(f.rows.GetTodayLinePosition(now), 3);
  f.rows.Sort(3, true);
  EXPECT_EQ(f.rows.GetTodayLinePosition(now), -1);
  f.rows.Sort(0, true);
  EXPECT_EQ(f.rows.GetTodayLinePosition(LocalDate(2030, 1, 1)), -1);
}

TEST(LedgerRows, SortsByValueNotText) {
  FilledLedger f(0);
  f.ledger.Add(0, 100.0, 0, 0, "Store 10");
  f.ledger.Add(0, 9.0, 0, 0, "store 2");
  f.ledger.Add(1, 50.0, 0, 0, "Alpha");
  f.Fill();
  auto order = [&]() {
    std::vector<int64_t> numbers;
    for (size_t i = 0; i < f.rows.GetDisplayCount(); ++i) numbers.push_back(f.rows.GetDisplayRow(i).number);
    return numbers;
  };
  f.rows.Sort(3, true);  // payee, natural order
  EXPECT_EQ(order(), (std::vector<int64_t>{2, 1, 0}));
  f.rows.Sort(6, false);  // payment amount, the deposit has none
  EXPECT_EQ(order(), (std::vector<int64_t>{0, 1, 2}));
  f.rows.Sort(8, true);  // balance: -100, -109, -59
  EXPECT_EQ(order(), (std::vector<int64_t>{1, 0, 2}));
}

// Names that differ only in case or leading zeros sort as one: their rows keep the order they
// had, both ways.
TEST(LedgerRows, NamesThatCompareEqualKeepTheirRowsInOrder) {
  FilledLedger f(0);
  for (const char* name : {"Store 10", "store 2", "Alpha", "STORE 02", "alpha", "Store 010", "Beta 3", "beta 3"}) {
    f.ledger.Add(0, 1.0, 0, 0, name);
  }
  f.Fill();
  auto order = [&]() {
    std::vector<int64_t> numbers;
    for (size_t i = 0; i < f.rows.GetDisplayCount(); ++i) numbers.push_back(f.rows.GetDisplayRow(i).number);
    return numbers;
  };
  f.rows.Sort(3, true);
  EXPECT_EQ(order(), (std::vector<int64_t>{2, 4, 6, 7, 1, 3, 0, 5}));
  f.rows.Sort(3, false);
  EXPECT_EQ(order(), (std::vector<int64_t>{0, 5, 1, 3, 6, 7, 2, 4}));
  f.rows.Sort(4, true);  // no category anywhere: the order stays
  EXPECT_EQ(order(), (std::vector<int64_t>{0, 5, 1, 3, 6, 7, 2, 4}));
}

TEST(LedgerRows, TextFilterKeepsBalancesAndCanBeUndone) {
  FilledLedger f(0);
  f.ledger.Add(1, 100.0, 0, 0, "Rent office");
  CTransactionEntry* march = f.ledger.Add(0, 40.0, 0, 0, "Landlord");
  march->Memo = "rent march";
  f.ledger.Add(0, 5.0, 0, 0, "Coffee");
  f.Fill();

  STextFilter none;
  none.text = "nothing here";
  EXPECT_FALSE(f.rows.ApplyTextFilter(none));
  EXPECT_EQ(f.rows.GetDisplayCount(), 3u);
  EXPECT_FALSE(f.rows.IsFiltered());

  STextFilter all;
  all.text = "rent march";
  all.exact = false;
  all.allWords = true;
  SplitFilterWords(all.text, &all.words);
  ASSERT_TRUE(f.rows.ApplyTextFilter(all));
  ASSERT_EQ(f.rows.GetDisplayCount(), 1u);
  EXPECT_EQ(Text(f.rows.GetCells(static_cast<size_t>(f.rows.GetDisplayRow(0).number)).back()), "$60.00");
  EXPECT_TRUE(f.rows.IsFiltered());

  f.rows.ShowAll();
  EXPECT_EQ(f.rows.GetDisplayCount(), 3u);
  EXPECT_FALSE(f.rows.IsFiltered());
}

// A row whose texts were not read yet is matched without writing them: it matches exactly when
// its written texts would.
TEST(LedgerRows, FilterMatchesUnreadRowsAsTheirTexts) {
  struct Case {
    const char* text;
    bool exact, allWords, caseSensitive;
  };
  // Texts that only a date, only a figure, only a name or several kinds of cell can hold, in
  // each mode: the tests left out for a text no such cell can hold must not change the answer.
  const Case cases[] = {
      {"grocer", true, false, false},        {"$60.00", true, false, false},    {"101", true, false, false},
      {"groceries 20", false, false, false}, {"shell 20.00", false, true, false}, {"EFT", true, false, false},
      {"3", true, false, false},             {"nowhere", true, false, false},   {"/2024", true, false, false},
      {"$-", true, false, false},            {"fuel 1", false, true, false},    {"01/05", true, false, false},
      {"01/05 shell", false, true, false},   {"01/05 shell", false, false, false}, {"01/05 2024", false, true, false},
      {"2024 ", true, false, false},         {"/", true, false, false},         {"0", true, false, false},
      {"-", true, false, false},             {".", true, false, false},         {"eft", true, false, true},
      {"eft", true, false, false},           {"1/0", true, false, false},       {"03/10/2024", true, false, false},
      {"03/11", false, false, false},        {"paid 01/", true, false, false},  {"01/ zzz", false, false, false},
      {"01/ zzz", false, true, false},       {"SHELL", true, false, true},      {"Shell", true, false, true},
  };
  for (const Case& c : cases) {
    FilledLedger f(0);
    f.categories.names[7] = "Groceries";
    f.ledger.Add(1, 100.0, LocalDate(2024, 1, 1), 0, "Employer", "EFT");
    CTransactionEntry* grocer = f.ledger.Add(0, 40.0, LocalDate(2024, 1, 3), 101, "Grocer");
    grocer->CategoryID = 7;
    CTransactionEntry* fuel = f.ledger.Add(0, 20.0, LocalDate(2024, 1, 5), 0, "Shell");
    fuel->Memo = "fuel 20.00";
    f.ledger.Add(0, 75.0, LocalDate(2024, 1, 6), 0, "Shell");  // the balance goes below zero
    CTransactionEntry* note = f.ledger.Add(1, 5.0, LocalDate(2024, 3, 10, 23, 30), 0, "Refund");
    note->Memo = "paid 01/05";
    f.ledger.Add(1, 1.0, LocalDate(2024, 3, 11, 0, 10), 0, "Refund");
    f.Fill();
    STextFilter filter;
    filter.text = c.text;
    filter.exact = c.exact;
    filter.allWords = c.allWords;
    filter.caseSensitive = c.caseSensitive;
    SplitFilterWords(filter.text, &filter.words);
    const CPreparedTextFilter prepared(filter);
    CLedgerRows::SMatchMemo memo;  // one for the pass: the two Shell rows share their name's result
    for (size_t i = 0; i < f.rows.GetRowCount(); ++i) {
      const bool unread = f.rows.RowMatches(i, prepared, &memo);
      EXPECT_EQ(prepared.Matches(f.rows.GetCells(i)), unread) << c.text << " row " << i;
      EXPECT_EQ(unread, f.rows.RowMatches(i, prepared)) << c.text << " row " << i << " once read";
    }
  }
}

// A cell of a row never read measures as its text does, in every account type's columns, and
// measuring writes no row's texts.
TEST(LedgerRows, UnreadCellsMeasureAsTheirTexts) {
  // A width that tells texts apart by every character and its place.
  const auto width = [](const CKeelString& text) {
    const std::string s = Text(text);
    int32_t w = 0;
    for (size_t i = 0; i < s.size(); ++i) w += (unsigned char)s[i] % 13 + 1 + (int32_t)i % 3;
    return w;
  };
  for (int32_t accountType : {0, 1, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "account type " << accountType);
    FilledLedger f(accountType);
    f.categories.names[7] = "Groceries";
    f.categories.names[8] = "Fuel and car";
    for (int32_t type = 0; type < 4; ++type) {
      f.ledger.Add(type, 100.0 + type, LocalDate(2024, 1, 1, 9), 0, "Employer", "EFT");
      CTransactionEntry* grocer = f.ledger.Add(type, 1234.56, LocalDate(2024, 1, 1, 18), 101 + type, "Grocer");
      grocer->CategoryID = 7;
      CTransactionEntry* fuel = f.ledger.Add(type, 0.0, LocalDate(2024, 3, 10, 23, 30), 0, "Shell");
      fuel->CategoryID = 8;
      fuel->Memo = "fuel 20.00";
      f.ledger.Add(type, 7.5, LocalDate(2024, 3, 11, 0, 10), 0, "Grocer", "ATM")->CategoryID = 9;  // no such category
      f.ledger.Add(type, 99999.99, LocalDate(2024, 11, 3, 1, 30), 0, "");
    }
    f.Fill();
    std::vector<std::vector<int32_t>> measured(f.rows.GetRowCount());
    CLedgerRows::SWidthMemo memo;  // one for the pass, as a column's measuring uses it
    for (int32_t column = 0; column < (int32_t)f.rows.GetColumns().size(); ++column) {
      for (size_t i = 0; i < f.rows.GetRowCount(); ++i) measured[i].push_back(f.rows.MeasureCell(i, column, width, &memo));
      memo = CLedgerRows::SWidthMemo();
    }
    for (size_t i = 0; i < f.rows.GetRowCount(); ++i) EXPECT_FALSE(f.rows.GetRow(i).built) << "row " << i;
    for (size_t i = 0; i < f.rows.GetRowCount(); ++i) {
      for (int32_t column = 0; column < (int32_t)f.rows.GetColumns().size(); ++column) {
        const CKeelString& text = f.rows.GetCell(i, column);
        EXPECT_EQ(text.IsEmpty() ? 0 : width(text), measured[i][(size_t)column]) << "row " << i << " column " << column;
        EXPECT_EQ(measured[i][(size_t)column], f.rows.MeasureCell(i, column, width, &memo)) << "row " << i << " read";
      }
    }
  }
}

// The date column shows each transaction's local day, also on and around the days the clock
// moves and for times close to midnight, however the rows were read before.
TEST(LedgerRows, DayTextsFollowTheLocalDayAcrossDaylightSaving) {
  FilledLedger f(1);
  const int hours[][2] = {{0, 0}, {0, 30}, {1, 59}, {3, 0}, {12, 0}, {23, 30}, {23, 59}};
  for (int day : {9, 10, 11}) {
    for (const auto& at : hours) f.ledger.Add(1, 1.0, LocalDate(2024, 3, day, at[0], at[1]));
  }
  for (int day : {2, 3, 4}) {
    for (const auto& at : hours) f.ledger.Add(1, 1.0, LocalDate(2024, 11, day, at[0], at[1]));
  }
  f.Fill();
  // In load order, then backwards and by turns: the day the ledger keeps in hand changes.
  std::vector<size_t> order;
  for (size_t i = 0; i < f.rows.GetRowCount(); ++i) order.push_back(i);
  for (size_t i = f.rows.GetRowCount(); i-- > 0;) order.push_back(i);
  for (size_t i = 0; i < f.rows.GetRowCount(); i += 2) order.push_back(f.rows.GetRowCount() - 1 - i);
  for (size_t number : order) {
    const CTransactionEntry* t = f.rows.GetRow(number).record;
    f.rows.UpdateRow(static_cast<int64_t>(number), &f.categories);
    EXPECT_EQ(Text(f.rows.GetCell(number, 1)), Text(FormatDate(t->ServiceDate, false, false))) << LocalText(t->ServiceDate);
  }
}

// The target-balance form reads the balance before the edited transaction in transaction
// order, not the row above it on the screen.
TEST(LedgerRows, BalanceBeforeComesFromTransactionOrder) {
  FilledLedger f(0);
  f.ledger.Add(1, 1000.0, 0, 0, "B");
  CTransactionEntry* second = f.ledger.Add(0, 200.0, 0, 0, "A");
  f.ledger.Add(0, 50.0, 0, 0, "C");
  f.Fill();
  f.rows.Sort(3, true);  // A, B, C: the edited row is on top
  int64_t before = -1;
  ASSERT_TRUE(f.rows.GetBalanceBeforeCents(second->ID, &before));
  EXPECT_EQ(before, 100000);
  ASSERT_TRUE(f.rows.GetBalanceBeforeCents(1, &before));
  EXPECT_EQ(before, 0);
  EXPECT_FALSE(f.rows.GetBalanceBeforeCents(99, &before));
}

TEST(TextFilter, MatchingModes) {
  const std::vector<CKeelString> cells = {"Rent March", "Landlord LLC"};
  struct Case {
    const char* text;
    bool caseSensitive, exact, allWords, expected;
  } cases[] = {
      {"rent", false, true, false, true},       {"rent", true, true, false, false},
      {"Rent March", true, true, false, true},  {"march rent", false, true, false, false},
      {"march rent", false, false, false, true}, {"march llc", false, false, true, false},
      {"march rent", false, false, true, true},  {"zzz  llc", false, false, false, true},
      {"", false, true, false, false},
  };
  for (const Case& c : cases) {
    STextFilter filter;
    filter.text = c.text;
    filter.caseSensitive = c.caseSensitive;
    filter.exact = c.exact;
    filter.allWords = c.allWords;
    SplitFilterWords(filter.text, &filter.words);
    EXPECT_EQ(RowContainsText(cells, filter), c.expected) << c.text;
  }
  STextFilter filter;
  filter.text = "x";
  EXPECT_FALSE(RowContainsText({}, filter));
}

TEST(TextFilter, SplitsAndBoundsUserText) {
  std::vector<CKeelString> words;
  EXPECT_TRUE(SplitFilterWords("  rent   march ", &words));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(Text(words[0]), "rent");
  EXPECT_EQ(Text(words[1]), "march");
  words.clear();
  EXPECT_FALSE(SplitFilterWords("   ", &words));
  EXPECT_TRUE(words.empty());

  const std::string huge(100000, 'a');
  EXPECT_EQ(BoundFilterText(CKeelString(huge.c_str())).GetLength(), kMaxFilterTextLength);
  const std::string message = Text(BuildNoMatchMessage(CKeelString(huge.c_str())));
  EXPECT_LT(message.size(), 400u);
  EXPECT_NE(message.find("'aaaa"), std::string::npos);
  EXPECT_NE(message.find("...'. Hiding"), std::string::npos);
  EXPECT_EQ(Text(BuildNoMatchMessage("10%s", "No row holds '%s'.")), "No row holds '10%s'.");
}

TEST(SelectionTotals, GroupsByAccountType) {
  TestLedger l;
  const CTransactionEntry* p10 = l.Add(0, 10.0);
  const CTransactionEntry* p30 = l.Add(0, 30.0);
  const CTransactionEntry* d5 = l.Add(1, 5.0);
  const CTransactionEntry* zero = l.Add(0, 0.0);
  SSelectionTotals t = ComputeSelectionTotals(0, {p10, p30, d5, zero});
  EXPECT_EQ(t.first.count, 2);
  EXPECT_EQ(t.first.sumCents, 4000);
  EXPECT_EQ(t.first.AverageCents(), 2000);
  EXPECT_EQ(t.first.highCents, 3000);
  EXPECT_EQ(t.first.lowCents, 1000);
  EXPECT_EQ(t.second.count, 1);
  EXPECT_EQ(t.second.sumCents, 500);
  EXPECT_EQ(t.second.lowCents, 500);

  const CTransactionEntry* charge = l.Add(2, 7.0);
  t = ComputeSelectionTotals(3, {charge, p10});
  EXPECT_EQ(t.first.sumCents, 700);
  EXPECT_EQ(t.second.sumCents, 1000);
  t = ComputeSelectionTotals(0, {});
  EXPECT_EQ(t.first.lowCents, 0);
  EXPECT_EQ(t.first.AverageCents(), 0);
  EXPECT_EQ(Text(GetTotalsCaptions(3).second), "Credit");
}

namespace {

// The rows a fresh fill of these transactions (in this load order) writes.
std::vector<std::vector<std::string>> FreshCells(int32_t accountType, const std::vector<CTransactionEntry*>& order,
                                                 TestLedger* ledger) {
  CLedgerRows fresh;
  fresh.SetAccountType(accountType);
  fresh.SetTransactions(order);
  fresh.ResolvePayeeNames(&ledger->host);
  fresh.UpdateBalances();
  TestCategories none;
  fresh.FillRows(&none);
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < fresh.GetRowCount(); ++i) cells.push_back(Cells(fresh, i));
  return cells;
}

std::vector<std::vector<std::string>> AllCells(const CLedgerRows& rows) {
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < rows.GetRowCount(); ++i) cells.push_back(Cells(rows, i));
  return cells;
}

}  // namespace

// Adding, editing and deleting change the loaded rows in place: the result is what a new load
// and fill of the same transactions shows, and the display keeps each record once.
TEST(LedgerRows, ChangesInPlaceMatchAFreshFill) {
  FilledLedger f(0);
  CTransactionEntry* salary = f.ledger.Add(1, 100.0, LocalDate(2024, 1, 1), 0, "Employer", "EFT");
  CTransactionEntry* grocer = f.ledger.Add(0, 10.0, LocalDate(2024, 1, 3), 101, "Grocer");
  CTransactionEntry* fuel = f.ledger.Add(0, 20.0, LocalDate(2024, 1, 5), 0, "Shell");
  f.Fill();
  f.rows.Sort(3, true);  // by payee: the display order is not the load order

  // A deposit at the grocer's instant goes before it; every row after it moves one on.
  CTransactionEntry* refund = f.ledger.Add(1, 50.0, LocalDate(2024, 1, 3), 0, "Grocer");
  EXPECT_EQ(1u, f.rows.InsertTransaction(refund, &f.categories));
  EXPECT_EQ((std::vector<CTransactionEntry*>{salary, refund, grocer, fuel}), f.rows.GetTransactions());
  EXPECT_EQ(FreshCells(0, {salary, refund, grocer, fuel}, &f.ledger), AllCells(f.rows));
  EXPECT_EQ("$120.00", Text(f.rows.GetCells(3)[8]));
  EXPECT_EQ(grocer, f.rows.FindLatestByPayee("grocer"));  // the last of the name in load order
  // One that equals a loaded one in every key goes after it.
  CTransactionEntry* twin = f.ledger.Add(0, 20.0, LocalDate(2024, 1, 5), 0, "Shell");
  EXPECT_EQ(4u, f.rows.InsertTransaction(twin, &f.categories));
  ASSERT_EQ(5u, f.rows.GetDisplayCount());
  EXPECT_EQ(twin, f.rows.GetDisplayRow(4).record);  // shown last until the list sorts again

  // The salary moves to the end: the rows from its old place on are written again.
  salary->ServiceDate = LocalDate(2024, 1, 9);
  EXPECT_EQ(0u, f.rows.RepositionTransaction(salary, &f.categories));
  EXPECT_EQ((std::vector<CTransactionEntry*>{refund, grocer, fuel, twin, salary}), f.rows.GetTransactions());
  EXPECT_EQ(FreshCells(0, {refund, grocer, fuel, twin, salary}, &f.ledger), AllCells(f.rows));
  std::vector<const CTransactionEntry*> shown;
  for (size_t p = 0; p < f.rows.GetDisplayCount(); ++p) shown.push_back(f.rows.GetDisplayRow(p).record);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown.end(), std::adjacent_find(shown.begin(), shown.end()));
  EXPECT_EQ(5u, shown.size());

  // Two deleted: the rest is renumbered and balanced again; the display loses them.
  EXPECT_EQ(1u, f.rows.RemoveTransactions({grocer, twin}, &f.categories));
  EXPECT_EQ(FreshCells(0, {refund, fuel, salary}, &f.ledger), AllCells(f.rows));
  EXPECT_EQ(3u, f.rows.GetDisplayCount());
  EXPECT_EQ(130.0, f.rows.GetCurrentBalance());
  EXPECT_EQ(refund, f.rows.FindLatestByPayee("Grocer"));
  // Nothing loaded to remove or move: nothing changes.
  CTransactionEntry* stranger = f.ledger.Add(0, 1.0);
  EXPECT_EQ(3u, f.rows.RemoveTransactions({stranger}, &f.categories));
  EXPECT_EQ(3u, f.rows.RepositionTransaction(stranger, &f.categories));
}
