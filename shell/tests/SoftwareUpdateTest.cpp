// The software update against the local test server (tests/https): the question, and the
// installer downloaded, held, verified and started, or refused and deleted. The server's
// installers are one stand-in program signed by the publisher, by someone else, by a
// self-made certificate with the publisher's name, not at all, or changed after signing.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/os/OsFile.h"
#include "foundation/os/OsThread.h"
#include "model/tests/TempFolderPath.h"
#include "shell/SoftwareUpdate.h"
#include "shell/tests/UpdateFixture.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

SUpdateOffer Offer(const char* installer) {
  SUpdateOffer offer;
  offer.newestVersion = "99.0.0";
  offer.installerName = installer;
  return offer;
}

class SoftwareUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(updatefixture::UseServer()) << "the test HTTPS server is not running";
    user = folder.Path("user").c_str();
    mark = folder.Path("installer-ran");
    ::SetEnvironmentVariableA("LEDGERINE_TEST_INSTALLER_MARK", mark.c_str());
  }
  void TearDown() override { updatefixture::StopUsingServer(); }

  // The download folders left under the user's folder.
  std::vector<std::string> Downloads() const {
    std::vector<OsFolderEntry> entries;
    OsListFolder((folder.Path("user") + "\\Updates").c_str(), &entries);
    std::vector<std::string> names;
    for (const OsFolderEntry& e : entries) names.push_back(e.name);
    return names;
  }

  TempFolderPath folder;
  CKeelString user;
  std::string mark;
};

TEST_F(SoftwareUpdateTest, TheServiceIsAskedAtTheBuiltInAddressUnlessATestRedirectsIt) {
  SUpdateOffer offer;
  EXPECT_TRUE(CheckForUpdate("1.0.0.1", &offer));
  EXPECT_EQ("99.0.0", Narrow(offer.newestVersion));
  EXPECT_EQ("ledgerine-setup.exe", Narrow(offer.installerName));
  EXPECT_FALSE(CheckForUpdate("99.0.0", &offer));
  EXPECT_TRUE(offer.installerName.IsEmpty());

  // As the about box asks: through the program's engine, off the calling thread.
  std::shared_ptr<CUpdateQuestion> question =
      CUpdateQuestion::Start(CreateSoftwareUpdateEngine(), "1.0.0.1", [] {});
  bool newer = false;
  SUpdateOffer later;
  for (int i = 0; i < 200 && !question->GetAnswer(&newer, &later); ++i) OsSleep(50);
  EXPECT_TRUE(newer);
  EXPECT_EQ("ledgerine-setup.exe", Narrow(later.installerName));

  // Nobody answering: no update, and no long wait.
  SetUpdateHostForTests("localhost:1");
  EXPECT_FALSE(CheckForUpdate("1.0.0.1", &offer));
  SetUpdateHostForTests(CKeelString());
  EXPECT_EQ("updates.ledgerine.com", Narrow(GetUpdateHost()));
}

TEST_F(SoftwareUpdateTest, ASignedInstallerIsHeldVerifiedAndStarted) {
  CSoftwareUpdate update(user);
  ASSERT_EQ(kUpdateDone, update.Download(Offer("ledgerine-setup.exe")));
  const std::string path = Narrow(update.GetInstallerPath());
  ASSERT_EQ(1u, Downloads().size());
  EXPECT_EQ(folder.Path("user") + "\\Updates\\" + Downloads()[0] + "\\ledgerine-setup.exe", path);

  // Held: nobody can write it, delete it or move its folder before it starts.
  EXPECT_EQ(INVALID_HANDLE_VALUE, ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ |
                                                FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(::DeleteFileA(path.c_str()));
  const std::string downloadFolder = path.substr(0, path.rfind('\\'));
  EXPECT_FALSE(::MoveFileA(downloadFolder.c_str(), (downloadFolder + "-moved").c_str()));

  ASSERT_EQ(kUpdateDone, update.Verify());
  ASSERT_EQ(kUpdateDone, update.Start());
  ASSERT_NE(nullptr, update.GetInstallerProcess());
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(update.GetInstallerProcess(), 30000));
  std::ifstream ran(mark, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(ran)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(written.empty()) << "the installer did not run";
  ran.close();

  // The next update removes the one that ran.
  EXPECT_EQ(1, RemoveUpdateDownloads(user));
  EXPECT_TRUE(Downloads().empty());
}

TEST_F(SoftwareUpdateTest, RefusedInstallersAreReportedAndDeletedWithoutAsking) {
  struct Case {
    const char* installer;
    EUpdateResult result;
  } cases[] = {
      {"other-publisher.exe", kUpdateWrongPublisher},
      {"same-name.exe", kUpdateWrongPublisher},     // the publisher's name, not its certificate
      {"expired.exe", kUpdateSignatureInvalid},     // the publisher's, run out
      {"revoked.exe", kUpdateSignatureInvalid},     // the publisher's, revoked by its authority
      {"self-signed.exe", kUpdateSignatureInvalid},
      {"unsigned.exe", kUpdateNotSigned},
      {"tampered.exe", kUpdateSignatureInvalid},
      {"truncated.exe", kUpdateDownloadFailed},  // breaks off before its announced length
      {"missing.exe", kUpdateDownloadFailed},    // status 404
      {"..\\ledgerine-setup.exe", kUpdateNothingOffered},
  };
  for (const Case& c : cases) {
    CSoftwareUpdate update(user);
    bool asked = false;
    EXPECT_EQ(c.result, update.Apply(Offer(c.installer), [&asked] { return asked = true; }))
        << c.installer;
    EXPECT_FALSE(asked) << c.installer;
    EXPECT_TRUE(update.GetInstallerPath().IsEmpty()) << c.installer;
    EXPECT_TRUE(Downloads().empty()) << c.installer;
    EXPECT_FALSE(GetUpdateResultText(c.result).IsEmpty()) << c.installer;
  }
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(mark.c_str()));
}

TEST_F(SoftwareUpdateTest, TheProgramsEngineReportsARefusalAndKeepsNothing) {
  std::shared_ptr<CUpdateEngine> engine = CreateSoftwareUpdateEngine();
  CKeelString failure;
  EXPECT_FALSE(engine->PrepareInstaller(Offer("other-publisher.exe"), &failure));
  EXPECT_EQ(Narrow(GetUpdateResultText(kUpdateWrongPublisher)), Narrow(failure));
  EXPECT_FALSE(engine->StartInstaller());
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(mark.c_str()));
}

TEST_F(SoftwareUpdateTest, NoFromTheUserDeletesTheInstallerWithoutStartingIt) {
  {
    CSoftwareUpdate update(user);
    bool asked = false;
    EXPECT_EQ(kUpdateCancelled,
              update.Apply(Offer("ledgerine-setup.exe"), [&asked] { return !(asked = true); }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(nullptr, update.GetInstallerProcess());
    EXPECT_TRUE(Downloads().empty());
  }
  {
    // Verified but abandoned: going away deletes it too.
    CSoftwareUpdate update(user);
    ASSERT_EQ(kUpdateDone, update.Download(Offer("ledgerine-setup.exe")));
    ASSERT_EQ(kUpdateDone, update.Verify());
  }
  EXPECT_TRUE(Downloads().empty());
  EXPECT_EQ(kOsPathMissing, OsGetPathKind(mark.c_str()));
  CSoftwareUpdate never(user);
  EXPECT_EQ(kUpdateNotVerified, never.Start());
}

}  // namespace
