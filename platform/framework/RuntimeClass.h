// Run-time class information: a class can name itself, say whether it derives from another,
// and (for dynamically creatable classes) make a new instance of itself by its descriptor. The
// document template creates the main frame, the document and the view this way.
#pragma once

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();  // null when the class cannot be created dynamically
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* type) const;

  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)           \
 public:                                \
  static const CRuntimeClass class##name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(name, base, creator)                                     \
  const CRuntimeClass name::class##name = {#name, (int)sizeof(name), creator,          \
                                           RUNTIME_CLASS(base)};                        \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

#define IMPLEMENT_DYNAMIC(name, base) IMPLEMENT_RUNTIMECLASS(name, base, nullptr)

#define IMPLEMENT_DYNCREATE(name, base)                    \
  CObject* name::CreateObject() { return new name; }       \
  IMPLEMENT_RUNTIMECLASS(name, base, name::CreateObject)
