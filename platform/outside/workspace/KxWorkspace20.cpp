// The product's project module, as far as the system calls it: the product
// folder and the help folder, read from the product's settings (see
// <outside/ProductSettings.h>), empty when not configured. The base module
// looks the two exports up by name in the loaded module.
#include <mfc/CString.h>
#include <outside/ProductSettings.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>

extern "C" __attribute__((visibility("default"))) CString kxprGetProductFolder() {
  return CString(kxp::ConfiguredProductFolder());
}

// Ends with a separator: the viewer's path is the folder and "ebk.exe".
extern "C" __attribute__((visibility("default"))) CString kxprGetProductHelpFolder() {
  return CString(kxp::ConfiguredHelpFolder());
}

extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  if (msg == kInitAppMsg) {
    zcrxDynamicLinker->unlockApplication(pkt);
    zcrxDynamicLinker->registerAppMDIAware(pkt);
  }
  return kRetOK;
}

KX_IMPLEMENT_API_VERSION()
