/*
 * Tests the CSV output from single cells up to the finished file. Cell text is cleaned, then
 * written as a text or an amount field with quoting and a guard against formulas; BuildTableCsv
 * joins the fields into lines, and PublishTableToCsv writes exactly those bytes or reports why it
 * could not.
 */
#include "accounts/core/CsvTablePublisher.h"

#include <gtest/gtest.h>

#include <string>

#include "accounts/core/tests/PublishTestSupport.h"

namespace {

TEST(CsvTablePublisher, CleansCellTextAndStripsAmounts) {
  struct Case {
    const char* in;
    const char* cleaned;
    bool changed;
  } cases[] = {
      {"plain", "plain", false},
      {"a\r\nb", "a b", true},
      {"a\tb\nc", "a b c", true},
      {"a    b", "a b", true},   // a run of blanks, not only one pair
      {"a \t b", "a b", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    CKeelString s(c.in);
    // The text is cleaned in place, and the return value says whether anything changed.
    EXPECT_EQ(CleanCellText(&s), c.changed) << c.in;
    EXPECT_STREQ(s.GetNarrowText(), c.cleaned) << c.in;
  }
  CKeelString amount("-$1,234,567.50");
  EXPECT_TRUE(StripAmountPunctuation(&amount));
  // The dollar sign and the commas go; the minus and the decimal point stay, since they belong to
  // the number.
  EXPECT_STREQ(amount.GetNarrowText(), "-1234567.50");
  CKeelString bare("12.00");
  EXPECT_FALSE(StripAmountPunctuation(&bare));
}

TEST(CsvTablePublisher, FieldsAreQuotedAndNeverRunAsFormulas) {
  struct Case {
    const char* text;
    // Chooses CsvAmountField over CsvTextField. Text starting with =, +, -, @, a tab or a return
    // gets an apostrophe, which stands inside the quotes when a comma, a quote or a return also
    // calls for them. An amount may keep its leading minus only if it is a number: "-50.00%" stays
    // as it is, "-%" becomes "'-%". "N/A, pending" loses its comma as an amount and so needs no
    // quotes.
    bool amount;
    const char* field;
  } cases[] = {
      {"Smith, John", false, "\"Smith, John\""},
      {"He said \"hi\"", false, "\"He said \"\"hi\"\"\""},
      {"=HYPERLINK(\"http://x\")", false, "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"=SUM(A1:A9)", false, "'=SUM(A1:A9)"},
      {"+1 555", false, "'+1 555"},
      {"-refund", false, "'-refund"},
      {"@cmd", false, "'@cmd"},
      {"\tTab", false, "'\tTab"},
      {"\rReturn", false, "\"'\rReturn\""},
      {"Total $5,000", false, "\"Total $5,000\""},   // text keeps its punctuation
      {"-$1,234.50", true, "-1234.50"},
      {"$1,234.50", true, "1234.50"},
      {"", true, ""},
      {"-50.00%", true, "-50.00%"},               // a percentage is a number
      {"12.5%", true, "12.5%"},
      {"-%", true, "'-%"},                        // no digits: text, guarded
      {"-5%%", true, "'-5%%"},
      {"%-5", true, "%-5"},
      {"=1+2", true, "'=1+2"},                    // not a number: handled as text
      {"N/A, pending", true, "N/A pending"},
  };
  for (const Case& c : cases) {
    std::string field = c.amount ? CsvAmountField(c.text) : CsvTextField(c.text);
    EXPECT_EQ(field, c.field) << c.text;
  }
  // Wide text (a statement's names) is written in the program's 8-bit text, Windows-1252: no
  // letter is dropped, and one it cannot hold is marked.
  CKeelString wide;
  wide = u"CR\u00c9DITO caf\u00e9 M\u00fcller \u20ac5 \u00e7\u00e3o \u65e5";
  // The literal is split after \xc9 and \x80 because a hex escape takes in every hex digit that
  // follows, and D and 5 are hex digits.
  EXPECT_EQ(CsvTextField(wide), "CR\xc9" "DITO caf\xe9 M\xfcller \x80" "5 \xe7\xe3o ?");
}

TEST(CsvTablePublisher, WritesTheListByteForByte) {
  CPublishTableData table;
  table.AddColumn("Date");
  table.AddColumn("Payee, or Memo");
  table.AddColumn("Amount ($)", PublishAlignment::kRight, true);
  // startsGroup puts two blank lines before the row, for the first row as well; rows without it
  // follow directly.
  table.AddRow({"01/02/2026", "Smith, John", "-$1,234.50"}).startsGroup = true;
  CPublishTableData::Cell date, payee, amount;
  // With no text set, the lines are joined without a blank: "abc" and "def" give "abcdef".
  payee.lines = {"abc", "def"};
  amount.lines = {"$12.00"};
  table.AddRow({date, payee, amount});  // an empty first cell keeps its field
  table.AddRow({"01/03/2026", "=cmd|' /C calc'!A0", "$0.99"}).startsGroup = true;
  // Lines broken between words without the blank they broke at: the field is the cell's text.
  CPublishTableData::Cell memo;
  memo.lines = {"ELECTRIC", "BILL"};
  memo.text = "ELECTRIC BILL";
  table.AddRow({date, memo, amount});
  PublishTexts texts;
  texts.title = "Checking, main";
  texts.today = "12/18/2026";
  EXPECT_EQ(BuildTableCsv(table, texts),
            ",,,\"Checking, main\"\r\n"
            ",,,As of 12/18/2026\r\n"
            "\r\n"
            "Date,\"Payee, or Memo\",Amount ($)\r\n"
            "\r\n\r\n"
            "01/02/2026,\"Smith, John\",-1234.50\r\n"
            ",abcdef,12.00\r\n"
            "\r\n\r\n"
            "01/03/2026,'=cmd|' /C calc'!A0,0.99\r\n"
            ",ELECTRIC BILL,12.00\r\n");
  // A subtitle takes the place of the "As of" line, although today is still set, and it is guarded
  // like any other text.
  texts.subtitle = "@Since 2020";
  std::string withSubtitle = BuildTableCsv(table, texts);
  EXPECT_EQ(withSubtitle.substr(0, withSubtitle.find("\r\n\r\n")),
            ",,,\"Checking, main\"\r\n,,,'@Since 2020");
}

TEST(CsvTablePublisher, PublishesToAFileOrReportsWhyNot) {
  TempFolder folder;
  ASSERT_TRUE(folder.IsValid());
  CPublishTableData table;
  publishtest::LedgerColumns(&table);
  PublishTexts texts;
  texts.title = "Ledger";
  CKeelString message;
  std::string path = pdftest::FileIn(folder, "none.csv");
  // The table has columns but no rows yet.
  EXPECT_EQ(PublishTableToCsv(table, texts, path.c_str(), &message), PublishResult::kNothingToPublish);
  EXPECT_TRUE(publishtest::ReadAll(path).empty());

  for (int i = 0; i < 3; ++i) table.AddRow(publishtest::LedgerRow(i));
  // Nothing in the test creates "sub", so publishing has to make the folder.
  path = pdftest::FileIn(folder, "sub/ledger.csv");
  ASSERT_EQ(PublishTableToCsv(table, texts, path.c_str(), &message), PublishResult::kPublished);
  std::vector<uint8_t> bytes = publishtest::ReadAll(path);
  // The file holds the built text and nothing else, with no byte order mark and no changed line
  // ends.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), BuildTableCsv(table, texts));

  // A file standing where the folder should be: the publication fails and names the path,
  // however long the path is, and why.
  publishtest::WriteAll(pdftest::FileIn(folder, "blocker"), {1});
  std::string blocked = pdftest::FileIn(folder, "blocker/") + std::string(3000, 'x') + ".csv";
  EXPECT_EQ(PublishTableToCsv(table, texts, blocked.c_str(), &message), PublishResult::kFailed);
  std::string text = message.GetNarrowText();
  EXPECT_EQ(text.rfind("The publish of '", 0), 0u) << text;
  // The message is the quoted path, this marker, then the reason. The marker is 11 characters
  // long, so a size above reason + 20 leaves at least 10 characters of explanation.
  const size_t reason = text.find("' failed.\n\n");
  ASSERT_NE(reason, std::string::npos) << text;
  EXPECT_GT(text.size(), reason + 20) << text;
  // The path alone is over 3,000 characters, so this bound holds only if it is shortened in the
  // message.
  EXPECT_LT(text.size(), 1100u);
}

}  // namespace
