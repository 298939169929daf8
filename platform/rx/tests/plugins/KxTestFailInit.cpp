// A module whose initialisation fails after it registered a command: the
// linker must close it again and no command may point into it afterwards.
#include "PluginLog.h"

#include <rx/CommandStack.h>
#include <rx/ModuleEntry.h>

namespace {
struct Watch {
  Watch() { PluginLog("ctor"); }
  ~Watch() { PluginLog("dtor"); }
} watch;

void LeftBehind() { PluginLog("command left behind"); }
}  // namespace

extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  PluginLog("msg %d pkt=%p", static_cast<int>(msg), pkt);
  if (msg == kInitAppMsg) {
    zcedRegCmds->addCommand(L"KXTESTFAILINIT", L"KXTESTLEFTBEHIND", nullptr, ZCRX_CMD_MODAL, &LeftBehind);
    return kRetError;
  }
  return kRetOK;
}

KX_IMPLEMENT_API_VERSION()
