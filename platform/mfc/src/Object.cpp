/*
 * Gives objects run-time class information: a chain of CRuntimeClass records for derivation tests
 * and a registry for finding classes by name. A RuntimeClassRegistration object adds its class
 * when built and removes it when destroyed. FromName searches the registry under its mutex, and
 * the CreateObject overloads that take a name build on it.
 */
#include <mfc/Object.h>

#include <mfc/Utf16.h>

#include <cassert>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// Registered classes in registration order. Lookups search from the most
// recent, so a module loaded later shadows an earlier class of the same name.
struct ClassRegistry {
  std::mutex mutex;
  std::vector<const CRuntimeClass*> classes;
};

ClassRegistry& classRegistry() {
  static ClassRegistry* r = new ClassRegistry;  // outlives every static unregistration
  return *r;
}

}  // namespace

// CObject's own class; its base is none.
const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
CRuntimeClass* CObject::GetThisClass() { return const_cast<CRuntimeClass*>(&classCObject); }
CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }
static const kxp::RuntimeClassRegistration kxpRegisterClass_CObject(&CObject::classCObject);

// Schema 0xFFFF marks a class as not serializable; CObject itself carries it.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const {
  // Null means either that the class has no factory or that the factory threw.
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (...) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (!pBaseClass) return FALSE;
  // Bounded walk: a malformed chain cannot loop forever.
  const CRuntimeClass* p = this;
  for (int depth = 0; p && depth < 1000; ++depth) {
    // The walk starts at this class, so a class counts as derived from itself.
    if (p == pBaseClass) return TRUE;
    p = p->GetBaseClass();
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  ClassRegistry& r = classRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.classes.rbegin(); it != r.classes.rend(); ++it)
    if (std::strcmp((*it)->m_lpszClassName, lpszClassName) == 0) return const_cast<CRuntimeClass*>(*it);
  return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  // The temporary string lives until the inner call returns, so the pointer stays valid for the
  // search.
  return FromName(kxp::WideToUtf8(lpszClassName).c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* p = FromName(lpszClassName);
  return p ? p->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName) {
  CRuntimeClass* p = FromName(lpszClassName);
  return p ? p->CreateObject() : nullptr;
}

namespace kxp {

RuntimeClassRegistration::RuntimeClassRegistration(const CRuntimeClass* pClass) : m_pClass(pClass) {
  ClassRegistry& r = classRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.classes.push_back(pClass);
}

RuntimeClassRegistration::~RuntimeClassRegistration() {
  ClassRegistry& r = classRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.classes.rbegin(); it != r.classes.rend(); ++it) {
    if (*it == m_pClass) {
      // A reverse iterator's base() points one past its element, so it is stepped once first: for
      // the last of three entries, base() is the end and next(it).base() is index 2.
      r.classes.erase(std::next(it).base());
      break;
    }
  }
}

}  // namespace kxp

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  if (pObject && pObject->IsKindOf(pClass)) return pObject;
  return nullptr;
}

CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject) {
  // Checked only when assertions are enabled; with NDEBUG the pointer comes back unchecked.
  assert(pObject == nullptr || pObject->IsKindOf(pClass));
  (void)pClass;
  return pObject;
}
