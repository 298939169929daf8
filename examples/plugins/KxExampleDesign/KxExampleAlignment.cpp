// KXDEMOALIGNMENT: plays the product's project module (it makes a project
// current and gives the drawing its project tree), then builds an alignment
// through the alignments module's interface from a picked start point: a
// tangent, a left curve between two clothoids, a tangent. The module's
// reactor files it under its number in the project's "Alignment_Root". Its
// station texts at the start, the PI and the end become host texts, and its
// plan elements host curves (the alignment has no drawing of its own yet).
#include "KxExampleAlignment.h"
#include "KxExampleCorridorData.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgStationText.h>
#include <KxDbAlignment.h>

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Text.h>
#include <ed/UserInput.h>
#include <numerics/KxMtNoValue.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The project the example plays with.
const GUID kDemoProject = {0x6f1c2a10, 0x5b3d, 0x4e7a, {0x9c, 0x21, 0x40, 0x11, 0x7d, 0x3e, 0x52, 0x08}};

bool AddText(const ZcGePoint2d& at, const CString& text, ZcDbDatabase* db) {
  auto* label = new ZcDbText(ZcGePoint3d(at.x, at.y, 0), text.GetString());
  label->setDatabaseDefaults(db);
  label->setHeight(2.5);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(label, id, 1) != Zcad::eOk) return false;
  label->close();
  return true;
}

// Each element continues the plan's end tangentially.
bool Continue(KxRsAlignmentPlan& plan, KxRsPlanEntity* element) {
  if (plan.append(element)) return true;
  delete element;
  return false;
}

bool BuildPlan(KxRsAlignmentPlan& plan, const ZcGePoint2d& start) {
  const double radius = 60.0, sweep = 0.9, spiral = 30.0;
  if (!Continue(plan, new KxRsPlanEntityTangent(start, start + ZcGeVector2d(80.0, 0.0)))) return false;
  if (!Continue(plan, new KxRsPlanEntitySpiral(plan.endPoint(), -kxmt::kInfiniteRadius, plan.endDirection(), radius, spiral, 0.0)))
    return false;
  const ZcGePoint2d s = plan.endPoint();
  const double d = plan.endDirection();
  const ZcGePoint2d centre = s + ZcGeVector2d(-std::sin(d), std::cos(d)) * radius;
  ZcGePoint2d e = s;
  e.rotateBy(sweep, centre);
  if (!Continue(plan, new KxRsPlanEntityCurve(s, centre, e, 0))) return false;
  if (!Continue(plan, new KxRsPlanEntitySpiral(plan.endPoint(), -radius, plan.endDirection(), kxmt::kInfiniteRadius, spiral, 0.0)))
    return false;
  const double out = plan.endDirection();
  const ZcGePoint2d t = plan.endPoint();
  return Continue(plan, new KxRsPlanEntityTangent(t, t + ZcGeVector2d(std::cos(out), std::sin(out)) * 70.0));
}

}  // namespace

void AlignmentCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  KxAgObjectManager* objects = kxagObjectManager();
  if (db == nullptr || objects == nullptr) {
    Say(L"KXDEMOALIGNMENT: no current drawing or no alignments module.");
    return;
  }
  ads_point picked;
  if (zcedGetPoint(nullptr, L"\nStart of the alignment: ", picked) != RTNORM) {
    Say(L"KXDEMOALIGNMENT: cancelled, nothing added.");
    return;
  }
  // What the project module does: a current project, and its tree in the
  // drawing.
  kxutSetProjectData(1, kDemoProject);
  if (objects->createDatabase(db) == 0) {
    Say(L"KXDEMOALIGNMENT: the drawing cannot take the project's tree, nothing added.");
    return;
  }

  auto* alignment = new KxDbAlignment();
  if (!BuildPlan(alignment->plan(), ZcGePoint2d(picked[0], picked[1]))) {
    delete alignment;
    Say(L"KXDEMOALIGNMENT: the plan cannot be built, nothing added.");
    return;
  }
  alignment->setDatabaseDefaults(db);
  alignment->setName(CString(L"Трасса 1"));
  alignment->setNumber(1);
  alignment->setHasProject(1);
  alignment->setProjectGUID(kDemoProject);
  alignment->setStartInternalStation(1000.0);
  alignment->updateInfoPI(0);
  ZcDbObjectId id;
  if (kxdbAppendEntityWithID(alignment, id, 1) != Zcad::eOk) {
    Say(L"KXDEMOALIGNMENT: cannot add the alignment.");
    return;
  }

  // The texts: start, PIs and end, each at its point.
  const KxRsAlignmentPlan& plan = alignment->plan();
  const double length = plan.length();
  const CString first = kxdbStationToString(0.0, alignment, 0);
  const CString last = kxdbStationToString(length, alignment, 0);
  bool ok = AddText(plan.startPoint(), CString(L"НТ ") + first, db) && AddText(plan.endPoint(), CString(L"КТ ") + last, db);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  plan.getTangentIntersectionPoints(pis, 1, 0, 0);
  for (int i = 0; ok && i < pis.length(); ++i)
    ok = AddText(pis[i].point, alignment->descriptionPI(i + 1) + CString(L" ") + kxdbStationToString(pis[i].station, alignment, 0), db);
  for (int i = 0; ok && i < plan.count(); ++i) {
    ZcDbEntity* picture = plan.at(i)->acadEntity();
    if (picture == nullptr) continue;
    picture->setDatabaseDefaults(db);
    ZcDbObjectId pictureId;
    ok = kxdbAppendEntityWithID(picture, pictureId, 1) == Zcad::eOk;
    if (ok) picture->close();
  }
  const int elements = plan.count();
  alignment->close();
  if (!ok) {
    Say(L"KXDEMOALIGNMENT: cannot add the texts.");
    return;
  }
  kxexample::GiveCorridorData(id);
  const bool filed = objects->alignmentId(1, db) == id;
  Say(L"Built alignment 1 of plan length " + Fixed(length) + L": " + std::to_wstring(elements) + L" elements, " +
      std::to_wstring(pis.length()) + L" PI, stations " + std::wstring(first.GetString()) + L" to " +
      std::wstring(last.GetString()) + (filed ? L"; filed under Alignment_Root of the current project." : L"; not filed."));
}
