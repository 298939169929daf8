// Stand-in of the outside project module for the foundation tests: its two
// exports answer the folders named by KX_FND_PRODUCT_FOLDER and
// KX_FND_HELP_FOLDER (empty when unset).
#include <mfc/CString.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>

#include <cstdlib>

namespace {
CString EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? CString(v) : CString();
}
}  // namespace

extern "C" __attribute__((visibility("default"))) CString kxprGetProductFolder() {
  return EnvFolder("KX_FND_PRODUCT_FOLDER");
}
extern "C" __attribute__((visibility("default"))) CString kxprGetProductHelpFolder() {
  return EnvFolder("KX_FND_HELP_FOLDER");
}

extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  if (msg == kInitAppMsg) {
    zcrxDynamicLinker->unlockApplication(pkt);
    zcrxDynamicLinker->registerAppMDIAware(pkt);
  }
  return kRetOK;
}
KX_IMPLEMENT_API_VERSION()
