// The record that describes one run-time class: its registered name, its
// parent, its filing versions, its proxy flags, its pseudo-constructor, its DXF
// and application names and its protocol extensions.
//
// Records are made by newZcRxClass (or, for the host's own classes, found in
// or added to the class dictionary by the ZCRX_DEFINE_HOST_* macros) and live
// in the class dictionary ("ClassDictionary") under their name until
// deleteZcRxClass removes and deletes them.
#pragma once

#include <rx/ZcRxObject.h>
#include <rx/RxMacros.h>

#include <map>
#include <string>
#include <vector>

class ZcRxClass : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxClass);

  ZcRxClass(const ZcRxClass&) = delete;
  ZcRxClass& operator=(const ZcRxClass&) = delete;

  // The registered name ("AcDbEntity", "KxDbPoint", ...).
  const wchar_t* name() const { return mName.c_str(); }
  // The application text shown for proxies; empty when none was given.
  const wchar_t* appName() const { return mAppName.c_str(); }
  // The DXF record name ("LINE", "KXDBPOINT"); empty for abstract classes.
  const wchar_t* dxfName() const { return mDxfName.c_str(); }
  // The registered name of the parent, also while the parent is not linked.
  const wchar_t* parentName() const { return mParentName.c_str(); }
  // The parent class; null for the root and while the parent is unresolved.
  ZcRxClass* myParent() const { return mParent; }

  // True when this class is other or derives from it; false for null.
  bool isDerivedFrom(const ZcRxClass* other) const;

  // A new object from the pseudo-constructor; null for a class without one.
  ZcRxObject* create() const { return mConstructor ? mConstructor() : nullptr; }
  ZcRxPseudoConstructor constructor() const { return mConstructor; }

  // The drawing version and maintenance release the class was registered
  // with; returns the drawing version.
  int getClassVersion(int& dwgVer, int& maintVer) const {
    dwgVer = mDwgVersion;
    maintVer = mMaintVersion;
    return mDwgVersion;
  }
  int proxyFlags() const { return mProxyFlags; }
  AppNameChangeFuncPtr appNameCallbackPtr() const { return mAppNameCallback; }

  // Protocol extension. The class does not own the extension objects: addX
  // returns the object it replaces and delX the one it removes, for the caller
  // to dispose of. getX looks at this class only, queryX at this class and
  // then its parents.
  ZcRxObject* addX(ZcRxClass* protocolClass, ZcRxObject* protocolObject);
  ZcRxObject* getX(const ZcRxClass* protocolClass) const;
  ZcRxObject* delX(ZcRxClass* protocolClass);
  ZcRxObject* queryX(const ZcRxClass* protocolClass) const;

private:
  friend struct ZcRxClassAccess;
  ZcRxClass(const wchar_t* name, const wchar_t* parentName);
  // Only deleteZcRxClass (or the dictionary holding the record) deletes it.
  ~ZcRxClass() override;

  std::wstring mName;
  std::wstring mParentName;
  std::wstring mDxfName;
  std::wstring mAppName;
  ZcRxClass* mParent = nullptr;
  ZcRxPseudoConstructor mConstructor = nullptr;
  AppNameChangeFuncPtr mAppNameCallback = nullptr;
  int mDwgVersion = 0;
  int mMaintVersion = 0;
  int mProxyFlags = 0;
  std::map<const ZcRxClass*, ZcRxObject*> mExtensions;
  // Static descriptor caches (a class's gpDesc) that hold this record; they
  // are cleared when the record is deleted so they never dangle.
  std::vector<ZcRxClass**> mCaches;
};

// Registers a class under className, parented to the class registered under
// parentClassName, and returns its record. When the parent is not registered
// yet, the link is made when it is (or by zcrxBuildClassHierarchy). A name
// already registered with an identical description returns that record; with
// a different one it is a fatal error (zcrx_abort).
ZcRxClass* newZcRxClass(const wchar_t* className, const wchar_t* parentClassName, int proxyFlags = 0,
                        ZcRxPseudoConstructor pseudoConstructor = nullptr, const wchar_t* dxfName = nullptr,
                        const wchar_t* appName = nullptr);
ZcRxClass* newZcRxClass(const wchar_t* className, const wchar_t* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, ZcRxPseudoConstructor pseudoConstructor,
                        const wchar_t* dxfName = nullptr, const wchar_t* appName = nullptr,
                        AppNameChangeFuncPtr appNameChangeFuncPtr = nullptr);

// Removes the record from the class dictionary and deletes it. Classes that had
// it as parent become unlinked (their parent name is kept, so registering the
// parent again links them again). Null is ignored.
void deleteZcRxClass(ZcRxClass* classObj);

// Links every registered class whose parent was not registered when the class
// was, to its parent now registered.
void zcrxBuildClassHierarchy();

namespace kxp {
// To be called before a module's library is unmapped, with any address inside
// it (its base, a function of it): the class records stop referring to the
// module's memory, i.e. forget its descriptor caches and drop pseudo-
// constructors and application-name callbacks that live in it (create() then
// answers null instead of running unmapped code). A module that deleted its
// classes at unload leaves nothing to forget; this covers one that did not.
void rxForgetModule(const void* addressInModule);
}  // namespace kxp
