// Services: named objects in the registry's "ServiceDictionary" that modules
// register at start-up so other modules can find them. A service counts the
// modules that depend on it; it can be unloaded only when none does.
#pragma once

#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcRxService : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcRxService);

  ZcRxService() = default;
  ~ZcRxService() override;

  void addDependency() { ++mDependencies; }
  // Never goes below zero.
  void removeDependency() {
    if (mDependencies > 0) --mDependencies;
  }
  int dependencyCount() const { return mDependencies; }
  bool unloadable() const { return mDependencies == 0; }

  // The object registered under name in the service dictionary; null when none.
  static ZcRxObject* getService(const wchar_t* name);

private:
  int mDependencies = 0;
};

// Registers a new ZcRxService under name and returns it; when name is already
// registered, returns the object registered there. Null for a null or empty
// name. The service dictionary owns the object.
ZcRxObject* zcrxRegisterService(const wchar_t* name);
bool zcrxServiceIsRegistered(const wchar_t* name);
// Removes the service registered under name and deletes it. Refused (false)
// when the name is not registered or the service still has dependents.
bool zcrxUnregisterService(const wchar_t* name);
