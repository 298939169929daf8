// The library entry of a module: what runs when the host maps and unmaps a
// module's shared library, and the two functions every module exports.
//
// In one source file of a module with an application object:
//
//   KX_IMPLEMENT_MODULE_ENTRY(KxObObjectsApp)
//
// When the library is mapped this creates the application object with new,
// sets its instance handle to the library's handle (its load base address)
// and calls its RegisterModuleName(); when the library is unmapped it deletes
// the object. It also defines the exported
//   extern "C" AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt)
// forwarding to the application object's zcrxEntryPoint(msg, pkt), and
//   extern "C" int zcrxGetApiVersion().
// It also defines `AppClass* kxModuleApp()`, the module's application object
// (null once detached), with hidden visibility so that each module has its
// own; other source files of the module declare it as
//   __attribute__((visibility("hidden"))) AppClass* kxModuleApp();
// The application class needs zcrxEntryPoint(AppMsgCode, void*), a public
// `HINSTANCE m_hInstance` member or a `setInstanceHandle(HINSTANCE)` setter,
// and (optionally) RegisterModuleName().
//
// The object is made while the library's static objects are constructed, so
// the application's constructor must not rely on dynamically initialised
// statics of other source files of the same module.
//
// A module without an application object writes its own zcrxEntryPoint and
// uses KX_IMPLEMENT_API_VERSION() for the version function.
#pragma once

#include <mfc/WinTypes.h>
#include <rx/AppMessages.h>
#include <win/Module.h>  // kxp::ModuleHandleFromAddress

#include <string>

namespace kxp {

// The file path of the shared object loaded at `handle` (a load base address);
// the program's own path for the program's base; empty when unknown.
std::wstring ModuleFileNameFromHandle(HINSTANCE handle);

// The library-entry logic, generic over the application class. Hidden so that
// two modules' instances never bind to each other's code.
template <class App>
class __attribute__((visibility("hidden"))) ModuleEntry {
public:
  ModuleEntry() {
    mHandle = ModuleHandleFromAddress(reinterpret_cast<const void*>(&ModuleEntry::anchor));
    mApp = new App();
    if constexpr (requires(App& a, HINSTANCE h) { a.m_hInstance = h; }) {
      mApp->m_hInstance = mHandle;
    } else {
      mApp->setInstanceHandle(mHandle);
    }
    if constexpr (requires(App& a) { a.RegisterModuleName(); }) {
      mApp->RegisterModuleName();
    }
  }
  ~ModuleEntry() {
    App* app = mApp;
    mApp = nullptr;
    delete app;
  }
  ModuleEntry(const ModuleEntry&) = delete;
  ModuleEntry& operator=(const ModuleEntry&) = delete;

  // Forwards a host message; kRetError once the object is gone.
  AppRetCode dispatch(AppMsgCode msg, void* pkt) {
    if (mApp == nullptr) return kRetError;
    return static_cast<AppRetCode>(mApp->zcrxEntryPoint(msg, pkt));
  }
  App* app() const { return mApp; }
  HINSTANCE handle() const { return mHandle; }

private:
  // Code of this instantiation lives in the module that uses it (the class is
  // hidden), so its address identifies the module.
  static void anchor() {}

  App* mApp = nullptr;
  HINSTANCE mHandle = nullptr;
};

}  // namespace kxp

#define KX_IMPLEMENT_API_VERSION()                                          \
  extern "C" __attribute__((visibility("default"))) int zcrxGetApiVersion() { \
    return kZcrxApiVersion;                                                 \
  }

#define KX_IMPLEMENT_MODULE_ENTRY(AppClass)                                                       \
  namespace {                                                                                     \
  ::kxp::ModuleEntry<AppClass> kxModuleEntry;                                                     \
  }                                                                                               \
  /* The module's application object (null after the library entry's detach); */                \
  /* hidden, so every module has its own. */                                                      \
  __attribute__((visibility("hidden"))) AppClass* kxModuleApp() { return kxModuleEntry.app(); }   \
  extern "C" __attribute__((visibility("default"))) AppRetCode zcrxEntryPoint(AppMsgCode msg,    \
                                                                              void* pkt) {        \
    return kxModuleEntry.dispatch(msg, pkt);                                                      \
  }                                                                                               \
  KX_IMPLEMENT_API_VERSION()
