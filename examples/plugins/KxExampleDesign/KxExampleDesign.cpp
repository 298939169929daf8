// An example module built on the system's own modules: it draws with the
// primitives module's 3D polyline, runs the toolkit's polyline jig and reads
// a colour in the toolkit's colour notation. Its commands take their input
// from the prompts, so a scenario answers them with "input" lines:
//   KXDEMOLAYER  (ДЕМОСЛОЙ)   a layer name and a colour ("красный", "1",
//                             "255,128,0", ...): adds the layer with that
//                             colour and makes it current
//   KXDEMO3DPOLY (ДЕМО3DПЛ)   a first vertex x,y,z, then each next vertex
//                             followed by the bulge of the segment to it
//                             (Enter: 0), Enter to end: adds a 3D polyline
//                             with arcs
//   KXDEMOJIG    (ДЕМОЖИГ)    the polyline jig: points, "Arc" / "Line",
//                             points, Enter: adds the polyline it built
//   KXDEMOPLAN   (ДЕМОПЛАН)   a start point x,y: adds a piece of railway plan
//                             there (a tangent, a curve, a clothoid, a break
//                             and a switch) with a survey point and a leader
//   KXDEMOAREA   (ДЕМОПЛОЩ)   an internal point: traces the boundary of the
//                             area around it with the host's BOUNDARY command
//   KXDEMOSTATIONS (ДЕМОПК)   a point on a curve, the station of its start
//                             and a step: ticks and station texts along the
//                             curve, through the styles module's curve
//                             adapter, station equations and station values
//   KXDEMOLABEL  (ДЕМОПОДПИСЬ) a point on a curve: a label of the curve
//                             there (the styles module's standalone label
//                             with a label style of a tick and two texts,
//                             one showing the curve's plan length through
//                             the label's feature data), dragged aside with
//                             a leader and a shelf
//   KXDEMOPROFILE (ДЕМОПРОФИЛЬ) the position of station 0: vertical curves of
//                             a road profile drawn as polylines (see
//                             ProfileCurves.cpp)
//   KXDEMOTOPO   (ДЕМОТОПО)   writes line rules, conventional signs and the
//                             line settings of a topographic plan into the
//                             drawing (KxExampleTopo.h)
//   KXDEMOTOPOCHECK (ДЕМОТОПОПРОВ) reports what the topographic-plan
//                             module finds of them
//   KXDEMOCORRIDOR (ДЕМОКОРИДОР) a coded corridor along alignment 1 with
//                             its superelevation (KxExampleCorridor.h)
//   KXDEMOCORRIDORCHECK (ДЕМОКОРИДОРПРОВ) reports corridor 1 of the
//                             project's corridor tree
//   KXDEMOPROFILEPVI (ДЕМОПРОФИЛЬВУ) a profile of alignment 1 by PVIs with a
//                             circular, a parabolic and an asymmetric curve
//   KXDEMOPROFILEPVICHECK (ДЕМОПРОФИЛЬВУПРОВ) describes the profile found
//   KXDEMOSLOPE  (ДЕМООТКОС)  an embankment, a cut and a pit with their
//                             strokes (KxExampleSlope.h)
// Every command reports what it added, or why it added nothing. At
// kInitAppMsg the module makes sure the modules it links are loaded, so
// that their classes are registered.
#include <db/BlockTable.h>
#include "KxExampleSupport.h"
#include <db/BlockTableRecord.h>
#include <db/CmColor.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/AdsNames.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ed/SelectionSet.h>
#include <ed/UserInput.h>
#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Dictionary.h>
#include <mfc/Variant.h>
#include <appearance/KxStStationEquations.h>
#include <appearance/KxStValueStation.h>
#include <numerics/KxMtNoValue.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbBreak.h>
#include <primitives/KxDbLeader.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbSwitch.h>
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ZcRxClass.h>
#include <rx/ModuleEntry.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtContourClose.h>
#include <toolkit/KxUtJigPoly.h>

#include "KxExampleAlignment.h"
#include "KxExampleAssembly.h"
#include "KxExampleAlignmentPI.h"
#include "KxExampleCorridor.h"
#include "KxExampleAlignmentLabels.h"
#include "KxExampleAlignmentEdit.h"
#include "KxExampleAlignmentTables.h"
#include "KxExampleAlignmentPIWorkbook.h"
#include "KxExampleSitePlanCurveTables.h"
#include "KxExampleSitePlanLabels.h"
#include "KxExampleSuperElevation.h"
#include "KxExampleNetwork.h"
#include "KxExampleNetworkKinds.h"
#include "KxExampleNetworkLabels.h"
#include "KxExampleSlope.h"
#include "KxExampleTopo.h"
#include "KxExampleStreets.h"
#include "KxExampleStreets3D.h"
#include "KxExampleSectionLabels.h"
#include "KxExampleSectionViewRecords.h"
#include "KxExampleVolumes.h"
#include "KxExampleSectionProjections.h"
#include "KxExampleSectionViewStyles.h"
#include "KxExampleBuildings.h"
#include "KxExampleSections.h"
#include "KxExampleCorridorStyles.h"
#include "KxExampleAppliedSubassembly.h"
#include "KxExampleCorridorData.h"
#include "KxExampleUrban.h"
#include "KxExampleProfilePVI.h"
#include "KxExampleProfileAnnotation.h"
#include "KxExampleProfileBands.h"
#include "KxExampleProfileHGBand.h"
#include "KxExampleProfileLabels.h"
#include "KxExampleProfileQueries.h"
#include "KxExampleProfileView.h"
#include "KxExampleProfileDraw.h"
#include "KxExampleProfileEdit.h"
#include "KxExampleProfileSubEntities.h"
#include "KxExampleProfileCurves.h"
#include "KxExampleTopoLines.h"
#include "KxExampleProfileViolations.h"
#include "KxExampleTrench.h"
#include "KxExampleBoreholes.h"
#include "KxExampleGeologySection.h"
#include "KxExampleGeologyView.h"
#include "KxExampleGeology.h"
#include "KxExampleLogs.h"
#include "KxExampleAssemblyEdit.h"
#include "KxExampleRedSectionEdits.h"
#include "KxExampleRedSections.h"
#include "KxExampleCorridorLines.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The one group that holds the commands registered in the entry point. Because they share it, a
// single removeGroup call withdraws them together, both on unload and when registration stops
// halfway.
constexpr const wchar_t* kGroup = L"KXEXAMPLEDESIGN";
// The modules whose classes and functions the commands use, lowest first.
constexpr const wchar_t* kNeeded[] = {L"KxToolkit20.zrx", L"KxPrimitives20.zrx", L"KxAppearance20.zrx",
                                      L"KxAlignmentModel20.zrx", L"KxProfileModel20.zrx", L"KxUtilityModel20.zrx",
                                      L"KxSitePlanModel20.zrx", L"KxUrbanModel20.zrx",
                                      L"KxCrossCutModel20.zrx", L"KxRoadwayModel20.zrx", L"KxSubsoilModel20.zrx"};
// A polyline of the demo has at most this many vertices: the input comes
// from outside, and a runaway script must end.
constexpr int kMaxVertices = 1000;

// "1 arc", "2 arcs".
std::wstring Count(int n, const wchar_t* noun) {
  // Just an "s" is added, so the noun has to be one with a regular plural; 0 takes the plural as
  // well ("0 arcs").
  return std::to_wstring(n) + L" " + noun + (n == 1 ? L"" : L"s");
}

// Gives a layer's name for the reports. It has no error path of its own: a null id, a record that
// cannot be opened or a name that cannot be read each end as "?", so callers can put the result
// straight into a message.
std::wstring LayerName(ZcDbObjectId id) {
  // The name is copied into a wstring before the record is closed, because the pointer from
  // getName refers to text held by the record.
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, id, ZcDb::kForRead) != Zcad::eOk) return L"?";
  const wchar_t* name = nullptr;
  std::wstring out = L"?";
  if (layer->getName(name) == Zcad::eOk && name != nullptr) out = name;
  layer->close();
  return out;
}

// KXDEMOLAYER: a new layer whose colour is given in the toolkit's notation.
void LayerCommand() {
  // The database is looked up afresh on each run rather than kept, since another drawing may have
  // become current since the last command.
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOLAYER: no current drawing.");
    return;
  }
  // Both buffers are 256 characters, the size passed to the prompts, and start zeroed, so the test
  // of the first character sees an empty answer as empty.
  wchar_t name[256] = {};
  wchar_t colour[256] = {};
  // The first argument decides whether blanks belong to the answer: with 0 a space ends the layer
  // name, with 1 the colour may contain spaces and ends at Enter. An empty answer counts as a
  // cancel. The || also means that the colour is not asked for once the name was refused.
  if (zcedGetString(0, L"\nLayer name: ", name, 256) != RTNORM || name[0] == L'\0' ||
      zcedGetString(1, L"\nColour (name, index or R,G,B): ", colour, 256) != RTNORM || colour[0] == L'\0') {
    Say(L"KXDEMOLAYER: cancelled, no layer added.");
    return;
  }
  // The text is converted before the layer table is opened, so a colour that is turned down leaves
  // the drawing untouched.
  const ZcCmColor color = kxedStringToColor(CString(colour));
  // By-layer and by-block refer to the colour of something else, a layer or a block reference, so
  // they mean nothing as the colour of a layer itself.
  if (color.isByLayer() || color.isByBlock()) {
    Say(std::wstring(L"KXDEMOLAYER: \"") + colour + L"\" is not a colour a layer can have, no layer added.");
    return;
  }
  // Opened for write because a record is added. From here on each path has to close the table, or
  // later attempts to open it would fail.
  ZcDbLayerTable* table = nullptr;
  if (db->getLayerTable(table, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOLAYER: cannot open the layer table.");
    return;
  }
  // The unique_ptr owns the record until the table has taken it. If setName refuses the name or
  // add fails, for instance on a name already in use, the return below deletes the record.
  auto record = std::make_unique<ZcDbLayerTableRecord>();
  ZcDbObjectId id;
  Zcad::ErrorStatus es = record->setName(name);
  // add runs only when the name was accepted, and es carries whichever error came first to the
  // single check after the table is closed.
  if (es == Zcad::eOk) {
    record->setColor(color);
    es = table->add(id, record.get());
  }
  // Closed before es is examined, so that success and failure both pass through here.
  table->close();
  if (es != Zcad::eOk) {
    Say(std::wstring(L"KXDEMOLAYER: cannot add layer \"") + name + L"\".");
    return;
  }
  record.release()->close();  // the table owns it now
  // Needs the id that add filled in, so it comes after the success check. Entities created later
  // with the database defaults land on this layer.
  db->setClayer(id);
  // The colour is written back from the converted value, not echoed from the input, so the message
  // shows how the text was understood.
  Say(std::wstring(L"Layer ") + name + L" has colour " + kxedColorToString(color).GetString() + L".");
}

// KXDEMO3DPOLY: vertices with elevations and the bulges between them.
void Polyline3dCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMO3DPOLY: no current drawing.");
    return;
  }
  // Held by a unique_ptr while the input runs: the polyline is not in the drawing yet, and each
  // cancelled or rejected answer below returns early and has to free it.
  auto poly = std::make_unique<KxDb3dPolyline>();
  ads_point pt = {0, 0, 0};
  // Makes the host refuse a bare Enter, but for the next request only. The prompts in the loop are
  // not covered, which is what lets Enter end the input there.
  zcedInitGet(RSG_NONULL, nullptr);
  if (zcedGetPoint(nullptr, L"\nFirst vertex: ", pt) != RTNORM) {
    Say(L"KXDEMO3DPOLY: cancelled, nothing added.");
    return;
  }
  // The z of the picked point is kept, unlike in the plan command, since elevations are what this
  // polyline is meant to carry.
  poly->addVertexAt(0, ZcGePoint3d(pt[0], pt[1], pt[2]));
  // Reaching the limit is not an error: the loop ends as if Enter had been pressed, and the
  // polyline with kMaxVertices vertices is added.
  while (poly->numVerts() < kMaxVertices) {
    const int n = poly->numVerts();
    // A copy, because pt is the output of the call below and cannot also serve as its base point.
    // The host draws the rubber band from this point.
    ads_point last = {pt[0], pt[1], pt[2]};
    const int rp = zcedGetPoint(last, L"\nNext vertex or <end>: ", pt);
    // Enter finishes the polyline, while any other result than a point, such as Esc, gives the
    // whole polyline up in the next test.
    if (rp == RTNONE) break;
    if (rp != RTNORM) {
      Say(L"KXDEMO3DPOLY: cancelled, nothing added.");
      return;
    }
    ads_real bulge = 0.0;
    // Enter is a valid answer here and stands for a straight segment, so RTNONE is let through
    // beside RTNORM.
    const int rb = zcedGetReal(L"\nBulge of the segment to it <0>: ", &bulge);
    if (rb != RTNORM && rb != RTNONE) {
      Say(L"KXDEMO3DPOLY: cancelled, nothing added.");
      return;
    }
    // Set again so that the default does not depend on what the prompt left in the variable when
    // no number was typed.
    if (rb == RTNONE) bulge = 0.0;
    // isfinite comes first to catch NaN, which would pass the comparison with 1e6 because
    // comparisons with NaN are false. The test precedes setBulgeAt, so no such value reaches the
    // geometry.
    if (!std::isfinite(bulge) || std::fabs(bulge) > 1e6) {
      Say(L"KXDEMO3DPOLY: the bulge is out of range, nothing added.");
      return;
    }
    // A bulge belongs to the vertex where its segment starts. n was taken before the new vertex is
    // added, so n - 1 is the current last vertex: with one vertex present the bulge goes to vertex
    // 0 and the new point becomes vertex 1.
    poly->setBulgeAt(n - 1, bulge);
    poly->addVertexAt(n, ZcGePoint3d(pt[0], pt[1], pt[2]));
  }
  const int n = poly->numVerts();
  // Happens when Enter follows the first vertex at once: n is then 1 and there is no segment.
  if (n < 2) {
    Say(L"KXDEMO3DPOLY: a 3D polyline needs two vertices, nothing added.");
    return;
  }
  int arcs = 0;
  // The polyline is left open, so n vertices have n - 1 segments; for n = 3 the loop looks at
  // segments 0 and 1. The arcs are counted from what the polyline says of its segments, not from
  // the bulges typed.
  for (int i = 0; i + 1 < n; ++i) {
    if (poly->segType(i) == KxDb3dPolyline::kArc) ++arcs;
  }
  // These are the elevations of the first and the last vertex, not the lowest and the highest. For
  // vertices at 5, 9 and 2 the report says "5 to 2", with the numbers formatted by Fixed.
  const double low = poly->elevationAt(0);
  const double high = poly->elevationAt(static_cast<unsigned>(n - 1));
  const double length3d = poly->length();
  // Gives the entity the drawing's current layer and other current properties. It has to precede
  // the append, and the layer named in the report below comes from it.
  poly->setDatabaseDefaults(db);
  ZcDbObjectId id;
  // Ownership is given up before the call, not after it: the append either hands the polyline to
  // the database or deletes it, so a unique_ptr still holding it would delete it a second time.
  KxDb3dPolyline* raw = poly.release();
  if (kxdbAppendEntityWithID(raw, id, 1) != Zcad::eOk) {  // a failed append deletes it
    Say(L"KXDEMO3DPOLY: cannot add the 3D polyline.");
    return;
  }
  // Read while the polyline is still open from the append; raw must not be used after the close.
  const std::wstring layer = LayerName(raw->layerId());
  raw->close();
  Say(L"Added a 3D polyline on layer " + layer + L": " + std::to_wstring(n) + L" vertices, " +
      Count(arcs, L"arc") + L", elevation " + Fixed(low) + L" to " + Fixed(high) + L", 3D length " +
      Fixed(length3d) + L".");
}

// KXDEMOJIG: the toolkit's polyline jig, on the current layer.
void JigCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOJIG: no current drawing.");
    return;
  }
  KxUtJig2dPolyline jig;
  // The jig's settings are filled in before doIt, which runs the whole dialogue. The result comes
  // back through its m_idPolyline member.
  jig.m_idLayer = db->clayer();
  jig.m_strColor = L"256";  // by layer
  jig.doIt();
  // This null id is the only sign checked for a run that produced nothing, as the jig's own return
  // value is not looked at.
  if (jig.m_idPolyline.isNull()) {
    Say(L"KXDEMOJIG: no polyline drawn.");
    return;
  }
  ZcDbPolyline* pl = nullptr;
  if (zcdbOpenObject(pl, jig.m_idPolyline, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOJIG: the polyline cannot be opened.");
    return;
  }
  // Counts vertices whose outgoing segment is curved: a bulge of 0 is a straight segment and 1 a
  // half circle, with the sign giving the side. The last vertex is included because on a closed
  // polyline its bulge belongs to the closing segment.
  int arcs = 0;
  for (unsigned i = 0; i < pl->numVerts(); ++i) {
    double b = 0;
    if (pl->getBulgeAt(i, b) == Zcad::eOk && b != 0.0) ++arcs;
  }
  // The whole text is put together while the polyline is open, since the layer, the vertex count
  // and the closed flag are read from it. It is printed after the close.
  const std::wstring text = L"The jig drew a polyline on layer " + LayerName(pl->layerId()) + L": " +
                            std::to_wstring(pl->numVerts()) + L" vertices, " + Count(arcs, L"arc") +
                            (pl->isClosed() ? L", closed." : L".");
  pl->close();
  Say(text);
}

// Appends an entity to model space; false (the entity deleted) on failure.
template <typename T>
bool Append(T* entity, ZcDbDatabase* db) {
  // Sets the current layer and properties first. Callers pass a new object that is not in a
  // database yet and give up the pointer with the call: on true the entity is closed, on false it
  // no longer exists.
  entity->setDatabaseDefaults(db);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) return false;  // a failed append deletes it
  // The append leaves the entity open, and an entity left open could not be opened normally by
  // later commands. The id is dropped, so a caller that needs it has to call the append itself, as
  // the 3D polyline command does.
  entity->close();
  return true;
}

// KXDEMOPLAN: plan primitives laid out from a start point.
void PlanCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOPLAN: no current drawing.");
    return;
  }
  ads_point p;
  if (zcedGetPoint(nullptr, L"\nStart of the plan: ", p) != RTNORM) {
    Say(L"KXDEMOPLAN: cancelled, nothing added.");
    return;
  }
  // Only x and y are used. The entities are placed at elevation 0 whatever the z of the picked
  // point, and their positions below are offsets from this one point.
  const double x = p[0], y = p[1];
  // A tangent east, a left-hand curve of radius 15 turning north-east, and,
  // apart from them, a clothoid from straight to radius 200.
  auto* tangent = new KxDbLine(ZcGePoint3d(x, y, 0), ZcGePoint3d(x + 60, y, 0));
  // Repeats the 60 in the constructor above for the report, so the two have to be changed
  // together. The curve also starts at x + 60 to meet the tangent's end.
  const double tangentLength = 60.0;
  // The second point lies 15 from both others and is the centre. The end is an eighth of a circle
  // from the start: 15 * sqrt(0.5) is about 10.61, which gives (x + 70.61, y + 4.39) and an arc
  // length of 15 * pi / 4, about 11.78.
  auto* curve = new KxDbArc(ZcGePoint3d(x + 60, y, 0), ZcGePoint3d(x + 60, y + 15, 0),
                            ZcGePoint3d(x + 60 + 15 * std::sqrt(0.5), y + 15 - 15 * std::sqrt(0.5), 0), 0);
  // The figures for the report are taken from the entities now, because Append gives the pointers
  // away and they cannot be read afterwards.
  const double radius = curve->radius();
  double curveEnd = 0, curveLength = 0;
  // The length of the arc is the distance along it at its end parameter. The clothoid below is
  // measured in the same way, so the report shows what the entities compute and not the numbers
  // they were built from.
  curve->getEndParam(curveEnd);
  curve->getDistAtParam(curveEnd, curveLength);
  auto* clothoid = new KxDbSpiral(ZcGePoint2d(x + 100, y), ZcGeVector2d(1, 0), kxmt::kInfiniteRadius, 200.0, 80.0, 0.0, 10);
  double clothoidEnd = 0, clothoidLength = 0;
  clothoid->getEndParam(clothoidEnd);
  clothoid->getDistAtParam(clothoidEnd, clothoidLength);
  // Placed clear of the tangent and the curve, like the switch further along at x + 190, so that
  // each primitive can be seen by itself.
  auto* brk = new KxDbBreak(ZcGePoint3d(x + 185, y + 10, 0), 0.0, 0.2, 0.5, ZcGeVector3d::kZAxis);
  auto* sw = new KxDbSwitch(ZcGePoint3d(x + 190, y, 0), 1);
  // Branches A = (20, 0), B = (30, 0), C toward (30, 2), no D.
  sw->setLengthA(20.0);
  sw->setLengthB(30.0);
  // Angle and length of branch C both come from the offset (30, 2): the angle is about -0.0666 rad
  // and the length sqrt(904), about 30.07. Moving the end of the branch means changing both lines.
  sw->setAngleC(-std::atan2(2.0, 30.0));
  sw->setLengthC(std::sqrt(30.0 * 30.0 + 2.0 * 2.0));
  sw->setLengthD(0.0);
  sw->setNumber(L"1");
  auto* point = new KxDbPoint();
  // The marker and its description have separate positions: the text is put 15 to the right of the
  // marker and 8 above it.
  point->SetMarkerPosition(ZcGePoint3d(x + 20, y - 20, 0));
  point->SetDescNumber(17);
  point->SetDescElevation(123.456);
  point->SetDescText(CString(L"Репер"));
  point->SetName(CString(L"Rp-17"));
  point->SetDescPosition(ZcGePoint3d(x + 35, y - 12, 0));
  // A local polyline that only carries the leader's vertices and is never added to the drawing. It
  // starts at (x + 60, y), where the tangent meets the curve, and runs down to the text.
  ZcDbPolyline path;
  path.addVertexAt(0, ZcGePoint2d(x + 60, y));
  path.addVertexAt(1, ZcGePoint2d(x + 75, y - 20));
  auto* leader = new KxDbLeader();
  leader->setPolyLine(&path);
  leader->setType(KxDbLeader::kLineTwoTxt);
  leader->setTypeArrow(KxDbLeader::kIsArrow);
  // Both texts are literals that agree with the geometry above: 60 is the length of the tangent
  // and 15 the radius of the curve. They do not follow if those numbers change.
  leader->setUpString(CString(L"ПК 0+60"));
  leader->setDownString(CString(L"R=15"));
  const bool ok = Append(tangent, db) && Append(curve, db) && Append(clothoid, db) && Append(brk, db) &&
                  Append(sw, db) && Append(point, db) && Append(leader, db);
  if (!ok) {
    Say(L"KXDEMOPLAN: cannot add the plan.");
    return;
  }
  Say(L"Added a plan: a tangent of " + Fixed(tangentLength) + L", a curve of radius " + Fixed(radius) +
      L" and length " + Fixed(curveLength) + L", a clothoid of " + Fixed(clothoidLength) +
      L", a break, a switch, a survey point and a leader.");
}

// KXDEMOAREA: the host's boundary around an internal point, through the toolkit.
void AreaCommand() {
  ads_point p;
  if (zcedGetPoint(nullptr, L"\nInternal point: ", p) != RTNORM) {
    Say(L"KXDEMOAREA: cancelled, nothing added.");
    return;
  }
  // The whole drawing is the boundary set, whatever the view shows.
  ads_name all;
  // The "_X" mode searches the whole database and not just what is on screen. With nothing to
  // select the call does not return RTNORM, and there is then no set to free.
  if (zcedSSGet(L"_X", nullptr, nullptr, nullptr, all) != RTNORM) {
    Say(L"KXDEMOAREA: the drawing is empty.");
    return;
  }
  const ZcDbObjectId id = kxutBoundary(p, all);
  // Freed right after its only use and before the result is checked, so no return path can keep
  // the set. The host allows only a limited number of open selection sets.
  zcedSSFree(all);
  ZcDbPolyline* pl = nullptr;
  // The null id is tested first, so the open is tried only for an object that exists. The typed
  // open also fails when the result is something other than a polyline, and this gets the same
  // message.
  if (id.isNull() || zcdbOpenObject(pl, id, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOAREA: no closed area around the point.");
    return;
  }
  // Starts at 0 since the status of getArea is not checked; the area and the vertex count are both
  // read before the polyline is closed.
  double area = 0;
  pl->getArea(area);
  const unsigned n = pl->numVerts();
  pl->close();
  Say(L"Traced a boundary of " + std::to_wstring(n) + L" vertices enclosing " + Fixed(area) + L".");
}


// KXDEMOSTATIONS: stationing of a curve picked at a point.
void StationsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOSTATIONS: no current drawing.");
    return;
  }
  ads_name picked;
  ads_point at;
  if (zcedEntSel(L"\nCurve to station: ", picked, at) != RTNORM) {
    Say(L"KXDEMOSTATIONS: nothing picked.");
    return;
  }
  double startStation = 0.0, step = 0.0;
  // Neither number has a default: Enter gives RTNONE here, which counts as a cancel just like Esc.
  // The step is not asked for when the first answer was refused.
  if (zcedGetReal(L"\nStation of the start: ", &startStation) != RTNORM ||
      zcedGetReal(L"\nStep: ", &step) != RTNORM) {
    Say(L"KXDEMOSTATIONS: cancelled, nothing added.");
    return;
  }
  // Written as !(step >= 1.0) rather than step < 1.0 so that NaN is refused too. The lower limit
  // also bounds the work: a curve of length 500 gets in the order of 500 stations at most, where a
  // tiny step could ask for millions.
  if (!(step >= 1.0) || !std::isfinite(startStation) || std::fabs(startStation) > 1e9) {
    Say(L"KXDEMOSTATIONS: the step must be at least 1 and the start a plain station, nothing added.");
    return;
  }
  ZcDbObjectId id;
  ZcDbCurve* curve = nullptr;
  // The open is typed, so picking something that is not a curve, such as a text, fails here. No
  // separate class check is needed.
  if (zcdbGetObjectId(id, picked) != Zcad::eOk || zcdbOpenObject(curve, id, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOSTATIONS: the picked object is not a curve.");
    return;
  }
  // The adapter measures along the plan projection of whatever curve it is.
  KxDbCurveDecorator plan(curve);
  // Both lengths are wanted because stations run along the plan projection, while the 3D length is
  // only reported. They differ when the curve has slope.
  const double length2d = plan.length2d(), length3d = plan.length3d();
  ZcArray<double> stations;
  // The negated test catches NaN as well as zero. From this point the curve is open, so this early
  // return has to close it itself.
  if (!(length2d > 0.0) || plan.getPointDistArray(step, stations) != 1) {
    curve->close();
    Say(L"KXDEMOSTATIONS: the curve has no length.");
    return;
  }
  // For each station the point on the curve and a second point close by are collected now. The
  // adapter works on the open curve, so the drawing loop after the close uses these copies alone.
  std::vector<ZcGePoint2d> points, aheads;
  for (int i = 0; i < stations.length(); ++i) {
    const double s = stations[i];
    points.push_back(plan.pointLocation(s));
    // The second point is 0.01 further on, or 0.01 back where going on would leave the curve. With
    // a length of 100, station 50 is paired with 50.01 and station 100 with 99.99.
    aheads.push_back(plan.pointLocation(s + (s + 0.01 <= length2d ? 0.01 : -0.01)));
  }
  // The curve was open for read only; it is released before new entities are added to the drawing.
  curve->close();

  KxStStationEquations equations;
  // Ties the curve's own distances to station values that grow from startStation. The loop can
  // then keep working in plain distances from 0 and leave the shift to the formatting.
  equations.set(startStation, KxSt::kStationIncreasing, length2d, 0);
  KxStValueStation format;
  CString first, last;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double s = stations[static_cast<int>(i)];
    // The direction of the curve is approximated by the short chord between the two sampled
    // points, which works for whatever kind of curve was picked.
    ZcGeVector2d along = aheads[i] - points[i];
    // The exact opposite of the condition used when sampling: where the second point was taken
    // behind the station, the chord runs backwards and is turned round. If one test changes, the
    // other must change too, or the last tick falls on the wrong side.
    if (s + 0.01 > length2d) along = -along;
    // Two coinciding points give no direction, and normalizing such a vector would be meaningless,
    // so no tick is drawn there.
    if (along.length() < 1e-12) continue;
    along.normalize();
    // The direction turned by 90 degrees counter-clockwise: for a curve running east, (1, 0)
    // becomes (0, 1), so ticks and texts stand on the left in the direction of the stations.
    const ZcGeVector2d left(-along.y, along.x);
    const ZcGePoint2d p = points[i];
    const ZcGePoint2d tip = p + left * 2.0;
    const CString text = format.valueString(s, equations, CString(L"-"));
    if (i == 0) first = text;
    last = text;
    auto* tick = new ZcDbLine(ZcGePoint3d(p.x, p.y, 0), ZcGePoint3d(tip.x, tip.y, 0));
    // The text begins 0.5 beyond the tip of the tick, so 2.5 from the curve.
    auto* label = new ZcDbText(ZcGePoint3d(tip.x + left.x * 0.5, tip.y + left.y * 0.5, 0), text.GetString());
    label->setHeight(1.5);
    // Turned to run on in the direction of the tick: along a curve going east the text stands at
    // 90 degrees and reads away from the curve.
    label->setRotation(std::atan2(left.y, left.x));
    // Tick and text are appended one after the other. When the tick fails, Append has already
    // deleted it, but the text has not been handed over yet and has to be deleted here.
    if (!Append(tick, db)) {
      delete label;
      Say(L"KXDEMOSTATIONS: cannot add the stations.");
      return;
    }
    // No delete in this branch, since Append has disposed of the text itself. The ticks and texts
    // added before this one stay in the drawing.
    if (!Append(label, db)) {
      Say(L"KXDEMOSTATIONS: cannot add the stations.");
      return;
    }
  }
  Say(L"Stationed a curve of plan length " + Fixed(length2d) + L" (3D " + Fixed(length3d) + L"): " +
      std::to_wstring(points.size()) + L" stations from " + std::wstring(first.GetString()) + L" to " +
      std::wstring(last.GetString()) + L".");
}


}  // namespace

// The label of a design curve: a standalone label whose feature data offer
// the anchor (location 0), the curve's direction there and its plan length
// ("Длина"). While one label draws, the curve it labels is kept here, as
// the feature-data callbacks take no context.
class KxExDesignLabel : public KxDbLabel {
public:
  // Declares the class's runtime type functions, among them desc() and rxInit(). Their definitions
  // come from the define macro after the class, and the module's entry point calls both.
  ZCRX_DECLARE_MEMBERS(KxExDesignLabel);

  KxExDesignLabel() = default;
  // Only the two ids go to the base class; the label holds no pointer to the style or the curve.
  KxExDesignLabel(const ZcDbObjectId& styleId, const ZcDbObjectId& curveId) : KxDbLabel(styleId, curveId) {}

  // Prepares the value that the callbacks hand out while this label draws. It is cleared first, so
  // when the entity is missing or is not a curve, Value offers nothing instead of the length left
  // by another label.
  void initLabelDraw(KxDbLabelStyle*, ZcDbEntity* entity) override {
    s_planLength = kxmt::kNoValue;
    if (ZcDbCurve* curve = ZcDbCurve::cast(entity)) {
      KxDbCurveDecorator plan(curve);
      // Computed at each draw and not stored with the label, so the text follows the curve when
      // its length changes.
      s_planLength = plan.length2d();
    }
  }
  // Clears the length again, so that a request for the value outside a draw finds none.
  void endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) override { s_planLength = kxmt::kNoValue; }
  CString labelTypeString() const override { return CString(L"Подпись проектной линии"); }

protected:
  // Hooks the callbacks into the feature data of the style's layout and announces what they can
  // supply: one location and one value. What is announced here has to match what Location and
  // Value answer to.
  void connectToLabelStyle(KxDbLabelStyle* style) override {
    KxStFeatureData& data = style->layout().featureData();
    data.setFeatureGetLocationFunc(&Location);
    data.setFeatureGetDirectionFunc(&Direction);
    data.setFeatureGetValueFunc(&Value);
    // The 0 is the location number that Location accepts; other numbers are refused there.
    data.locationAppend(CString(L"Точка подписи"), 0, 1);
    // The name is the link between three places: this entry, the comparison in Value and the field
    // in the style's text contents. Renaming one alone leaves the field without its value.
    data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
  }

private:
  // The callbacks return 1 when they have filled in their output and 0 when they have nothing to
  // give. They are static because they are passed as plain function pointers, so they cannot reach
  // the label's members.
  static int Location(unsigned long n, ZcGePoint2d& point, const KxRsLabelEntity*) {
    if (n != 0) return 0;
    // The anchor is not computed here but taken from the placement's shared location, and the
    // direction below likewise.
    point = KxStPlacement::location;
    return 1;
  }
  static int Direction(ZcGeVector2d& direction) {
    direction = KxStPlacement::direction;
    return 1;
  }
  static int Value(const CString& name, COleVariant& value, const KxStValue*) {
    // Refuses other names, and also a length that is not set: the comparison with -1e19 recognises
    // kNoValue without relying on equality of doubles.
    if (name != CString(L"Длина") || s_planLength <= -1e19) return 0;
    value = COleVariant(s_planLength);
    return 1;
  }
  // Static, so it is shared by all labels of this class and holds the length for one draw at a
  // time: written by initLabelDraw, read by Value, cleared by endLabelDraw.
  static double s_planLength;
};

// Starts as no value, so Value has nothing to offer before the first draw has begun.
double KxExDesignLabel::s_planLength = kxmt::kNoValue;

// Describes the class to the runtime. The names given here, the DXF name among them, are how
// drawings identify stored labels, so changing them would cut off labels already saved. The parent
// is given by name and has to be registered before rxInit runs.
ZCRX_DXF_DEFINE_MEMBERS(KxExDesignLabel, L"KxDbLabel", 33, 4, 0, L"KXEXDESIGNLABEL", L"KxExampleDesign")

namespace {

// The label style of the demo: a tick across the curve, the curve's name
// and its plan length; dragged labels stack both texts about a shelf.
ZcDbObjectId MakeDemoLabelStyle(ZcDbDatabase* db) {
  // Owned by this function until addZcDbObject succeeds. No search for an earlier style is made,
  // so each run of the label command creates its own.
  auto* style = new KxDbLabelStyle();
  style->setName(CString(L"Подпись проектной линии"));
  // A reference into the style, not a copy: what is appended or set through it changes the style
  // directly, and it may be used only until the style is closed.
  KxRsLabelLayout& layout = style->layout();
  layout.useScale().setValue(0);
  auto* tick = new KxRsLabelEntityLine();
  tick->setName(CString(L"Штрих"));
  tick->length().setValue(3.0);
  // Half of pi, a right angle in radians, which puts the tick across the curve and not along it.
  tick->angle().setValue(1.5707963267948966);
  layout.append(tick);
  auto* title = new KxRsLabelEntityText();
  title->setName(CString(L"Название"));
  title->contents().setValue(CString(L"Проектная линия"));
  title->height().setValue(2.0);
  // Turned on for both texts and not for the tick, so that the name and the length are the parts
  // chosen to show once the label is dragged away.
  title->draggedVisibility().setValue(1);
  layout.append(title);
  auto* length = new KxRsLabelEntityText();
  length->setName(CString(L"Длина"));
  // The part between <[ and ]> is a field, filled in at drawing time by the label's Value callback
  // under the name Длина; the rest is printed as it stands.
  length->contents().setValue(CString(L"L = <[Длина(P2)]> м"));
  length->height().setValue(2.0);
  length->draggedVisibility().setValue(1);
  // Set on this text alone. It is what treats the length differently from the name when the two
  // are arranged about the shelf.
  length->draggedShelfMode().setValue(1);
  layout.append(length);
  // These settings apply to the dragged state, separate from the layout above. The label command
  // moves its label aside, so they govern what the user sees.
  KxRsLabelDraggedState& dragged = style->draggedState();
  dragged.textHeight().setValue(2.0);
  dragged.leaderVisibility().setValue(1);
  dragged.leaderShelfVisibility().setValue(1);
  dragged.leaderArrowType().setValue(1);
  dragged.leaderArrowSize().setValue(1.5);
  dragged.borderGap().setValue(0.5);
  dragged.textUseAutoFlip().setValue(1);
  dragged.textColorAsComposed().setValue(1);
  ZcDbObjectId id;
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    // The database did not take the style, so it is still ours to delete. The null id tells the
    // caller.
    delete style;
    return ZcDbObjectId::kNull;
  }
  // The database owns the style now. It has to be closed before a label can open it through the
  // returned id.
  style->close();
  return id;
}

// KXDEMOLABEL: a dragged label of the curve picked at a point.
void LabelCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) {
    Say(L"KXDEMOLABEL: no current drawing.");
    return;
  }
  ads_name picked;
  ads_point at;
  if (zcedEntSel(L"\nCurve to label: ", picked, at) != RTNORM) {
    Say(L"KXDEMOLABEL: nothing picked.");
    return;
  }
  ZcDbObjectId curveId;
  ZcDbCurve* curve = nullptr;
  // As in the stations command, the typed open turns away anything that is not a curve; curveId is
  // kept because the label refers to the curve by it.
  if (zcdbGetObjectId(curveId, picked) != Zcad::eOk ||
      zcdbOpenObject(curve, curveId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOLABEL: the picked object is not a curve.");
    return;
  }
  // The label hangs at the station of the picked point on the curve's plan
  // (a station-and-offset placement, which follows the curve when it moves).
  ZcGePoint2d onPlan(at[0], at[1]);
  double station = 0.0;
  ZcGeVector2d direction;
  // Finds the plan station and the direction of the curve for the picked point; 0 means failure.
  // Only the flag is stored, so that the curve can be closed at one place before the result is
  // judged.
  const bool placed = kxgeGetCurveStationDirectionByPoint(curve, onPlan, station, direction) != 0;
  KxDbCurveDecorator plan(curve);
  // Used only in the final message. The label measures the length for itself when it draws.
  const double length2d = plan.length2d();
  curve->close();
  if (!placed) {
    Say(L"KXDEMOLABEL: the picked point cannot be put on the curve.");
    return;
  }
  // Created only once the point has been placed on the curve, so a failed pick does not leave an
  // unused style in the drawing.
  const ZcDbObjectId styleId = MakeDemoLabelStyle(db);
  if (styleId.isNull()) {
    Say(L"KXDEMOLABEL: cannot add the label style.");
    return;
  }
  auto* label = new KxExDesignLabel(styleId, curveId);
  label->setName(CString(L"Проектная линия"));
  // The 0.0 is the offset from the curve, which puts the anchor on the curve itself; station is
  // the distance found above.
  label->placement().initCurveSO(station, 0.0, onPlan);
  // Moves the label 6 to the left and 10 down from its anchor. This is what brings the style's
  // dragged state, with its leader and shelf, into play.
  label->setOffset(ZcGeVector2d(-6.0, -10.0));
  if (!Append(label, db)) {
    Say(L"KXDEMOLABEL: cannot add the label.");
    return;
  }
  Say(L"Labelled a curve of plan length " + Fixed(length2d) + L" at station " + Fixed(station) +
      L", dragged aside with a leader.");
}

}  // namespace

void ProfileCurvesCommand();  // ProfileCurves.cpp

// Connects the module to its host: loading prepares the linked modules, the label class and the
// commands, in that order, and unloading takes the last two away again. Returning kRetError from
// the load message refuses the load, so no half-registered module stays behind.
class KxExampleDesignApp {
public:
  HINSTANCE m_hInstance = nullptr;

  AppRetCode zcrxEntryPoint(AppMsgCode msg, void* pkt) {
    switch (msg) {
      case kInitAppMsg:
        // Runs before anything is registered, so a module that cannot be loaded needs no undoing.
        // The order of kNeeded matters, as the later modules build on the earlier ones. Modules
        // already in memory are skipped.
        for (const wchar_t* name : kNeeded) {
          if (!zcrxAppIsLoaded(name) && !zcrxLoadModule(name, false, true)) return kRetError;
        }
        // Has to follow the loop above, because the parent class KxDbLabel is registered by a
        // module loaded there, and to precede the commands, which create labels of this class.
        KxExDesignLabel::rxInit();
        // A module is locked in memory unless it asks otherwise. Without this call it could not be
        // unloaded on request.
        zcrxDynamicLinker->unlockApplication(pkt);
        // Declares that the module can work with several drawings open. The commands in this file
        // fit that: they ask for the current drawing on each run and keep no pointer to it.
        zcrxDynamicLinker->registerAppMDIAware(pkt);
        // One long || chain: registration stops at the first command that is refused, and the
        // module then fails to load as a whole. Each entry gives the group, the global name, the
        // local name, the modal flag, which keeps the command from starting inside another one,
        // and the function. A new command is one more term here, under names not yet used in the
        // group.
        if (zcedRegCmds->addCommand(kGroup, L"KXDEMOLAYER", L"ДЕМОСЛОЙ", ZCRX_CMD_MODAL, &LayerCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMO3DPOLY", L"ДЕМО3DПЛ", ZCRX_CMD_MODAL, &Polyline3dCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOJIG", L"ДЕМОЖИГ", ZCRX_CMD_MODAL, &JigCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPLAN", L"ДЕМОПЛАН", ZCRX_CMD_MODAL, &PlanCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOAREA", L"ДЕМОПЛОЩ", ZCRX_CMD_MODAL, &AreaCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSTATIONS", L"ДЕМОПК", ZCRX_CMD_MODAL, &StationsCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOLABEL", L"ДЕМОПОДПИСЬ", ZCRX_CMD_MODAL, &LabelCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOALIGNMENT", L"ДЕМОТРАССА", ZCRX_CMD_MODAL, &AlignmentCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOALIGNMENTPI", L"ДЕМОТРАССАВУ", ZCRX_CMD_MODAL,
                                    &AlignmentPICommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOALIGNMENTEDIT", L"ДЕМОТРАССАПРАВКА", ZCRX_CMD_MODAL,
                                    &AlignmentEditCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOALIGNMENTTABLES", L"ДЕМОТРАССАВЕДОМОСТИ", ZCRX_CMD_MODAL,
                                    &AlignmentTablesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOALIGNMENTPIWORKBOOK", L"ДЕМОТРАССАВУКНИГА", ZCRX_CMD_MODAL,
                                    &AlignmentPIWorkbookCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSITEPLANLABELS", L"ДЕМОТОПОПОДПИСИ", ZCRX_CMD_MODAL,
                                    &SitePlanLabelsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSITEPLANLABELSCHECK", L"ДЕМОТОПОПОДПИСИПРОВ", ZCRX_CMD_MODAL,
                                    &SitePlanLabelsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSITEPLANCURVETABLES", L"ДЕМОТОПОВЕДОМОСТИКРИВОЙ", ZCRX_CMD_MODAL,
                                    &SitePlanCurveTablesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSITEPLANOLDTREES", L"ДЕМОТОПОСТАРЫЕДЕРЕВЬЯ", ZCRX_CMD_MODAL,
                                    &SitePlanOldTreesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSITEPLANTREES", L"ДЕМОТОПОДЕРЕВЬЯ", ZCRX_CMD_MODAL,
                                    &SitePlanTreesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILE", L"ДЕМОПРОФИЛЬ", ZCRX_CMD_MODAL,
                                    &ProfileCurvesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSUPERELEVATION", L"ДЕМОВИРАЖ", ZCRX_CMD_MODAL,
                                    &SuperElevationCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMONET", L"ДЕМОСЕТЬ", ZCRX_CMD_MODAL, &NetworkCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMONETKINDS", L"ДЕМОСЕТЬВИДЫ", ZCRX_CMD_MODAL,
                                    &NetworkKindsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMONETLABELS", L"ДЕМОСЕТЬПОДПИСИ", ZCRX_CMD_MODAL,
                                    &NetworkLabelsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMONETLABELSCHECK", L"ДЕМОСЕТЬПОДПИСИПРОВ", ZCRX_CMD_MODAL,
                                    &NetworkLabelsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTOPO", L"ДЕМОТОПО", ZCRX_CMD_MODAL, &TopoCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTOPOCHECK", L"ДЕМОТОПОПРОВ", ZCRX_CMD_MODAL, &TopoCheckCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOURBAN", L"ДЕМОГЕНПЛАН", ZCRX_CMD_MODAL, &UrbanCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOURBANCHECK", L"ДЕМОГЕНПЛАНПРОВ", ZCRX_CMD_MODAL,
                                    &UrbanCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDOR", L"ДЕМОКОРИДОР", ZCRX_CMD_MODAL, &CorridorCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDORCHECK", L"ДЕМОКОРИДОРПРОВ", ZCRX_CMD_MODAL,
                                    &CorridorCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOALIGNMENTLABELS", L"ДЕМОПОДПИСИТРАССЫ", ZCRX_CMD_MODAL,
                                    &AlignmentLabelsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEPVI", L"ДЕМОПРОФИЛЬВУ", ZCRX_CMD_MODAL,
                                    &ProfilePVICommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEPVICHECK", L"ДЕМОПРОФИЛЬВУПРОВ", ZCRX_CMD_MODAL,
                                    &ProfilePVICheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEVIEW", L"ДЕМООКНОПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileViewCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEVIEWCHECK", L"ДЕМООКНОПРОФИЛЯПРОВ", ZCRX_CMD_MODAL,
                                    &ProfileViewCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEQUERIES", L"ДЕМОПРОФИЛЬЗАПРОСЫ", ZCRX_CMD_MODAL,
                                    &ProfileQueriesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEQUERIESCHECK", L"ДЕМОПРОФИЛЬЗАПРОСЫПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileQueriesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEANNOTATION", L"ДЕМОАННОТАЦИЯПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileAnnotationCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEANNOTATIONCHECK", L"ДЕМОАННОТАЦИЯПРОФИЛЯПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileAnnotationCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILELABELS", L"ДЕМОПОДПИСИПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileLabelsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILELABELSCHECK", L"ДЕМОПОДПИСИПРОФИЛЯПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileLabelsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEBANDS", L"ДЕМОПОЛОСКИПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileBandsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEBANDSCHECK", L"ДЕМОПОЛОСКИПРОФИЛЯПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileBandsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEHGBAND", L"ДЕМОПОЛОСКАПЛАНА", ZCRX_CMD_MODAL,
                                    &ProfileHGBandCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEHGBANDCHECK", L"ДЕМОПОЛОСКАПЛАНАПРОВ", ZCRX_CMD_MODAL,
                                    &ProfileHGBandCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILESUBENTITIES", L"ДЕМОПРИМИТИВЫПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileSubEntitiesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILESUBENTITIESCHECK", L"ДЕМОПРИМИТИВЫПРОФИЛЯПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileSubEntitiesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEDRAW", L"ДЕМОРИСОВАНИЕПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileDrawCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEDRAWCHECK", L"ДЕМОРИСОВАНИЕПРОФИЛЯПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileDrawCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILESUBCURVES", L"ДЕМОКРИВЫЕПРИМИТИВЫ", ZCRX_CMD_MODAL,
                                    &ProfileSubCurvesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILESUBCURVESCHECK", L"ДЕМОКРИВЫЕПРИМИТИВЫПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileSubCurvesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTOPOLINES", L"ДЕМОТОПОЛИНИИ", ZCRX_CMD_MODAL, &TopoLinesCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTOPOLEGACY", L"ДЕМОТОПОСТАРЫЕ", ZCRX_CMD_MODAL,
                                    &TopoLegacyCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTOPOLINESCHECK", L"ДЕМОТОПОЛИНИИПРОВ", ZCRX_CMD_MODAL,
                                    &TopoLinesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSLOPE", L"ДЕМООТКОС", ZCRX_CMD_MODAL, &SlopeCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSTREETS", L"ДЕМОПРОЕЗДЫ", ZCRX_CMD_MODAL, &StreetsCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONS", L"ДЕМОСЕЧЕНИЯ", ZCRX_CMD_MODAL, &SectionsCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONSCHECK", L"ДЕМОСЕЧЕНИЯПРОВ", ZCRX_CMD_MODAL,
                                    &SectionsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONLABELS", L"ДЕМОПОДПИСИСЕЧЕНИЙ", ZCRX_CMD_MODAL,
                                    &SectionLabelsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONLABELSCHECK", L"ДЕМОПОДПИСИСЕЧЕНИЙПРОВ", ZCRX_CMD_MODAL,
                                    &SectionLabelsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONVIEWS", L"ДЕМООКНАСЕЧЕНИЙ", ZCRX_CMD_MODAL,
                                    &SectionViewsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONVIEWRECORDS", L"ДЕМОЗАПИСИОКОНСЕЧЕНИЙ", ZCRX_CMD_MODAL,
                                    &SectionViewRecordsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONVIEWRECORDSCHECK", L"ДЕМОЗАПИСИОКОНСЕЧЕНИЙПРОВ",
                                    ZCRX_CMD_MODAL, &SectionViewRecordsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOVOLUMES", L"ДЕМООБЪЁМЫ", ZCRX_CMD_MODAL, &VolumesCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOVOLUMESCHECK", L"ДЕМООБЪЁМЫПРОВ", ZCRX_CMD_MODAL,
                                    &VolumesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOVOLUMESHAPES", L"ДЕМООБЪЁМЫФОРМЫ", ZCRX_CMD_MODAL,
                                    &VolumeShapesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONPROJECTIONS", L"ДЕМОПРОЕКЦИИСЕЧЕНИЙ", ZCRX_CMD_MODAL,
                                    &SectionProjectionsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONPROJECTIONSCHECK", L"ДЕМОПРОЕКЦИИСЕЧЕНИЙПРОВ",
                                    ZCRX_CMD_MODAL, &SectionProjectionsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONVIEWSTYLES", L"ДЕМОСТИЛИОКОНСЕЧЕНИЙ", ZCRX_CMD_MODAL,
                                    &SectionViewStylesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSECTIONVIEWSTYLESCHECK", L"ДЕМОСТИЛИОКОНСЕЧЕНИЙПРОВ",
                                    ZCRX_CMD_MODAL, &SectionViewStylesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTRENCH", L"ДЕМОТРАНШЕЯ", ZCRX_CMD_MODAL, &TrenchCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOTRENCHCHECK", L"ДЕМОТРАНШЕЯПРОВ", ZCRX_CMD_MODAL,
                                    &TrenchCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSTREETS3D", L"ДЕМОПРОЕЗДЫ3D", ZCRX_CMD_MODAL,
                                    &Streets3dCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEEDIT", L"ДЕМОПРАВКАПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileEditCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEEDITCHECK", L"ДЕМОПРАВКАПРОФИЛЯПРОВ", ZCRX_CMD_MODAL,
                                    &ProfileEditCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOBUILDINGS", L"ДЕМОЗДАНИЯ", ZCRX_CMD_MODAL,
                                    &BuildingsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOGEOLOGY", L"ДЕМОГЕОЛОГИЯ", ZCRX_CMD_MODAL, &GeologyCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOGEOLOGYCHECK", L"ДЕМОГЕОЛОГИЯПРОВ", ZCRX_CMD_MODAL,
                                    &GeologyCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEVIOLATIONS", L"ДЕМОНАРУШЕНИЯПРОФИЛЯ", ZCRX_CMD_MODAL,
                                    &ProfileViolationsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOPROFILEVIOLATIONSCHECK", L"ДЕМОНАРУШЕНИЯПРОФИЛЯПРОВ",
                                    ZCRX_CMD_MODAL, &ProfileViolationsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDORSTYLES", L"ДЕМОСТИЛИКОРИДОРОВ", ZCRX_CMD_MODAL,
                                    &CorridorStylesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOSURFACEBOUNDARY", L"ДЕМОГРАНИЦАПОВЕРХНОСТИ", ZCRX_CMD_MODAL,
                                    &SurfaceBoundaryCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOBOREHOLES", L"ДЕМОВЫРАБОТКИ", ZCRX_CMD_MODAL,
                                    &BoreholesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOBOREHOLESCHECK", L"ДЕМОВЫРАБОТКИПРОВ", ZCRX_CMD_MODAL,
                                    &BoreholesCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOLOGS", L"ДЕМОКОЛОНКИ", ZCRX_CMD_MODAL, &LogsCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOLOGSCHECK", L"ДЕМОКОЛОНКИПРОВ", ZCRX_CMD_MODAL,
                                    &LogsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOGEOSECTION", L"ДЕМОГЕОРАЗРЕЗ", ZCRX_CMD_MODAL,
                                    &GeologySectionCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOGEOSECTIONCHECK", L"ДЕМОГЕОРАЗРЕЗПРОВ", ZCRX_CMD_MODAL,
                                    &GeologySectionCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOGEOVIEW", L"ДЕМОГЕООКНО", ZCRX_CMD_MODAL, &GeologyViewCommand) !=
                Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOGEOVIEWCHECK", L"ДЕМОГЕООКНОПРОВ", ZCRX_CMD_MODAL,
                                    &GeologyViewCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOAPPLIEDSUBASSEMBLY", L"ДЕМОПРИМЕНЁННЫЙЭЛЕМЕНТ", ZCRX_CMD_MODAL,
                                    &AppliedSubassemblyCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOAPPLIEDSUBASSEMBLYCHECK", L"ДЕМОПРИМЕНЁННЫЙЭЛЕМЕНТПРОВ",
                                    ZCRX_CMD_MODAL, &AppliedSubassemblyCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOASSEMBLY", L"ДЕМОКОНСТРУКЦИЯ", ZCRX_CMD_MODAL,
                                    &AssemblyCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOASSEMBLYCHECK", L"ДЕМОКОНСТРУКЦИЯПРОВ", ZCRX_CMD_MODAL,
                                    &AssemblyCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOASSEMBLYEDIT", L"ДЕМОПРАВКАКОНСТРУКЦИИ", ZCRX_CMD_MODAL,
                                    &AssemblyEditCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDORDATA", L"ДЕМОДАННЫЕКОРИДОРА", ZCRX_CMD_MODAL,
                                    &CorridorDataCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDORDATACHECK", L"ДЕМОДАННЫЕКОРИДОРАПРОВ", ZCRX_CMD_MODAL,
                                    &CorridorDataCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOREDSECTIONS", L"ДЕМОПРОЕКТНЫЕСЕЧЕНИЯ", ZCRX_CMD_MODAL,
                                    &RedSectionsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOREDSECTIONSCHECK", L"ДЕМОПРОЕКТНЫЕСЕЧЕНИЯПРОВ", ZCRX_CMD_MODAL,
                                    &RedSectionsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOREDSECTIONEDITS", L"ДЕМОПРАВКАПРОЕКТНЫХСЕЧЕНИЙ", ZCRX_CMD_MODAL,
                                    &RedSectionEditsCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOREDSECTIONEDITSCHECK", L"ДЕМОПРАВКАПРОЕКТНЫХСЕЧЕНИЙПРОВ",
                                    ZCRX_CMD_MODAL, &RedSectionEditsCheckCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDORLINES", L"ДЕМОЛИНИИКОРИДОРА", ZCRX_CMD_MODAL,
                                    &CorridorLinesCommand) != Zcad::eOk ||
            zcedRegCmds->addCommand(kGroup, L"KXDEMOCORRIDORLINESCHECK", L"ДЕМОЛИНИИКОРИДОРАПРОВ", ZCRX_CMD_MODAL,
                                    &CorridorLinesCheckCommand) != Zcad::eOk) {
          // Undoes the steps above in reverse. Removing the group is enough for however many
          // commands got in before the failure, and the label class goes after them.
          zcedRegCmds->removeGroup(kGroup);
          deleteZcRxClass(KxExDesignLabel::desc());
          return kRetError;
        }
        return kRetOK;
      case kUnloadAppMsg:
        // The commands go first, so that none can create a label once its class has been removed.
        // The linked modules are left loaded, since others may be using them.
        zcedRegCmds->removeGroup(kGroup);
        deleteZcRxClass(KxExDesignLabel::desc());
        return kRetOK;
      default:
        // Other messages need no work, and answering kRetOK lets the host carry on.
        return kRetOK;
    }
  }
};

// Stands after the class, which must be complete by then, and outside the unnamed namespaces; it
// makes the class the module's entry point.
KX_IMPLEMENT_MODULE_ENTRY(KxExampleDesignApp)
