// KxBsBaseApp: the application object of the base module KxFoundation20.
//
// It enters the mathematics modules into the module map, names the base
// module ("KxFoundation") and its one dependency ("KxNumerics"), owns the
// command watcher from kInitAppMsg to kUnloadAppMsg (attached to the working
// drawing from each kLoadDwgMsg to the matching kUnloadDwgMsg) and prepares
// the command record (product dictionary "ARDENTA", xrecord "Command") in
// every drawing that is loaded.
#pragma once

#include <foundation/KxBsApp.h>

#include <cstdint>
#include <vector>

class KxBsCommandWatcherReactor;

class KxBsBaseApp : public KxBsApp {
public:
  // Enters "KxNumerics" -> "KxNumerics20.zrx" and "KxNumericsEx" -> "KxNumericsEx20.zrx".
  KxBsBaseApp();
  ~KxBsBaseApp() override;

  AppRetCode OnkInitAppMsg() override;
  AppRetCode OnkUnloadAppMsg() override;
  AppRetCode OnkLoadDwgMsg() override;
  AppRetCode OnkUnloadDwgMsg() override;
  const wchar_t* GetModuleName() override;
  const CStringArray& GetModuleDependencies() override;
  void RegisterCommandObjects() override;

protected:
  // The command watcher, owned; null before kInitAppMsg and after kUnloadAppMsg.
  KxBsCommandWatcherReactor* m_pCommandWatcher;

private:
  // Takes the watcher off every drawing it is still attached to, then deletes it.
  void deleteWatcher();

  // Serial numbers of the databases the watcher was attached to and not yet
  // detached from. Deleting the watcher alone leaves it in the reactor list
  // of a drawing that is still open when the module unloads, and the next
  // change to that drawing calls the freed watcher and crashes the host.
  std::vector<std::uint32_t> m_attachedDatabases;
};
