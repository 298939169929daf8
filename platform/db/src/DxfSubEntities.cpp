// Registries of the DXF sub-entity hooks and of the class choosers for
// records without subclass markers.
#include <db/DxfSubEntities.h>

#include <cwctype>
#include <map>
#include <mutex>

#include <rx/ZcRxClass.h>

namespace kxp {

namespace {

// Keeps two process-wide maps behind one mutex: sub-entity hooks keyed by class name, and choosers
// keyed by DXF record name. Registering a key again replaces its entry, and lookups take the same
// lock, so a map cannot change while it is searched. Hooks are found by walking up the class
// chain, choosers by exact name.
struct SubEntityRegistry {
  std::mutex lock;
  std::map<std::wstring, DxfSubEntityHooks> hooks;
  std::map<std::wstring, DxfClassChooser> choosers;
};

SubEntityRegistry& subEntityRegistry() {
  static SubEntityRegistry r;
  return r;
}

}  // namespace

bool RegisterDxfSubEntities(const wchar_t* className, const DxfSubEntityHooks& hooks) {
  if (className == nullptr || *className == 0) return false;
  SubEntityRegistry& r = subEntityRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.hooks[className] = hooks;
  return true;
}

void UnregisterDxfSubEntities(const wchar_t* className) {
  if (className == nullptr) return;
  SubEntityRegistry& r = subEntityRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.hooks.erase(className);
}

// Starts at the class itself and climbs to its parents, so the nearest registered ancestor wins.
// The result points into the map: it is good until UnregisterDxfSubEntities erases that name, and
// a new registration of the name changes what it points to.
const DxfSubEntityHooks* FindDxfSubEntities(const ZcRxClass* cls) {
  SubEntityRegistry& r = subEntityRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  for (; cls != nullptr; cls = cls->myParent()) {
    if (cls->name() == nullptr) continue;
    auto it = r.hooks.find(cls->name());
    // Entries of a std::map stay where they are until erased.
    if (it != r.hooks.end()) return &it->second;
  }
  return nullptr;
}

// Registered names are folded to upper case but dxfName is compared as given, so it has to be in
// upper case already.
bool IsDxfSubEntityName(const std::wstring& dxfName) {
  if (dxfName == L"VERTEX" || dxfName == L"ATTRIB") return true;
  SubEntityRegistry& r = subEntityRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  for (const auto& kv : r.hooks) {
    const wchar_t* name = kv.second.subEntityDxfName;
    if (name == nullptr) continue;
    std::wstring upper(name);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    if (upper == dxfName) return true;
  }
  return false;
}

bool RegisterDxfClassChooser(const wchar_t* dxfName, DxfClassChooser chooser) {
  if (dxfName == nullptr || *dxfName == 0) return false;
  SubEntityRegistry& r = subEntityRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  // A null chooser removes the entry, and FindDxfClassChooser then returns null for the name.
  if (chooser == nullptr) r.choosers.erase(dxfName);
  else r.choosers[dxfName] = chooser;
  return true;
}

DxfClassChooser FindDxfClassChooser(const wchar_t* dxfName) {
  if (dxfName == nullptr) return nullptr;
  SubEntityRegistry& r = subEntityRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  auto it = r.choosers.find(dxfName);
  return it == r.choosers.end() ? nullptr : it->second;
}

}  // namespace kxp
