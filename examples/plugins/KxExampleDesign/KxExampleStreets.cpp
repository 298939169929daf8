/*
 * Builds three plan streets from vertex lists, puts them in model space and registers their ids,
 * then reopens them one at a time to look for junctions. The search starts only once all three are
 * in the drawing, because a street can only meet one that already exists. After that a grip drag
 * moves one vertex of the side street, and a last pass reads the joins and strip areas as they
 * stand after the drag. The functions hand streets on by object id, and each step opens and closes
 * the street itself.
 */
#include "KxExampleStreets.h"

#include "KxExampleSupport.h"

#include <KxDbStreet.h>
#include <KxRsStreetDocData.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/GripData.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Gives the vertex three parallel entries of width, thickness, line type and scale: the axis at 0,
// then lane and walk. Both width arguments get the same value. A radius above 0 also selects the
// round join.
KxRsStreetVertex* DemoStreetVertex(double x, double y, double lane, double walk, double radius = 0.0) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0));
  v->setRadius(radius);
  v->setJoinType(radius > 0 ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp);
  // Only the first pass sees 0, so the axis gets thickness 0 and the other two entries get 30.
  int weight = 0;
  for (double w : {0.0, lane, walk}) {
    v->appendWidth(w, w);
    v->appendThickness(weight);
    v->appendLineType(ZcDbObjectId::kNull);
    v->appendScale(1.0);
    weight = 30;
  }
  return v;
}

ZcDbObjectId DemoStreet(std::initializer_list<KxRsStreetVertex*> vertices, double radius) {
  auto* street = new KxDbStreet();
  // A result of 1 means the street took the vertex; otherwise it is still owned here and must be
  // deleted.
  for (KxRsStreetVertex* v : vertices)
    if (street->appendVertex(v) != 1) delete v;
  // Colours and names run in step, one per width entry of a vertex: axis 1, carriageway 7,
  // sidewalk 3.
  const int colours[] = {1, 7, 3};
  int c = 0;
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар"}) {
    street->appendOffsetName(name);
    street->appendOffsetCouplingName(name);
    ZcCmColor colour;
    colour.setColorIndex(static_cast<std::uint16_t>(colours[c++]));
    street->addBorderColor(colour);
  }
  street->setLeftStartRadius(radius);
  street->setRightStartRadius(radius);
  street->setLeftEndRadius(radius);
  street->setRightEndRadius(radius);
  street->setShowVertex(false);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId id;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete street;
    return id;
  }
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false);
  table->close();
  // The status is tested first, so space is used only if it was opened. On failure the street
  // never reached the database and is deleted here.
  if (es != Zcad::eOk || space->appendZcDbEntity(id, street) != Zcad::eOk) {
    if (es == Zcad::eOk) space->close();
    delete street;
    return ZcDbObjectId();
  }
  street->close();
  space->close();
  addAllStreetId(id);
  return id;
}

// Index 0 is the axis, so the search covers only the strip edges from 1 up, at both ends of the
// street.
void DemoSearch(const ZcDbObjectId& id) {
  KxDbStreet* s = nullptr;
  if (zcdbOpenObject(s, id, ZcDb::kForWrite) != Zcad::eOk) return;
  for (int j = 1; j < s->getWidthNum(); ++j) {
    s->findIntersectionStart(id, j);
    s->findIntersectionEnd(id, j);
  }
  s->close();
}

}  // namespace

void StreetsCommand() {
  // The main street: a corner of radius 12 at (160, 0) and a wider
  // carriageway from there on.
  const ZcDbObjectId main = DemoStreet(
      {DemoStreetVertex(0, 0, 3.5, 2.5), DemoStreetVertex(160, 0, 3.5, 2.5, 12.0), DemoStreetVertex(160, 90, 5.0, 2.5),
       DemoStreetVertex(160, 140, 5.0, 2.5)},
      0.0);
  // A side street from the south ending on the main street's axis.
  const ZcDbObjectId side =
      DemoStreet({DemoStreetVertex(70, -80, 3.0, 2.0), DemoStreetVertex(70, 0, 3.0, 2.0)}, 8.0);
  // A street continuing the main street from its end.
  const ZcDbObjectId next =
      DemoStreet({DemoStreetVertex(160, 140, 5.0, 2.5), DemoStreetVertex(100, 200, 5.0, 2.5)}, 0.0);
  for (const ZcDbObjectId& id : {next, side, main}) DemoSearch(id);

  // A grip drag moves the side street's first vertex.
  KxDbStreet* s = nullptr;
  int moved = 0;
  if (zcdbOpenObject(s, side, ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbGripDataPtrArray grips;
    s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
    for (int i = 0; i < grips.length(); ++i) {
      // The move call takes the record stored in the grip, not the grip itself. Here the vertex
      // goes from (70, -80) to (50, -80).
      auto* r = static_cast<KxGpData*>(grips[i]->appData());
      if (r->kind == 3 && r->vertexIndex == 0) {
        ZcDbVoidPtrArray records;
        records.append(r);
        s->moveGripPointsAt(records, ZcGeVector3d(-20, 0, 0), 0);
        moved = 1;
      }
    }
    // The street is told before the grips are deleted; they belong to this function, and the
    // records were needed until the move was done.
    s->gripStatus(ZcDb::kGripsToBeDeleted);
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
    s->close();
  }
  std::wstring report;
  for (const auto& [id, name] : {std::pair{main, L"main"}, std::pair{side, L"side"}, std::pair{next, L"next"}}) {
    if (zcdbOpenObject(s, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The separator depends on text already collected, so a skipped street leaves no stray
    // semicolon.
    report += std::wstring(report.empty() ? L"" : L"; ") + name + L" street: joins " +
              std::to_wstring(static_cast<int>(s->getStartJoin())) + L"/" +
              std::to_wstring(static_cast<int>(s->getEndJoin())) + L", " +
              std::to_wstring(s->adjoiningStreetCount()) + L" adjoining, carriageway " + Fixed(s->area(1)) +
              L", sidewalk line " + Fixed(s->area(2));
    s->close();
  }
  Say(L"Drew 3 streets (" + std::to_wstring(moved) + L" vertex moved by a grip): " + report + L".");
}
