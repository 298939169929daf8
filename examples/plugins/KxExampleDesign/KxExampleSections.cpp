/*
 * Builds a sampled ground and design along alignment 1, stores them in the drawing as cross
 * sections, and measures cut and fill between them. Terrain functions are looked up by name in a
 * separately loaded module, so SectionsCommand stops before changing anything if they are missing.
 * Objects are made in dependency order: surface, container, sources, then for each station a
 * sample line and its two sections. Report reads only what the drawing holds, which lets
 * SectionsCheckCommand run it again without rebuilding anything. The constant names tie the steps
 * together, since surface, sources and sections are all found by name.
 */
#include "KxExampleSections.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbCrossSectionSource.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <KxScExports.h>
#include <KxScStyleManager.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

constexpr const wchar_t* kTerrainModule = L"KxTerrainModel20.zrx";
// The same name is used to create the surface, to set it on the relief source and to cut it at
// each sample line, so the three must agree.
constexpr const wchar_t* kSurface = L"Рельеф";
// Source names double as lookup keys: Report asks each sample line for its sections by these two
// names. Changing one means sections already stored under the old name are no longer found.
constexpr const wchar_t* kGround = L"Земля";
constexpr const wchar_t* kDesign = L"Проект";

using SurfaceCreate = int (*)(const wchar_t*, const double*, int);
using SurfaceElevation = int (*)(const wchar_t*, double, double, double*);
using SurfaceSection = int (*)(const wchar_t*, const double*, int, double*, int);

// Gives a typed pointer to a function of the terrain module, loading the module on first need. The
// result is null when loading fails, so callers test it before calling. The cast is unchecked: F
// must match the export's real signature.
template <class F>
F TerrainExport(const char* name) {
  if (!zcrxAppIsLoaded(kTerrainModule) && !zcrxLoadModule(kTerrainModule, false, true)) return nullptr;
  return reinterpret_cast<F>(zcrxDynamicLinker->getSymbolAddress(kTerrainModule, name));
}

// The relief surface's elevation, as the sections module asks it.
int ReliefElevation(const CString& surface, const ZcGePoint2d& at, double& elevation) {
  // The address is looked up on the first call and kept for later ones.
  static const SurfaceElevation get = TerrainExport<SurfaceElevation>("kxtmSurfaceElevation");
  return get != nullptr ? get(surface.GetString(), at.x, at.y, &elevation) : 0;
}

// Rolling ground: a fall along x, a valley across the alignment and a hill.
double Ground(double x, double y) {
  // At x = 0, y = 0 this gives 100 + 0 + 0 + 1.5 = 101.5.
  return 100.0 + 0.015 * x + 2.0 * std::sin(y / 15.0) + 1.5 * std::cos(x / 40.0);
}

// Takes over the entity: it is deleted if appending fails and closed if it succeeds. Either way
// the caller must drop its pointer and reopen the object through the returned id, which is null on
// failure.
ZcDbObjectId AppendEntity(ZcDbEntity* entity, ZcDbDatabase* db) {
  entity->setDatabaseDefaults(db);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) {
    delete entity;
    return ZcDbObjectId::kNull;
  }
  entity->close();
  return id;
}

// A source of the container with the parameters the drawing's settings
// give its kind.
ZcDbObjectId AppendSource(KxDbSections* container, const wchar_t* name, KxSc::SectionSourceType type,
                          const wchar_t* black, ZcDbDatabase* db) {
  auto* source = new KxDbCrossSectionSource();
  source->createDefault(type);
  source->setName(CString(name));
  // Numbers start at 1: an empty container gives its first source 0 + 1.
  source->setSourceNumber(container->sourceCount() + 1);
  source->setSectionsId(container->objectId());
  source->setBlackSourceName(CString(black));
  if (type == KxSc::kSourceRelief) source->setReliefSurfaceName(CString(kSurface));
  const ZcDbObjectId id = AppendEntity(source, db);
  // References are updated on the reopened object, once it is in the database and has an id. The
  // container must still be open in the caller at this point.
  KxDbCrossSectionSource* open = nullptr;
  if (!id.isNull() && zcdbOpenObject(open, id, ZcDb::kForWrite) == Zcad::eOk) {
    open->updateReferences(container);
    open->close();
  }
  return id;
}

// Prints the areas of every line of alignment 1; answers the totals.
bool Report(ZcDbDatabase* db, const wchar_t* command, double& fillTotal, double& cutTotal) {
  // Zeroed first, so the caller gets defined totals even when the alignment cannot be opened.
  fillTotal = cutTotal = 0;
  KxDbAlignment* alignment = nullptr;
  const ZcDbObjectId alignmentId = kxagObjectManager()->alignmentId(1, db);
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no alignment 1.");
    return false;
  }
  ZcDbObjectIdArray lines;
  alignment->lineGetObjectIdArray(lines);
  alignment->close();
  for (int i = 0; i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    KxDbCrossSection* design = line->section(CString(kDesign), ZcDb::kForRead);
    KxDbCrossSection* ground = line->section(CString(kGround), ZcDb::kForRead);
    double fill = 0, cut = 0;
    // Both sections are needed for an area. A line lacking one prints nothing and adds nothing to
    // the totals, though the closing count still includes it.
    const int measured = design != nullptr && ground != nullptr && design->getVolumeArea(ground, fill, cut);
    if (measured) {
      Say(L"  " + std::wstring(line->name().GetString()) + L" at " + Fixed(line->station()) + L": " +
          std::to_wstring(ground->pointCount()) + L" ground points, fill " + Fixed(fill) + L", cut " + Fixed(cut));
      fillTotal += fill;
      cutTotal += cut;
    }
    // The sections come back open for reading and either may be null, so each is closed on its
    // own.
    if (design) design->close();
    if (ground) ground->close();
    line->close();
  }
  Say(std::wstring(command) + L": " + std::to_wstring(lines.length()) + L" sample lines, fill " + Fixed(fillTotal) +
      L" m2, cut " + Fixed(cutTotal) + L" m2.");
  return true;
}

}  // namespace

void SectionsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  const SurfaceCreate create = TerrainExport<SurfaceCreate>("kxtmSurfaceCreate");
  const SurfaceSection section = TerrainExport<SurfaceSection>("kxtmSurfaceSection");
  if (db == nullptr || objects == nullptr || create == nullptr || section == nullptr) {
    Say(L"KXDEMOSECTIONS: no drawing, alignments module or surfaces module.");
    return;
  }
  const ZcDbObjectId alignmentId = objects->alignmentId(1, db);
  KxDbAlignment* alignment = nullptr;
  // Open for write because the container id is set on it below; it stays open until the last
  // sample line has been linked.
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOSECTIONS: no alignment 1, nothing added.");
    return;
  }
  const KxRsAlignmentPlan& plan = alignment->plan();
  const double length = plan.length();

  // The ground: points every 10 m across a 100 m band along the alignment.
  std::vector<double> xyz;
  // The band runs 20 m past both ends. For a 95 m alignment s goes from -20 to 110, 14 steps of 11
  // points each, 154 in all.
  for (double s = -20; s <= length + 20; s += 10)
    for (double o = -50; o <= 50; o += 10) {
      const ZcGePoint2d p = plan.pointLocation(std::clamp(s, 0.0, length), o);
      const ZcGeVector2d along = plan.direction(std::clamp(s, 0.0, length));
      // Beyond an end the point is carried on straight along the end direction. At s = -20 the
      // clamp gives station 0, and the point moves 20 m back from there; inside the alignment the
      // added term is zero.
      const ZcGePoint2d q = p + along * (s - std::clamp(s, 0.0, length));
      xyz.insert(xyz.end(), {q.x, q.y, Ground(q.x, q.y)});
    }
  // Three doubles make one point, hence the division.
  const int triangles = create(kSurface, xyz.data(), static_cast<int>(xyz.size() / 3));
  kxscSetReliefSurfaceElevationFunc(&ReliefElevation);

  auto* container = new KxDbSections();
  container->setAlignmentId(alignmentId);
  const ZcDbObjectId containerId = AppendEntity(container, db);
  if (containerId.isNull() || triangles == 0) {
    alignment->close();
    Say(L"KXDEMOSECTIONS: cannot add the sections container or the surface.");
    return;
  }
  alignment->setSectionsId(containerId);
  KxDbSections* sections = nullptr;
  zcdbOpenObject(sections, containerId, ZcDb::kForWrite);
  const ZcDbObjectId groundSource = AppendSource(sections, kGround, KxSc::kSourceRelief, L"", db);
  const ZcDbObjectId designSource = AppendSource(sections, kDesign, KxSc::kSourceManual, kGround, db);

  int made = 0;
  // The small tolerance keeps a last station that rounding would drop, such as 100 on a length
  // stored as 99.9999999999.
  for (double station = 0; station <= length + 1e-9; station += 20.0) {
    auto* line = new KxDbSampleLine();
    line->setStation(station);
    // The angle is pi/2, a right angle, with 25 m to each side, wide enough for the design's 14 m.
    line->setGeometryWidth(1.5707963267948966, 25.0, 25.0);
    line->setSectionsId(containerId);
    // The drawing's default sample-line style and label style.
    if (KxScStyleManager* styles = kxscStyleManager(); styles != nullptr) {
      line->setStyleId(styles->styleDefault(KxSc::kLineObjectStyle, db));
      line->setLabelStyleId(styles->styleDefault(KxSc::kLineLabelStyleLine, db));
    }
    // Uses made + 1, so a station that was skipped does not use up a number.
    line->setName(sections->lineNextName(CString(L"Линия ") + CString(std::to_wstring(made + 1).c_str()),
                                         ZcDbObjectId::kNull));
    const ZcDbObjectId lineId = AppendEntity(line, db);
    KxDbSampleLine* open = nullptr;
    if (lineId.isNull() || zcdbOpenObject(open, lineId, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Must come before the end points and left offset are read, and needs both the container and
    // the alignment open.
    open->updateReferences(sections, alignment);
    ZcArray<ZcGePoint2d> ends;
    open->getSampleLineForSection(ends);
    const double left = open->leftOffset();
    open->close();

    // The ground from the surface, one point at every triangle edge crossed.
    KxDbCrossSectionSource* src = nullptr;
    zcdbOpenObject(src, groundSource, ZcDb::kForRead);
    auto* ground = new KxDbCrossSection(src, lineId, ZcDbObjectId::kNull);
    src->close();
    std::vector<double> path;
    for (int k = 0; k < ends.length(); ++k) path.insert(path.end(), {ends[k].x, ends[k].y});
    // Room for 256 points of four doubles each, matching the limit passed to the call.
    std::vector<double> out(4 * 256);
    const int n = section(kSurface, path.data(), ends.length(), out.data(), 256);
    // The first value of each point is its distance along the cut, shifted by the left offset to
    // be measured from the axis: with a left offset of -25, a distance of 10 becomes -15. The
    // fourth is the elevation.
    for (int k = 0; k < n; ++k) ground->pointAppend(out[4 * k] + left, out[4 * k + 3]);
    // The design: a 20 m road on a 0.5 % grade with 1:2 side slopes.
    zcdbOpenObject(src, designSource, ZcDb::kForRead);
    auto* design = new KxDbCrossSection(src, lineId, ZcDbObjectId::kNull);
    src->close();
    // At station 40 the axis is at 100.7, so the road edges at 10 m lie at 100.7 and the slope
    // toes at 14 m at 98.7, 2 m down over 4 m.
    const double axis = 100.5 + 0.005 * station;
    for (const auto& [o, dz] : {std::pair{-14.0, -2.0}, {-10.0, 0.0}, {10.0, 0.0}, {14.0, -2.0}})
      design->pointAppend(o, axis + dz);
    // Both sections pass to AppendEntity here, so the ground and design pointers are not used
    // after this loop.
    for (KxDbCrossSection* s : {ground, design}) {
      const ZcDbObjectId id = AppendEntity(s, db);
      KxDbCrossSection* reopened = nullptr;
      if (!id.isNull() && zcdbOpenObject(reopened, id, ZcDb::kForWrite) == Zcad::eOk) {
        reopened->updateReferences(nullptr);
        reopened->close();
      }
    }
    ++made;
  }
  // Container and alignment are closed before Report, which opens the alignment again for reading
  // and would be refused while it is open for write.
  sections->close();
  alignment->close();
  Say(L"KXDEMOSECTIONS: surface of " + std::to_wstring(triangles) + L" triangles, " + std::to_wstring(made) +
      L" sample lines every 20 m.");
  double fill = 0, cut = 0;
  Report(db, L"KXDEMOSECTIONS", fill, cut);
}

void SectionsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  double fill = 0, cut = 0;
  if (db != nullptr && kxagObjectManager() != nullptr) Report(db, L"KXDEMOSECTIONSCHECK", fill, cut);
  // The sections branch of the style tree, the same after every load.
  KxDbTreeNode* root = nullptr;
  // The order matters: the database and style manager are tested before the root is asked for.
  if (db == nullptr || kxscStyleManager() == nullptr ||
      zcdbOpenObject(root, kxscStyleManager()->root(db), ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOSECTIONSCHECK: no sections style branch.");
    return;
  }
  ZcDbObjectIdArray all;
  root->getAllObjects(all);
  root->close();
  Say(L"KXDEMOSECTIONSCHECK: sections style branch of " + std::to_wstring(all.length()) + L" objects.");
}
