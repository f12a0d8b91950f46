// The update question asked off the window thread: starting it never waits for the service,
// the answer arrives once, and an abandoned question never calls back.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/core/UpdateCheck.h"

namespace {

// A service that answers only when the test lets it.
class CHeldEngine : public CUpdateEngine {
 public:
  bool CheckForUpdate(const CKeelString& running, SUpdateOffer* offer) override {
    std::unique_lock<std::mutex> hold(m_lock);
    m_asked = running;
    m_wake.wait(hold, [this] { return m_bReleased; });
    offer->newestVersion = "2.0.0";
    offer->installerName = "LedgerineSetup.exe";
    m_bAnswered = true;
    m_wake.notify_all();
    return true;
  }
  bool PrepareInstaller(const SUpdateOffer&, CKeelString*) override { return false; }
  bool StartInstaller() override { return false; }
  void DiscardInstaller() override {}

  void Release() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_bReleased = true;
    m_wake.notify_all();
  }
  void WaitAnswered() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_bAnswered; });
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bReleased = false;
  bool m_bAnswered = false;
  CKeelString m_asked;
};

TEST(UpdateCheckTest, StartsWithoutWaitingAndAnswersOnce) {
  auto engine = std::make_shared<CHeldEngine>();
  std::atomic<int> calls(0);
  auto check = CUpdateQuestion::Start(engine, "1.0.0.1", [&] { ++calls; });
  // The service has not answered, yet Start has returned.
  bool newer = true;
  SUpdateOffer offer;
  EXPECT_FALSE(check->GetAnswer(&newer, &offer));
  engine->Release();
  engine->WaitAnswered();
  while (!check->GetAnswer(&newer, &offer)) std::this_thread::yield();
  EXPECT_TRUE(newer);
  EXPECT_STREQ("2.0.0", offer.newestVersion.GetNarrowText());
  EXPECT_STREQ("LedgerineSetup.exe", offer.installerName.GetNarrowText());
  EXPECT_STREQ("1.0.0.1", engine->m_asked.GetNarrowText());
  EXPECT_EQ(1, calls.load());
}

TEST(UpdateCheckTest, AnAbandonedQuestionNeverCallsBack) {
  auto engine = std::make_shared<CHeldEngine>();
  std::atomic<int> calls(0);
  auto check = CUpdateQuestion::Start(engine, "1.0.0.1", [&] { ++calls; });
  check->Abandon();
  check.reset();  // the window is gone; the thread keeps what it needs
  engine->Release();
  engine->WaitAnswered();
  EXPECT_EQ(0, calls.load());
}

TEST(UpdateCheckTest, WithoutAnEngineThereIsNoUpdate) {
  int calls = 0;
  auto check = CUpdateQuestion::Start(nullptr, "1.0.0.1", [&] { ++calls; });
  bool newer = true;
  SUpdateOffer offer;
  ASSERT_TRUE(check->GetAnswer(&newer, &offer));
  EXPECT_FALSE(newer);
  EXPECT_TRUE(offer.installerName.IsEmpty());
  EXPECT_EQ(1, calls);
}

}  // namespace
