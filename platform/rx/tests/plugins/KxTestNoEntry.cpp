// A shared library that is not a module: it exports the version function but
// no zcrxEntryPoint. Its static object records mapping and unmapping.
#include "PluginLog.h"

#include <rx/ModuleEntry.h>

namespace {
struct Watch {
  Watch() { PluginLog("ctor"); }
  ~Watch() { PluginLog("dtor"); }
} watch;
}  // namespace

KX_IMPLEMENT_API_VERSION()
