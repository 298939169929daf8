// A plug-in that needs KxTestPlugin: it loads it from its own kInitAppMsg the
// way the application base loads dependencies (first as a command when not
// loaded, then once more) and releases it once at kUnloadAppMsg.
#include "PluginLog.h"

#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>

class KxTestDependentApp {
public:
  HINSTANCE m_hInstance = nullptr;
  KxTestDependentApp() { PluginLog("ctor"); }
  ~KxTestDependentApp() { PluginLog("dtor"); }

  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
    PluginLog("msg %d pkt=%p", static_cast<int>(msg), pkt);
    if (msg == kInitAppMsg) {
      if (!zcrxAppIsLoaded(L"KxTestPlugin.zrx")) {
        if (!zcrxLoadModule(L"KxTestPlugin.zrx", false, true)) return kRetOK;
      }
      zcrxLoadModule(L"KxTestPlugin.zrx", false, false);
      zcrxDynamicLinker->unlockApplication(pkt);
    } else if (msg == kUnloadAppMsg) {
      zcrxUnloadModule(L"KxTestPlugin.zrx", false);
    }
    return kRetOK;
  }
};

KX_IMPLEMENT_MODULE_ENTRY(KxTestDependentApp)
