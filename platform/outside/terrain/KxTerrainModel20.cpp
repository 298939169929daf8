// The product's surfaces module, as far as the system and its example use
// it: named TIN surfaces made from points, the elevation at a plan point and
// the section along a plan polyline. Callers look the exports up by name in
// the loaded module. Names are compared as given.
//
// For the corridors module it is the surface-section provider: a cut of a
// named surface along a plan line as 3D polylines and as polylines of
// (distance along the line, elevation), one of each per piece of the line
// over the surface. The module keeps the polylines of the last cut (freed
// at the next cut and when it is unloaded) and installs the provider
// through the corridors module's setter, found by name, whenever a drawing
// is loaded while that module is.
#include "KxDbBoundary.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <mfc/CString.h>
#include <outside/Tin.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcArray.h>
#include <rx/ZcRxClass.h>

#include <map>
#include <memory>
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

// The polylines of the last cut.
struct TerrainCut {
  std::vector<std::unique_ptr<ZcGePolyline3d>> lines3d;
  std::vector<std::unique_ptr<ZcGePolyline2d>> lines2d;
  void clear() {
    lines3d.clear();
    lines2d.clear();
  }
};

TerrainCut& TerrainLastCut() {
  static TerrainCut cut;
  return cut;
}

using TerrainSectionFunc = int (*)(const CString&, ZcGePolyline2d*, ZcArray<void*>&, ZcArray<void*>&);
using TerrainSetSectionFunc = void (*)(TerrainSectionFunc);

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

// The corridors module's surface-section provider: cuts the named surface
// along the plan line's vertices; a piece ends where the line leaves the
// surface between two section points. Nonzero when it made a piece of at
// least two points. The polylines stay the module's.
KXTM_EXPORT int kxtmCorridorSurfaceSection(const CString& name, ZcGePolyline2d* planLine, ZcArray<void*>& lines3d,
                                           ZcArray<void*>& lines2d) {
  TerrainCut& cut = TerrainLastCut();
  cut.clear();
  const kxp::Tin* tin = TerrainFind(name.GetString());
  if (tin == nullptr || planLine == nullptr || planLine->numFitPoints() < 2) return 0;
  std::vector<std::array<double, 2>> path;
  for (int i = 0; i < planLine->numFitPoints(); ++i) {
    const ZcGePoint2d p = planLine->fitPointAt(i);
    path.push_back({p.x, p.y});
  }
  const std::vector<kxp::TinSectionPoint> section = tin->sectionAlong(path);
  std::size_t first = 0;
  auto flush = [&](std::size_t end) {
    if (end - first >= 2) {
      ZcGePoint3dArray points3d;
      ZcGePoint2dArray points2d;
      for (std::size_t i = first; i < end; ++i) {
        points3d.append(ZcGePoint3d(section[i].x, section[i].y, section[i].z));
        points2d.append(ZcGePoint2d(section[i].distance, section[i].z));
      }
      cut.lines3d.push_back(std::make_unique<ZcGePolyline3d>(points3d));
      cut.lines2d.push_back(std::make_unique<ZcGePolyline2d>(points2d));
      lines3d.append(cut.lines3d.back().get());
      lines2d.append(cut.lines2d.back().get());
    }
    first = end;
  };
  for (std::size_t i = 1; i < section.size(); ++i) {
    double z = 0;
    const double mx = (section[i - 1].x + section[i].x) / 2, my = (section[i - 1].y + section[i].y) / 2;
    if (!tin->elevationAt(mx, my, z)) flush(i);
  }
  flush(section.size());
  return cut.lines3d.empty() ? 0 : 1;
}

// Appends to model space of `db` the outer boundary of the named surface as
// a KxDbBoundary at elevation 0; 1 when appended, 0 without such a surface.
KXTM_EXPORT int kxtmBoundaryCreate(const wchar_t* name, ZcDbDatabase* db) {
  const kxp::Tin* tin = TerrainFind(name);
  if (tin == nullptr || db == nullptr) return 0;
  const std::vector<kxp::TinPoint> outline = tin->outline();
  if (outline.size() < 3) return 0;
  auto boundary = std::make_unique<KxDbBoundary>();
  boundary->setDatabaseDefaults(db);
  for (unsigned int i = 0; i < outline.size(); ++i)
    boundary->addVertexAt(i, ZcGePoint2d(outline[i].x, outline[i].y));
  boundary->setClosed(true);
  boundary->setSurfaceName(CString(name));
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  table->close();
  if (es != Zcad::eOk) return 0;
  ZcDbObjectId id;
  const bool appended = space->appendZcDbEntity(id, boundary.get()) == Zcad::eOk;
  space->close();
  if (!appended) return 0;
  boundary.release()->close();
  return 1;
}

KXTM_EXPORT AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
  if (msg == kInitAppMsg) {
    zcrxDynamicLinker->unlockApplication(pkt);
    zcrxDynamicLinker->registerAppMDIAware(pkt);
    KxDbBoundary::rxInit();
    zcrxBuildClassHierarchy();
  } else if (msg == kLoadDwgMsg) {
    const wchar_t* corridors = L"KxRoadwayModel20.zrx";
    if (zcrxAppIsLoaded(corridors)) {
      auto set = reinterpret_cast<TerrainSetSectionFunc>(
          zcrxDynamicLinker->getSymbolAddress(corridors, "kxcrSetCorridorGetSurfaceSectionFunc"));
      if (set != nullptr) set(&kxtmCorridorSurfaceSection);
    }
  } else if (msg == kUnloadAppMsg) {
    TerrainLastCut().clear();
    if (ZcRxClass* cls = KxDbBoundary::desc(); cls != nullptr) deleteZcRxClass(cls);
  }
  return kRetOK;
}

KX_IMPLEMENT_API_VERSION()
