// Test suites that work on the drawings of a scenario run load the modules
// that made them first, so that the system's objects read as themselves.
#pragma once

#include <host/ModuleCatalog.h>

#include <ap/DocManager.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kxtest {

// Loads every module of the folder that modulesVariable names, lowest first,
// when drawingsVariable is set too. True when the modules were loaded.
inline bool LoadScenarioModules(const char* modulesVariable, const char* drawingsVariable) {
  const char* modules = std::getenv(modulesVariable);
  if (modules == nullptr || std::getenv(drawingsVariable) == nullptr) return false;
  kxp::SetModuleSearchPath({kxp::Utf8ToWide(modules)});
  std::vector<std::wstring> found;
  for (const std::string& path : kxp::FindDeliverablesIn(modules)) found.push_back(kxp::Utf8ToWide(path));
  for (const std::wstring& module : kxp::StartupOrder(found)) {
    if (!zcrxAppIsLoaded(module.c_str())) zcrxLoadModule(module.c_str(), false, false);
  }
  return true;
}

// Closes the documents and unloads the modules as the host does when it quits.
inline void UnloadScenarioModules() {
  kxp::CloseAllDocuments();
  kxp::BroadcastAppMessage(kPreQuitMsg, nullptr);
  kxp::BroadcastAppMessage(kQuitMsg, nullptr);
  kxp::UnloadAllModules(false);
}

}  // namespace kxtest
