#pragma once
// Holds a CRecursiveLock for one scope, so every path out of an operation releases it.

#include "foundation/RecursiveLock.h"

class CEngineLockScope {
 public:
  explicit CEngineLockScope(CRecursiveLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~CEngineLockScope() { m_lock.Unlock(); }

 private:
  CRecursiveLock& m_lock;
  CEngineLockScope(const CEngineLockScope&) = delete;
  CEngineLockScope& operator=(const CEngineLockScope&) = delete;
};
