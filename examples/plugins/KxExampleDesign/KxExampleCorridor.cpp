// KXDEMOCORRIDOR: plays the product's corridors module. It gives the drawing
// what that module makes (the "Corridor" style folders with their styles and
// the project's "Corridor_Root"), then builds a coded corridor along
// alignment 1 through the alignments module's exported classes: every 5 m
// (and at the end) a section of the axis, the lane edges, the shoulders and
// the embankment toes on both sides, the lanes and shoulders banked with the
// alignment's superelevation grades, the axis rising 1 % from 100 m and the
// embankments falling 2 m at 1:1.5. The strings carry the codes "Ось",
// "Кромка", "Бровка" and "Подошва"; the strips between them "Проезжая часть"
// (hatched), "Обочина" (shaded) and "Откос" (slope strokes). The module's
// reactor files the corridor as number 1 under "Corridor_Root".
#include "KxExampleCorridor.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxDbAlignment.h>
#include <KxDbCorridor.h>
#include <KxDbCorridorStylePolyline.h>
#include <KxDbCorridorStyleSurface.h>
#include <KxRsSuperElevation.h>

#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <ge/Polyline3d.h>
#include <numerics/KxMtNoValue.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

const wchar_t* const kCorStandard = L"Стандартный";
// Sections are this far apart along the alignment; the last step is shorter when the length is not
// a multiple of it.
constexpr double kCorStep = 5.0;
constexpr double kCorLaneWidth = 3.5;
constexpr double kCorShoulderWidth = 1.5;
constexpr double kCorEmbankmentDrop = 2.0;
// Tied to the drop above: 2.0 down over 3.0 across. Changing one without the other changes the
// slope.
constexpr double kCorEmbankmentRun = 3.0;  // 1:1.5

ZcDbObjectId CorNode(const ZcDbObjectId& parentId, const wchar_t* key, const wchar_t* caption) {
  KxDbTreeNode* parent = nullptr;
  // A null parent gives a null id, so the calls for the subfolders do nothing when their own
  // folder could not be made.
  if (parentId.isNull() || zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = parent->create(CString(key), CString(caption), 0, 0, -1);
  parent->close();
  return id;
}

// The project's corridor root, made when missing.
ZcDbObjectId CorProjectRoot(const GUID& project, ZcDbDatabase* db) {
  ZcDbDictionary* dict = nullptr;
  const ZcDbObjectId projectId = kxagObjectManager()->projectRoot(project, db);
  // The project's root is a dictionary and is opened for write, because the node may have to be
  // added to it.
  if (projectId.isNull() || zcdbOpenObject(dict, projectId, ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (dict->getAt(L"Corridor_Root", id) != Zcad::eOk) {
    auto* node = new KxDbTreeNode(CString(L"Corridor_Root"), 0);
    // setAt fills id on success. A node that the dictionary refused still belongs here and is
    // deleted.
    if (dict->setAt(L"Corridor_Root", node, id) == Zcad::eOk) node->close();
    else delete node;
  }
  dict->close();
  return id;
}

// A style of the node (made when missing), changed once when made.
template <class Style>
ZcDbObjectId CorStyle(KxAg::StyleType type, const wchar_t* name, ZcDbDatabase* db, void (*setUp)(Style&)) {
  KxAgStyleManager* styles = kxagStyleManager();
  ZcDbObjectId id = styles->styleByName(type, CString(name), db);
  // A style already in the drawing is returned untouched, so changes made to it by hand survive
  // another run of the command.
  if (!id.isNull()) return id;
  id = styles->createDefault(type, CString(name), db);
  Style* style = nullptr;
  // setUp is a plain function pointer, so the lambdas passed in cannot capture anything. A null
  // one keeps the style's defaults.
  if (setUp != nullptr && !id.isNull() && zcdbOpenObject(style, id, ZcDb::kForWrite) == Zcad::eOk) {
    setUp(*style);
    style->close();
  }
  return id;
}

void CorColour(KxRsDisplayStyle* component, int colour) {
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(colour));
  component->setColor(c);
}

// kNoValue marks a grade that the alignment does not define. It must be replaced before any
// arithmetic, or the marker itself would end up in the elevations.
double CorGrade(double grade, double normal) { return grade == kxmt::kNoValue ? normal : grade; }

struct CorSide {
  // Grades are fractions counted outward from the axis: -0.02 falls 2 % towards the edge, on the
  // left as on the right.
  double laneGrade, shoulderGrade;
};

}  // namespace

void CorridorCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  KxAgStyleManager* styles = kxagStyleManager();
  if (db == nullptr || objects == nullptr || styles == nullptr) {
    Say(L"KXDEMOCORRIDOR: no current drawing or no alignments module.");
    return;
  }
  KxDbAlignment* alignment = nullptr;
  const ZcDbObjectId alignmentId = objects->alignmentId(1, db);
  if (alignmentId.isNull() || zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOCORRIDOR: the drawing has no alignment 1.");
    return;
  }
  // The alignment stays open for read until the sections and strips are built, because the plan
  // and the superelevation used below are references into it. A return before that point has to
  // close it.
  const GUID project = alignment->projectGUID();
  kxutSetProjectData(1, project);

  // What the corridors module makes in a drawing.
  const ZcDbObjectId folder = CorNode(styles->root(db), L"Corridor", L"Коридор");
  CorNode(folder, L"Corridor_Style_Set", L"Наборы стилей");
  CorNode(folder, L"Corridor_Polyline", L"Струны");
  CorNode(folder, L"Corridor_Surface", L"Поверхности");
  const ZcDbObjectId root = CorProjectRoot(project, db);
  CorStyle<KxDbCorridorStylePolyline>(KxAg::kStyleCorridorPolyline, kCorStandard, db, nullptr);
  CorStyle<KxDbCorridorStyleSurface>(KxAg::kStyleCorridorSurface, kCorStandard, db, nullptr);
  const ZcDbObjectId setId = CorStyle<KxDbCorridorStyleSet>(KxAg::kStyleCorridorSet, kCorStandard, db, nullptr);
  const ZcDbObjectId axisStyle = CorStyle<KxDbCorridorStylePolyline>(
      KxAg::kStyleCorridorPolyline, L"Ось", db, [](KxDbCorridorStylePolyline& s) { CorColour(s.display2dLine(), 1); });
  const ZcDbObjectId edgeStyle = CorStyle<KxDbCorridorStylePolyline>(
      KxAg::kStyleCorridorPolyline, L"Кромка", db, [](KxDbCorridorStylePolyline& s) { CorColour(s.display2dLine(), 5); });
  const ZcDbObjectId laneStyle = CorStyle<KxDbCorridorStyleSurface>(
      KxAg::kStyleCorridorSurface, L"Проезжая часть", db, [](KxDbCorridorStyleSurface& s) {
        // The plain fill is switched off so that the hatch alone shows the lanes.
        s.display2dSurface()->setVisible(0);
        s.display2dHatch()->setVisible(1);
        CorColour(s.display2dHatch(), 8);
        s.display2dHatchSurface()->setHatchName(CString(L"ANSI31"));
        s.display2dHatchSurface()->setScale(0.25);
      });
  const ZcDbObjectId shoulderStyle = CorStyle<KxDbCorridorStyleSurface>(
      KxAg::kStyleCorridorSurface, L"Обочина", db, [](KxDbCorridorStyleSurface& s) { CorColour(s.display2dSurface(), 9); });
  const ZcDbObjectId slopeStyle = CorStyle<KxDbCorridorStyleSurface>(
      KxAg::kStyleCorridorSurface, L"Откос", db, [](KxDbCorridorStyleSurface& s) {
        // The slope strokes take the place of the fill in the same way.
        s.display2dSurface()->setVisible(0);
        s.display2dSlope()->setVisible(1);
        CorColour(s.display2dSlope(), 3);
        s.setSlopeLongLengthByPercent(1);
      });
  if (root.isNull() || setId.isNull() || axisStyle.isNull() || slopeStyle.isNull()) {
    alignment->close();
    Say(L"KXDEMOCORRIDOR: the drawing cannot take the corridor's styles and tree, nothing added.");
    return;
  }

  // One region along the whole alignment, with the drawing's standard set and
  // the codes of this road.
  auto* region = new KxRsCorridorRegion();
  region->setNumber(1);
  region->setName(CString(L"Участок 1"));
  region->alignPlan() = alignment->plan();
  KxDbCorridorStyleSet* standard = nullptr;
  if (zcdbOpenObject(standard, setId, ZcDb::kForRead) == Zcad::eOk) {
    // The region receives the contents of the standard set and is extended below. The set in the
    // drawing is open for read only and does not gain this road's codes.
    region->styleSet() = *standard;
    standard->close();
  }
  KxDbCorridorStyleSet& set = region->styleSet();
  // Codes are tied to strings and strips by their text. The names given to those objects further
  // down must be spelled exactly as here, or they will not match a code of this set.
  set.polylineAppend(CString(L"Ось"))->setObjectStyleId(axisStyle);
  set.polylineAppend(CString(L"Кромка"))->setObjectStyleId(edgeStyle);
  // These two codes are given no style of their own.
  set.polylineAppend(CString(L"Бровка"));
  set.polylineAppend(CString(L"Подошва"));
  set.surfaceAppend(CString(L"Проезжая часть"))->setObjectStyleId(laneStyle);
  set.surfaceAppend(CString(L"Обочина"))->setObjectStyleId(shoulderStyle);
  set.surfaceAppend(CString(L"Откос"))->setObjectStyleId(slopeStyle);

  // The sections: offsets and elevations of the seven strings, left toe to
  // right toe.
  const KxRsAlignmentPlan& plan = alignment->plan();
  const double length = plan.length();
  const KxRsSuperElevation& design = alignment->superElevation();
  // One row of points per string, in the order of points below: 0 and 6 are the toes, 1 and 5 the
  // shoulder edges, 2 and 4 the lane edges, 3 the axis.
  ZcGePoint3dArray rows[7];
  // Starting values beyond any real elevation, so the first point replaces both.
  double lowest = 1e300, highest = -1e300;
  // The loop has no condition of its own and ends at the break below. With a length of 12 the
  // stations are 0, 5, 10 and 12; with a length of 10 they are 0, 5 and 10, and the end is not
  // repeated.
  for (double s = 0.0;; s += kCorStep) {
    const double station = std::min(s, length);
    const KxRsSuperElevationCriticalStation at = design.criticalInterpolatedAt(station);
    const CorSide left{CorGrade(at.gradeLaneOutsideLeft(), -0.02), CorGrade(at.gradeShoulderOutsideLeft(), -0.04)};
    const CorSide right{CorGrade(at.gradeLaneOutsideRight(), -0.02), CorGrade(at.gradeShoulderOutsideRight(), -0.04)};
    // At station 200 with the normal grades the axis is at 102.00, the lane edge 0.07 lower at
    // 101.93, the shoulder edge another 0.06 lower at 101.87 and the toe at 99.87.
    const double axis = 100.0 + 0.01 * station;
    const double leftEdge = axis + left.laneGrade * kCorLaneWidth;
    const double leftShoulder = leftEdge + left.shoulderGrade * kCorShoulderWidth;
    const double rightEdge = axis + right.laneGrade * kCorLaneWidth;
    const double rightShoulder = rightEdge + right.shoulderGrade * kCorShoulderWidth;
    // Half the width of the road's top, 5.0 m; the toes lie at 8.0 m on either side.
    const double w = kCorLaneWidth + kCorShoulderWidth;
    const struct {
      double offset, z;
    } points[7] = {{-(w + kCorEmbankmentRun), leftShoulder - kCorEmbankmentDrop},
                   {-w, leftShoulder},
                   {-kCorLaneWidth, leftEdge},
                   {0.0, axis},
                   {kCorLaneWidth, rightEdge},
                   {w, rightShoulder},
                   {w + kCorEmbankmentRun, rightShoulder - kCorEmbankmentDrop}};
    // Offsets to the left are positive in the plan's frame.
    for (int k = 0; k < 7; ++k) {
      const ZcGePoint2d p = plan.pointLocation(station, -points[k].offset);
      // Every station adds exactly one point to each of the seven rows. The strips rely on this:
      // the same index in two rows means the same station.
      rows[k].append(ZcGePoint3d(p.x, p.y, points[k].z));
      lowest = std::min(lowest, points[k].z);
      highest = std::max(highest, points[k].z);
    }
    // The comparison is exact, because std::min hands back length itself once s has reached or
    // passed it.
    if (station >= length) break;
  }
  const wchar_t* const stringCodes[7] = {L"Подошва", L"Бровка", L"Кромка", L"Ось", L"Кромка", L"Бровка", L"Подошва"};
  for (int k = 0; k < 7; ++k) {
    auto* string = new KxRsCorridorPolyline();
    string->setNumber(k + 1);
    string->setName(CString(stringCodes[k]));
    string->setPolyline(rows[k]);
    ZcGePolyline3d segment(rows[k]);
    ZcArray<ZcGePolyline3d*> segments;
    // The whole string is passed as one segment running from the first station to the last.
    segments.append(&segment);
    string->setSegments(segments);
    region->polylineAppend(string);
  }
  // The strips between neighbouring strings, two triangles per step; the
  // embankments run from the shoulder edge (start) down to the toe (end).
  const struct {
    // Both numbers are indexes into rows. In all six strips, from is the string nearer to the axis
    // and to is the outer one.
    int from, to;
    const wchar_t* code;
  } strips[6] = {{1, 0, L"Откос"}, {2, 1, L"Обочина"}, {3, 2, L"Проезжая часть"},
                 {3, 4, L"Проезжая часть"}, {4, 5, L"Обочина"}, {5, 6, L"Откос"}};
  for (const auto& s : strips) {
    auto* strip = new KxRsCorridorSurface();
    strip->setName(CString(s.code));
    // Comparing through a wstring compares the text; comparing the two pointers with == would not.
    strip->setDrawSlope(std::wstring(s.code) == L"Откос" ? 1 : 0);
    ZcArray<ZcGePoint3d> vertices;
    ZcArray<int> a, b, c;
    const int n = rows[s.from].length();
    for (int i = 0; i < n; ++i) {
      // Vertices are interleaved: index 2 * i is the inner point at station i and 2 * i + 1 the
      // outer one. The face indexes below depend on this order.
      vertices.append(rows[s.from][i]);
      vertices.append(rows[s.to][i]);
      if (i + 1 < n) {
        // The first step gives the triangles (0, 2, 1) and (1, 2, 3), which share the diagonal
        // from 1 to 2. Four stations make 8 vertices and 6 triangles; the last station starts no
        // new step.
        a.append(2 * i), b.append(2 * i + 2), c.append(2 * i + 1);
        a.append(2 * i + 1), b.append(2 * i + 2), c.append(2 * i + 3);
      }
    }
    strip->setCoordinate(vertices);
    strip->setFaceIndex(a, b, c);
    strip->setStartBoundary(ZcGePolyline3d(rows[s.from]));
    strip->setEndBoundary(ZcGePolyline3d(rows[s.to]));
    region->surfaceAppend(strip);
  }
  const int stations = rows[0].length();
  // Nothing after this line may use plan or design, which refer to data of the alignment.
  alignment->close();

  auto* corridor = new KxDbCorridor();
  corridor->setDatabaseDefaults(db);
  corridor->setName(CString(L"Коридор 1"));
  // Number and project are set before the corridor enters the drawing, so they are in place when
  // the module's reactor files it.
  corridor->setNumber(1);
  corridor->setHasProject(1);
  corridor->setProjectGUID(project);
  corridor->append(region);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(corridor, id, 1) != Zcad::eOk) {
    Say(L"KXDEMOCORRIDOR: cannot add the corridor.");
    return;
  }
  corridor->close();
  // Looked up after the close. The corridor counts as filed when number 1 leads back to this very
  // object; an earlier corridor under that number makes the report say it is not filed.
  const bool filed = objects->corridorId(1, db) == id;
  Say(L"Built corridor 1 along alignment 1: 7 strings and 6 strips at " + std::to_wstring(stations) +
      L" stations, elevations " + Fixed(lowest) + L" to " + Fixed(highest) +
      (filed ? L"; filed under Corridor_Root of the current project." : L"; not filed."));
}

void CorridorCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  KxDbCorridor* corridor = nullptr;
  // With no drawing or no module the id is null, so one message covers those cases and a missing
  // corridor.
  const ZcDbObjectId id = db != nullptr && objects != nullptr ? objects->corridorId(1, db) : ZcDbObjectId::kNull;
  if (id.isNull() || zcdbOpenObject(corridor, id, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOCORRIDORCHECK: no corridor 1 under Corridor_Root.");
    return;
  }
  int strings = 0, strips = 0, codes = 0;
  for (int i = 0; i < corridor->count(); ++i) {
    KxRsCorridorRegion* region = corridor->at(i);
    strings += region->polylineCount();
    strips += region->surfaceCount();
    // The sum takes in codes that came with the standard set, so for the corridor built above it
    // is at least 7: four for strings and three for strips.
    codes += region->styleSet().polylineCount() + region->styleSet().surfaceCount();
  }
  ZcDbExtents box;
  // The extents can fail; the line is then printed without the elevations.
  const bool extents = corridor->getGeomExtents(box) == Zcad::eOk;
  Say(L"Corridor 1 (" + std::wstring(corridor->name().GetString()) + L"): " + std::to_wstring(corridor->count()) +
      L" region, " + std::to_wstring(strings) + L" strings, " + std::to_wstring(strips) + L" strips, " +
      std::to_wstring(codes) + L" codes" +
      (extents ? L", elevations " + Fixed(box.minPoint().z) + L" to " + Fixed(box.maxPoint().z) : std::wstring()) + L".");
  corridor->close();
}
