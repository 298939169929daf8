/*
 * Registers, finds and removes named service objects in one shared dictionary, which each function
 * fetches anew and checks for null.
 */
#include <rx/ZcRxService.h>

#include <rx/SysRegistry.h>

ZCRX_DEFINE_HOST_MEMBERS(ZcRxService, L"AcRxService", ZcRxObject)

ZcRxService::~ZcRxService() = default;

ZcRxObject* ZcRxService::getService(const wchar_t* name) {
  ZcRxDictionary* services = kxp::rxServiceDictionary();
  return services != nullptr ? services->at(name) : nullptr;
}

ZcRxObject* zcrxRegisterService(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return nullptr;
  ZcRxDictionary* services = kxp::rxServiceDictionary();
  if (services == nullptr) return nullptr;
  // Registering a name twice returns the first object, so one unregister call undoes both.
  if (ZcRxObject* existing = services->at(name)) return existing;
  auto* service = new ZcRxService();
  services->atPut(name, service);
  return service;
}

bool zcrxServiceIsRegistered(const wchar_t* name) { return ZcRxService::getService(name) != nullptr; }

bool zcrxUnregisterService(const wchar_t* name) {
  ZcRxDictionary* services = kxp::rxServiceDictionary();
  ZcRxObject* service = services != nullptr ? services->at(name) : nullptr;
  if (service == nullptr) return false;
  // Only a ZcRxService can refuse removal through unloadable(); an object of another class is
  // removed without being asked.
  if (const ZcRxService* counted = ZcRxService::cast(service); counted != nullptr && !counted->unloadable()) {
    return false;
  }
  // Taken out before the delete, so the dictionary never holds a dead pointer.
  services->remove(name);
  delete service;
  return true;
}
