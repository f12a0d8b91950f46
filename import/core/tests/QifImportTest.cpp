/*
 * Gives short QIF texts to CQIFImportManager and compares the account's rows, the counts, the
 * refusals and the failure text with what is expected. In QIF the first letter of a line names the
 * field, as D for date, T for amount, P for payee and L for category, and ^ ends a record. The
 * tests follow a file through the choice of sections, the order of its dates, and the lookup or
 * creation of payees and categories. Rows come back in file order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/ImportCommand.h"
#include "import/core/tests/ImportTestBed.h"

namespace {
using Rows = std::vector<std::string>;
}  // namespace

TEST(QifImport, ReadsRecordsOfBankSections) {
  ImportTestBed bed;
  CQIFImportManager importer;
  // Only month first can read 12/31, so 1/5 is January 5 and 6/1 is June 1. An apostrophe marks a
  // year from 2000 on: '05 is 2005 and ' 0 is 2000, while /99 is 1999. N holds either a check
  // number or a word such as ATM or TXFR. U repeats the amount in T and must not double it.
  const char* content =
      "!Type:Bank\r\n"
      "D1/5'05\r\nT-1,234.56\r\nN1043\r\nPLandlord\r\nLFlat rent\r\nMJanuary\r\n^\r\n"
      "D12/31/99\r\nU-20.00\r\nT-20.00\r\nNATM\r\nPCash machine\r\n^\r\n"
      "D12/31/2023\r\nT500\r\nNDEP\r\nPEmployer\r\nLwages\r\n^\r\n"
      "D 6/ 1' 0\r\nT-5\r\nNTXFR\r\nPSavings\r\nLflat RENT\r\n^\r\n";
  ASSERT_TRUE(bed.ImportQif(content, &importer)) << Text(importer.GetFailureText());
  EXPECT_EQ(bed.Rows(), (Rows{"2005-01-05 12:00 Landlord 1234.56 t0 c1043 [Flat rent]",
                              "1999-12-31 12:00 Cash machine 20.00 t0 c0 ATM",
                              "2023-12-31 12:00 Employer 500.00 t1 c0 [wages]",
                              "2000-06-01 12:00 Savings 5.00 t0 c0 Transfer [Flat rent]"}));
  EXPECT_EQ(importer.GetReadCount(), 4);
  EXPECT_EQ(importer.GetImportedCount(), 4);
  // Both categories were new; the second "flat RENT" found the first.
  EXPECT_EQ(importer.GetCategoriesCreatedCount(), 2);
  const std::string message =
      Text(FormatImportResultMessage(kImportQif, true, "b.qif", importer));
  EXPECT_EQ(message,
            "The QIF data file 'b.qif' was imported successfully.\n\nTotal transactions in file:"
            "   4\nTransactions imported:     4\nCategories created:          2");
  // The file holds no identifiers: a second import enters everything again.
  CQIFImportManager again;
  ASSERT_TRUE(bed.ImportQif(content, &again));
  EXPECT_EQ(bed.Rows().size(), 8u);
}

// A payee and a category outside ASCII keep their letters, in a file of UTF-8 as in one of the
// Windows code page.
TEST(QifImport, PayeesAndCategoriesKeepTheirLetters) {
  // No header names the character set, so the bytes have to tell: the same letter is C3 A9 in one
  // file and E9 in the other. The second record has letters that Windows-1252 lacks, hence only
  // the UTF-8 file holds it. A literal is split before d, which would otherwise count as one more
  // hex digit.
  const struct {
    const char* label;
    const char* content;
  } files[] = {
      {"utf-8", "!Type:Bank\nD1/5/2024\nT-3\nPCaf\xC3\xA9 M\xC3\xBCller\nL\xC3\x89picerie\n^\n"
                "D1/6/2024\nT-4\nP\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC\nL\xC5\xBBywno\xC5\x9B\xC4\x87\n^\n"},
      {"windows-1252", "!Type:Bank\nD1/5/2024\nT-3\nPCaf\xE9 M\xFCller\nL\xC9picerie\n^\n"},
  };
  for (const auto& file : files) {
    ImportTestBed bed;
    CQIFImportManager importer;
    ASSERT_TRUE(bed.ImportQif(file.content, &importer)) << file.label;
    Rows expected = {"2024-01-05 12:00 Caf\u00e9 M\u00fcller 3.00 t0 c0 [\u00c9picerie]"};
    if (std::string(file.label) == "utf-8") expected.push_back("2024-01-06 12:00 \u0141\u00f3d\u017a \u6771\u4eac 4.00 t0 c0 [\u017bywno\u015b\u0107]");
    EXPECT_EQ(bed.Rows(), expected) << file.label;
  }
}

TEST(QifImport, OnlyBankLikeSectionsBecomeTransactions) {
  ImportTestBed bed;
  CQIFImportManager importer;
  // One record counts, the Shop one, although its section line ends in a blank. Its split lines S
  // and $ add no row, and the lone ^ after it is neither a record nor a refusal. The next !Account
  // line closes the bank section, so the date below it is ignored.
  const char* content =
      "D1/1/2024\nT-9\nPBefore any section\n^\n"
      "!Type:Cat\nNGroceries\nE\n^\n"
      "!Option:AutoSwitch\n!Account\nNChecking\nTBank\n^\nNSavings\nTBank\n^\n"
      "!Clear:AutoSwitch\n"
      "!Type:Bank \nD1/2/2024\nT-3\nPShop\nSSplit cat\n$-3\n^\n^\n"
      "!Account\nNOther\nTBank\nD1/3/2024\n^\n"
      "!Type:Memorized\nD1/4/2024\nT-1\nPMemorized\nKC\n^\n"
      "!Type:Class\nNClass\n^\n";
  ASSERT_TRUE(bed.ImportQif(content, &importer)) << Text(importer.GetFailureText());
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-02 12:00 Shop 3.00 t0 c0"}));
  EXPECT_EQ(importer.GetReadCount(), 1);
  EXPECT_TRUE(importer.GetRefusals().empty());
}

TEST(QifImport, RecordsWithoutDateOrAmountAreRefusedAndReported) {
  ImportTestBed bed;
  CQIFImportManager importer;
  const char* content =
      "!Type:CCard\n"
      "T-1\nPNo date\n^\n"
      "D1/2/2024\nPNo amount\n^\n"
      "D03/25/099Share Withdrawal\nT-99.99\nPGlued\n^\n"
      "D1/3/2024\nT-4,50\n^\n";
  ASSERT_TRUE(bed.ImportQif(content, &importer));
  EXPECT_EQ(Refusals(importer), (std::vector<std::string>{"2:no readable date",
                                                          "5:no readable amount",
                                                          "8:no readable date"}));
  // The record without a payee line gets no payee at all, not an empty one.
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-03 12:00 - 4.50 t0 c0"}));
  // The refused records name payees too, so a count of zero also shows that none is created before
  // a record is accepted.
  EXPECT_EQ(bed.PayeeCount(), 0);
}

TEST(QifImport, RulesRenamePayeesButNeverCategories) {
  ImportTestBed bed;
  // The rule matches the payee Void - check 120 despite its case. Avoidance contains the same
  // letters and must stay as it is.
  bed.AddRule("void", "VOID");
  CQIFImportManager importer;
  ASSERT_TRUE(bed.ImportQif("!Type:Bank\nD1/2/2024\nT-3\nPVoid - check 120\nLAvoidance\n^\n",
                            &importer));
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-02 12:00 VOID 3.00 t0 c0 [Avoidance]"}));
}

TEST(QifImport, TheFileDecidesItsDateOrder) {
  {
    ImportTestBed bed;
    CQIFImportManager importer;
    // 25/12 can only be day first, and that settles 3/4/2024 as April 3.
    ASSERT_TRUE(bed.ImportQif("!Type:Bank\nD25/12/2023\nT-1\nPA\n^\nD3/4/2024\nT-2\nPB\n^\n",
                              &importer));
    EXPECT_EQ(bed.Rows(), (Rows{"2023-12-25 12:00 A 1.00 t0 c0", "2024-04-03 12:00 B 2.00 t0 c0"}));
  }
  // Day first and two-digit years first both read every date: the order that keeps them close
  // together is the bank's, and a file of one such date is refused with both readings.
  const struct {
    const char* dates;
    Rows rows;
    const char* failure;
  } cases[] = {
      {"D24.12.26\nT-1\n^\nD27.12.26\nT-2\n^\nD02.01.27\nT-3\n^\n",
       {"2026-12-24 12:00 - 1.00 t0 c0", "2026-12-27 12:00 - 2.00 t0 c0",
        "2027-01-02 12:00 - 3.00 t0 c0"},
       ""},
      {"D12/8/13\nT-1\n^\nD15/8/13\nT-2\n^\n",
       {"2013-08-12 12:00 - 1.00 t0 c0", "2013-08-15 12:00 - 2.00 t0 c0"}, ""},
      {"D13/08/12\nT-1\n^\nD13/3/3\nT-2\n^\n",
       {"2013-08-12 12:00 - 1.00 t0 c0", "2013-03-03 12:00 - 2.00 t0 c0"}, ""},
      // The file says how it writes its dates.
      {"!Option:MDY\nD03/04/24\nT-1\n^\n", {"2024-03-04 12:00 - 1.00 t0 c0"}, ""},
      {"!Option:DMY\nD03/04/24\nT-1\n^\n", {"2024-04-03 12:00 - 1.00 t0 c0"}, ""},
      // An option inside a section leaves the section open.
      {"D03/04/24\nT-1\n^\n!Option:DMY\nD05/04/24\nT-2\n^\n",
       {"2024-04-03 12:00 - 1.00 t0 c0", "2024-04-05 12:00 - 2.00 t0 c0"}, ""},
      {"D24.12.26\nT-1\n^\n", {},
       "The file's dates read both day first and year first, equally close together, and "
       "nothing in the file tells which its bank wrote (24.12.26 is 2026-12-24 or 2024-12-26); "
       "nothing was imported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dates);
    ImportTestBed bed;
    CQIFImportManager importer;
    const std::string body = std::string(c.dates);
    // A leading option line is cut off, line end included, and put ahead of the section line. An
    // option in the middle of a body stays where it is.
    const std::string options = body.rfind("!Option", 0) == 0 ? body.substr(0, body.find('\n') + 1) : "";
    EXPECT_EQ(bed.ImportQif(options + "!Type:Bank\n" + body.substr(options.size()), &importer),
              *c.failure == 0);
    EXPECT_EQ(Text(importer.GetFailureText()), c.failure);
    EXPECT_EQ(bed.Rows(), c.rows);
  }
}

// A file without records says what the import reads and which sections the file has instead.
TEST(QifImport, FilesWithoutRecordsFail) {
  const char kReads[] = "The file holds no bank, cash, credit card or investment records: the QIF "
                        "import reads the records of !Type:Bank, !Type:Cash, !Type:CCard and "
                        "!Type:Invst sections, and ";
  const struct {
    const char* content;
    const char* found;
  } cases[] = {
      {"!Type:Cat\nNFood\n^\n!Type:Class\nNHome\n^\n!Type:Cat\nNRent\n^\n",
       "the file's sections are !Type:Cat, !Type:Class."},
      {"!Type:Bank\n", "the file's sections are !Type:Bank."},
      {"hello\n", "the file has no !Type: line."},
  };
  for (const auto& c : cases) {
    ImportTestBed bed;
    CQIFImportManager importer;
    EXPECT_FALSE(bed.ImportQif(c.content, &importer)) << c.content;
    EXPECT_EQ(Text(importer.GetFailureText()), std::string(kReads) + c.found);
  }
}
