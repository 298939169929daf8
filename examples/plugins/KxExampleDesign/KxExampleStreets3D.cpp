/*
 * Builds 3D streets that share one typical cross-section and adds them to model space. Three of
 * them search for junctions once all are in the drawing, and the result is read back from the side
 * and main streets. A fourth, separate lane is exploded and replaced by its pieces. Finally
 * temporary offset polylines of the main street supply the starting elevations of its strip edges.
 */
#include "KxExampleStreets3D.h"

#include "KxExampleSupport.h"

#include <KxDbStreet3D.h>
#include <KxRsStreetDocData.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <primitives/KxDb3dPolyline.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Width is the distance from the axis to the band's outer edge, not the band's own width: a
// sidewalk to 6.0 after a carriageway to 3.5 is 2.5 m wide. Slope is a ratio, so 0.02 means 2 %.
KxRsStreetSection::KxBand Demo3dBand(double width, double slope, int colour, const wchar_t* label) {
  KxRsStreetSection::KxBand band;
  band.width = width;
  band.slope = slope;
  band.label = label;
  band.color.setColorIndex(static_cast<std::uint16_t>(colour));
  return band;
}

// The typical cross-section: carriageway 3.5 m at 2 %, sidewalk to 6 m at
// 1.5 %, lawn to 8 m, on both sides.
KxRsStreetSection Demo3dSections() {
  KxRsStreetSection sections;
  KxRsStreetSection::COneSection s;
  s.name = L"Жилая улица";
  s.leftBands.Add(Demo3dBand(3.5, 0.02, 8, L"Проезжая часть"));
  s.leftBands.Add(Demo3dBand(6.0, 0.015, 2, L"Тротуар"));
  s.leftBands.Add(Demo3dBand(8.0, 0.0, 3, L"Газон"));
  // The right side is a copy, so any change to the left bands must come before this line to appear
  // on both sides.
  s.rightBands = s.leftBands;
  sections.appendSection(s);
  return sections;
}

// Returns a null id on failure. The unique_ptr keeps the street until the database accepts it, so
// the early returns need no cleanup of their own.
ZcDbObjectId Demo3dStreet(std::initializer_list<ZcGePoint2d> points, double radius) {
  auto street = std::make_unique<KxDbStreet3D>();
  street->setSection(Demo3dSections());
  for (const ZcGePoint2d& p : points) {
    auto* v = new KxRsStreetVertex();
    v->setVertex(ZcGePoint3d(p.x, p.y, 0.0));
    // Index 0 is the single section that Demo3dSections appends.
    v->setSectionIndex(0);
    // Every vertex gets the same radius. On the main street it rounds the corner at (100, 0); the
    // side street has only two vertices and no corner, so its 6 m serves the junction.
    v->setRadius(radius);
    v->setJoinType(radius > 0.0 ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp);
    if (street->appendVertex(v) != 1) delete v;
  }
  // One colour for the axis, then one for each band edge, matching the band colours 8, 2 and 3 of
  // the section.
  for (int colour : {1, 8, 2, 3}) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(colour));
    street->addBorderColor(c);
  }
  street->setShowVertex(0);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false);
  table->close();
  if (es != Zcad::eOk) return ZcDbObjectId();
  ZcDbObjectId id;
  if (space->appendZcDbEntity(id, street.get()) != Zcad::eOk) {
    space->close();
    return ZcDbObjectId();
  }
  // The database owns the street from here on, so the pointer is released and closed, not deleted.
  street.release()->close();
  space->close();
  addAllStreetId(id);
  return id;
}

// One line on the junctions the streets found.
void Demo3dReportJunctions(const ZcDbObjectId& main, const ZcDbObjectId& side, const ZcDbObjectId& next) {
  KxDbStreet3D* s = nullptr;
  if (zcdbOpenObject(s, side, ZcDb::kForRead) != Zcad::eOk) return;
  const bool tee = s->getEndJoin() == KxDbStreet3D::kJoinStreet && s->getEndId() == main;
  const int from = s->getEndDirection();
  const ZcGePoint3d left = s->getLeftEnd(1), right = s->getRightEnd(1);
  s->close();
  if (zcdbOpenObject(s, main, ZcDb::kForRead) != Zcad::eOk) return;
  const bool runsOn = s->getEndVertexAdded() != 0 && s->getEndId() == next;
  const int adjoining = s->softPtrIdStreetCount();
  s->close();
  Say(std::wstring(L"3D junctions: the side street ") + (tee ? L"ends on" : L"misses") + L" the main street from its " +
      (from < 0 ? L"right" : L"left") + L" (carriageway edges at x " + Fixed(left.x, 2) + L" and " +
      Fixed(right.x, 2) + L"), the main street " + (runsOn ? L"runs on into" : L"stops short of") +
      L" the next one; " + std::to_wstring(adjoining) + L" street adjoins the main street.");
}

}  // namespace

void Streets3dCommand() {
  // The side street ends at (50, 0), on this street's first segment, and the next street starts at
  // its last point (160, 60); the junctions depend on these coordinates agreeing.
  const ZcDbObjectId main =
      Demo3dStreet({ZcGePoint2d(0, 0), ZcGePoint2d(100, 0), ZcGePoint2d(160, 60)}, 10.0);
  // A side street up to the main street's axis (a T junction rounded with
  // 6 m) and a street running on from the main street's end.
  const ZcDbObjectId side = Demo3dStreet({ZcGePoint2d(50, -70), ZcGePoint2d(50, 0)}, 6.0);
  const ZcDbObjectId next = Demo3dStreet({ZcGePoint2d(160, 60), ZcGePoint2d(230, 60)}, 0.0);
  // Each street looks for its junctions, as the street commands do after
  // building one.
  for (const ZcDbObjectId& id : {main, side, next}) {
    // Each street is closed before the next is opened, and one whose id is null or cannot be
    // opened is skipped.
    KxDbStreet3D* s = nullptr;
    if (zcdbOpenObject(s, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    s->searchJunctions();
    s->close();
  }
  Demo3dReportJunctions(main, side, next);
  // A lane south of the others, exploded into 3D polylines by band.
  const ZcDbObjectId lane = Demo3dStreet({ZcGePoint2d(120, -60), ZcGePoint2d(220, -60)}, 0.0);
  KxDbStreet3D* toExplode = nullptr;
  if (zcdbOpenObject(toExplode, lane, ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbVoidPtrArray parts;
    const bool exploded = toExplode->explode(parts) == Zcad::eOk;
    ZcDbBlockTableRecord* space = nullptr;
    // The pieces go into the block that owns the lane. If the explosion fails, the space is not
    // opened at all.
    if (exploded && zcdbOpenObject(space, toExplode->ownerId(), ZcDb::kForWrite) == Zcad::eOk) {
      for (int i = 0; i < parts.length(); ++i) {
        auto* part = static_cast<ZcDbEntity*>(parts[i]);
        ZcDbObjectId partId;
        // An accepted piece belongs to the database and is only closed; a refused one is still
        // owned here and is deleted.
        if (space->appendZcDbEntity(partId, part) == Zcad::eOk) part->close();
        else delete part;
      }
      space->close();
      // The lane is erased only on this branch, once its pieces have been offered to the space; on
      // the other branch it stays in the drawing.
      toExplode->erase();
      Say(L"Exploded a 3D street into " + std::to_wstring(parts.length()) + L" 3D polylines.");
    } else {
      // No piece was added to the drawing, so all of them are freed here.
      for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);
    }
    toExplode->close();
  }
  KxDbStreet3D* street = nullptr;
  if (zcdbOpenObject(street, main, ZcDb::kForRead) != Zcad::eOk) return;
  // The width count includes the axis at index 0, hence the minus 1 here and the loop from 1
  // below.
  std::wstring text = L"3D street: " + std::to_wstring(street->getWidthNum() - 1) + L" strip edges a side";
  for (int k = 1; k < street->getWidthNum(); ++k) {
    KxDb3dPolyline* edge = nullptr;
    if (street->CreateOffset3DPoly(edge, k, 1) != 1) continue;
    text += L", " + Fixed(edge->elevationAt(0), 3);
    // The offset polyline was never added to the drawing, so it is deleted once its first
    // elevation has been read.
    delete edge;
  }
  street->close();
  Say(text + L" m");
}
