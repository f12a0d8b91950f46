#include "shell/core/UpdateCheck.h"

#include <thread>
#include <utility>

namespace {

std::mutex g_engineLock;
std::shared_ptr<CUpdateEngine> g_engine;  // guarded by g_engineLock

}  // namespace

void SetUpdateEngine(std::shared_ptr<CUpdateEngine> engine) {
  std::lock_guard<std::mutex> hold(g_engineLock);
  g_engine = std::move(engine);
}

std::shared_ptr<CUpdateEngine> GetUpdateEngine() {
  std::lock_guard<std::mutex> hold(g_engineLock);
  return g_engine;
}

std::shared_ptr<CUpdateQuestion> CUpdateQuestion::Start(std::shared_ptr<CUpdateEngine> engine,
                                                  const CKeelString& running, Done done) {
  std::shared_ptr<CUpdateQuestion> check(new CUpdateQuestion());
  check->m_done = std::move(done);
  if (engine == nullptr) {
    check->Finish(false, SUpdateOffer());
    return check;
  }
  // The thread holds the check and the engine alive, so the window may go away meanwhile.
  std::thread([check, engine, running] {
    SUpdateOffer offer;
    const bool newer = engine->CheckForUpdate(running, &offer);
    SUpdateOffer answer;
    answer.answered = offer.answered || newer;
    check->Finish(newer, newer ? offer : answer);
  }).detach();
  return check;
}

void CUpdateQuestion::Finish(bool newer, const SUpdateOffer& offer) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_bAnswered = true;
  m_bNewer = newer;
  m_offer = offer;
  // Called under the lock so that Abandon cannot return while it runs.
  if (m_done) m_done();
}

bool CUpdateQuestion::GetAnswer(bool* newer, SUpdateOffer* offer) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_bAnswered) return false;
  *newer = m_bNewer;
  *offer = m_offer;
  return true;
}

void CUpdateQuestion::Abandon() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_done = nullptr;
}
