// The deliverable modules the host knows: key, file name and the keys of the
// modules each needs loaded first. The host uses this table to find the
// deliverables in a folder and to load them in dependency order.
#pragma once

#include <string>
#include <vector>

namespace kxp {

struct DeliverableModule {
  std::wstring key;                // "KxFoundation"
  std::wstring file;               // "KxFoundation20.zrx"
  std::vector<std::wstring> deps;  // keys, in the module's own load order
};

// The fixed table of deliverables, lowest first.
const std::vector<DeliverableModule>& Deliverables();

// The entry whose key or file name (directory and letter case ignored, ".zrx"
// optional) is `name`; null for a module the table does not list.
const DeliverableModule* FindDeliverable(const std::wstring& name);

// Reorders module names so that every module comes after the modules it
// depends on, directly or through modules not in the list. Modules the table
// does not list have no known dependencies; the order of independent modules
// is kept (stable). Names are returned as given.
std::vector<std::wstring> OrderByDependencies(const std::vector<std::wstring>& modules);

// The order in which the host starts modules: first those that no other
// listed module needs (directly or transitively), then the rest, each group
// in dependency order. A module with an application object loads the modules
// it needs itself, through the shared module map, from its kInitAppMsg; the
// host then only loads what is still missing (a module that no listed module
// pulled in, or one whose dependency walk stopped). Names are returned as given.
std::vector<std::wstring> StartupOrder(const std::vector<std::wstring>& modules);

// Full paths of the deliverables present in `folder` as regular files, in
// dependency order. Other files are ignored.
std::vector<std::string> FindDeliverablesIn(const std::string& folder);

}  // namespace kxp
