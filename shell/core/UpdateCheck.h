#pragma once
// The about box's link to the software update. The window asks through CUpdateEngine so that
// the network code stays out of it, and asks off its own thread (CUpdateQuestion) so that opening
// the about box stays immediate however slow or absent the network is.

#include <functional>
#include <memory>
#include <mutex>

#include "foundation/KeelString.h"
#include "shell/core/UpdateRules.h"

class CUpdateEngine {
 public:
  virtual ~CUpdateEngine() = default;
  // Asks the update service whether a version newer than running exists; true with the offer
  // when one does. May take as long as a network time-out, so callers run it off the window
  // thread; it may run on several threads at once.
  virtual bool CheckForUpdate(const CKeelString& running, SUpdateOffer* offer) = 0;
  // Downloads the offered installer and verifies it; true when it is ready to start. On false
  // nothing is left on the disk, and failure holds the text to show (empty: nothing to show).
  virtual bool PrepareInstaller(const SUpdateOffer& offer, CKeelString* failure) = 0;
  // Starts the prepared installer; false when there is none or it could not be started.
  virtual bool StartInstaller() = 0;
  // Deletes the prepared installer, when there is one.
  virtual void DiscardInstaller() = 0;
};

// The engine the program's about box uses; none until the program sets one (the about box
// then offers no update).
void SetUpdateEngine(std::shared_ptr<CUpdateEngine> engine);
std::shared_ptr<CUpdateEngine> GetUpdateEngine();

// One update question asked on a thread of its own. done is called on that thread once the
// answer is there, unless Abandon came first; after Abandon returns it is never called, so a
// closing window does not wait for the network.
class CUpdateQuestion {
 public:
  using Done = std::function<void()>;
  // Starts the question; a null engine answers "no update" at once (done is still called).
  static std::shared_ptr<CUpdateQuestion> Start(std::shared_ptr<CUpdateEngine> engine,
                                             const CKeelString& running, Done done);
  // True once answered; then newer and offer hold the answer.
  bool GetAnswer(bool* newer, SUpdateOffer* offer);
  void Abandon();

 private:
  void Finish(bool newer, const SUpdateOffer& offer);

  std::mutex m_lock;
  Done m_done;          // guarded by m_lock; cleared by Abandon
  bool m_bAnswered = false;  // guarded by m_lock, as are the two below
  bool m_bNewer = false;
  SUpdateOffer m_offer;
};
