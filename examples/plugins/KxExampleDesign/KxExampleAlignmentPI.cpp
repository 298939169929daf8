// KXDEMOALIGNMENTPI: an engineer's alignment from PIs. From a picked start
// point the example lays a polyline of tangents through two PIs, rounds the
// first with clothoid, curve (R 60) and clothoid and the second with a
// curve (R 150), and builds the alignment's plan from it with the module's
// workbench. The alignment is drawn with a style of its own that shows the
// elements, direction arrows, tangent extensions and PI crosses, and its
// check against an error style whose least radius is 100 marks the first
// curve's violation in the drawing.
#include "KxExampleAlignmentPI.h"
#include "KxExampleCorridorData.h"

#include <KxAgExports.h>
#include <KxDbAlignment.h>
#include <KxDbAlignmentErrorStyle.h>
#include <KxDbAlignmentStyle.h>
#include <KxMtAlignment.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ed/UserInput.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const GUID kDemoPIProject = {0x6f1c2a10, 0x5b3d, 0x4e7a, {0x9c, 0x21, 0x40, 0x11, 0x7d, 0x3e, 0x52, 0x08}};

void SayPI(const std::wstring& text) { kxp::HostMessage(text); }

std::wstring FixedPI(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

// The plan from the PI polyline and the roundings of its two PIs.
bool PlanFromPIs(KxRsAlignmentPlan& plan, const ZcGePoint2d& start) {
  auto along = [](const ZcGePoint2d& p, double angle, double length) {
    return p + ZcGeVector2d(std::cos(angle), std::sin(angle)) * length;
  };
  const ZcGePoint2d pi1 = along(start, 0.0, 160.0);
  const ZcGePoint2d pi2 = along(pi1, 0.6, 200.0);
  const ZcGePoint2d end = along(pi2, -0.4, 180.0);
  ZcDbPolyline polyline;
  unsigned k = 0;
  for (const ZcGePoint2d& p : {start, pi1, pi2, end}) polyline.addVertexAt(k++, p);
  KxMtAlignment mt;
  KxMtAlignment::VertexSmooth first;
  first.vertex = 1;
  first.curveRadius = 60.0;
  first.inSpiralLength = first.outSpiralLength = 30.0;
  first.useCurve = 1;
  KxMtAlignment::VertexSmooth second;
  second.vertex = 2;
  second.curveRadius = 150.0;
  mt.getVertexes().append(first);
  mt.getVertexes().append(second);
  if (!mt.setPolyline(&polyline)) return false;
  mt.savePlan(plan);
  return plan.count() > 0;
}

}  // namespace

void AlignmentPICommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  KxAgStyleManager* styles = kxagStyleManager();
  if (db == nullptr || objects == nullptr || styles == nullptr) {
    SayPI(L"KXDEMOALIGNMENTPI: no current drawing or no alignments module.");
    return;
  }
  ads_point picked;
  if (zcedGetPoint(nullptr, L"\nStart of the alignment: ", picked) != RTNORM) {
    SayPI(L"KXDEMOALIGNMENTPI: cancelled, nothing added.");
    return;
  }
  kxutSetProjectData(1, kDemoPIProject);
  if (objects->createDatabase(db) == 0) {
    SayPI(L"KXDEMOALIGNMENTPI: the drawing cannot take the project's tree, nothing added.");
    return;
  }
  // A style that also shows the PI crosses, and norms with a least radius of 100.
  const ZcDbObjectId styleId = styles->createDefault(KxAg::kStyleAlignmentObject, CString(L"Вершины углов"), db);
  const ZcDbObjectId errorStyleId = styles->createDefault(KxAg::kStyleError, CString(L"Радиус 100"), db);
  KxDbAlignmentStyle* style = nullptr;
  KxDbAlignmentErrorStyle* norms = nullptr;
  if (styleId.isNull() || errorStyleId.isNull() || zcdbOpenObject(style, styleId, ZcDb::kForWrite) != Zcad::eOk) {
    SayPI(L"KXDEMOALIGNMENTPI: the styles cannot be made, nothing added.");
    return;
  }
  style->display2dPI()->setVisible(1);
  style->close();
  if (zcdbOpenObject(norms, errorStyleId, ZcDb::kForWrite) != Zcad::eOk) {
    SayPI(L"KXDEMOALIGNMENTPI: the error style cannot be set, nothing added.");
    return;
  }
  norms->setTangentCheckAngle(0);
  norms->setTangentCheckMinLength(0);
  norms->setCurveCheckMinRadius(1);
  norms->setCurveMinRadius(100.0);
  // Signs large enough to be seen on a plan half a kilometre long.
  norms->setPlanSignSize(16.0);
  norms->setPlanSignOffset(4.0);
  norms->close();

  auto* alignment = new KxDbAlignment();
  if (!PlanFromPIs(alignment->plan(), ZcGePoint2d(picked[0], picked[1]))) {
    delete alignment;
    SayPI(L"KXDEMOALIGNMENTPI: the PIs cannot be rounded, nothing added.");
    return;
  }
  alignment->setDatabaseDefaults(db);
  alignment->setName(CString(L"Трасса по ВУ"));
  alignment->setNumber(2);
  alignment->setHasProject(1);
  alignment->setProjectGUID(kDemoPIProject);
  alignment->setStyleId(styleId);
  alignment->setErrorStyleId(errorStyleId);
  alignment->setCheckError(1);
  alignment->updateInfoPI(0);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(alignment, id, 1) != Zcad::eOk) {
    SayPI(L"KXDEMOALIGNMENTPI: cannot add the alignment.");
    return;
  }
  int violations = 0;
  if (zcdbOpenObject(norms, errorStyleId, ZcDb::kForWrite) == Zcad::eOk) {
    ZcArray<int> kinds;
    ZcArray<double> stations;
    ZcArray<CString> texts;
    norms->validatePlan(alignment, kinds, stations, texts, 1);
    violations = kinds.length();
    norms->close();
  }
  const int elements = alignment->plan().count();
  const double length = alignment->plan().length();
  alignment->close();
  kxexample::GiveCorridorData(id);
  SayPI(L"Built alignment 2 from 2 PIs: " + std::to_wstring(elements) + L" elements, plan length " + FixedPI(length) +
        L", " + std::to_wstring(violations) + L" violation of the design norms.");
}
