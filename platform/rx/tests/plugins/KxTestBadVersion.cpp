// A module built for another module interface version: never initialised.
#include "PluginLog.h"

#include <rx/AppMessages.h>

extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  PluginLog("msg %d pkt=%p", static_cast<int>(msg), pkt);
  return kRetOK;
}

extern "C" __attribute__((visibility("default"))) int zcrxGetApiVersion() { return kZcrxApiVersion + 1000; }
