// The about box under Wine with real input: it opens at once while the update service is still
// silent, shows the answer when it comes, and starts an installer only on an explicit OK.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/AboutDialog.h"
#include "shell/MainFrame.h"
#include "shell/tests/ModalDriver.h"

namespace {

const char kAboutTitle[] = "About Ledgerine";

// An update service that answers when the test lets it, and records what the box asked of it.
class CFakeEngine : public CUpdateEngine {
 public:
  bool CheckForUpdate(const CKeelString&, SUpdateOffer* offer) override {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_bReleased; });
    offer->answered = true;
    if (!m_bOffer) return false;
    offer->newestVersion = "2.0.0";
    offer->installerName = "LedgerineSetup.exe";
    return true;
  }
  bool PrepareInstaller(const SUpdateOffer& offer, CKeelString* failure) override {
    ++prepared;
    if (!m_bVerifies) *failure = "The installer's signature does not verify.";
    return m_bVerifies;
  }
  bool StartInstaller() override {
    ++started;
    return true;
  }
  void DiscardInstaller() override { ++discarded; }

  void Release() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_bReleased = true;
    m_wake.notify_all();
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bReleased = false;
  bool m_bOffer = true;
  bool m_bVerifies = true;
  std::atomic<int> prepared{0}, started{0}, discarded{0};
};

class AboutDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { SetUpdateEngine(nullptr); }

  // Opens the about box; drive() gets it once it shows.
  INT_PTR Run(const std::function<void(HWND)>& drive) {
    const DWORD thread = ::GetCurrentThreadId();
    return modal::WhileDriving(
        [&] {
          HWND about = modal::WaitForDialog(thread, kAboutTitle);
          if (about == nullptr) return;
          drive(about);
        },
        [&] {
          CAboutDialog about(nullptr);
          about.m_pMainFrame = &m_frame;
          return about.DoModal();
        });
  }

  CMainFrame m_frame;
};

bool IsApplyEnabled(HWND about) { return ::IsWindowEnabled(::GetDlgItem(about, IDC_ABOUT_APPLY_UPDATE)) != FALSE; }

TEST_F(AboutDialogTest, OpensAtOnceWhileTheServiceIsSilentAndShowsItsAnswerLater) {
  auto engine = std::make_shared<CFakeEngine>();
  SetUpdateEngine(engine);
  bool shown = false;
  std::string version, lineBefore, lineAfter;
  bool applyBefore = true, applyAfter = false;
  Run([&](HWND about) {
    shown = true;
    version = modal::ControlText(about, IDC_ABOUT_VERSION);
    lineBefore = modal::ControlText(about, IDC_ABOUT_UPDATE_LINE);
    applyBefore = IsApplyEnabled(about);
    engine->Release();
    modal::WaitFor([&] { return IsApplyEnabled(about); });
    applyAfter = IsApplyEnabled(about);
    lineAfter = modal::ControlText(about, IDC_ABOUT_UPDATE_LINE);
    modal::PressKey(VK_ESCAPE);
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ("1.0.0.1", version);
  EXPECT_EQ("Asking the update service whether a version newer than 1.0.0.1 exists...", lineBefore);
  EXPECT_FALSE(applyBefore);
  EXPECT_TRUE(applyAfter);
  EXPECT_EQ("The new Ledgerine update 2.0.0 is available for download", lineAfter);
  EXPECT_EQ(0, engine->prepared.load());
}

// The running version is called the latest only when the service said so; a service that could
// not be asked is said to be out of reach, not taken for an answer.
TEST_F(AboutDialogTest, OnlyTheServicesAnswerCallsTheRunningVersionTheLatest) {
  const char kUnreached[] =
      "The update service could not be reached; version 1.0.0.1 stays installed.";
  const char kLatest[] = "The currently installed version 1.0.0.1 is the latest available";
  auto answering = std::make_shared<CFakeEngine>();
  answering->m_bOffer = false;
  answering->Release();
  struct Case {
    std::shared_ptr<CUpdateEngine> engine;
    const char* line;
  } cases[] = {{nullptr, kUnreached}, {answering, kLatest}};
  for (const Case& c : cases) {
    SetUpdateEngine(c.engine);
    std::string line;
    bool apply = true;
    Run([&](HWND about) {
      modal::WaitFor([&] { return modal::ControlText(about, IDC_ABOUT_UPDATE_LINE) == c.line; });
      line = modal::ControlText(about, IDC_ABOUT_UPDATE_LINE);
      apply = IsApplyEnabled(about);
      modal::ClickControl(about, IDOK);
    });
    EXPECT_EQ(c.line, line);
    EXPECT_FALSE(apply);
  }
}

TEST_F(AboutDialogTest, EscOrCancelNeverStartsTheInstallerAndOkDoes) {
  auto engine = std::make_shared<CFakeEngine>();
  engine->Release();
  SetUpdateEngine(engine);
  const DWORD thread = ::GetCurrentThreadId();
  bool aboutClosedByUpdate = false;
  Run([&](HWND about) {
    modal::WaitFor([&] { return IsApplyEnabled(about); });
    // Esc on the question, then its Cancel button: the installer is deleted both times.
    for (int way = 0; way < 2; ++way) {
      modal::ClickControl(about, IDC_ABOUT_APPLY_UPDATE);
      HWND question = modal::WaitForDialog(thread, nullptr, about);
      if (question == nullptr) return;
      if (way == 0) modal::PressKey(VK_ESCAPE);
      else modal::ClickControl(question, IDC_MESSAGE_BUTTON2);
      modal::WaitGone(question);
    }
    // OK starts it and closes the open dialogs, the about box among them.
    modal::ClickControl(about, IDC_ABOUT_APPLY_UPDATE);
    HWND question = modal::WaitForDialog(thread, nullptr, about);
    if (question == nullptr) return;
    modal::ClickControl(question, IDC_MESSAGE_BUTTON1);
    aboutClosedByUpdate = modal::WaitGone(about);
  });
  EXPECT_EQ(3, engine->prepared.load());
  EXPECT_EQ(2, engine->discarded.load());
  EXPECT_EQ(1, engine->started.load());
  EXPECT_TRUE(aboutClosedByUpdate);
}

TEST_F(AboutDialogTest, AnInstallerThatFailsItsCheckIsReportedAndNeverStarted) {
  auto engine = std::make_shared<CFakeEngine>();
  engine->m_bVerifies = false;
  engine->Release();
  SetUpdateEngine(engine);
  const DWORD thread = ::GetCurrentThreadId();
  bool reported = false;
  Run([&](HWND about) {
    modal::WaitFor([&] { return IsApplyEnabled(about); });
    modal::ClickControl(about, IDC_ABOUT_APPLY_UPDATE);
    HWND report = modal::WaitForDialog(thread, nullptr, about);
    reported = report != nullptr;
    if (report != nullptr) {
      modal::PressKey(VK_RETURN);
      modal::WaitGone(report);
    }
    modal::PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(reported);
  EXPECT_EQ(1, engine->prepared.load());
  EXPECT_EQ(0, engine->started.load());
}

}  // namespace
