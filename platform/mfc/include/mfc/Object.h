// CObject and its run-time class information: class names, creation by name,
// derivation tests and the archive schema of serializable classes.
//
//   class CShape : public CObject { DECLARE_SERIAL(CShape) ... };
//   IMPLEMENT_SERIAL(CShape, CObject, 1)                      // in one .cpp
//
// Every class implemented with one of the IMPLEMENT_ macros is registered by
// name while its module is loaded (and unregistered when it is unloaded), so
// CRuntimeClass::FromName and CArchive::ReadObject find it.
#pragma once

#include <mfc/WinTypes.h>

class CArchive;
class CObject;

// Set in a class's schema number when the class reads older schemas itself
// (it asks CArchive::GetObjectSchema which one it is reading).
#define VERSIONABLE_SCHEMA (0x80000000)

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serializable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  // A new default-constructed object; null when the class has no creation
  // function (not DYNCREATE/SERIAL) or construction fails.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

  // The registered class of that name (exact, case-sensitive); null if none.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CRuntimeClass* FromName(LPCWSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCWSTR lpszClassName);

  // Archive form of a class: WORD schema, WORD name length, the name's bytes.
  void Store(CArchive& ar) const;
  // Reads that form and finds the class by name; null when the name is too
  // long or unknown. The schema read is stored in *pwSchemaNum.
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

class CObject {
public:
  static const CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  // Reads or writes the object's data; the base has none.
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

protected:
  CObject() = default;

private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

namespace kxp {

// Keeps a run-time class in the by-name registry while it lives.
class RuntimeClassRegistration {
public:
  explicit RuntimeClassRegistration(const CRuntimeClass* pClass);
  ~RuntimeClassRegistration();
  RuntimeClassRegistration(const RuntimeClassRegistration&) = delete;
  RuntimeClassRegistration& operator=(const RuntimeClassRegistration&) = delete;

private:
  const CRuntimeClass* m_pClass;
};

}  // namespace kxp

namespace kxp {
// CArchive::ReadObject, callable where only this header is included.
CObject* ArchiveReadObject(CArchive& ar, const CRuntimeClass* pClassRefRequested);
}  // namespace kxp

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())
#define _RUNTIME_CLASS(class_name) RUNTIME_CLASS(class_name)

// Null when the object is not of that class or one derived from it.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
// Checks the class in debug builds; the caller guarantees it.
#define STATIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxStaticDownCast(RUNTIME_CLASS(class_name), object)))

#define DECLARE_DYNAMIC(class_name)             \
public:                                         \
  static const CRuntimeClass class##class_name; \
  static CRuntimeClass* GetThisClass();         \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                        \
  const CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), UINT(wSchema), pfnNew, \
                                                       &base_class_name::GetThisClass};                             \
  CRuntimeClass* class_name::GetThisClass() { return const_cast<CRuntimeClass*>(&class##class_name); }              \
  CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }                                     \
  static const ::kxp::RuntimeClassRegistration kxpRegisterClass_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                               \
  CObject* class_name::CreateObject() { return new class_name; }                             \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)     \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                     \
    pOb = static_cast<class_name*>(::kxp::ArchiveReadObject(ar, RUNTIME_CLASS(class_name))); \
    return ar;                                                                               \
  }
