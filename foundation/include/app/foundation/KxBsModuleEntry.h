// The library entry of a module with an application object derived from
// KxBsApp. One line in one source file of the module:
//
//   KXBS_IMPLEMENT_MODULE_ENTRY(KxMyModuleApp)
//
// When the library is mapped: the application object is created with new,
// its m_hInstance is set to the library's handle (which is also the module's
// resource handle, see kxModuleResourceHandle) and RegisterModuleName enters
// the module into KxBsApp::g_mapModules. When the library is unmapped the
// object is deleted through its virtual destructor. The exported
// zcrxEntryPoint forwards the host's messages to the object, and
// zcrxGetApiVersion answers the module interface version.
//
// The host's user-interface library and the MFC extension-module record need
// no set-up on this platform: string tables are registered per instance
// handle (mfc/StringTable.h) and found through the current resource handle.
#pragma once

#include <foundation/KxBsApp.h>
#include <rx/ModuleEntry.h>

#define KXBS_IMPLEMENT_MODULE_ENTRY(AppClass)                                           \
  KX_IMPLEMENT_MODULE_ENTRY(AppClass)                                                   \
  /* The module's resource handle: its own library handle. */                           \
  __attribute__((visibility("hidden"))) HINSTANCE kxModuleResourceHandle() {            \
    return kxModuleApp() != nullptr ? kxModuleApp()->m_hInstance : nullptr;             \
  }
