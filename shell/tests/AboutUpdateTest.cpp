// The about box with the program's own update engine against the local test server
// (tests/https): the offer shown, the installer downloaded and verified before the user is asked,
// deleted when the user cancels, and started only on OK.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/ProgramFolders.h"
#include "model/tests/TempFolderPath.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/AboutDialog.h"
#include "shell/MainFrame.h"
#include "shell/SoftwareUpdate.h"
#include "shell/tests/UpdateFixture.h"
#include "shell/tests/ModalDriver.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.GetNarrowText();
}

// The download folders of the program's per-user update folder.
int CountDownloads() {
  // Counts the entries below "Updates" and gives 0 when that folder does not exist.
  WIN32_FIND_DATAA entry;
  const std::string pattern = Narrow(GetAppDataFolder()) + "Updates\\*";
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    // Windows lists the folder itself and its parent as entries, which are no downloads.
    if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..") ++count;
  } while (::FindNextFileA(search, &entry));
  ::FindClose(search);
  return count;
}

// Points the program's engine at the test server for each test and undoes that afterwards. The
// engine and the server setting are shared by the whole process, so TearDown must reset both.
class AboutUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(updatefixture::UseServer()) << "the test HTTPS server is not running";
    // The path goes into the environment, which a started installer inherits, so it can leave its
    // mark there.
    m_mark = m_folder.Path("installer-ran");
    ::SetEnvironmentVariableA("LEDGERINE_TEST_INSTALLER_MARK", m_mark.c_str());
    // Leftovers from an earlier run would spoil the counts of 1 and 0 expected below.
    RemoveUpdateDownloads(GetAppDataFolder());
    SetUpdateEngine(CreateSoftwareUpdateEngine());
  }
  void TearDown() override {
    SetUpdateEngine(nullptr);
    updatefixture::StopUsingServer();
  }

  bool InstallerRan() const {
    std::ifstream ran(m_mark, std::ios::binary);
    // The mark may exist before anything is written to it, so an empty file does not count yet.
    return ran.good() && ran.peek() != std::ifstream::traits_type::eof();
  }

  TempFolderPath m_folder;
  std::string m_mark;
  CMainFrame m_frame;
};

TEST_F(AboutUpdateTest, TheOfferedInstallerIsVerifiedBeforeTheQuestionDeletedOnCancelAndStartedOnOk) {
  // Taken outside the driving code, because the dialogs to wait for belong to this thread.
  const DWORD thread = ::GetCurrentThreadId();
  std::string line;
  // The starting values all fail the checks below, so a driver that returns early cannot pass.
  int heldWhileAsking = -1, leftAfterCancel = -1;
  bool ranAfterCancel = true, aboutClosed = false;
  modal::WhileDriving(
      [&] {
        HWND about = modal::WaitForDialog(thread, "About Ledgerine");
        if (about == nullptr) return;
        HWND apply = ::GetDlgItem(about, IDC_ABOUT_APPLY_UPDATE);
        if (!modal::WaitFor([&] { return ::IsWindowEnabled(apply) != FALSE; }, 15000)) {
          modal::PressKey(VK_ESCAPE);
          return;
        }
        line = modal::ControlText(about, IDC_ABOUT_UPDATE_LINE);
        modal::ClickControl(about, IDC_ABOUT_APPLY_UPDATE);
        HWND question = modal::WaitForDialog(thread, nullptr, about, 30000);
        if (question == nullptr) return;
        // Measured while the question is still open: the installer must already be on disk.
        heldWhileAsking = CountDownloads();
        modal::PressKey(VK_ESCAPE);
        modal::WaitGone(question);
        leftAfterCancel = CountDownloads();
        ranAfterCancel = InstallerRan();

        // Cancelling deleted the first download, so this click fetches the installer again.
        modal::ClickControl(about, IDC_ABOUT_APPLY_UPDATE);
        question = modal::WaitForDialog(thread, nullptr, about, 30000);
        if (question == nullptr) return;
        modal::ClickControl(question, IDC_MESSAGE_BUTTON1);
        aboutClosed = modal::WaitGone(about);
      },
      [&] {
        CAboutDialog about(nullptr);
        about.m_pMainFrame = &m_frame;
        return about.DoModal();
      });
  EXPECT_EQ("The new Ledgerine update 99.0.0 is available for download", line);
  EXPECT_EQ(1, heldWhileAsking);
  EXPECT_EQ(0, leftAfterCancel);
  EXPECT_FALSE(ranAfterCancel);
  EXPECT_TRUE(aboutClosed);
  // The installer is a process of its own and may write its mark only after the about box has
  // closed.
  EXPECT_TRUE(modal::WaitFor([&] { return InstallerRan(); }, 30000)) << "the installer did not run";
  // Windows does not delete a program file while it runs, so removal is repeated until no download
  // is left or ten seconds pass.
  modal::WaitFor([] { return RemoveUpdateDownloads(GetAppDataFolder()) >= 0 && CountDownloads() == 0; }, 10000);
}

}  // namespace
