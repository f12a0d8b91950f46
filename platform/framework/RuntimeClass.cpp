/*
 * Answers class questions by following the chain of base descriptors, which ends at CObject with
 * its null base.
 */
#include "platform/framework/RuntimeClass.h"

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CObject::IsKindOf(const CRuntimeClass* type) const {
  return GetRuntimeClass()->IsDerivedFrom(type);
}

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Starts at this, so a class counts as derived from itself; descriptors match by address, not
  // name.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}
