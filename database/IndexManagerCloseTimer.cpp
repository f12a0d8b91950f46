#include "database/IndexManagerCloseTimer.h"

#include <unordered_set>
#include <vector>

#include "database/EngineLock.h"
#include "database/IndexManager.h"

namespace {

// The one timer thread behind every index's close timer. The entered indexes are guarded by
// m_indexes's lock, which a tick holds throughout: an index leaves only between ticks, so every
// index a tick reaches is alive. A tick only tries each index's lock, because an index that is
// closing holds its own lock while it waits here to leave.
class CIndexSweep : public CCommSystemTimer {
 public:
  CIndexSweep() { m_nPeriod = kIndexCloseTimerPeriod; }

  bool Enter(CIndexManager* index) {
    CEngineLockScope lock(m_lock);
    m_indexes.insert(index);
    return IsEnabled() || Enable();
  }
  void Leave(CIndexManager* index) {
    CEngineLockScope lock(m_lock);
    m_indexes.erase(index);
  }
  void SetPeriod(int32_t milliseconds) {
    m_nPeriod = milliseconds;
    // A wait already begun would keep the old period: wake it.
    if (IsEnabled()) Enable();
  }

  // The first tick (the one Enable causes) does nothing, as an index just entered is in use.
  void OnTick() override {
    CEngineLockScope lock(m_lock);
    if (!m_bTickedOnce) {
      m_bTickedOnce = true;
      return;
    }
    // An index that closes during its tick leaves the set: walk a copy.
    std::vector<CIndexManager*> entered(m_indexes.begin(), m_indexes.end());
    for (CIndexManager* index : entered)
      if (m_indexes.count(index) != 0) index->TryIdleTick();
  }

 private:
  CRecursiveLock m_lock;
  std::unordered_set<CIndexManager*> m_indexes;
  bool m_bTickedOnce = false;
};

// Never destroyed: indexes may outlive every static object of the process.
CIndexSweep& Sweep() {
  static CIndexSweep* sweep = new CIndexSweep();
  return *sweep;
}

}  // namespace

CIndexManagerCloseTimer::~CIndexManagerCloseTimer() { Shutdown(); }

bool CIndexManagerCloseTimer::Enable() {
  if (m_pOwner == nullptr) return false;
  m_bEntered = true;
  m_bEverEntered = true;
  return Sweep().Enter(m_pOwner);
}

bool CIndexManagerCloseTimer::Disable() {
  if (!m_bEntered) return true;
  m_bEntered = false;
  if (m_pOwner != nullptr) Sweep().Leave(m_pOwner);
  return true;
}

bool CIndexManagerCloseTimer::Shutdown() {
  m_bEntered = false;
  if (m_bEverEntered && m_pOwner != nullptr) Sweep().Leave(m_pOwner);
  return true;
}

void CIndexManagerCloseTimer::SetPeriod(int32_t milliseconds) { Sweep().SetPeriod(milliseconds); }
