#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/core/DatabaseCommandRules.h"

namespace {

std::string Text(CKeelString text) { return text.GetNarrowText(); }

TEST(DatabaseCommandRulesTest, FolderInsideInstallationFolderHoweverSpelled) {
  const char* home = "C:\\Program Files\\Ledgerine\\";
  const char* base = "C:\\Users\\me";
  struct Case {
    const char* folder;
    bool inside;
  } cases[] = {
      {"C:\\Program Files\\Ledgerine", true},
      {"c:/program files/ledgerine/data", true},
      {"C:\\Program Files\\\\Ledgerine\\.\\db\\", true},
      {"C:\\Program Files\\Other\\..\\Ledgerine\\db", true},
      {"C:\\Users\\me\\..\\..\\Program Files\\Ledgerine", true},
      {"..\\..\\Program Files\\Ledgerine\\x", true},  // relative to the current folder
      {"\\Program Files\\Ledgerine", true},           // root of the current drive
      {"C:\\Program Files\\Ledgerine2", false},       // a sibling that merely shares the prefix
      {"C:\\Program Files", false},
      {"D:\\Program Files\\Ledgerine", false},
      {"C:\\Program Files\\Ledgerine\\..\\Data", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, IsFolderInsideFolder(c.folder, home, base)) << c.folder;
  }
  EXPECT_FALSE(IsFolderInsideFolder("C:\\x", "", base));
}

TEST(DatabaseCommandRulesTest, NormalisedFolders) {
  struct Case {
    const char* folder;
    const char* base;
    const char* expected;
  } cases[] = {
      {"C:/A//b/./c/../D", "", "c:\\a\\b\\d\\"},
      {"c:\\..\\..\\x", "", "c:\\x\\"},
      {"data", "E:\\Work\\", "e:\\work\\data\\"},
      {"\\\\Server\\Share\\Books", "", "\\\\server\\share\\books\\"},
      {"", "C:\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Text(NormalizeFolderForComparison(c.folder, c.base))) << c.folder;
  }
}

TEST(DatabaseCommandRulesTest, BackupFileNameCarriesTheStamp) {
  EXPECT_EQ("D:\\Backups\\LedgerineDatabase_03_05_2024_09_07_02_PM.dat",
            Text(BuildBackupFilePath("D:\\Backups", "03_05_2024_09_07_02_PM")));
  EXPECT_EQ("D:\\Backups\\LedgerineDatabase_01_01_2025_12_00_00_AM.dat",
            Text(BuildBackupFilePath("D:\\Backups\\", "01_01_2025_12_00_00_AM")));
}

TEST(DatabaseCommandRulesTest, ResultCodesMapToTheirMessagesAndIcons) {
  struct Case {
    SResultMessage (*lookup)(int32_t);
    int32_t result;
    int32_t stringId;
    EMessageIcon icon;
  } cases[] = {
      {GetBackupResultMessage, 0, 6063, kIconInformation},
      {GetBackupResultMessage, 1, 6216, kIconStop},
      {GetBackupResultMessage, 5, 6211, kIconStop},
      {GetBackupResultMessage, 6, 6213, kIconStop},
      {GetBackupResultMessage, -1, 6213, kIconStop},
      {GetIntegrityResultMessage, 0, 6227, kIconInformation},
      {GetIntegrityResultMessage, 5, 6219, kIconStop},
      {GetIntegrityResultMessage, 12, 6224, kIconStop},
      {GetIntegrityResultMessage, 13, 6221, kIconStop},
      {GetIntegrityResultMessage, 14, 6544, kIconStop},
      {GetIntegrityResultMessage, 15, 6540, kIconStop},
      {GetIntegrityResultMessage, 16, 6541, kIconStop},
      {GetIntegrityResultMessage, 17, 6542, kIconStop},
      {GetIntegrityResultMessage, 18, 6543, kIconStop},
      {GetIntegrityResultMessage, 19, 6221, kIconStop},
      {GetIntegrityResultMessage, -7, 6221, kIconStop},
      {GetRestoreResultMessage, 0, 6396, kIconInformation},
      {GetRestoreResultMessage, 3, 6394, kIconStop},  // a failure never looks like success
      {GetRestoreFailureReason, 0, 0, kIconStop},  // success: nothing more to say
      {GetRestoreFailureReason, 4, 6530, kIconStop},
      {GetRestoreFailureReason, 5, 6532, kIconStop},
      {GetRestoreFailureReason, 6, 6531, kIconStop},  // not a backup, or damaged
      {GetRestoreFailureReason, 3, 6533, kIconStop},
      {GetRestoreFailureReason, 7, 6533, kIconStop},
  };
  for (const Case& c : cases) {
    const SResultMessage message = c.lookup(c.result);
    EXPECT_EQ(c.stringId, message.stringId) << c.result;
    EXPECT_EQ(c.icon, message.icon) << c.result;
  }
  EXPECT_EQ(std::string("An error occurred performing the backup. "), GetBackupResultMessage(9).text);
  // Each of the dictionary codes says what was found in its own words.
  for (int32_t code = 15; code < 18; ++code)
    EXPECT_STRNE(GetIntegrityResultMessage(code).text, GetIntegrityResultMessage(code + 1).text);
  // A repaired index is told even though the check then answers 0; a failure wins over it.
  struct Check {
    int32_t result, repaired, stringId;
  } checks[] = {{0, 0, 6227}, {0, 8, 6545}, {0, 12, 6545}, {9, 8, 6222}, {15, 0, 6540}};
  for (const Check& c : checks)
    EXPECT_EQ(c.stringId, GetIntegrityCheckMessage(c.result, c.repaired).stringId) << c.result;
  EXPECT_EQ(kIconInformation, GetIntegrityCheckMessage(0, 8).icon);
}

// After the code's own message, damage to the data says how many rows of which table, where the
// files are kept and what to do; rows set aside, damage found earlier and files that
// could not be kept each say so in their own words.
TEST(DatabaseCommandRulesTest, DamageToTheDataIsToldAfterTheMessage) {
  SDataDamage damage;
  EXPECT_EQ("Base.", Text(AppendDataDamage("Base.", damage)));
  damage.code = 9;
  damage.rows = 730;
  damage.table = "Transaction";
  damage.folder = "C:\\Books\\Table_5_damaged_1\\";
  struct Case {
    int32_t code;
    bool earlier;
    const char* folder;
    const SResultMessage* part;
    bool advice;
  } cases[] = {
      {9, false, "C:\\Books\\Table_5_damaged_1\\", &kDataDamageMessage, true},
      {6, false, "C:\\Books\\Table_5_damaged_1\\", &kRowsSetAsideMessage, true},
      {3, false, "C:\\Books\\Table_5_damaged_1\\", &kRowsSetAsideMessage, true},
      {1, false, "C:\\Books\\Table_5_damaged_1\\", &kRowsSetAsideMessage, true},
      {12, true, "C:\\Books\\Table_5_damaged_1\\", &kEarlierDamageMessage, true},
      {12, false, "", &kDamageNotKeptMessage, false},
  };
  for (const Case& c : cases) {
    damage.code = c.code;
    damage.earlier = c.earlier;
    damage.folder = c.folder;
    const std::string text = Text(AppendDataDamage("Base.", damage));
    SCOPED_TRACE(text);
    EXPECT_EQ(0u, text.find("Base.\n\n"));
    // Every piece of the part's text around its placeholders.
    const std::string part = c.part->text;
    for (size_t from = 0, at; from < part.size(); from = at + 2) {
      at = std::min(part.find("%s", from), part.size());
      EXPECT_NE(std::string::npos, text.find(part.substr(from, at - from)));
    }
    EXPECT_NE(std::string::npos, text.find("730 rows of the table 'Transaction'"));
    EXPECT_EQ(c.folder[0] != 0, text.find(std::string("'") + c.folder + "'") != std::string::npos);
    EXPECT_EQ(c.advice, text.find(kDamageAdviceMessage.text) != std::string::npos);
    EXPECT_EQ(std::string::npos, text.find("%s"));
  }
}

TEST(DatabaseCommandRulesTest, UnreadTransactionsAreCountedAndTheCheckNamed) {
  for (const SResultMessage* message : {&kUnreadLedgerMessage, &kUnreadBudgetMessage}) {
    const std::string text = Text(UnreadTransactionsMessage(*message, 2));
    SCOPED_TRACE(text);
    EXPECT_EQ(0u, text.find("2 "));
    EXPECT_EQ(std::string::npos, text.find("%s"));
    EXPECT_NE(std::string::npos, text.find("Database Integrity Check"));
  }
}

TEST(DatabaseCommandRulesTest, RestoreChecksInOrder) {
  struct Case {
    bool inInstall, usable, folderEmpty, fileExists;
    bool refusedInstall, unusable, notEmpty, missing, accept;
  } cases[] = {
      {false, true, true, true, false, false, false, false, true},
      {true, true, false, true, true, false, true, false, false},  // both messages for a refused, full folder
      {true, true, true, true, true, false, false, false, false},
      {false, true, false, false, false, false, true, false, false},
      {false, true, true, false, false, false, false, true, false},
      // A folder that is not there and could not be made (no such drive, below a file) is not
      // called full, and the file is not looked at.
      {false, false, false, true, false, true, false, false, false},
      {false, false, false, false, false, true, false, false, false},
      // One in the installation folder is not made: only that is said.
      {true, false, false, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    const SRestoreCheck check = CheckRestoreChoice(c.inInstall, c.usable, c.folderEmpty, c.fileExists);
    EXPECT_EQ(c.refusedInstall, check.inInstallationFolder);
    EXPECT_EQ(c.unusable, check.folderUnusable);
    EXPECT_EQ(c.notEmpty, check.folderNotEmpty);
    EXPECT_EQ(c.missing, check.fileMissing);
    EXPECT_EQ(c.accept, check.accept);
  }
}

}  // namespace
