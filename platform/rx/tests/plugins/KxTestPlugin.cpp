// The main test plug-in: built with the library-entry helper, records every
// message, registers commands at kInitAppMsg and removes them at kUnloadAppMsg.
// Environment switches: KX_TEST_PLUGIN_VETO_UNLOAD (answer kRetError to
// kUnloadAppMsg), KX_TEST_PLUGIN_KEEP_COMMANDS (leave the commands registered
// at unload).
#include "PluginLog.h"

#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>

#include <stdexcept>

namespace {

void HelloCommand() {
  PluginLog("command hello");
  kxp::HostMessage(L"Hello from the test plug-in");
}

void ThrowCommand() {
  PluginLog("command throw");
  throw std::runtime_error("command failed on purpose");
}

void RemoveSelfCommand() {
  zcedRegCmds->removeCmd(L"KXTESTPLUGIN", L"KXTESTREMOVESELF");
  PluginLog("command removed itself");
}

}  // namespace

class KxTestPluginApp {
public:
  HINSTANCE m_hInstance = nullptr;

  KxTestPluginApp() { PluginLog("ctor"); }
  ~KxTestPluginApp() { PluginLog("dtor"); }

  void RegisterModuleName() { PluginLog("register handle=%p", static_cast<void*>(m_hInstance)); }

  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
    PluginLog("msg %d pkt=%p", static_cast<int>(msg), pkt);
    if (msg == kInitAppMsg) {
      zcrxDynamicLinker->unlockApplication(pkt);
      zcrxDynamicLinker->registerAppMDIAware(pkt);
      zcedRegCmds->addCommand(L"KXTESTPLUGIN", L"KXTESTHELLO", L"ПРИВЕТТЕСТ", ZCRX_CMD_MODAL, &HelloCommand);
      zcedRegCmds->addCommand(L"KXTESTPLUGIN", L"KXTESTTHROW", L"KXTESTTHROW", ZCRX_CMD_MODAL, &ThrowCommand);
      zcedRegCmds->addCommand(L"KXTESTPLUGIN", L"KXTESTREMOVESELF", nullptr, ZCRX_CMD_MODAL, &RemoveSelfCommand);
    } else if (msg == kUnloadAppMsg) {
      if (EnvSet("KX_TEST_PLUGIN_VETO_UNLOAD")) return kRetError;
      if (!EnvSet("KX_TEST_PLUGIN_KEEP_COMMANDS")) zcedRegCmds->removeGroup(L"KXTESTPLUGIN");
    }
    return kRetOK;
  }
};

KX_IMPLEMENT_MODULE_ENTRY(KxTestPluginApp)

// The instance handle the library entry gave the application object.
extern "C" __attribute__((visibility("default"))) void* kxTestPluginInstance() {
  return kxModuleApp() ? static_cast<void*>(kxModuleApp()->m_hInstance) : nullptr;
}
