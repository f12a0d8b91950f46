/*
 * Imports a folder of statement files in OFX, QIF and CSV form and checks the result of each.
 * ImportInto picks the importer by the folder in the name, runs it on the given bed and returns
 * the counts and the failure text. One test goes through a table of all the files, imports each
 * twice into one bed and then compares the table's length with the folders. The other checks a few
 * files row by row, with the kind of account each one needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "import/core/ImportCommand.h"
#include "import/core/tests/ImportTestBed.h"

namespace {

// LEDGERINE_SHARED_DIR has to be defined by the build as the path of the shared data. name
// includes its folder, as in qif/ or csv/.
std::string StatementPath(const std::string& name) {
  return std::string(LEDGERINE_SHARED_DIR) + "/acceptance/statements/" + name;
}

// Holds copies, the failure text included, because the importer they come from ends with the call
// to ImportInto.
struct SOutcome {
  bool success;
  int32_t read;
  int32_t imported;
  int32_t refused;
  std::string failure;
};

SOutcome ImportInto(ImportTestBed* bed, const std::string& name) {
  SOutcome outcome;
  const std::string path = StatementPath(name);
  CStatementImporter* importer = nullptr;
  // The importers are new on each call, so nothing but the bed carries over from a first import to
  // a second. That makes the second one a test of what the ledger remembers.
  CQFXImportManager qfx;
  CQIFImportManager qif;
  CSVImportManager csv;
  // rfind with position 0 matches only at the start of the name. Any name outside qif/ and csv/
  // goes to the QFX importer, whatever its file extension.
  if (name.rfind("qif/", 0) == 0) {
    outcome.success = bed->Run(&qif, path);
    importer = &qif;
  } else if (name.rfind("csv/", 0) == 0) {
    outcome.success = bed->Run(&csv, path);
    importer = &csv;
  } else {
    outcome.success = bed->Run(&qfx, path);
    importer = &qfx;
  }
  outcome.read = importer->GetReadCount();
  outcome.imported = importer->GetImportedCount();
  outcome.refused = static_cast<int32_t>(importer->GetRefusals().size());
  outcome.failure = Text(importer->GetFailureText());
  return outcome;
}

}  // namespace

// Every real file: what it gives, and that a second import of a file that carries identifiers
// (QFX, OFX, CSV) adds nothing. A refused file adds nothing at all and says why.
TEST(RealStatements, EveryFileGivesATrustworthyResult) {
  // read also serves as the expected number of imported records and of rows, since each record
  // read from these files is entered. Refused records stand apart: one QIF file succeeds with 6
  // read and 1 refused, and another fails because all 7 of its records are refused. The CSV files
  // show 0 refused, as they are turned down as a whole and not record by record.
  const struct {
    const char* name;
    bool success;
    int32_t read;
    int32_t refused;
    const char* failure;  // a part of the failure text
  } cases[] = {
      {"ofx/Gnucash_gnucash_cibc_checking.qfx", true, 7, 0, ""},
      {"ofx/Gnucash_gnucash_cibc_visa.qfx", true, 15, 0, ""},
      {"ofx/OCA_bank-statement-import_test_ofx.ofx", true, 4, 0, ""},
      {"ofx/OCA_bank-statement-import_test_ofx_cp1252_euro.ofx", true, 1, 0, ""},
      {"ofx/OCA_bank-statement-import_test_ofx_utf8_asian.ofx", true, 1, 0, ""},
      {"ofx/OCA_bank-statement-import_test_ofx_utf8_latin.ofx", true, 2, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-bb-two-stmtrs.ofx", true, 36, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-bb.ofx", true, 1, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-credit-card.ofx", true, 1, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-emptyDateTime.ofx", true, 2, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-memoWithAmpersand.ofx", true, 16, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-oneline.ofx", true, 8, 0, ""},
      {"ofx/asgrim_ofxparser_ofxdata-selfclose.ofx", true, 5, 0, ""},
      {"ofx/csingley_ofxtools_br_nubank_cc.ofx", true, 6, 0, ""},
      {"ofx/csingley_ofxtools_stmtrs_euro.ofx", true, 2, 0, ""},
      {"ofx/jbms_beancount-import_amex.ofx", true, 3, 0, ""},
      {"ofx/jseutter_ofxparse_anzcc.ofx", true, 1, 0, ""},
      {"ofx/jseutter_ofxparse_bank_medium.ofx", true, 3, 0, ""},
      {"ofx/jseutter_ofxparse_chase_cc.qfx", true, 1, 0, ""},
      {"ofx/jseutter_ofxparse_checking.ofx", true, 3, 0, ""},
      {"ofx/jseutter_ofxparse_fidelity-savings.ofx", true, 4, 0, ""},
      {"ofx/jseutter_ofxparse_ofx-v102-empty-tags.ofx", true, 1, 0, ""},
      {"ofx/jseutter_ofxparse_suncorp.ofx", true, 1, 0, ""},
      {"ofx/jseutter_ofxparse_vanguard.ofx", false, 0, 0, "an investment statement"},
      {"ofx/libofx_libofx_ofx_spec201_stmtrs_example.xml", true, 2, 0, ""},
      {"qif/Gnucash_gnucash_Money95bank_fr.qif", true, 143, 0, ""},
      {"qif/Gnucash_gnucash_Money95stocks_fr.qif", true, 28, 0, ""},
      {"qif/Gnucash_gnucash_canada.qif", true, 6, 0, ""},
      {"qif/Gnucash_gnucash_divx.qif", true, 6, 0, ""},
      {"qif/Gnucash_gnucash_swipe.qif", true, 11, 0, ""},
      {"qif/Gnucash_gnucash_web.qif", false, 0, 7, "No record of the file could be read"},
      {"qif/OCA_bank-statement-import_test_qif_dmy.qif", true, 5, 0, ""},
      {"qif/OCA_bank-statement-import_test_qif_ymd.qif", true, 5, 0, ""},
      {"qif/isaacharrisholt_quiffen_test.qif", true, 6, 1, ""},
      {"qif/isaacharrisholt_quiffen_test_FMQifTest2023-10-18.qif", true, 2, 0, ""},
      // No CSV file here has the five columns the importer reads: each is refused whole with
      // what was expected and what its first line holds.
      {"csv/KDE_kmymoney_SampleBankAccount.csv", false, 0, 0,
       "first line has 6 columns: Account name:, MyAccount_****01233"},
      {"csv/jbms_beancount-import_EAC_Checking_Transactions_20201223-160009.CSV", false, 0, 0,
       "first line has 1 column: Transactions for Checking account EAC as"},
      {"csv/reubano_csv2ofx_capitalone.csv", false, 0, 0,
       "first line has 7 columns: Transaction Date, Posted Date, Card No., Description, "
       "Category, Debit, Credit; the CSV import reads five columns"},
      {"csv/reubano_csv2ofx_creditunion.csv", false, 0, 0, "first line has 6 columns"},
      {"csv/reubano_csv2ofx_ingesp.csv", false, 0, 0, "first line has 8 columns"},
      {"csv/reubano_csv2ofx_mint_headerless.csv", false, 0, 0, "first line has 7 columns"},
      {"csv/reubano_csv2ofx_outbank.csv", false, 0, 0, "separated by semicolons"},
      {"csv/reubano_csv2ofx_pcmastercard.csv", false, 0, 0,
       "Column 1, where the import reads the date, is \"Merchant Name\""},
      {"csv/reubano_csv2ofx_schwab-checking.csv", false, 0, 0, "first line has 8 columns"},
      {"csv/reubano_csv2ofx_ubs-ch-fr_trimmed.csv", false, 0, 0, "separated by semicolons"},
  };
  int32_t covered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTestBed bed;
    const SOutcome first = ImportInto(&bed, c.name);
    EXPECT_EQ(first.success, c.success) << first.failure;
    EXPECT_EQ(first.read, c.read);
    EXPECT_EQ(first.imported, c.read);
    EXPECT_EQ(first.refused, c.refused);
    // An empty string is found in any text, so for the files that succeed this check passes
    // whatever the failure text says.
    EXPECT_NE(first.failure.find(c.failure), std::string::npos) << first.failure;
    EXPECT_EQ(bed.Rows().size(), static_cast<size_t>(c.read));
    // Every amount is stored to the cent, so a total is the sum of the rows shown.
    for (double amount : bed.Amounts()) {
      // A double holds most cent values only approximately, so the product is compared with a
      // small tolerance. An amount left at a tenth of a cent, such as 1.001, would be 0.1 away
      // from a whole number and fail.
      EXPECT_NEAR(amount * 100.0, std::round(amount * 100.0), 1e-6) << amount;
    }
    const SOutcome second = ImportInto(&bed, c.name);
    const bool identified = std::string(c.name).rfind("qif/", 0) != 0;
    // QIF records carry no identifier, so the second import enters all of them again. For a file
    // that was refused both numbers are 0.
    EXPECT_EQ(second.imported, identified ? 0 : c.read);
    ++covered;
  }
  // Every file of the folder stands in the table.
  std::vector<OsFolderEntry> entries;
  int32_t files = 0;
  for (const char* folder : {"ofx", "qif", "csv"}) {
    entries.clear();
    ASSERT_TRUE(OsListFolder(StatementPath(folder).c_str(), &entries));
    // Only files directly in the three folders count; one placed in a subfolder would not be
    // noticed.
    for (const OsFolderEntry& entry : entries) files += entry.isFolder ? 0 : 1;
  }
  // A file added to a folder without a line in the table makes files larger than covered and fails
  // here. Only the numbers are compared, so the message does not say which file it is.
  EXPECT_EQ(files, covered);
}

// Files that show the importers' main paths, row by row (non-ASCII letters as UTF-8).
TEST(RealStatements, ChosenFilesGiveTheirExactRows) {
  // accountType matters for tN: the credit accounts give t2, while checking and savings give t0 or
  // t1 by the sign, with t1 for an amount of zero. The two files in different date orders expect
  // the same five rows. In the last file the outer brackets belong to the row's form and the inner
  // ones to the category's name.
  const struct {
    const char* name;
    int32_t accountType;
    std::vector<std::string> rows;
  } cases[] = {
      // A 31-digit identifier; the header names Windows-1252 over a UTF-8 name.
      {"ofx/jseutter_ofxparse_chase_cc.qfx", CAccountEntry::kCredit,
       {"2020-01-01 12:00 SQ *ECCO UN POCO \u00a6 NATURA 10.00 t2 c0 EFT"}},
      // XML with decimal commas.
      {"ofx/csingley_ofxtools_stmtrs_euro.ofx", CAccountEntry::kChecking,
       {"2005-10-04 12:00 - 200.00 t0 c1000", "2005-10-20 12:00 - 300.00 t0 c0"}},
      // CDATA names and memos with trailing blanks.
      {"ofx/jseutter_ofxparse_suncorp.ofx", CAccountEntry::kChecking,
       {"2013-12-15 12:00 EFTPOS WDL HANDYWAY ALDI STORE 16.85 t0 c0 EFT (EFTPOS WDL HANDYWAY "
        "ALDI STORE   GEELONG WEST VICAU)"}},
      // A genuine Windows-1252 body.
      {"ofx/OCA_bank-statement-import_test_ofx_cp1252_euro.ofx", CAccountEntry::kChecking,
       {"2026-06-17 12:00 - 850.00 t1 c0 (Loyer 850\u20ac caf\u00e9 M\u00fcller)"}},
      // Tags closed out of order by a tool.
      {"ofx/jbms_beancount-import_amex.ofx", CAccountEntry::kCredit,
       {"2013-11-24 12:00 PRUNE               NEW YORK 143.94 t2 c0 EFT (7101466     RESTAURANT)",
        "2013-11-25 12:00 TAKAHACHI RESTAURANTNEW YORK 28.05 t2 c0 EFT (000451990   RESTAURANT)",
        "2013-11-26 12:00 UNION MARKET -  HOUSNEW YORK 18.76 t2 c0 EFT (47155       GROCERY "
        "STORE)"}},
      // Day first and two-digit years first, each read as its bank wrote it.
      {"qif/OCA_bank-statement-import_test_qif_dmy.qif", CAccountEntry::kChecking,
       {"2013-08-12 12:00 Delta PC 1000.00 t0 c0", "2013-08-15 12:00 Walts Drugs 75.46 t0 c0",
        "2013-03-03 12:00 Epic Technologies 379.00 t0 c0",
        "2013-03-04 12:00 YOUR LOCAL SUPERMARKET 20.28 t0 c0",
        "2013-03-03 12:00 SPRINGFIELD WATER UTILITY 421.35 t0 c0"}},
      {"qif/OCA_bank-statement-import_test_qif_ymd.qif", CAccountEntry::kChecking,
       {"2013-08-12 12:00 Delta PC 1000.00 t0 c0", "2013-08-15 12:00 Walts Drugs 75.46 t0 c0",
        "2013-03-03 12:00 Epic Technologies 379.00 t0 c0",
        "2013-03-04 12:00 YOUR LOCAL SUPERMARKET 20.28 t0 c0",
        "2013-03-03 12:00 SPRINGFIELD WATER UTILITY 421.35 t0 c0"}},
      // Money-market amounts of four decimals and a plus sign, to the cent.
      {"ofx/jseutter_ofxparse_fidelity-savings.ofx", CAccountEntry::kSavings,
       {"2012-07-20 12:00 Check Paid #0000001001 1500.00 t0 c1001 (Check Paid #0000001001)",
        "2012-07-27 12:00 TRANSFERRED FROM     VS X10-08144 115.83 t1 c0 (TRANSFERRED FROM     "
        "VS X10-08144-1)",
        "2012-07-27 12:00 BILL PAYMENT         CITICORP CH 197.11 t0 c0 EFT (BILL PAYMENT         "
        "CITICORP CHOICE          /0001/N********)",
        "2012-07-27 12:00 DIRECT               DEBIT HOMES 197.12 t0 c0 (DIRECT               "
        "DEBIT HOMESTREET LS LOAN PMT)"}},
      // Latin-1 QIF with dotted two-digit years and a transfer category.
      {"qif/isaacharrisholt_quiffen_test_FMQifTest2023-10-18.qif", CAccountEntry::kChecking,
       {"2023-10-18 12:00 Er\u00f6ffnungssaldo 0.00 t1 c0 [[KD-Bank Berlin]]",
        "2023-10-18 12:00 Donor 200.00 t1 c0 [Donation/Spende]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImportTestBed bed(c.accountType);
    // The outcome is not looked at, because an import that failed or left out a record shows up as
    // a difference in the rows below.
    ImportInto(&bed, c.name);
    EXPECT_EQ(bed.Rows(), c.rows);
  }
}
