// A module that never unlocks itself (no application base): it stays locked
// unless the host unlocks it, and so cannot be unloaded.
#include "PluginLog.h"

#include <rx/ModuleEntry.h>

namespace {
struct Watch {
  Watch() { PluginLog("ctor"); }
  ~Watch() { PluginLog("dtor"); }
} watch;
}  // namespace

extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  PluginLog("msg %d pkt=%p", static_cast<int>(msg), pkt);
  return kRetOK;
}

KX_IMPLEMENT_API_VERSION()
