// Private access to class records for the registry code of this library.
// The registry code tests kinds with dynamic_cast, never with the run-time
// class queries, because those query the registry themselves.
#pragma once

#include <rx/ZcRxClass.h>

class ZcRxDictionary;

struct ZcRxClassAccess {
  static ZcRxClass* make(const wchar_t* name, const wchar_t* parentName) { return new ZcRxClass(name, parentName); }
  static void destroy(ZcRxClass* cls) { delete cls; }
  static ZcRxClass*& parent(ZcRxClass* cls) { return cls->mParent; }
  static std::wstring& parentName(ZcRxClass* cls) { return cls->mParentName; }
  static std::wstring& dxfName(ZcRxClass* cls) { return cls->mDxfName; }
  static std::wstring& appName(ZcRxClass* cls) { return cls->mAppName; }
  static ZcRxPseudoConstructor& constructor(ZcRxClass* cls) { return cls->mConstructor; }
  static AppNameChangeFuncPtr& appNameCallback(ZcRxClass* cls) { return cls->mAppNameCallback; }
  static int& dwgVersion(ZcRxClass* cls) { return cls->mDwgVersion; }
  static int& maintVersion(ZcRxClass* cls) { return cls->mMaintVersion; }
  static int& proxyFlags(ZcRxClass* cls) { return cls->mProxyFlags; }
  static std::vector<ZcRxClass**>& caches(ZcRxClass* cls) { return cls->mCaches; }
};

namespace kxp {

// Enters a new record in the class dictionary (which must not hold its name),
// links it to its parent and links the registered classes waiting for it.
void rxEnterClass(ZcRxDictionary* classDict, ZcRxClass* cls);

// Links cls to parent unless that would make a cycle; true when linked.
bool rxLinkParent(ZcRxClass* cls, ZcRxClass* parent);

}  // namespace kxp
