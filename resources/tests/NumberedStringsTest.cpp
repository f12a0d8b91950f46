// The program's numbered texts are in its string table under their numbers, word for word: a
// text the table lacks, or another text filed under the same number, shows the user the wrong
// message. The strings are loaded from the compiled resources of this test, which are the
// program's own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "accounts/core/ScheduleDates.h"
#include "database/IntegrityCheck.h"
#include "investments/core/StockLedgerRows.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/core/FolderUse.h"

namespace {

// The string's text as the program loads it, in UTF-8; empty when the table has no such string.
std::string TableText(UINT id) {
  const wchar_t* text = nullptr;
  // A length of 0 asks for a pointer to the string in the resources, of any length.
  const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) return std::string();
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, &narrow[0], bytes, nullptr, nullptr);
  return narrow;
}

struct SNumberedText {
  UINT id;
  std::string text;
  int line;
};

// One "number<TAB>text" a line; \n, \t and \\ in the text stand for a line break, a tab and a
// backslash; lines starting with # are comments.
std::vector<SNumberedText> ReadNumberedTexts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<SNumberedText> texts;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << path << ":" << number << ": no tab";
      continue;
    }
    std::string text;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
      } else {
        text += line[i];
      }
    }
    texts.push_back({static_cast<UINT>(std::strtoul(line.substr(0, tab).c_str(), nullptr, 10)), text, number});
  }
  return texts;
}

}  // namespace

TEST(NumberedStrings, EachNumberHoldsItsText) {
  const std::string path = std::string("Z:") + LEDGERINE_SOURCE_DIR + "/resources/tests/data/numbered_texts.tsv";
  const std::vector<SNumberedText> texts = ReadNumberedTexts(path);
  ASSERT_FALSE(texts.empty()) << path;
  for (const SNumberedText& expected : texts)
    EXPECT_EQ(expected.text, TableText(expected.id)) << "string " << expected.id << " (numbered_texts.tsv:" << expected.line << ")";
}

// The database commands' messages are chosen without windows, each with its number; the window
// shows the table's text under that number, so the two must agree, and a number that another
// text of the table already has fails here.
TEST(NumberedStrings, TheDatabaseCommandsMessagesAreTheTablesTexts) {
  std::vector<SResultMessage> messages;
  for (int32_t result = -1; result <= 7; ++result) messages.push_back(GetBackupResultMessage(result));
  for (int32_t result = -1; result <= kIntegrityFreedBlockInUse + 1; ++result) messages.push_back(GetIntegrityResultMessage(result));
  messages.push_back(GetIntegrityCheckMessage(0, kIntegrityIndexRowCount));
  for (int32_t result = 0; result <= 8; ++result) {
    messages.push_back(GetRestoreResultMessage(result));
    if (GetRestoreFailureReason(result).stringId != 0) messages.push_back(GetRestoreFailureReason(result));
  }
  for (const SResultMessage* message :
       {&kDataDamageMessage, &kRowsSetAsideMessage, &kEarlierDamageMessage, &kDamageNotKeptMessage,
        &kDamageAdviceMessage, &kRestoreKeptDatabaseMessage, &kFolderInInstallationMessage,
        &kRestoreFolderNotEmptyMessage, &kRestoreFolderUnusableMessage, &kBackupFileMissingMessage})
    messages.push_back(*message);
  for (const SResultMessage* message :
       {&kBackupNoFolderMessage, &kBackupFolderUnusableMessage, &kDatabaseFolderUnusableMessage,
        &kNoSuchDriveMessage, &kFileInFolderPathMessage})
    messages.push_back(*message);
  for (const SResultMessage& message : messages) {
    EXPECT_EQ(std::string(message.text), TableText(static_cast<UINT>(message.stringId)))
        << "string " << message.stringId;
  }
}

// The scheduled transactions' periods are named without windows, and the dialog lists the
// table's names and reads the choice back as a period by the core's names: they must agree.
TEST(NumberedStrings, TheSchedulePeriodNamesAreTheTablesTexts) {
  for (int32_t period = 0; period < 8; ++period) {
    EXPECT_EQ(std::string(GetPeriodName(period).GetNarrowText()), TableText(GetPeriodNameId(period))) << period;
    EXPECT_EQ(period, ParsePeriodName(CKeelString(TableText(GetPeriodNameId(period)).c_str()))) << period;
  }
  for (int32_t days = 0; days < 2; ++days)
    EXPECT_EQ(std::string(GetTwiceAMonthName(days).GetNarrowText()), TableText(GetTwiceAMonthNameId(days))) << days;
}

// The stock lists' columns are chosen without windows, each with its title's number; the list
// shows the table's text under it.
TEST(NumberedStrings, TheStockColumnsAreTheTablesTexts) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    ASSERT_FALSE(GetStockColumns(kind).empty()) << kind;
    for (const StockColumn& column : GetStockColumns(kind))
      EXPECT_EQ(std::string(column.title), TableText(column.titleId)) << "kind " << kind << ", string " << column.titleId;
  }
}
