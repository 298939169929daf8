// An example module: what a module of the system looks like from the host's
// side. Its library entry creates the application object; at kInitAppMsg it
// unlocks itself, declares itself MDI-aware and registers two commands, which
// print through the host; at kUnloadAppMsg it removes them again.
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>

#include <string>

namespace {

constexpr const wchar_t* kGroup = L"KXEXAMPLE";

// KXHELLO / ПРИВЕТ: greets, naming the module's own library file.
void HelloCommand();
// KXMODULES / МОДУЛИ: lists the loaded modules in load order.
void ModulesCommand() {
  ZcArray<void*>* apps = zcrxLoadedApps();
  std::wstring line = L"Loaded modules (" + std::to_wstring(apps->length()) + L"):";
  for (int i = 0; i < apps->length(); ++i) {
    auto* name = static_cast<wchar_t*>(apps->at(i));
    line += std::wstring(L" ") + name;
    delete[] name;
  }
  delete apps;
  kxp::HostMessage(line);
}

}  // namespace

class KxExampleModuleApp {
public:
  HINSTANCE m_hInstance = nullptr;

  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
    switch (msg) {
      case kInitAppMsg:
        zcrxDynamicLinker->unlockApplication(pkt);
        zcrxDynamicLinker->registerAppMDIAware(pkt);
        if (zcedRegCmds->addCommand(kGroup, L"KXHELLO", L"ПРИВЕТ", ZCRX_CMD_MODAL, &HelloCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXMODULES", L"МОДУЛИ", ZCRX_CMD_MODAL | ZCRX_CMD_TRANSPARENT,
                                    &ModulesCommand) != Zcad::eOk) {
          zcedRegCmds->removeGroup(kGroup);
          return kRetError;
        }
        return kRetOK;
      case kUnloadAppMsg:
        zcedRegCmds->removeGroup(kGroup);
        return kRetOK;
      default:
        return kRetOK;
    }
  }

  // The file name of this module's library, from its instance handle.
  std::wstring fileName() const {
    const std::wstring path = kxp::ModuleFileNameFromHandle(m_hInstance);
    const std::size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
  }
};

KX_IMPLEMENT_MODULE_ENTRY(KxExampleModuleApp)

namespace {
void HelloCommand() {
  const std::wstring file = kxModuleApp() ? kxModuleApp()->fileName() : std::wstring(L"?");
  kxp::HostMessage(L"Hello from KxExampleModule (" + file + L").");
}
}  // namespace
