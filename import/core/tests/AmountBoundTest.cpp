/*
 * Runs each implausible amount through the CSV, QFX and QIF importers in turn, next to a normal
 * Bakery row. Every block builds a fresh bed, so no import sees rows left by another. The importer
 * then tells which line it refused and why, while the bed reads back what reached the database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/core/tests/ImportTestBed.h"

namespace {

// Amounts no statement can mean: digits that overflow a double, and numbers beyond the bound.
const std::vector<std::string> kImplausible = {
    std::string(400, '9'),
    "1" + std::string(300, '0'),
    "-1,000,000,000,000.00",
    "1000000000000",
};

// Compared with the refusal text word for word, after the line number and colon that Refusals puts
// in front.
const char kBound[] = "the amount is beyond any plausible amount";

}  // namespace

// Each format refuses such an amount with its line and stores only the plausible row beside it.
TEST(AmountBound, EveryFormatRefusesImplausibleAmountsWithTheirLines) {
  // 400 nines overflow a double, but 1 followed by 300 zeros still fits in one, so only the bound
  // can refuse it. The negative entry shows that the bound applies to the magnitude.
  for (const std::string& amount : kImplausible) {
    SCOPED_TRACE(amount.substr(0, 24));
    {
      ImportTestBed bed;
      CSVImportManager csv;
      ASSERT_TRUE(bed.ImportCsv("Date,Reference,Description,Memo,Amount\n"
                                "01/05/2024,1,Huge,,\"" + amount + "\"\n"
                                "01/06/2024,2,Bakery,,-3.50\n",
                                &csv));
      EXPECT_EQ(Refusals(csv), (std::vector<std::string>{std::string("2:") + kBound}));
      EXPECT_EQ(bed.Rows(), (std::vector<std::string>{"2024-01-06 12:00 Bakery 3.50 t0 c0"}));
    }
    {
      ImportTestBed bed;
      CQFXImportManager qfx;
      ASSERT_TRUE(bed.ImportQfx("<OFX>\n<STMTTRN>\n<DTPOSTED>20240105\n<TRNAMT>" + amount +
                                    "\n<FITID>1\n<NAME>Huge\n</STMTTRN>\n<STMTTRN>\n"
                                    "<DTPOSTED>20240106\n<TRNAMT>-3.50\n<FITID>2\n<NAME>Bakery\n"
                                    "</STMTTRN>\n</OFX>\n",
                                &qfx));
      EXPECT_EQ(Refusals(qfx), (std::vector<std::string>{std::string("2:") + kBound}));
      EXPECT_EQ(bed.Rows(), (std::vector<std::string>{"2024-01-06 12:00 Bakery 3.50 t0 c0"}));
    }
    {
      ImportTestBed bed;
      CQIFImportManager qif;
      ASSERT_TRUE(bed.ImportQif("!Type:Bank\nD01/05/2024\nT" + amount +
                                    "\nPHuge\n^\nD01/06/2024\nT-3.50\nPBakery\n^\n",
                                &qif));
      EXPECT_EQ(Refusals(qif), (std::vector<std::string>{std::string("2:") + kBound}));
      EXPECT_EQ(bed.Rows(), (std::vector<std::string>{"2024-01-06 12:00 Bakery 3.50 t0 c0"}));
    }
  }
}
