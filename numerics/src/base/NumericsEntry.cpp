// The mathematics module's plug-in entry. The module has no application
// object: at kInitAppMsg it asks the host's dynamic linker to unlock it and to
// register it as MDI-aware; every message is answered with 0.
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>

extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  if (msg == kInitAppMsg) {
    zcrxDynamicLinker->unlockApplication(pkt);
    zcrxDynamicLinker->registerAppMDIAware(pkt);
  }
  return kRetOK;
}

KX_IMPLEMENT_API_VERSION()
