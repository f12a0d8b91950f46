/*
 * Exercises the settings class against real files in a temporary folder. The fixture points it at
 * a program folder and a per-user folder; the tests then store values through the setters and
 * check them through the getters and, where the layout matters, by reading the file's bytes
 * directly. Several tests build on values written earlier in the same test, so their statements
 * depend on order. The last test needs no file and covers only the arithmetic that fits a window
 * into a work area.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/PathUtilities.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/Configuration.h"
#include "shell/core/ProfileText.h"

namespace {

std::string ReadFile(const std::string& path) {
  OsFileHandle file = OsOpenFile(path.c_str(), kOsAccessRead, kOsShareRead, kOsOpenExisting);
  if (file == nullptr) return "<none>";
  std::string text(1 << 16, '\0');
  uint32_t read = 0;
  OsReadFile(file, &text[0], static_cast<uint32_t>(text.size()), &read);
  OsCloseFile(file);
  text.resize(read);
  return text;
}

// The std::string is built before the local copy is destroyed, so the result does not depend on
// the copy's buffer.
std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// Each test gets a new instance, so no settings carry over from one to the next. The members are
// destroyed in reverse order, config before the folder that holds its files.
class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config.SetFolders(folder.Path("program").c_str(), folder.Path("user\\Ledgerine").c_str());
  }
  std::string UserFile() const { return folder.Path("user\\Ledgerine\\Ledgerine.cfg"); }
  std::string ProgramFile() const { return folder.Path("program\\Ledgerine.cfg"); }

  TempFolderPath folder;
  CLedgerineConfiguration config;
};

TEST_F(ConfigurationTest, AFileBesideTheProgramWinsOverThePerUserOne) {
  // Without one beside the program: the per-user file, its folders created.
  EXPECT_EQ(UserFile(), Narrow(config.GetConfigFilePath()));
  // Nothing has been stored yet: asking for the path is enough to create the folders.
  EXPECT_TRUE(PathExists(folder.Path("user\\Ledgerine").c_str()));
  ASSERT_TRUE(config.SetOptionString("S", "k", "user"));

  // The file appears while config is already in use, so the choice between the two places must not
  // be remembered from the first call.
  ASSERT_TRUE(folder.Write("program\\Ledgerine.cfg", "[S]\r\nk=beside\r\n"));
  EXPECT_EQ(ProgramFile(), Narrow(config.GetConfigFilePath()));
  CKeelString value;
  ASSERT_TRUE(config.GetOptionString("S", "k", &value));
  EXPECT_EQ("beside", Narrow(value));
  ASSERT_TRUE(config.SetOptionString("S", "k", "changed"));
  EXPECT_EQ("[S]\r\nk=changed\r\n", ReadFile(ProgramFile()));
  // The per-user file still holds its old value, which shows that the write went to one file only
  // and that the two are not merged.
  EXPECT_EQ("[S]\r\nk=user\r\n", ReadFile(UserFile()));
}

TEST_F(ConfigurationTest, DefaultTextIsWrittenOnceByteForByte) {
  ASSERT_TRUE(config.WriteDefaultConfigFile());
  const std::string text = ReadFile(UserFile());
  EXPECT_EQ(CLedgerineConfiguration::GetDefaultConfigText(), text);
  EXPECT_EQ(0u, text.find("[CheckPrint]\r\nDateText=10,2155,230\r\n"));
  EXPECT_NE(std::string::npos, text.find("\r\nCheckWidth= 6.00\r\n[LastPosition]\r\n"
                                         "MainFrame=227,44,1427,879\r\n[ColumnWidths]\r\n"));
  // Finding this line at the text's size minus the line's own length proves that it ends the file,
  // with nothing after its line break.
  const std::string last = "NetIncomeDetailReport=57,273,110,197,330,83,106,113\r\n";
  EXPECT_EQ(text.size() - last.size(), text.find(last));
  int lines = 0;
  // The comparison adds 1 for each line feed. As the last line is terminated too, the count equals
  // the number of lines.
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(29, lines);

  // An existing file is never replaced.
  ASSERT_TRUE(config.SetOptionString("S", "k", "v"));
  EXPECT_FALSE(config.WriteDefaultConfigFile());
  EXPECT_NE(std::string::npos, ReadFile(UserFile()).find("[S]\r\nk=v\r\n"));

  // "CheckWidth= 6.00" with its blank reads as a number.
  double width = 0;
  EXPECT_TRUE(config.GetOptionDouble("CheckPrint", "CheckWidth", &width));
  EXPECT_EQ(6.0, width);
  SWindowPlacement placement = {};
  ASSERT_TRUE(config.LoadMainWindowPlacement(&placement));
  EXPECT_EQ(227, placement.left);
  EXPECT_EQ(44, placement.top);
  EXPECT_EQ(1427, placement.width);
  EXPECT_EQ(879, placement.height);
}

TEST_F(ConfigurationTest, EmptyValuesDeleteAndNumbersReadWhole) {
  // The value does not fit in 32 bits, so a narrower conversion on the way in or out would show.
  ASSERT_TRUE(config.SetOptionInt64("S", "id", -1234567890123LL));
  int64_t id = 5;
  EXPECT_TRUE(config.GetOptionInt64("S", "id", &id));
  EXPECT_EQ(-1234567890123LL, id);
  ASSERT_TRUE(config.SetOptionString("S", "id", ""));
  CKeelString value = "kept";
  EXPECT_FALSE(config.GetOptionString("S", "id", &value));
  EXPECT_EQ("kept", Narrow(value));
  // The number getter differs from the string getter on a missing key: it overwrites the caller's
  // variable with 0, here replacing the -1234567890123 read above.
  EXPECT_FALSE(config.GetOptionInt64("S", "id", &id));
  EXPECT_EQ(0, id);
  EXPECT_EQ(std::string::npos, ReadFile(UserFile()).find("id="));

  ASSERT_TRUE(config.SetOptionString("S", "word", "abc"));
  double number = 1;
  EXPECT_FALSE(config.GetOptionDouble("S", "word", &number));
  EXPECT_EQ(0.0, number);
}

TEST_F(ConfigurationTest, DateRanges) {
  // Both dates are whole minutes because the stored text has no seconds; with seconds they would
  // not come back equal.
  const int64_t from = ParseDateTime("2024-03-05 08:30");
  const int64_t to = ParseDateTime("2024-04-01 17:00");
  ASSERT_TRUE(config.SaveDateRange(from, to, 3, "Report"));
  int64_t f = 0, t = 0;
  int32_t preset = 0;
  ASSERT_TRUE(config.LoadDateRange("Report", &f, &t, &preset));
  EXPECT_EQ(from, f);
  EXPECT_EQ(to, t);
  EXPECT_EQ(3, preset);
  CKeelString stored;
  config.GetOptionString("DateRange", "Report", &stored);
  EXPECT_EQ("2024-03-05 08:30||2024-04-01 17:00||3", Narrow(stored));

  // The text is split at "||" and must give exactly three pieces, empty ones included: "||||5" is
  // two empty dates and the preset 5. The preset is still 3 when the first case runs, so the 7
  // there is written by the loader even though it returns false.
  struct Case {
    const char* stored;
    bool result;
    bool fromRead;
    int32_t preset;
  } cases[] = {
      {"2024-03-05 08:30||2024-04-01 17:00", false, false, 7},  // two pieces
      {"a||b||c||4", false, false, 7},                          // four pieces
      {"||||5", true, false, 5},                                // empty dates keep now
      {"not a date||2024-04-01 17:00||x", true, false, 7},      // no date, no number
      {"2024-03-05 08:30||||", true, true, 7},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(config.SetOptionString("DateRange", "K", c.stored));
    // Taken before the call, so a current time read inside the loader cannot be smaller. An exact
    // comparison would fail as the clock moves on.
    const int64_t before = GetCurrentFileTime();
    EXPECT_EQ(c.result, config.LoadDateRange("K", &f, &t, &preset)) << c.stored;
    EXPECT_EQ(c.preset, preset) << c.stored;
    if (c.fromRead) {
      EXPECT_EQ(from, f) << c.stored;
    } else {
      EXPECT_GE(f, before) << c.stored;  // now, never the date 0
    }
  }
  EXPECT_FALSE(config.LoadDateRange("Missing", &f, &t, &preset));
}

TEST_F(ConfigurationTest, NumberedIdListsAndLastSelections) {
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedReturnAccount_0", "11"));
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedReturnAccount_1", "-1"));
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedReturnAccount_2", "12"));
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedReturnAccount_4", "14"));
  CKeelOptimizedMap set;
  EXPECT_TRUE(config.LoadSelectedReturnAccounts(&set));
  EXPECT_EQ(2, set.GetCount());  // -1 is skipped, the gap at 3 ends the list
  EXPECT_NE(nullptr, set.Lookup(11));
  EXPECT_NE(nullptr, set.Lookup(12));

  // A value that is no number ends the list; -1 at index 0 does not.
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedBalanceAccount_0", "-1"));
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedBalanceAccount_1", "x"));
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedBalanceAccount_2", "5"));
  CKeelOptimizedMap balance;
  // The -1 is skipped and "x" stops the reading, so the 5 at index 2 is not reached. With no id
  // collected the result is false.
  EXPECT_FALSE(config.LoadSelectedBalanceAccounts(&balance));
  EXPECT_EQ(0, balance.GetCount());

  // Saving replaces the old list whole; an empty set only clears.
  set.RemoveAndFreeAll();
  const int64_t id = 99;
  set.AddCopy(id, &id);
  EXPECT_TRUE(config.SaveSelectedReturnAccounts(&set));
  const std::string text = ReadFile(UserFile());
  // Numbering starts again at 0, so one id leaves only this key. An old entry left at a higher
  // index could join the list again once the indexes before it were filled.
  EXPECT_NE(std::string::npos, text.find("LastSelectedReturnAccount_0=99\r\n"));
  EXPECT_EQ(std::string::npos, text.find("LastSelectedReturnAccount_2"));
  set.RemoveAndFreeAll();
  EXPECT_FALSE(config.SaveSelectedReturnAccounts(&set));
  // No key with this prefix is left, so the entry at index 4 is gone as well, although loading
  // stopped at the gap before it.
  EXPECT_EQ(std::string::npos, ReadFile(UserFile()).find("LastSelectedReturnAccount_"));
  balance.RemoveAndFreeAll();

  int64_t last = 0;
  EXPECT_FALSE(config.LoadLastSelection("", &last));
  EXPECT_FALSE(config.LoadLastIndividualReturnAccount(&last));
  // The variable began as 0, so the -1 was written by a failing load and marks that there is no
  // selection.
  EXPECT_EQ(-1, last);
  ASSERT_TRUE(config.SaveLastIndividualReturnAccount(42));
  EXPECT_TRUE(config.LoadLastIndividualReturnAccount(&last));
  EXPECT_EQ(42, last);

  int32_t service = 3;
  EXPECT_FALSE(config.LoadLastStockQuoteService(&service));
  EXPECT_EQ(3, service);  // missing: the caller's value stays
  ASSERT_TRUE(config.SetOptionString("LastSelection", "LastSelectedStockQuoteService", "yahoo"));
  // Text that is no number gives 0, unlike a missing key, which leaves the caller's 3 alone. Both
  // return false, so only the variable tells them apart.
  EXPECT_FALSE(config.LoadLastStockQuoteService(&service));
  EXPECT_EQ(0, service);
}

TEST_F(ConfigurationTest, MainWindowPlacementIsClampedToTheDesktop) {
  // The last two arguments are the desktop's size. Loading takes no such size, so the clamping has
  // to happen when the place is saved: -20 and -5 become 0, and 1700 by 1100 becomes 1600 by 1000.
  ASSERT_TRUE(config.SaveMainWindowPlacement(-20, -5, 1700, 1100, 1600, 1000));
  SWindowPlacement placement = {};
  ASSERT_TRUE(config.LoadMainWindowPlacement(&placement));
  EXPECT_EQ(0, placement.left);
  EXPECT_EQ(0, placement.top);
  EXPECT_EQ(1600, placement.width);
  EXPECT_EQ(1000, placement.height);
  // Three numbers instead of four are refused as a whole.
  ASSERT_TRUE(config.SetOptionString("LastPosition", "MainFrame", "1,2,3"));
  EXPECT_FALSE(config.LoadMainWindowPlacement(&placement));
}

// The default place (227,44 at 1427 x 879) on the screens of new users, and places saved on a
// larger or another screen: the whole window comes onto the work area.
TEST(WindowPlacementTest, AStoredPlaceIsBroughtOntoTheWorkArea) {
  // A window that fits is moved only as far as needed. On the 1600 wide area the largest possible
  // left is 1600 - 1427 = 173, while the top stays, as 44 + 879 = 923 is within 960. On the 1920
  // by 1050 area the lost window lands at 1920 - 800 = 1120 and 1050 - 600 = 450. One that is too
  // large takes the area's size and its origin.
  const struct {
    SWindowPlacement stored;
    int32_t right, bottom;  // a work area from 0,0
    SWindowPlacement fitted;
  } cases[] = {
      {{227, 44, 1427, 879}, 1920, 1050, {227, 44, 1427, 879}},   // fits: unchanged
      {{227, 44, 1427, 879}, 1600, 960, {173, 44, 1427, 879}},    // moved left
      {{227, 44, 1427, 879}, 1280, 770, {0, 0, 1280, 770}},       // larger than the area
      {{-300, -40, 800, 600}, 1280, 770, {0, 0, 800, 600}},       // off the left and top
      {{2500, 900, 800, 600}, 1920, 1050, {1120, 450, 800, 600}}, // a second screen gone
  };
  for (const auto& c : cases) {
    const SWindowPlacement fitted = FitPlacementToWorkArea(c.stored, 0, 0, c.right, c.bottom);
    EXPECT_EQ(c.fitted.left, fitted.left) << c.right;
    EXPECT_EQ(c.fitted.top, fitted.top) << c.right;
    EXPECT_EQ(c.fitted.width, fitted.width) << c.right;
    EXPECT_EQ(c.fitted.height, fitted.height) << c.right;
  }
  // A work area that does not start at 0,0 (a taskbar on the left).
  const SWindowPlacement fitted = FitPlacementToWorkArea({0, 0, 500, 400}, 60, 0, 1280, 770);
  // The limit is the area's own left edge, not 0.
  EXPECT_EQ(60, fitted.left);
}

}  // namespace
