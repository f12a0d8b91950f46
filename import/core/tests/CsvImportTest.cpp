/*
 * Feeds small CSV texts to CSVImportManager through an ImportTestBed and compares the stored rows,
 * counts, refusals and failure text. Two kinds of failure are kept apart: a bad row is refused
 * with its line while the import still succeeds, and a file of another layout fails as a whole and
 * stores nothing. Tests of repeated imports keep one bed but take a new importer for each run, so
 * the database carries the earlier rows and the counts belong to one run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/ImportCommand.h"
#include "import/core/tests/ImportTestBed.h"

namespace {
using Rows = std::vector<std::string>;
const char kHeader[] = "Date,Reference,Description,Memo,Amount\r\n";
}  // namespace

// Covers quoting, entities, date forms, signs and skipped rows in one file. The zero amount and
// the TEMPRET row are neither stored nor refused. Parentheses mean a negative amount, so (12.00)
// is stored as 12.00 with type 0, while the unsigned $1,234.56 gets type 1.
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
      "01/10/2024,1006,Euro,,-45,10\r\n"
      "01/11/2024,1007,Quoted euro,,\"-45,10\"\r\n"
      "01/12/2024,1008,\"Rent, flat\",,\"1.234,56\"\r\n"
      "01/13/2024,1009,Caf&#233; M&#xFC;ller,,-3.00\r\n";
  ASSERT_TRUE(bed.ImportCsv(content, &importer)) << Text(importer.GetFailureText());
  EXPECT_EQ(bed.Rows(), (Rows{"2024-01-05 12:00 Grocer 45.10 t0 c0 (weekly)",
                              "2024-01-06 12:00 Joe's Diner, Inc 1234.56 t1 c0 (a b & c)",
                              "2024-01-07 12:00 Less <than> more 12.00 t0 c0 (x<y)",
                              "2024-01-11 12:00 Quoted euro 45.10 t0 c0",
                              "2024-01-12 12:00 Rent, flat 1234.56 t1 c0",
                              "2024-01-13 12:00 Caf\u00e9 M\u00fcller 3.00 t0 c0"}));
  // An unquoted "-45,10" splits into one field more than the header names: the row cannot be
  // read with certainty and is refused rather than entered as 45.00.
  EXPECT_EQ(importer.GetReadCount(), 6);
  EXPECT_EQ(Refusals(importer), (std::vector<std::string>{"8:more fields than the header"}));
}

// One separator is settled for the whole file, not row by row. In the first file "1.234,56" shows
// that the comma is the decimal sign, so "-4,255" above it is about four and "2.500" is 2500. In
// the second file "-1,234.56" shows the opposite, so "4,255" is 4255. The row that decides comes
// after the doubtful one, so a reader that settled each row as it came would get the first wrong.
TEST(CsvImport, AmountsReadWithTheFilesDecimalSeparator) {
  const struct {
    const char* rows;
    Rows expected;
  } files[] = {
      {"01/05/2024,1,Kiosk,,\"-4,255\"\r\n"
       "01/06/2024,2,Rent,,\"1.234,56\"\r\n"
       "01/07/2024,3,Bakery,,\"-12,50\"\r\n"
       "01/08/2024,4,Refund,,\"(0,125)\"\r\n"
       "01/09/2024,5,Salary,,\"2.500\"\r\n",
       {"2024-01-05 12:00 Kiosk 4.26 t0 c0", "2024-01-06 12:00 Rent 1234.56 t1 c0",
        "2024-01-07 12:00 Bakery 12.50 t0 c0", "2024-01-08 12:00 Refund 0.13 t0 c0",
        "2024-01-09 12:00 Salary 2500.00 t1 c0"}},
      {"01/05/2024,1,Kiosk,,\"4,255\"\r\n"
       "01/06/2024,2,Rent,,\"-1,234.56\"\r\n"
       "01/07/2024,3,Fee,,-0.125\r\n",
       {"2024-01-05 12:00 Kiosk 4255.00 t1 c0", "2024-01-06 12:00 Rent 1234.56 t0 c0",
        "2024-01-07 12:00 Fee 0.13 t0 c0"}},
  };
  for (const auto& file : files) {
    ImportTestBed bed;
    CSVImportManager importer;
    ASSERT_TRUE(bed.ImportCsv(kHeader + std::string(file.rows), &importer))
        << Text(importer.GetFailureText());
    EXPECT_EQ(bed.Rows(), file.expected) << file.rows;
  }
}

// Rows without a reference are matched by how often they occur, not merely by whether they exist.
// Two equal bakery rows in one file are two transactions, and importing the file again finds both
// already stored.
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
  // The edited file holds three bakery rows against two stored, so one is new. The kiosk row is
  // new although it stands before them, so position in the file plays no part.
  EXPECT_EQ(edited.GetImportedCount(), 2);  // the kiosk and the third bakery row
  const Rows rows = bed.Rows();
  // New rows are stored in file order: the kiosk is second to last and the added bakery row is
  // last.
  EXPECT_EQ(rows[rows.size() - 2], "2024-01-05 12:00 Kiosk 7.00 t0 c0");
}

// Both rows carry reference 555, yet the one with the fraud memo is stored as a second
// transaction. The third import shows that it is recognised afterwards and not added again.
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

// Each bad row lacks one thing the import needs, and the first row is good. The last has only
// three fields, so it has no amount to read. Import still returns true, and the good row is stored
// despite the four refusals after it.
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

// A file of another layout is refused whole with what was expected and what its first line
// holds, never row by row for dates it does not have in its first column.
TEST(CsvImport, FilesOfOtherLayoutsAreRefusedWhole) {
  // Ends with a full stop, so the text that some cases append after it starts with a space.
  const char kExpected[] = "the CSV import reads five columns, in this order: date, reference, "
                           "description, memo and amount, separated by commas.";
  const struct {
    std::string content;
    std::string reason;
  } cases[] = {
      {"Date,Status,Type,CheckNumber,Description,Withdrawal,Deposit\r\n"
       "08/17/2022,Posted,DEPOSIT,,Deposit,,$20.00\r\n",
       std::string("The file's first line has 7 columns: Date, Status, Type, CheckNumber, "
                   "Description, Withdrawal, Deposit; ") + kExpected},
      {"Merchant,Card,Date,Time,Amount\r\nMobil,**** 1234,01/10/2019,06:50 PM,36.33\r\n",
       std::string("The file's first line has 5 columns: Merchant, Card, Date, Time, Amount; ") +
           kExpected + " Column 1, where the import reads the date, is \"Merchant\"."},
      {"Date,Reference,Description,Amount,Balance\r\n01/10/2019,1,Mobil,-36.33,100.00\r\n",
       std::string("Column 4, where the import reads the memo, is \"Amount\".")},
      {"Date,Reference,Description,Memo,Running Balance\r\n01/10/2019,1,Mobil,,100.00\r\n",
       "The import has no place for the column \"Running Balance\"."},
      {"Datum;Referenz;Text;Notiz;Betrag\r\n10.01.2019;1;Mobil;;-36,33\r\n",
       std::string("The file's fields are separated by semicolons; ") + kExpected},
      {"a,b,c,d,e\r\nMobil,1,01/10/2019,x,y\r\n",
       std::string("No row of the file has a date in its first column and an amount in its "
                   "fifth: ") + kExpected + " The file's first line has 5 columns: a, b, c, d, e."},
      {"Date,Reference,Description,Memo,Amount\r\n", "holds no row"},
  };
  // The reason is searched for within the failure text, so a case can give only the part it is
  // about. The "a,b,c,d,e" header says nothing of the layout, so there the rows decide: the date
  // is in the third column.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    ImportTestBed bed;
    CSVImportManager importer;
    EXPECT_FALSE(bed.ImportCsv(c.content, &importer));
    const std::string failure = Text(importer.GetFailureText());
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    // A file refused whole lists no single rows, so the user gets one explanation and not one per
    // line.
    EXPECT_TRUE(importer.GetRefusals().empty());
    EXPECT_TRUE(bed.Rows().empty());
  }
  // Names that tell nothing, or name the layout's own columns in its order, are accepted.
  for (const char* header : {"Date,Check Number,Payee,Notes,Amount (EUR)", "Posted Date,ID,Name,,Amount",
                             "When,What,Who,Why,How much", "Date,Ref,Details,Narrative,Amount",
                             "Date,Reference,Description,Memo,Amount,Balance,Currency",
                             "Date,Reference,Description,Memo,Amount (Debit/Credit)"}) {
    // The row has five fields even under the header with seven columns. Extra columns after the
    // amount are accepted, and a row may be shorter than its header as long as the first five can
    // be read.
    SCOPED_TRACE(header);
    ImportTestBed bed;
    CSVImportManager importer;
    EXPECT_TRUE(bed.ImportCsv(std::string(header) + "\r\n01/10/2019,7,Mobil,,-36.33\r\n", &importer))
        << Text(importer.GetFailureText());
    EXPECT_EQ(bed.Rows(), (Rows{"2019-01-10 12:00 Mobil 36.33 t0 c0"}));
  }
}

TEST(CsvImport, CategoriesCarryOverFromThePayeesLastTransaction) {
  ImportTestBed bed;
  int64_t category = -1, id = -1;
  const int64_t payee = bed.m.host.GetOrAddPayee("Power Co");
  ASSERT_TRUE(bed.m.db.AddCategory("Utilities", true, true, true, true, true, true, true,
                                   &category));
  // Dated now, so the payee's last transaction is later than the imported rows. The category is
  // still carried to a row of January 2024, since it need not come from an earlier transaction.
  ASSERT_TRUE(bed.m.db.AddTransaction(bed.account.ID, GetCurrentFileTime(), 0, "", 0, payee,
                                      category, 5.0, 0, "", &id));
  CSVImportManager importer;
  ASSERT_TRUE(bed.ImportCsv(std::string(kHeader) + "1/5/2024,9,POWER CO,,-80\r\n1/5/2024,"
                                                   "10,New Payee,,-1\r\n",
                            &importer));
  const Rows rows = bed.Rows();
  ASSERT_EQ(rows.size(), 3u);
  // Index 0 is the transaction stored by hand above. POWER CO matches the known payee whatever its
  // case and is shown in the stored spelling.
  EXPECT_EQ(rows[1], "2024-01-05 12:00 Power Co 80.00 t0 c0 [Utilities]");
  EXPECT_EQ(rows[2], "2024-01-05 12:00 New Payee 1.00 t0 c0");
}

// The return value tells whether the field was changed. Entities are decoded more than once:
// &amp;amp; becomes &amp; and then &. The outer quotes go and runs of spaces shrink to one.
TEST(CsvImport, FieldCleaning) {
  CKeelString field("\"Tom  &amp;amp;   Jerry\"");
  EXPECT_TRUE(CSVImportManager::CleanField(&field));
  EXPECT_EQ(Text(field), "Tom & Jerry");
  CKeelString plain("plain");
  EXPECT_FALSE(CSVImportManager::CleanField(&plain));
}
