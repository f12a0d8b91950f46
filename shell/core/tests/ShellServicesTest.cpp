/*
 * Pins down the shell's small text, date and path helpers by feeding them tables of inputs, and
 * the database guard by opening and closing a real copy of a database. The helpers are called
 * directly and their results compared as narrow text or as local calendar fields. Where a parse
 * can fail, the output is preset so that an untouched value shows. The guard test depends on
 * order: the same folder is asked about before and after Close.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/FileInterface.h"
#include "foundation/os/OsTime.h"
#include "model/tests/ModelTestDatabase.h"
#include "shell/core/ShellServices.h"

namespace {

// The returned std::string holds its own characters, so nothing points into the local copy once it
// is gone.
std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

TEST(ShellServicesTest, MoneyWordsAndFileNames) {
  EXPECT_EQ("$1,234,567.89", Narrow(FormatCurrency(1234567.891)));
  // The minus follows the dollar sign here, and the third decimal of the amount above is rounded
  // away.
  EXPECT_EQ("$-0.50", Narrow(FormatCurrency(-0.5)));

  struct Case {
    const char* in;
    const char* out;
    bool changed;
  } words[] = {
      {"smith-jones [ltd]|x", "Smith-Jones [Ltd]|X", true},
      {"mcDONALD", "McDONALD", true},
      {"A&b,c$d", "A&B,C$D", true},
      {"Already Done", "Already Done", false},
  };
  // A letter starts a word at the beginning and after a blank, hyphen, bracket, bar, ampersand,
  // comma or dollar sign. Later letters stay as they are, so "mcDONALD" becomes "McDONALD". The
  // result is true only if a letter changed.
  for (const Case& c : words) {
    CKeelString text = c.in;
    EXPECT_EQ(c.changed, CapitalizeWords(&text)) << c.in;
    EXPECT_EQ(c.out, Narrow(text)) << c.in;
  }
  CKeelString empty;
  EXPECT_FALSE(CapitalizeWords(&empty));
  // Wide text keeps every character: only the ASCII letters that start a word change.
  struct WideCase {
    const char16_t* in;
    const char16_t* out;
  } wide[] = {
      {u"café müller", u"Café Müller"},
      {u"łódź-żabka x", u"łódź-żabka X"},
      {u"東京 mart \U0001F355 pizza", u"東京 Mart \U0001F355 Pizza"},
  };
  // A non-ASCII letter still belongs to its word: the l after ü in "müller" stays small.
  for (const WideCase& c : wide) {
    CKeelString text;
    text.Assign(c.in);
    CapitalizeWords(&text);
    EXPECT_TRUE(text.IsWide());
    EXPECT_TRUE(std::u16string(text.GetWideText()) == c.out);
  }

  EXPECT_EQ("C:\\out\\report.pdf", Narrow(EnsureFileExtension("C:\\out\\report", ".pdf")));
  // An extension already there is recognised without regard to case; below, a dot in a folder name
  // does not count as one, and an empty name stays empty.
  EXPECT_EQ("C:\\out\\report.PDF", Narrow(EnsureFileExtension("C:\\out\\report.PDF", ".pdf")));
  EXPECT_EQ("C:\\x.pdf\\list.csv", Narrow(EnsureFileExtension("C:\\x.pdf\\list", ".csv")));
  EXPECT_EQ("", Narrow(EnsureFileExtension("", ".csv")));
  EXPECT_EQ("D:\\LedgerineDatabase\\", Narrow(GetDefaultDatabaseFolder('D')));
}

TEST(ShellServicesTest, ImportDatesAreReadOrRefused) {
  int64_t date = 77;
  ASSERT_TRUE(ParseImportDate(&date, "2024-02-29"));
  OsSystemTime local = {};
  ASSERT_TRUE(FileTimeToLocalSystemTime(date, &local));
  EXPECT_EQ(2024, local.wYear);
  EXPECT_EQ(2, local.wMonth);
  EXPECT_EQ(29, local.wDay);
  // A date without a time is read as local noon.
  EXPECT_EQ(12, local.wHour);
  EXPECT_EQ(0, local.wMinute);

  // An empty text is now; text that is no date is refused, never today.
  const int64_t before = GetCurrentFileTime();
  ASSERT_TRUE(ParseImportDate(&date, ""));
  EXPECT_GE(date, before);
  for (const char* bad : {"yesterday", "2024-13-40", "--"}) {
    // The marker 77 must survive a refusal, so a caller's date is not overwritten by bad text.
    date = 77;
    EXPECT_FALSE(ParseImportDate(&date, bad)) << bad;
    EXPECT_EQ(77, date) << bad;
  }

  const int64_t evening = ParseDateTime("2024-07-04 23:30");
  const int64_t normal = NormalizeTransactionDate(evening);
  ASSERT_TRUE(FileTimeToLocalSystemTime(normal, &local));
  EXPECT_EQ(4, local.wDay);
  // Normalizing keeps the local day and moves the time to 02:00, here from 23:30 on July 4.
  EXPECT_EQ(2, local.wHour);

  const int64_t bound = ParseDateTime("2024-07-04 12:00");
  // Bounds work on whole local days: with a lower bound (true) at noon on July 4, midnight that
  // day is still inside and 23:59 the day before is outside.
  EXPECT_FALSE(IsOutsideDateBound(ParseDateTime("2024-07-04 00:00"), bound, true));
  EXPECT_TRUE(IsOutsideDateBound(ParseDateTime("2024-07-03 23:59"), bound, true));
  EXPECT_FALSE(IsOutsideDateBound(ParseDateTime("2024-07-04 23:59"), bound, false));
  EXPECT_TRUE(IsOutsideDateBound(ParseDateTime("2024-07-05 00:00"), bound, false));
}

// The configured database path is resolved where it is used, never against the current folder.
TEST(ShellServicesTest, ARelativeDatabasePathLiesInTheProgramsFolder) {
  const struct {
    const char* configured;
    const char* program;
    const char* resolved;
  } cases[] = {
      {"", "C:\\Program Files\\Ledgerine\\", ""},
      {"D:\\Money\\", "C:\\Program Files\\Ledgerine\\", "D:\\Money\\"},
      {"d:/Money", "C:\\Program Files\\Ledgerine\\", "d:/Money"},
      {"\\\\server\\share\\Money", "C:\\Program Files\\Ledgerine\\", "\\\\server\\share\\Money"},
      {"Money\\Books", "C:\\Program Files\\Ledgerine\\", "C:\\Program Files\\Ledgerine\\Money\\Books"},
      {"..\\Money", "C:\\Ledgerine", "C:\\Ledgerine\\..\\Money"},
      {"\\Money", "E:\\Apps\\Ledgerine\\", "E:\\Money"},
      {"D:Money", "C:\\Ledgerine\\", "D:\\Money"},
      {"/srv/money", "/opt/ledgerine/", "/srv/money"},
      {"money", "/opt/ledgerine", "/opt/ledgerine/money"},
  };
  // A missing separator is added and ".." is left in place. "\Money" takes the program's drive,
  // while "D:Money" goes to the root of its own drive.
  for (const auto& c : cases) {
    CKeelString resolved = ResolveDatabaseFolder(c.configured, c.program);
    EXPECT_EQ(std::string(c.resolved), resolved.IsEmpty() ? std::string() : std::string(resolved.GetNarrowText()))
        << c.configured;
  }
}

TEST(ShellServicesTest, SingleInstanceGuardNeverLocksOutAFolderWithoutItsFile) {
  TempFolderPath folder;
  EXPECT_EQ(kGuardNone, CheckDatabaseInUse(""));
  EXPECT_EQ(kGuardNone, CheckDatabaseInUse(folder.Path("missing").c_str()));
  // An existing folder without the guard file (new, or not a database) is free.
  EXPECT_EQ(kGuardFree, CheckDatabaseInUse(folder.Folder().c_str()));

  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  // Fetched while the database is open because the folder is asked about again after Close.
  const CKeelString databaseFolder = t.db.GetDatabaseFolder();
  EXPECT_EQ(kGuardInUse, CheckDatabaseInUse(databaseFolder));
  t.db.Close();
  EXPECT_EQ(kGuardFree, CheckDatabaseInUse(databaseFolder));
}

}  // namespace
