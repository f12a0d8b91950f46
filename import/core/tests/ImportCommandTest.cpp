/*
 * Checks the helpers around an import that need no database: the settings key for each account's
 * last file, which accounts may import, the table of import kinds, and the messages shown
 * afterwards. The message tests use an importer that has no host or account, so its counts are
 * zero and its failure text appears only once Import has been called.
 */
#include <gtest/gtest.h>

#include <string>

#include "import/core/ImportCommand.h"
#include "import/core/QFXImportManager.h"
#include "model/AccountEntry.h"

namespace {
std::string Narrow(CKeelString text) { return text.GetNarrowText(); }
}  // namespace

// The key joins a two-letter code for the account type with the name, so accounts of different
// types can share a name without sharing a path. A type without a code, such as 7, leaves that
// part out, and no account at all gives the bare prefix.
TEST(ImportCommand, EachAccountRemembersItsOwnFile) {
  const struct {
    int32_t type;
    const char* name;
    const char* key;
  } cases[] = {{0, "Everyday", "ImportFilePath_CH_Everyday"},
               {1, "Rainy Day", "ImportFilePath_SA_Rainy Day"},
               {2, "Broker", "ImportFilePath_IN_Broker"},
               {3, "Visa", "ImportFilePath_CR_Visa"},
               {4, "Car", "ImportFilePath_LN_Car"},
               {7, "Odd", "ImportFilePath_Odd"}};
  for (const auto& c : cases) {
    CAccountEntry account;
    account.AccountType = c.type;
    account.Name = c.name;
    EXPECT_EQ(Narrow(GetImportPathKey(&account)), c.key);
  }
  EXPECT_EQ(Narrow(GetImportPathKey(nullptr)), "ImportFilePath");
  EXPECT_STREQ(kImportFolderSection, "FileFolder");
}

TEST(ImportCommand, InvestmentAccountsCannotImport) {
  CAccountEntry account;
  for (int32_t type = 0; type <= 4; ++type) {
    account.AccountType = type;
    // Type 2 has a path key in the test above, but having a key does not mean that the account can
    // import.
    EXPECT_EQ(CanImportIntoAccount(&account), type != CAccountEntry::kInvestment) << type;
  }
  EXPECT_FALSE(CanImportIntoAccount(nullptr));
}

TEST(ImportCommand, KindsCarryTheirTitlesFiltersAndHelp) {
  EXPECT_EQ(ImportKindOfTitle(6283), kImportQfx);
  EXPECT_EQ(ImportKindOfTitle(6282), kImportCsv);
  EXPECT_EQ(ImportKindOfTitle(6284), kImportQif);
  // An unknown title gives -1, which callers must check before they use the result as a kind.
  EXPECT_EQ(ImportKindOfTitle(1), -1);
  EXPECT_EQ(GetImportKindInfo(kImportCsv).filterName, nullptr);
  EXPECT_STREQ(GetImportKindInfo(kImportQfx).filterPattern, "*.qfx");
  EXPECT_STREQ(GetImportKindInfo(kImportQif).filterPattern, "*.qif");
  EXPECT_EQ(GetImportKindInfo(kImportQif).helpTopic, 1019u);
  EXPECT_EQ(GetImportKindInfo(kImportCsv).command, 4044u);
}

TEST(ImportCommand, MessagesNameTheFileAndTheCounts) {
  CQFXImportManager importer;
  EXPECT_EQ(Narrow(FormatImportResultMessage(kImportCsv, true, "C:\\s.csv", importer)),
            "The CSV data file 'C:\\s.csv' was imported successfully.\n\nTotal transactions in "
            "file:   0\nTransactions imported:     0");
  // Import has not run yet, so there is no reason to add and the message is the bare sentence.
  EXPECT_EQ(Narrow(FormatImportResultMessage(kImportQfx, false, "s.qfx", importer)),
            "An error occurred importing the QFX data file 's.qfx'.");
  EXPECT_EQ(Narrow(FormatMissingImportFileMessage("nowhere.qif")),
            "The import file 'nowhere.qif' does not exist.");
  // Without host or account the import fails and says so.
  EXPECT_FALSE(importer.Import());
  EXPECT_NE(Narrow(FormatImportResultMessage(kImportQfx, false, "s.qfx", importer))
                .find("no account or no file"),
            std::string::npos);
  // A path far longer than any real one still gives a message.
  const std::string longPath(5000, 'x');
  // Checks only that some text comes back, not that the whole path is in it.
  EXPECT_FALSE(FormatMissingImportFileMessage(longPath.c_str()).IsEmpty());
}
