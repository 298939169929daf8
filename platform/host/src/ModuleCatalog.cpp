/*
 * Holds the table of deliverable modules with their direct dependencies and answers questions of
 * lookup, load order and presence on disk from it. Names are matched through FindDeliverable,
 * which accepts a key, a file name or a path. StartupOrder builds on OrderByDependencies, and
 * FindDeliverablesIn uses the latter to order the files it finds. Names outside the table are kept
 * in the results but impose no order.
 */
#include <host/ModuleCatalog.h>

#include <mfc/Utf16.h>

#include <cwctype>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace kxp {
namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return s;
}

// File name without directory, lower case, without a trailing ".zrx".
std::wstring Normalized(const std::wstring& name) {
  std::wstring base = name;
  const std::size_t slash = base.find_last_of(L"/\\");
  if (slash != std::wstring::npos) base = base.substr(slash + 1);
  base = Lower(base);
  // "C:\x\KxToolkit20.zrx" becomes "kxtoolkit20". A name that is nothing but the ending is left as
  // it is.
  if (base.size() > 4 && base.compare(base.size() - 4, 4, L".zrx") == 0) base.resize(base.size() - 4);
  return base;
}

DeliverableModule Make(const wchar_t* key, std::vector<std::wstring> deps) {
  return DeliverableModule{key, std::wstring(key) + L"20.zrx", std::move(deps)};
}

}  // namespace

// Built on first use and never changed, so the pointers FindDeliverable returns into it stay
// valid.
const std::vector<DeliverableModule>& Deliverables() {
  static const std::vector<DeliverableModule> table = {
      Make(L"KxNumerics", {}),
      Make(L"KxFoundation", {L"KxNumerics"}),
      Make(L"KxToolkit", {L"KxFoundation"}),
      Make(L"KxPrimitives", {L"KxToolkit"}),
      Make(L"KxAppearance", {L"KxPrimitives"}),
      Make(L"KxUrbanModel", {L"KxAppearance"}),
      Make(L"KxAlignmentModel", {L"KxAppearance"}),
      Make(L"KxUtilityModel", {L"KxAppearance"}),
      Make(L"KxSitePlanModel", {L"KxAppearance"}),
      Make(L"KxProfileModel", {L"KxAlignmentModel"}),
      Make(L"KxCrossCutModel", {L"KxProfileModel", L"KxUtilityModel"}),
      Make(L"KxSubsoilModel", {L"KxProfileModel", L"KxCrossCutModel"}),
      Make(L"KxRoadwayModel", {L"KxCrossCutModel", L"KxTerrainModel", L"KxUtilityModel"}),
      Make(L"KxEarthworkModel", {L"KxRoadwayModel"}),
  };
  return table;
}

const DeliverableModule* FindDeliverable(const std::wstring& name) {
  const std::wstring n = Normalized(name);
  for (const DeliverableModule& m : Deliverables()) {
    if (Lower(m.key) == n || Normalized(m.file) == n) return &m;
  }
  return nullptr;
}

// Puts dependencies before the modules that need them and otherwise keeps the input order. For
// KxToolkit, KxNumerics the result is KxNumerics, KxToolkit: the need runs through KxFoundation,
// which counts although it is not listed.
std::vector<std::wstring> OrderByDependencies(const std::vector<std::wstring>& modules) {
  // All keys each listed module needs, directly or transitively, by the table.
  std::map<std::wstring, std::set<std::wstring>> closure;
  auto keyOf = [](const std::wstring& name) {
    const DeliverableModule* d = FindDeliverable(name);
    return d ? d->key : std::wstring();
  };
  for (const std::wstring& name : modules) {
    const std::wstring key = keyOf(name);
    if (key.empty() || closure.count(key)) continue;
    std::set<std::wstring>& needs = closure[key];
    std::vector<std::wstring> stack{key};
    while (!stack.empty()) {
      const std::wstring k = stack.back();
      stack.pop_back();
      const DeliverableModule* d = FindDeliverable(k);
      if (!d) continue;  // outside module (e.g. KxTerrainModel): no further knowledge
      for (const std::wstring& dep : d->deps) {
        // Only a key seen for the first time is followed, so shared dependencies are walked once.
        if (needs.insert(dep).second) stack.push_back(dep);
      }
    }
  }

  std::vector<std::wstring> ordered;
  std::vector<bool> placed(modules.size(), false);
  // Each round places the first module that waits for no unplaced one, then starts again from the
  // front.
  for (std::size_t round = 0; round < modules.size(); ++round) {
    for (std::size_t i = 0; i < modules.size(); ++i) {
      if (placed[i]) continue;
      const std::wstring key = keyOf(modules[i]);
      bool ready = true;
      if (!key.empty()) {
        for (std::size_t j = 0; j < modules.size() && ready; ++j) {
          if (placed[j] || j == i) continue;
          const std::wstring other = keyOf(modules[j]);
          // Two entries for the same module do not block each other, as equal keys are skipped.
          if (!other.empty() && other != key && closure[key].count(other)) ready = false;
        }
      }
      if (ready) {
        placed[i] = true;
        ordered.push_back(modules[i]);
        break;
      }
    }
  }
  // The table has no cycles, so every module is placed; keep any leftover
  // (impossible by construction) in input order rather than dropping it.
  for (std::size_t i = 0; i < modules.size(); ++i) {
    if (!placed[i]) ordered.push_back(modules[i]);
  }
  return ordered;
}

// Puts the modules no listed one needs first. KxNumerics, KxProfileModel, KxAlignmentModel become
// KxProfileModel, KxNumerics, KxAlignmentModel, since KxProfileModel needs the other two.
std::vector<std::wstring> StartupOrder(const std::vector<std::wstring>& modules) {
  const std::vector<std::wstring> ordered = OrderByDependencies(modules);
  // Keys needed by some listed module, directly or transitively.
  std::set<std::wstring> needed;
  for (const std::wstring& name : ordered) {
    const DeliverableModule* d = FindDeliverable(name);
    // The walk starts from the dependencies and not the module itself, so a module does not mark
    // itself as needed.
    std::vector<std::wstring> stack = d ? d->deps : std::vector<std::wstring>{};
    while (!stack.empty()) {
      const std::wstring k = stack.back();
      stack.pop_back();
      if (!needed.insert(k).second) continue;
      if (const DeliverableModule* dep = FindDeliverable(k)) stack.insert(stack.end(), dep->deps.begin(), dep->deps.end());
    }
  }
  std::vector<std::wstring> tops;
  std::vector<std::wstring> rest;
  for (const std::wstring& name : ordered) {
    const DeliverableModule* d = FindDeliverable(name);
    (d != nullptr && needed.count(d->key) ? rest : tops).push_back(name);
  }
  // The needed ones follow in dependency order, so any still not loaded by then can be loaded
  // directly.
  tops.insert(tops.end(), rest.begin(), rest.end());
  return tops;
}

std::vector<std::string> FindDeliverablesIn(const std::string& folder) {
  std::vector<std::wstring> names;
  std::map<std::wstring, std::string> paths;
  std::error_code ec;
  for (const DeliverableModule& m : Deliverables()) {
    const std::filesystem::path p = std::filesystem::path(folder) / WideToUtf8(m.file);
    // The error code form does not throw, so a missing folder simply yields an empty list.
    if (std::filesystem::is_regular_file(p, ec)) {
      names.push_back(m.file);
      paths[m.file] = p.string();
    }
  }
  std::vector<std::string> result;
  for (const std::wstring& n : OrderByDependencies(names)) result.push_back(paths[n]);
  return result;
}

}  // namespace kxp
