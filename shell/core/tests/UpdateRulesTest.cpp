// The update check's rules: versions, installer names, replies, downloads and the download
// folder.

#include <gtest/gtest.h>

#include <string>

#include "foundation/PathUtilities.h"
#include "foundation/os/OsFile.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/UpdateRules.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

TEST(UpdateRulesTest, VersionsCompareNumericallyPartByPart) {
  struct Case {
    const char* left;
    const char* right;
    int32_t sign;
  } cases[] = {
      {"1.2.10", "1.2.9", 1}, {"1.2", "1.2.0.0", 0}, {"2.0", "10.0", -1},
      {"1.0.1", "1.0", 1},    {"3", "3.0.1", -1},    {"007.1", "7.1", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sign, CompareVersions(c.left, c.right)) << c.left << " vs " << c.right;
    // Swapping the sides must flip the sign, or the answer would depend on argument order.
    EXPECT_EQ(-c.sign, CompareVersions(c.right, c.left)) << c.right << " vs " << c.left;
  }
  // Each part needs at least one digit and nothing but digits; a part of ten digits is refused
  // too.
  for (const char* bad : {"", "1..2", "1.2.", ".1", "1.2b", "v1", "1 .2", "1234567890"}) {
    EXPECT_FALSE(IsVersionText(bad)) << bad;
  }
  EXPECT_TRUE(IsVersionText("2.14.0.3"));
}

TEST(UpdateRulesTest, OnlyPlainInstallerNamesAreAccepted) {
  struct Case {
    const char* reported;
    const char* name;
  } cases[] = {
      {"LedgerineSetup-2.1_x64.exe", "LedgerineSetup-2.1_x64.exe"},
      {"..\\..\\Windows\\evil.exe", "evil.exe"},  // folder parts dropped
      {"folder/setup.exe", "setup.exe"},
      {"setup.EXE", ""},
      {"setup.exe.bat", ""},
      {".exe", ""},
      {"set up.exe", ""},
      {"setup%20.exe", ""},
      {"c:setup.exe", ""},
      {"folder/", ""},
      {"", ""},
  };
  // Only what follows the last slash of either kind is judged. It must end in lowercase ".exe"
  // with something before it, and a blank, percent sign or colon makes it unusable. A refused name
  // comes back empty.
  for (const Case& c : cases) {
    EXPECT_EQ(c.name, Narrow(GetInstallerFileName(c.reported))) << c.reported;
  }
}

TEST(UpdateRulesTest, RepliesOfferOnlyNewerVersionsWithPlainNames) {
  const char* kRunning = "2.1.0";
  struct Case {
    int32_t status;
    const char* body;
    bool offered;
    bool answered;  // the service said something about the newest version
  } cases[] = {
      {200, "version=2.2.0\r\ninstaller=LedgerineSetup-2.2.0.exe\r\n", true, true},
      {200, "installer=LedgerineSetup-2.2.0.exe\nversion=2.2.0", true, true},
      {200, "version=2.1.0\ninstaller=LedgerineSetup-2.1.0.exe\n", false, true},  // same version
      {200, "version=2.0.9\ninstaller=Old.exe\n", false, true},
      {200, "version=2.2.0\ninstaller=..\\LedgerineSetup.exe\n", false, true},  // folder parts
      {200, "version=2.2.0\ninstaller=LedgerineSetup.msi\n", false, true},
      {200, "version=2.2.0\n", false, true},
      {200, "version=next\ninstaller=Setup.exe\n", false, false},
      {200, "", false, false},
      {404, "version=2.2.0\ninstaller=LedgerineSetup-2.2.0.exe\n", false, false},
      {206, "version=2.2.0\ninstaller=LedgerineSetup-2.2.0.exe\n", false, false},
  };
  // The two lines may come in either order and with either line ending, but only status 200
  // counts. Folder parts refuse the offer here, whereas GetInstallerFileName drops them. A
  // readable version counts as an answer even when the installer name is missing or unusable.
  for (const Case& c : cases) {
    SUpdateOffer offer;
    // Both fields start out wrong on purpose, so a path that leaves the offer untouched fails the
    // checks below.
    offer.newestVersion = "stale";
    offer.answered = !c.answered;
    EXPECT_EQ(c.offered, ReadUpdateReply(c.status, c.body, kRunning, &offer)) << c.body;
    EXPECT_EQ(c.answered, offer.answered) << c.body;
    if (c.offered) {
      EXPECT_EQ("2.2.0", Narrow(offer.newestVersion));
      EXPECT_EQ("LedgerineSetup-2.2.0.exe", Narrow(offer.installerName));
    } else {
      EXPECT_TRUE(offer.newestVersion.IsEmpty()) << c.body;
      EXPECT_TRUE(offer.installerName.IsEmpty()) << c.body;
    }
  }
  // A running program without a version (no version resource) takes no offer.
  SUpdateOffer offer;
  // With nothing to compare against, even 9.0 is not taken as newer.
  EXPECT_FALSE(ReadUpdateReply(200, "version=9.0\ninstaller=Setup.exe\n", "", &offer));
}

TEST(UpdateRulesTest, DownloadsCountOnlyWhole) {
  struct Case {
    int32_t status;
    int64_t stated;
    int64_t received;
    bool ended;
    bool complete;
  } cases[] = {
      {200, 5000, 5000, true, true},  {200, -1, 5000, true, true},
      {200, 5000, 4999, true, false}, {200, 5000, 5001, true, false},
      {200, -1, 5000, false, false},  {200, -1, 0, true, false},
      {206, 5000, 5000, true, false}, {302, -1, 100, true, false},
      {500, -1, 100, true, false},
  };
  // A stated length of -1 means none was given; then a proper end and at least one byte are
  // required. With a stated length the count must match exactly: 4999 and 5001 both fail against
  // 5000. Any status but 200 fails, even 206 with a matching count.
  for (const Case& c : cases) {
    EXPECT_EQ(c.complete, IsDownloadComplete(c.status, c.stated, c.received, c.ended))
        << c.status << " " << c.stated << " " << c.received << " " << c.ended;
  }
}

TEST(UpdateRulesTest, TheServiceAddressIsBuiltInAndOnlyTestsReplaceIt) {
  // Read before the replacement, to compare with at the end.
  const std::string builtIn = Narrow(GetUpdateHost());
  EXPECT_FALSE(builtIn.empty());
  SetUpdateHostForTests("localhost:8443");
  EXPECT_EQ("localhost:8443", Narrow(GetUpdateHost()));
  // An empty text brings back the built-in address. The replacement outlasts the call, so without
  // this step later tests in the same process would keep using it.
  SetUpdateHostForTests("");
  EXPECT_EQ(builtIn, Narrow(GetUpdateHost()));
}

TEST(UpdateRulesTest, EachDownloadGetsANewFolderOfItsOwn) {
  TempFolderPath folder;
  const CKeelString user(folder.Path("user").c_str());
  // The user folder must exist first; the "Updates" level below it is made along with the download
  // folder.
  ASSERT_TRUE(OsCreateFolder(folder.Path("user").c_str()));
  CKeelString first, second;
  ASSERT_TRUE(CreateUpdateDownloadFolder(user, &first));
  ASSERT_TRUE(CreateUpdateDownloadFolder(user, &second));
  EXPECT_NE(Narrow(first), Narrow(second));
  const std::string prefix = folder.Path("user") + GetPathSeparator() + "Updates";
  for (const std::string& made : {Narrow(first), Narrow(second)}) {
    EXPECT_EQ(0u, made.find(prefix)) << made;
    // Callers append a file name directly, so the path must end with a separator; it is stripped
    // below to ask about the folder itself.
    EXPECT_EQ(GetPathSeparator()[0], made.back()) << made;
    EXPECT_EQ(kOsPathFolder, OsGetPathKind(made.substr(0, made.size() - 1).c_str())) << made;
  }
  CKeelString none;
  EXPECT_FALSE(CreateUpdateDownloadFolder("", &none));
}

}  // namespace
