#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/StatementValues.h"
#include "import/core/tests/ImportTestBed.h"

namespace {

using Rows = std::vector<std::string>;
const char kHeader[] = "Date,Reference,Description,Memo,Amount\r\n";

std::string Qfx(const std::string& blocks) {
  return "<OFX><BANKTRANLIST>\r\n" + blocks + "</BANKTRANLIST></OFX>\r\n";
}

std::string Block(const char* date, const char* amount, const char* fitId, const char* name) {
  return std::string("<STMTTRN><DTPOSTED>") + date + "<TRNAMT>" + amount + "<FITID>" + fitId +
         "<NAME>" + name + "</STMTTRN>\r\n";
}

// A row as an import made before rows were identified as they are now stored it.
void StoreEarlierImport(ImportTestBed* bed, const char* day, double magnitude, int64_t fitId) {
  int64_t date = 0, id = -1;
  ASSERT_TRUE(bed->importHost->ParseImportDate(day, &date));
  const int64_t payee = bed->m.host.GetOrAddPayee("Earlier");
  ASSERT_TRUE(bed->m.db.AddTransaction(bed->account.ID, date, 0, "", 0, payee, -1, magnitude,
                                       fitId, "", &id));
}

}  // namespace

// A reference reused on a later statement (a check number, a bank's batch code) is a new row;
// the same rows imported again are not.
TEST(StatementIdentity, ACsvRowIsItsReferenceDateAmountAndDescription) {
  ImportTestBed bed;
  const std::string january = std::string(kHeader) +
                              "01/05/2024,1001,Grocer,,-45.10\r\n"
                              "01/06/2024,,Kiosk,,-2.00\r\n"
                              "01/06/2024,,Kiosk,,-2.00\r\n";
  const std::string february = std::string(kHeader) +
                               "02/05/2024,1001,Pharmacy,,-12.00\r\n"  // reused reference
                               "02/05/2024,1001,Grocer,,-45.10\r\n"    // and again, new date
                               "01/05/2024,1001,Grocer,,-45.10\r\n";   // January's row
  CSVImportManager first, second, third, fourth;
  ASSERT_TRUE(bed.ImportCsv(january, &first));
  EXPECT_EQ(first.GetImportedCount(), 3);
  ASSERT_TRUE(bed.ImportCsv(february, &second));
  EXPECT_EQ(second.GetImportedCount(), 2);
  ASSERT_TRUE(bed.ImportCsv(january, &third));
  ASSERT_TRUE(bed.ImportCsv(february, &fourth));
  EXPECT_EQ(third.GetImportedCount() + fourth.GetImportedCount(), 0);
  EXPECT_EQ(bed.Rows().size(), 5u);
}

// Rows stored by imports that identified a CSV row by its reference alone are known again by
// that identifier together with their date and amount; a row of another date is new.
TEST(StatementIdentity, CsvRowsStoredByEarlierImportsStillMatch) {
  ImportTestBed bed;
  StoreEarlierImport(&bed, "2024-01-05", 45.10, CKeelString("1001").GetHash());
  StoreEarlierImport(&bed, "2024-01-06", 2.00, CKeelString("00077").GetHash());
  CSVImportManager importer;
  ASSERT_TRUE(bed.ImportCsv(std::string(kHeader) +
                                "01/05/2024,1001,Grocer,,-45.10\r\n"
                                "01/06/2024,00077,Kiosk,,-2.00\r\n"
                                "02/05/2024,1001,Grocer,,-45.10\r\n",
                            &importer));
  EXPECT_EQ(importer.GetDuplicateCount(), 2);
  EXPECT_EQ(importer.GetImportedCount(), 1);
  EXPECT_EQ(bed.Rows().back(), "2024-02-05 12:00 Grocer 45.10 t0 c0");
}

// A FITID is its text: "00012" after "12" is a second transaction, in one file or a later one.
TEST(StatementIdentity, QfxIdentifiersAreComparedAsText) {
  ImportTestBed bed;
  CQFXImportManager first, second, again;
  ASSERT_TRUE(bed.ImportQfx(Qfx(Block("20240105", "-10.00", "12", "A")), &first));
  ASSERT_TRUE(bed.ImportQfx(Qfx(Block("20240106", "-20.00", "00012", "B") +
                                Block("20240107", "-30.00", "012", "C")),
                            &second));
  EXPECT_EQ(second.GetImportedCount(), 2);
  ASSERT_TRUE(bed.ImportQfx(Qfx(Block("20240105", "-10.00", "12", "A") +
                                Block("20240106", "-20.00", "00012", "B") +
                                Block("20240107", "-30.00", "012", "C")),
                            &again));
  EXPECT_EQ(again.GetImportedCount(), 0);
  EXPECT_EQ(bed.FitIds()[0], 12);
}

// "00012" stored as 12 by an earlier import, with the block's date and amount, is that block.
TEST(StatementIdentity, QfxRowsStoredByEarlierImportsStillMatch) {
  ImportTestBed bed;
  StoreEarlierImport(&bed, "2024-01-06", 20.00, 12);
  CQFXImportManager importer;
  ASSERT_TRUE(bed.ImportQfx(Qfx(Block("20240106", "-20.00", "00012", "B") +
                                Block("20240108", "-20.00", "00012", "B")),
                            &importer));
  EXPECT_EQ(importer.GetDuplicateCount(), 1);
  EXPECT_EQ(importer.GetImportedCount(), 1);
}
