/*
 * Checks how the text fields of a statement become amounts, check numbers, identifiers, dates and
 * transaction types. Amounts and dates can be ambiguous one at a time, so a first pass over the
 * file's values chooses a decimal mark or a date order, and each value is then read with that
 * choice. Most tests run a table of texts with expected results, and outputs are often preset to a
 * value that a correct read would replace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/StatementValues.h"

// With no mark given, each text is judged alone. When both separators occur the last one is the
// decimal mark, so "1.234,56" is 1234.56. A single comma before three digits groups, so "1,234" is
// 1234, while "-45,10" has two digits after it and is -45.10.
TEST(StatementAmount, ReadsTheWaysBanksWriteAmounts) {
  const struct {
    const char* text;
    double amount;
  } cases[] = {
      {"-45.10", -45.10},       {"-45,10", -45.10},      {"$1,234.56", 1234.56},
      {"1.234,56", 1234.56},    {"1,234", 1234.0},       {"1,234,567.8", 1234567.8},
      {"(12.50)", -12.50},      {"12.00-", -12.0},       {"+00000000000115.8331", 115.8331},
      {"11'373.94", 11373.94},  {" -140 ", -140.0},      {"-33.3", -33.3},
      {"\"1 000.00\"", 0.0},    {"0.000000001", 0.0},    {"- $ 5", -5.0},
      {"1 234,56", 1234.56},    {"-1 234 567.80", -1234567.8},
  };
  for (const auto& c : cases) {
    double amount = 99.0;
    const std::string text = c.text;
    // A leading quote marks the row that must be refused; its amount in the table is not compared.
    const bool quoted = text[0] == '"';
    EXPECT_EQ(ParseStatementAmount(text.data(), text.size(), &amount), !quoted) << c.text;
    if (!quoted) {
      EXPECT_DOUBLE_EQ(amount, c.amount) << c.text;
    }
  }
}

// Groups after the first need exactly three digits, which rules out "1,23,456", "1 23" and "-45
// 10". Signs may not be doubled and a parenthesis must be closed.
TEST(StatementAmount, RefusesWhatItCannotRead) {
  for (const char* text : {"", "12x", "x12", "$", "-", "1,234,56.7.8", "12.5.6,7", "1.2,3.4",
                           "()", "(12", "EUR 12", "1,23,456", "--5", "1e5", "-45 10",
                           "1 23", "12, 5"}) {
    double amount = 7.0;
    EXPECT_FALSE(ParseStatementAmount(text, std::char_traits<char>::length(text), &amount))
        << text;
  }
}

TEST(StatementAmount, AFilesAmountsReadWithItsOwnDecimalSeparator) {
  const std::vector<std::string> comma = {"-12,50", "1.234,56", "-4,255", "0,10", "(7,5)"};
  const std::vector<std::string> period = {"-12.50", "1,234.56", "4,255", "0.10"};
  // "-12,50" settles the mark, since two digits cannot be a group; "-4,255" alone could be read
  // either way.
  EXPECT_EQ(ChooseDecimalMark(comma), ',');
  EXPECT_EQ(ChooseDecimalMark(period), '.');
  EXPECT_EQ(ChooseDecimalMark({"1.234.567", "4,255"}), ',');  // "." only ever groups here
  EXPECT_EQ(ChooseDecimalMark({"4,255", "12", "x"}), 0);       // nothing tells
  EXPECT_EQ(ChooseDecimalMark({"12,50", "12.50"}), 0);         // the amounts disagree
  const struct {
    const char* text;
    char mark;
    double amount;  // 99 when refused
  } cases[] = {
      {"-4,255", ',', -4.255},    {"4,255-", ',', -4.255},      {"(4,255)", ',', -4.255},
      {"1.234,567", ',', 1234.567}, {"1.234", ',', 1234.0},     {"1 234,5", ',', 1234.5},
      {"4,255", '.', 4255.0},     {"-1,234.567", '.', -1234.567}, {"1.234", '.', 1.234},
      {"-4,255", 0, -4255.0},     {"1,2,3", ',', 99},           {"1,5.0", ',', 99},
      {"1.5", ',', 99},           {"12,50", '.', 99},
  };
  for (const auto& c : cases) {
    double amount = 7.0;
    const std::string text = c.text;
    // A mark of 0 falls back to judging the text alone, so "-4,255" gives -4255 here but -4.255
    // with a comma mark. A given mark is binding: "1.5" with a comma mark is refused, because one
    // digit after the period is no group.
    const int32_t result = ReadStatementAmount(text.data(), text.size(), &amount, c.mark);
    EXPECT_EQ(result == kAmountRead, c.amount != 99) << c.text << " " << c.mark;
    if (c.amount != 99) {
      EXPECT_DOUBLE_EQ(amount, c.amount) << c.text << " " << c.mark;
    }
  }
}

TEST(StatementCheckNumber, KeepsOnlyNumbersTheLedgerCanHold) {
  const struct {
    const char* text;
    bool read;
    int32_t check;
  } cases[] = {
      {"1043", true, 1043},         {" 77 ", true, 77},          {"2147483647", true, 2147483647},
      {"20190918001", false, 0},    {"99999999999999999999999", false, 0},
      {"-2147483649", false, 0},    {"", false, 0},              {"CHK", false, 0},
  };
  for (const auto& c : cases) {
    int32_t check = 5;
    const std::string text = c.text;
    EXPECT_EQ(ReadCheckNumber(text.data(), text.size(), &check), c.read) << c.text;
    // Checked for refused texts too: the preset 5 must be overwritten with 0.
    EXPECT_EQ(check, c.check) << c.text;
  }
}

TEST(StatementIdentifier, KeepsShortNumbersAndHashesTheRest) {
  // The expected value comes from the string class itself, so the test does not depend on a
  // particular hash result.
  CKeelString hashOfText("ABC-123");
  const int64_t expected = hashOfText.GetHash();
  EXPECT_EQ(ReadFitId("1234567"), 1234567);
  EXPECT_EQ(ReadFitId("ABC-123"), expected);
  EXPECT_EQ(ReadFitId(""), 0);
  EXPECT_EQ(ReadFitId("123456789012345678"), 123456789012345678LL);
  // Longer numbers would saturate at the same value; each keeps an identifier of its own.
  const int64_t a = ReadFitId("2016010400000000000000000000001");
  const int64_t b = ReadFitId("2016010400000000000000000000002");
  EXPECT_NE(a, b);
  EXPECT_NE(a, INT64_MAX);
  // One more than the largest int64_t, the first number too big to keep as digits. The short
  // number below returns false and its text stays as it was.
  CKeelString text("9223372036854775808");
  EXPECT_TRUE(NormalizeFitId(&text));
  CKeelString digits("42");
  EXPECT_FALSE(NormalizeFitId(&digits));
  EXPECT_TRUE(digits == CKeelString("42"));
}

// A refused date becomes "no", so refusals and readings fit in one table column.
std::string DateOf(const char* text, int32_t order) {
  SDateFields f;
  if (!ReadStatementDate(text, std::char_traits<char>::length(text), order, &f)) return "no";
  return std::string(FormatDateFields(f).GetNarrowText());
}

// Short years fall in a window: 05 is 2005, 99 and 099 are 1999. A leading four-digit year
// overrides the order asked for, as with "2015-12-31" under month first. A time after the date is
// accepted, but letters run onto it are not.
TEST(StatementDate, ReadsOrdersWindowsAndRefusesNonDates) {
  const struct {
    const char* text;
    int32_t order;
    const char* expected;
  } cases[] = {
      {"1-5-05", kDateMonthDayYear, "2005-01-05"},
      {"12-31-99", kDateMonthDayYear, "1999-12-31"},
      {"12/31/2023", kDateMonthDayYear, "2023-12-31"},
      {"1/5/24", kDateMonthDayYear, "2024-01-05"},
      {"8-31-0", kDateMonthDayYear, "2000-08-31"},
      {"03-25-099", kDateMonthDayYear, "1999-03-25"},
      {"10.18.23", kDateMonthDayYear, "2023-10-18"},
      {"2015-12-31", kDateMonthDayYear, "2015-12-31"},
      {"2019-01-10 06:50 PM", kDateMonthDayYear, "2019-01-10"},
      {"15/8/13", kDateDayMonthYear, "2013-08-15"},
      {"13/3/3", kDateYearMonthDay, "2013-03-03"},
      {"2/29/2023", kDateMonthDayYear, "no"},
      {"2/29/2024", kDateMonthDayYear, "2024-02-29"},
      {"13/1/2024", kDateMonthDayYear, "no"},
      {"03-25-099ShareWithdrawal", kDateMonthDayYear, "no"},
      {"04 Nov 2009", kDateMonthDayYear, "no"},
      {"Date", kDateMonthDayYear, "no"},
      {"", kDateMonthDayYear, "no"},
      {"1/2", kDateMonthDayYear, "no"},
      {"99999/1/1", kDateMonthDayYear, "no"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateOf(c.text, c.order), c.expected) << c.text;
}

TEST(StatementDate, CompactDatesIgnoreTimeAndZone) {
  SDateFields f;
  const std::string full = "20240115120000.000[-5:EST]";
  ASSERT_TRUE(ReadCompactDate(full.data(), full.size(), &f));
  EXPECT_EQ(std::string(FormatDateFields(f).GetNarrowText()), "2024-01-15");
  // In turn: a digit short, month 13, separators, empty, and 29 February outside a leap year.
  for (const char* bad : {"2024011", "20241315", "2024-01-15", "", "20230229"}) {
    EXPECT_FALSE(ReadCompactDate(bad, std::char_traits<char>::length(bad), &f)) << bad;
  }
}

TEST(StatementDate, TheFileDecidesTheOrder) {
  int32_t order = -1;
  // Only month first can read 12/31/23, as 31 is no month.
  EXPECT_TRUE(ChooseDateOrder({"1/5/24", "12/31/23"}, &order));
  EXPECT_EQ(order, kDateMonthDayYear);
  // 25 cannot be a month, and day first is the only other order that reads every date.
  EXPECT_TRUE(ChooseDateOrder({"25/12/2023", "3/4/2024"}, &order));
  EXPECT_EQ(order, kDateDayMonthYear);
  // Day first and year first both read these; day first keeps them within months, year first
  // spreads them over years.
  EXPECT_TRUE(ChooseDateOrder({"12/8/13", "15/8/13", "3/3/13"}, &order));
  // Day first puts all three between March and August 2013; year first would run from 2003 to
  // 2015.
  EXPECT_EQ(order, kDateDayMonthYear);
  EXPECT_TRUE(ChooseDateOrder({"13/08/12", "13/08/15", "13/3/3"}, &order));
  // Here year first stays within 2013, while day first would run from 2003 to 2015. Month first
  // fails on 13.
  EXPECT_EQ(order, kDateYearMonthDay);
  // Month first and day first read these equally close together: month first.
  EXPECT_TRUE(ChooseDateOrder({"01/02/03", "02/01/03"}, &order));
  EXPECT_EQ(order, kDateMonthDayYear);
  // A declared order that reads every date wins; one that does not is passed over.
  EXPECT_TRUE(ChooseDateOrder({"01/02/24", "01/05/24"}, &order, kDateDayMonthYear));
  // Without the declaration, month first would win: it reads 2 and 5 January, three days apart,
  // against 1 February and 1 May.
  EXPECT_EQ(order, kDateDayMonthYear);
  EXPECT_TRUE(ChooseDateOrder({"25/12/2023"}, &order, kDateMonthDayYear));
  EXPECT_EQ(order, kDateDayMonthYear);
  // Nothing tells day first from year first here.
  std::string example;
  // Both readings of the repeated date span zero days and month first fails on 24, so the tie has
  // no default. The call returns false and hands back a sample date.
  EXPECT_FALSE(ChooseDateOrder({"24.12.26", "24.12.26"}, &order, -1, &example));
  EXPECT_EQ(example, "24.12.26");
  // Nothing reads them all: month first, and the rest are refused one by one.
  EXPECT_TRUE(ChooseDateOrder({"1/5/24", "junk"}, &order));
  EXPECT_EQ(order, kDateMonthDayYear);
}

// For account types 0 to 2 a negative amount gives 0, and zero counts with the positive amounts as
// 1. Types 3 and 4 give 2 and 3 for negative amounts, and 0 for positive ones.
TEST(TransactionType, FollowsAccountTypeAndSign) {
  const struct {
    int32_t accountType;
    double amount;
    int32_t type;
  } cases[] = {{0, -1, 0}, {0, 1, 1}, {1, -1, 0}, {2, 0.0, 1}, {3, -45.1, 2},
               {3, 10, 0}, {4, -5, 3}, {4, 5, 0},  {0, 0.0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(TransactionTypeFor(c.accountType, c.amount), c.type)
        << c.accountType << " " << c.amount;
  }
}
