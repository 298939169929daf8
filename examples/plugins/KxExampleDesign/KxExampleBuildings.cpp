/*
 * Draws a house, outdoor stairs and a fence in model space and prints their counts and sizes. The
 * house, the stairs and the fence are built under a unique_ptr, measured, passed to DemoBdAppend
 * and released once that succeeds. Measuring comes before the append because a successful append
 * closes the entity. If an append of one of the three fails, the pointer frees the object and the
 * command stops, leaving what was drawn earlier.
 */
#include "KxExampleBuildings.h"

#include "KxExampleSupport.h"

#include <KxDb3dFence.h>
#include <KxDbBuilding.h>
#include <KxDbStairs.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/SupportFiles.h>
#include <dbent/Polyline.h>
#include <foundation/KxBsServices.h>

#include <memory>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// On success the drawing owns the entity and it is closed. On false it still belongs to the
// caller, who has to delete it; nothing is freed here.
bool DemoBdAppend(ZcDbEntity* entity) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return false;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false);
  table->close();
  if (es != Zcad::eOk) return false;
  ZcDbObjectId id;
  const bool ok = space->appendZcDbEntity(id, entity) == Zcad::eOk;
  if (ok) entity->close();
  space->close();
  return ok;
}

ZcCmColor DemoBdColor(int index) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

}  // namespace

void BuildingsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  // Loaded before the house is made, so the linetype is there for it to find. The report names
  // CONTINUOUS when the house has no such linetype.
  db->loadLineTypeFile(L"G_BUILDING_LINE", kxp::FindSupportFile(kxbsGetLinetypesFileName()));

  // A house 24 x 12 whose east wall bows out in an arc.
  auto house = std::make_unique<KxDbBuilding>();
  ZcDbPolyline outline;
  const ZcGePoint2d corners[4] = {{0, 0}, {24, 0}, {24, 12}, {0, 12}};
  // The bulge at vertex 1 bends the edge from (24, 0) to (24, 12). Its height is 0.3 * 12 / 2 =
  // 1.8, and as the outline runs counterclockwise a positive bulge goes outward, to x = 25.8.
  for (unsigned i = 0; i < 4; ++i) outline.addVertexAt(i, corners[i], i == 1 ? 0.3 : 0.0);
  outline.setClosed(true);
  house->setPolyline(&outline);
  house->setHouseType(KxDbBuilding::kTypeBuildingLine);
  house->setHouseColor(DemoBdColor(5));
  house->setShowOtmostka(1);
  house->setOtmostkaType(KxDbBuilding::kOtmostkaPlus);
  house->setOtmostkaColor(DemoBdColor(8));
  house->setFloorNum(3);
  int added = 0;
  ZcDbPolyline* work = house->GetWorkPoly();
  struct Door {
    double dist, width, porch;
  };
  double perimeter = 0.0, endParam = 0.0;
  work->getEndParam(endParam);
  work->getDistAtParam(endParam, perimeter);
  // A distance of 0 marks the door in the arc wall, which is placed by parameter instead.
  for (const Door& d : {Door{8.0, 1.5, 3.0}, Door{16.0, 1.2, 0.0}, Door{0.0, 1.0, 0.0}}) {
    ZcGePoint3d at;
    if (d.dist > 0.0) {
      work->getPointAtDist(d.dist, at);
    } else {
      work->getPointAtParam(1.5, at);  // the middle of the arc wall
    }
    // Porches stand outside: the side point lies away from the middle.
    const ZcGePoint3d side(at.x + (at.x - 12.0), at.y + (at.y - 6.0), 0.0);
    added += house->addAperture(at, side, d.width, KxDbBuilding::kApMiddle, 0.8, 0.05, 1.0, DemoBdColor(1),
                                DemoBdColor(3), 1.8, d.porch, 0.1, 0.3, 1, d.porch > 0.0 ? 1 : 0, 1);
  }
  delete work;
  double area = 0.0;
  house->getArea(area);
  const int doors = house->apertureCount();
  const bool buildingLine = !house->getBuildingLineTypeId().isNull();
  if (!DemoBdAppend(house.get())) return;
  house.release();
  Say(L"Building: " + std::to_wstring(doors) + L" apertures of " + std::to_wstring(added) + L" placed, wall line " +
      (buildingLine ? L"G_BUILDING_LINE" : L"CONTINUOUS") + L", area " + Fixed(area, 1) + L" m2, perimeter " +
      Fixed(perimeter, 2) + L" m.");

  // Stairs down from the porch of the first door: two flights and a landing.
  auto stairs = std::make_unique<KxDbStairs>();
  stairs->set(2, 6, 1.2);
  stairs->setPosition(ZcGePoint3d(8.0, -3.5, 0.0));
  stairs->setDirection(ZcGeVector3d(0, -1, 0));
  // No underlay: it takes the screen's background colour, not the paper's.
  stairs->setDrawSubstrate(0);
  const double run = stairs->stairsLength(), height = stairs->stairsHeight();
  if (!DemoBdAppend(stairs.get())) return;
  stairs.release();
  Say(L"Stairs: 2 flights, run " + Fixed(run, 2) + L" m, height " + Fixed(height, 2) + L" m.");

  // A fence round the plot with a bend, and two gates.
  auto makeFence = [](double y) {
    auto fence = std::make_unique<KxDb3dFence>();
    fence->addVertexAt(0, ZcGePoint3d(-10, y, 0));
    fence->addVertexAt(1, ZcGePoint3d(20, y, 0), -0.25);
    fence->addVertexAt(2, ZcGePoint3d(40, y + 5, 0.5));
    fence->setColor(DemoBdColor(30));
    return fence;
  };
  auto fence = makeFence(-25.0);
  int ok = 0;
  int gates = fence->addGate(ZcGePoint3d(8.0, -25.0, 0), 4.0, ok);
  ZcGePoint3d onArc;
  // Parameter 1.5 is halfway along the second segment, the one with the bulge.
  fence->getPointAtParam(1.5, onArc);
  gates += fence->addGate(onArc, 3.0, ok);
  if (!DemoBdAppend(fence.get())) return;
  fence.release();
  // A copy further south, exploded into its plan sign.
  auto copy = makeFence(-40.0);
  ZcDbVoidPtrArray parts;
  copy->explode(parts);
  for (int i = 0; i < parts.length(); ++i) {
    auto* part = static_cast<ZcDbEntity*>(parts[i]);
    if (!DemoBdAppend(part)) delete part;
  }
  Say(L"Fence: " + std::to_wstring(gates) + L" gates; its copy exploded into " + std::to_wstring(parts.length()) +
      L" entities.");
}
