/*
 * Keeps class records linked into a parent tree that can be asked about kinship and protocol
 * extensions. newZcRxClass and rxAttachHostClass make new records and pass them to rxEnterClass,
 * which stores them in the class dictionary and links them both upwards and downwards, so parents
 * and children may register in any order. Variables that cache a record's pointer are listed in
 * the record itself; its destructor resets them, which lets rxResolveClass look the name up again.
 * Before a module's memory goes away, rxForgetModule has to drop the addresses that records hold
 * into it.
 */
#include <rx/ZcRxClass.h>

#include <rx/Abort.h>
#include <rx/SysRegistry.h>

#include "RxInternal.h"

#include <dlfcn.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

ZCRX_DEFINE_HOST_MEMBERS(ZcRxClass, L"AcRxClass", ZcRxObject)

namespace {

// Maps null to an empty string, so that null and empty arguments are stored and compared alike in
// newZcRxClass.
std::wstring text(const wchar_t* s) { return s != nullptr ? std::wstring(s) : std::wstring(); }

// Every record of the class dictionary (other kinds of objects are skipped).
std::vector<ZcRxClass*> allClasses(ZcRxDictionary* dict) {
  // The result is a separate list of pointers, so callers can still walk it after changing the
  // dictionary, as deleteZcRxClass does.
  std::vector<ZcRxClass*> out;
  if (dict == nullptr) return out;
  std::unique_ptr<ZcRxDictionaryIterator> it(dict->newIterator(ZcRx::kDictCollated));
  for (; !it->done(); it->next()) {
    if (ZcRxClass* cls = dynamic_cast<ZcRxClass*>(it->object())) out.push_back(cls);
  }
  return out;
}

// Lists each cache variable once per record, however often it is bound, so that the destructor can
// reset it.
void bindCache(ZcRxClass* cls, ZcRxClass** cache) {
  auto& caches = ZcRxClassAccess::caches(cls);
  if (std::find(caches.begin(), caches.end(), cache) == caches.end()) caches.push_back(cache);
}

}  // namespace

ZcRxClass::ZcRxClass(const wchar_t* name, const wchar_t* parentName)
    : mName(text(name)), mParentName(text(parentName)) {}

ZcRxClass::~ZcRxClass() {
  for (ZcRxClass** cache : mCaches) {
    // A cache that has since been pointed at another record is left alone.
    if (*cache == this) *cache = nullptr;
  }
}

// Walks up the parent links starting at this record, so a class counts as derived from itself. For
// AcDbLine and AcDbEntity the walk visits AcDbLine, AcDbCurve and AcDbEntity, and succeeds on the
// third step.
bool ZcRxClass::isDerivedFrom(const ZcRxClass* other) const {
  if (other == nullptr) return false;
  // Links are made cycle-free; the bound only guards against a broken chain.
  int guard = 0;
  for (const ZcRxClass* c = this; c != nullptr && guard < 100000; c = c->mParent, ++guard) {
    if (c == other) return true;
  }
  return false;
}

// Adds or replaces the extension for a protocol; a null object removes it, as delX does. The
// displaced object is returned and not deleted here, so the caller has to deal with it.
ZcRxObject* ZcRxClass::addX(ZcRxClass* protocolClass, ZcRxObject* protocolObject) {
  if (protocolClass == nullptr) return nullptr;
  ZcRxObject* previous = nullptr;
  auto found = mExtensions.find(protocolClass);
  if (found != mExtensions.end()) {
    previous = found->second;
    if (protocolObject != nullptr) {
      found->second = protocolObject;
    } else {
      mExtensions.erase(found);
    }
  } else if (protocolObject != nullptr) {
    mExtensions.emplace(protocolClass, protocolObject);
  }
  return previous;
}

// Looks at this record alone; queryX also searches the parents.
ZcRxObject* ZcRxClass::getX(const ZcRxClass* protocolClass) const {
  auto found = mExtensions.find(protocolClass);
  return found != mExtensions.end() ? found->second : nullptr;
}

ZcRxObject* ZcRxClass::delX(ZcRxClass* protocolClass) {
  auto found = mExtensions.find(protocolClass);
  if (found == mExtensions.end()) return nullptr;
  ZcRxObject* removed = found->second;
  mExtensions.erase(found);
  return removed;
}

// The nearest record wins: an extension on AcDbCurve hides one on AcDbEntity when the search
// starts at AcDbLine.
ZcRxObject* ZcRxClass::queryX(const ZcRxClass* protocolClass) const {
  if (protocolClass == nullptr) return nullptr;
  int guard = 0;
  for (const ZcRxClass* c = this; c != nullptr && guard < 100000; c = c->mParent, ++guard) {
    if (ZcRxObject* x = c->getX(protocolClass)) return x;
  }
  return nullptr;
}

namespace kxp {

bool rxLinkParent(ZcRxClass* cls, ZcRxClass* parent) {
  if (cls == nullptr || parent == nullptr) return false;
  // This also refuses a class as its own parent, because isDerivedFrom is true for the record
  // itself.
  if (parent->isDerivedFrom(cls)) return false;  // would close a cycle
  ZcRxClassAccess::parent(cls) = parent;
  return true;
}

void rxEnterClass(ZcRxDictionary* classDict, ZcRxClass* cls) {
  classDict->atPut(cls->name(), cls);
  // If the parent is not registered yet, the cast gives null and the link stays open. The loop
  // below closes it when the parent is entered later.
  if (*cls->parentName() != L'\0') {
    rxLinkParent(cls, dynamic_cast<ZcRxClass*>(classDict->at(cls->parentName())));
  }
  // Classes registered before this one that name it as their parent.
  for (ZcRxClass* child : allClasses(classDict)) {
    // Only children without a parent are taken, so existing links are not changed here.
    if (child != cls && child->myParent() == nullptr && std::wcscmp(child->parentName(), cls->name()) == 0) {
      rxLinkParent(child, cls);
    }
  }
}

// A failed lookup is not cached, so a class registered later is found by the next call.
ZcRxClass* rxResolveClass(ZcRxClass*& cache, const wchar_t* name) {
  if (cache != nullptr) return cache;
  ZcRxClass* found = rxFindClass(name);
  if (found != nullptr) {
    cache = found;
    bindCache(found, &cache);
  }
  return found;
}

void rxRegisterClass(ZcRxClass*& cache, const wchar_t* name, const wchar_t* parentName, int dwgVersion,
                     int maintVersion, int proxyFlags, ZcRxPseudoConstructor constructor,
                     const wchar_t* dxfName, const wchar_t* appName, AppNameChangeFuncPtr appNameFunc) {
  // A filled cache that matches the dictionary makes a repeated call harmless. If the name is no
  // longer registered, the code goes on and makes a new record.
  if (cache != nullptr) {
    ZcRxDictionary* dict = rxClassDictionary();
    ZcRxObject* registered = (dict != nullptr && name != nullptr) ? dict->at(name) : nullptr;
    if (registered == cache) return;
    if (registered != nullptr) zcrx_abort(L"");
  }
  ZcRxClass* cls = newZcRxClass(name, parentName, dwgVersion, maintVersion, proxyFlags, constructor, dxfName,
                                appName, appNameFunc);
  cache = cls;
  bindCache(cls, &cache);
}

// Binds a C++ class to the record already held under hostName, or enters a new one if there is
// none, and then lets the non-empty arguments override what the record holds.
ZcRxClass* rxAttachHostClass(ZcRxClass*& cache, const wchar_t* hostName, ZcRxClass* parent,
                             ZcRxPseudoConstructor constructor, const wchar_t* dxfName) {
  ZcRxDictionary* dict = rxClassDictionary();
  if (dict == nullptr || hostName == nullptr || *hostName == L'\0') return nullptr;
  ZcRxObject* registered = dict->at(hostName);
  ZcRxClass* cls = dynamic_cast<ZcRxClass*>(registered);
  if (registered != nullptr && cls == nullptr) {
    zcrx_abort(L"The class dictionary holds an object that is not a class under \"%s\"", hostName);
  }
  if (cls == nullptr) {
    cls = ZcRxClassAccess::make(hostName, parent != nullptr ? parent->name() : L"");
    rxEnterClass(dict, cls);
  }
  // The C++ class hierarchy decides the record's parent.
  if (parent != nullptr && cls->myParent() != parent && rxLinkParent(cls, parent)) {
    // The stored name has to follow the link, since newZcRxClass compares it and
    // zcrxBuildClassHierarchy links by it.
    ZcRxClassAccess::parentName(cls) = parent->name();
  }
  if (constructor != nullptr) ZcRxClassAccess::constructor(cls) = constructor;
  if (dxfName != nullptr && *dxfName != L'\0') ZcRxClassAccess::dxfName(cls) = dxfName;
  cache = cls;
  bindCache(cls, &cache);
  return cls;
}

}  // namespace kxp

ZcRxClass* newZcRxClass(const wchar_t* className, const wchar_t* parentClassName, int proxyFlags,
                        ZcRxPseudoConstructor pseudoConstructor, const wchar_t* dxfName, const wchar_t* appName) {
  return newZcRxClass(className, parentClassName, 0, 0, proxyFlags, pseudoConstructor, dxfName, appName, nullptr);
}

ZcRxClass* newZcRxClass(const wchar_t* className, const wchar_t* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, ZcRxPseudoConstructor pseudoConstructor,
                        const wchar_t* dxfName, const wchar_t* appName, AppNameChangeFuncPtr appNameChangeFuncPtr) {
  // The code below relies on zcrx_abort not returning.
  if (className == nullptr || *className == L'\0') zcrx_abort(L"newZcRxClass: a class needs a name");
  ZcRxDictionary* dict = kxp::rxClassDictionary();
  if (dict == nullptr) zcrx_abort(L"newZcRxClass: no class dictionary to register \"%s\" in", className);

  if (ZcRxObject* registered = dict->at(className)) {
    ZcRxClass* cls = dynamic_cast<ZcRxClass*>(registered);
    int dwg = 0, maint = 0;
    if (cls != nullptr) cls->getClassVersion(dwg, maint);
    // Registering a class twice is allowed only if every part of the description agrees; the first
    // record is then shared. An object of another kind under the name leaves cls null and ends in
    // the abort.
    const bool same = cls != nullptr && text(parentClassName) == cls->parentName() && dwg == dwgVersion &&
                      maint == maintenanceVersion && cls->proxyFlags() == proxyFlags &&
                      cls->constructor() == pseudoConstructor && text(dxfName) == cls->dxfName() &&
                      text(appName) == cls->appName() && cls->appNameCallbackPtr() == appNameChangeFuncPtr;
    if (same) return cls;
    zcrx_abort(L"newZcRxClass: class \"%s\" is already registered with another description", className);
  }

  ZcRxClass* cls = ZcRxClassAccess::make(className, parentClassName);
  ZcRxClassAccess::dwgVersion(cls) = dwgVersion;
  ZcRxClassAccess::maintVersion(cls) = maintenanceVersion;
  ZcRxClassAccess::proxyFlags(cls) = proxyFlags;
  ZcRxClassAccess::constructor(cls) = pseudoConstructor;
  ZcRxClassAccess::dxfName(cls) = text(dxfName);
  ZcRxClassAccess::appName(cls) = text(appName);
  ZcRxClassAccess::appNameCallback(cls) = appNameChangeFuncPtr;
  // Comes last, so the record is complete before it can be found by name.
  kxp::rxEnterClass(dict, cls);
  return cls;
}

void deleteZcRxClass(ZcRxClass* classObj) {
  if (classObj == nullptr) return;
  ZcRxDictionary* dict = kxp::rxClassDictionary();
  // Find the record by pointer first: a pointer that is not registered (say,
  // one already deleted) is never dereferenced.
  const std::vector<ZcRxClass*> classes = allClasses(dict);
  if (std::find(classes.begin(), classes.end(), classObj) == classes.end()) return;
  dict->remove(classObj->name());
  for (ZcRxClass* other : classes) {
    // The children keep the parent's name, so rxEnterClass links them again if a class of that
    // name is registered later.
    if (other->myParent() == classObj) ZcRxClassAccess::parent(other) = nullptr;
  }
  ZcRxClassAccess::destroy(classObj);
}

namespace {

// The load base of the shared object holding address; null when the address
// is in none (heap, stack).
const void* objectBase(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

}  // namespace

// Must run while the module is still loaded, because dladdr can only place addresses in loaded
// objects. The records themselves stay registered.
void kxp::rxForgetModule(const void* addressInModule) {
  const void* base = objectBase(addressInModule);
  if (base == nullptr) return;
  for (ZcRxClass* cls : allClasses(rxClassDictionary())) {
    auto& caches = ZcRxClassAccess::caches(cls);
    // Otherwise the record's destructor would later access a variable in unmapped memory.
    std::erase_if(caches, [base](ZcRxClass** cache) { return objectBase(cache) == base; });
    auto& constructor = ZcRxClassAccess::constructor(cls);
    if (constructor != nullptr && objectBase(reinterpret_cast<const void*>(constructor)) == base) {
      constructor = nullptr;
    }
    auto& callback = ZcRxClassAccess::appNameCallback(cls);
    if (callback != nullptr && objectBase(reinterpret_cast<const void*>(callback)) == base) callback = nullptr;
  }
}

// Retries the open links by name; records that have a parent or name none are skipped, so it can
// be called repeatedly.
void zcrxBuildClassHierarchy() {
  ZcRxDictionary* dict = kxp::rxClassDictionary();
  for (ZcRxClass* cls : allClasses(dict)) {
    if (cls->myParent() != nullptr || *cls->parentName() == L'\0') continue;
    kxp::rxLinkParent(cls, dynamic_cast<ZcRxClass*>(dict->at(cls->parentName())));
  }
}
