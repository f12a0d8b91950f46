#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/ImportCommand.h"
#include "import/core/tests/ImportTestBed.h"

namespace {
using Rows = std::vector<std::string>;
const char kHeader[] = "Date,Reference,Description,Memo,Amount\r\n";
}  // namespace

TEST(CsvImport, ReadsFiveColumnRowsAfterTheHeader) {
  ImportTestBed bed;
  CSVImportManager importer;
  const std::string content =
      std::string("01/02/2024,R1,Not,a,row\r\n") +  // the first line is never read
      "01/05/2024,1001,Grocer,weekly,-45.10\r\n"
      "2024-01-06,A-7,\"Joe's Diner, Inc\",\"a  b &amp; c\",\"$1,234.56\"\r\n"
      "1/7/24,1003,Less <than> more,x<y,(12.00)\r\n"
      "01/08/2024,1004,Zero,,0.00\r\n"
      "\r\n"
      "01/09/2024,1005,Tempret fee,TEMPRET,-1\r\n"
      "01/10/2024,1006,Euro,,-45,10\r\n";
  ASSERT_TRUE(bed.ImportCsv(content, &importer)) << Text(importer.GetFailureText());
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 Grocer 45.10 t0 c0 (weekly)",
                              "2024-01-06 12:00 Joe's Diner Inc 1234.56 t1 c0 (a b & c)",
                              "2024-01-07 12:00 Less <than> more 12.00 t0 c0 (x<y)"}));
  // An unquoted "-45,10" splits into one field more than the header names: the row cannot be
  // read with certainty and is refused rather than entered as 45.00.
  EXPECT_EQ(importer.GetReadCount(), 3);
  EXPECT_EQ(Refusals(importer), (std::vector<std::string>{"8:more fields than the header"}));
}

TEST(CsvImport, ReimportAddsNothingAndEditedFilesOnlyNewRows) {
  ImportTestBed bed;
  const std::string a = "01/05/2024,,Bakery,,-10.00\r\n";
  const std::string b = "01/05/2024,,Kiosk,,-7.00\r\n";
  const std::string c = "01/06/2024,88,Bus,,-3.00\r\n";
  CSVImportManager first;
  ASSERT_TRUE(bed.ImportCsv(kHeader + a + a + c, &first));
  EXPECT_EQ(first.GetImportedCount(), 3);
  CSVImportManager again;
  ASSERT_TRUE(bed.ImportCsv(kHeader + a + a + c, &again));
  EXPECT_EQ(again.GetReadCount(), 3);
  EXPECT_EQ(again.GetImportedCount(), 0);
  CSVImportManager edited;
  ASSERT_TRUE(bed.ImportCsv(kHeader + b + a + a + a + c, &edited));
  EXPECT_EQ(edited.GetImportedCount(), 2);  // the kiosk and the third bakery row
  const Rows rows = bed.Rows();
  EXPECT_EQ(rows[rows.size() - 2], "2024-01-05 12:00 Kiosk 7.00 t0 c0");
}

TEST(CsvImport, AFraudRowIsItsOwnRow) {
  ImportTestBed bed;
  CSVImportManager first;
  ASSERT_TRUE(bed.ImportCsv(std::string(kHeader) + "01/05/2024,555,Shop,,-10\r\n", &first));
  CSVImportManager second;
  const std::string both =
      std::string(kHeader) + "01/05/2024,555,Shop,,-10\r\n01/06/2024,555,Shop,fraud claim,10\r\n";
  ASSERT_TRUE(bed.ImportCsv(both, &second));
  EXPECT_EQ(second.GetImportedCount(), 1);
  CSVImportManager third;
  ASSERT_TRUE(bed.ImportCsv(both, &third));
  EXPECT_EQ(third.GetImportedCount(), 0);
}

TEST(CsvImport, UnreadableRowsAreRefusedWithTheirLines) {
  ImportTestBed bed;
  CSVImportManager importer;
  const std::string content = std::string(kHeader) +
                              "1/5/2024,1,Shop,,-10\r\n"
                              "soon,2,Shop,,-10\r\n"
                              "1/6/2024,3,Shop,,ten\r\n"
                              "1/7/2024,4,,,-1\r\n"
                              "1/8/2024,5,Short\r\n";
  ASSERT_TRUE(bed.ImportCsv(content, &importer));
  EXPECT_EQ(Refusals(importer),
            (std::vector<std::string>{"3:no readable date", "4:no readable amount",
                                      "5:no description", "6:no readable amount"}));
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 Shop 10.00 t0 c0"}));
}

TEST(CsvImport, FilesOfOtherLayoutsAreRefusedWhole) {
  const struct {
    std::string content;
    const char* reason;
  } cases[] = {
      {"Date,Status,Type,CheckNumber,Description,Withdrawal,Deposit\r\n"
       "08/17/2022,Posted,DEPOSIT,,Deposit,,$20.00\r\n",
       "has 7 columns"},
      {"Merchant,Card,Date,Time,Amount\r\nMobil,**** 1234,01/10/2019,06:50 PM,36.33\r\n",
       "holds no row"},
      {"Date,Reference,Description,Memo,Amount\r\n", "holds no row"},
      {"a;b;c;d;e\r\n1;2;3;4;5\r\n", "holds no row"},
  };
  for (const auto& c : cases) {
    ImportTestBed bed;
    CSVImportManager importer;
    EXPECT_FALSE(bed.ImportCsv(c.content, &importer));
    EXPECT_NE(Text(importer.GetFailureText()).find(c.reason), std::string::npos)
        << Text(importer.GetFailureText());
    EXPECT_TRUE(bed.Rows().empty());
  }
}

TEST(CsvImport, CategoriesCarryOverFromThePayeesLastTransaction) {
  ImportTestBed bed;
  int64_t category = -1, id = -1;
  const int64_t payee = bed.m.host.GetOrAddPayee("Power Co");
  ASSERT_TRUE(bed.m.db.AddCategory("Utilities", true, true, true, true, true, true, true,
                                   &category));
  ASSERT_TRUE(bed.m.db.AddTransaction(bed.account.ID, GetCurrentFileTime(), 0, "", 0, payee,
                                      category, 5.0, 0, "", &id));
  CSVImportManager importer;
  ASSERT_TRUE(bed.ImportCsv(std::string(kHeader) + "1/5/2024,9,POWER CO,,-80\r\n1/5/2024,"
                                                   "10,New Payee,,-1\r\n",
                            &importer));
  const Rows rows = bed.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "2024-01-05 12:00 Power Co 80.00 t0 c0 [Utilities]");
  EXPECT_EQ(rows[2], "2024-01-05 12:00 New Payee 1.00 t0 c0");
}

TEST(CsvImport, QuotedCommasAndFieldCleaning) {
  CKeelString line("a,\"b, c\",d");
  EXPECT_TRUE(CSVImportManager::BlankQuotedCommas(&line));
  EXPECT_EQ(Text(line), "a,\"b  c\",d");
  CKeelString field("\"Tom  &amp;amp;   Jerry\"");
  EXPECT_TRUE(CSVImportManager::CleanField(&field));
  EXPECT_EQ(Text(field), "Tom & Jerry");
  CKeelString plain("plain");
  EXPECT_FALSE(CSVImportManager::CleanField(&plain));
}
