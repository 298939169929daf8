// The product's surfaces module, as far as the system and its example use
// it: named TIN surfaces made from points, the elevation at a plan point and
// the section along a plan polyline. Callers look the exports up by name in
// the loaded module. Names are compared as given.
#include <outside/Tin.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>

#include <map>
#include <string>

namespace {

std::map<std::wstring, kxp::Tin>& TerrainSurfaces() {
  static std::map<std::wstring, kxp::Tin> surfaces;
  return surfaces;
}

const kxp::Tin* TerrainFind(const wchar_t* name) {
  if (name == nullptr) return nullptr;
  const auto it = TerrainSurfaces().find(name);
  return it == TerrainSurfaces().end() ? nullptr : &it->second;
}

}  // namespace

#define KXTM_EXPORT extern "C" __attribute__((visibility("default")))

// Makes (or replaces) the surface `name` from `count` points given as x, y, z
// triples; answers its number of triangles, 0 when no surface can be made
// (the name then holds no surface).
KXTM_EXPORT int kxtmSurfaceCreate(const wchar_t* name, const double* xyz, int count) {
  if (name == nullptr || xyz == nullptr || count < 3) return 0;
  std::vector<kxp::TinPoint> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) points[static_cast<std::size_t>(i)] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
  kxp::Tin tin;
  if (!tin.build(points)) {
    TerrainSurfaces().erase(name);
    return 0;
  }
  const int triangles = static_cast<int>(tin.triangles().size());
  TerrainSurfaces()[name] = std::move(tin);
  return triangles;
}

KXTM_EXPORT int kxtmSurfaceRemove(const wchar_t* name) {
  return name != nullptr && TerrainSurfaces().erase(name) > 0 ? 1 : 0;
}

// 1 and the elevation when the plan point lies on the surface.
KXTM_EXPORT int kxtmSurfaceElevation(const wchar_t* name, double x, double y, double* z) {
  const kxp::Tin* tin = TerrainFind(name);
  double value = 0;
  if (tin == nullptr || z == nullptr || !tin->elevationAt(x, y, value)) return 0;
  *z = value;
  return 1;
}

// The section along a plan polyline of `count` x, y pairs, as quadruples of
// distance along it, x, y and z written to `out`. Answers the number of
// points; when `capacity` is too small nothing is written and the answer is
// minus the number needed.
KXTM_EXPORT int kxtmSurfaceSection(const wchar_t* name, const double* xy, int count, double* out, int capacity) {
  const kxp::Tin* tin = TerrainFind(name);
  if (tin == nullptr || xy == nullptr || count < 1) return 0;
  std::vector<std::array<double, 2>> path(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) path[static_cast<std::size_t>(i)] = {xy[2 * i], xy[2 * i + 1]};
  const std::vector<kxp::TinSectionPoint> section = tin->sectionAlong(path);
  const int needed = static_cast<int>(section.size());
  if (out == nullptr || capacity < needed) return -needed;
  for (int i = 0; i < needed; ++i) {
    const kxp::TinSectionPoint& p = section[static_cast<std::size_t>(i)];
    out[4 * i] = p.distance, out[4 * i + 1] = p.x, out[4 * i + 2] = p.y, out[4 * i + 3] = p.z;
  }
  return needed;
}

KXTM_EXPORT AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  if (msg == kInitAppMsg) {
    zcrxDynamicLinker->unlockApplication(pkt);
    zcrxDynamicLinker->registerAppMDIAware(pkt);
  }
  return kRetOK;
}

KX_IMPLEMENT_API_VERSION()
