// The demo profile's pieces as editable sub-entities of its view.
#include "KxExampleProfileSubEntities.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileEntityCurveCircular.h>
#include <KxDbProfileEntityTangent.h>
#include <KxDbProfileView.h>
#include <KxRsProfilePVI.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/CircArc2d.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The x value is a station and the y value an elevation.
std::wstring ExSubPoint(const ZcGePoint2d& p) { return L"(" + Fixed(p.x) + L", " + Fixed(p.y) + L")"; }

void ExSubDescribeCurve(const KxDbProfileEntityCurveCircular& curve) {
  Say(L"Circular sub-entity: start " + ExSubPoint(curve.startStationElevation()) + L", end " +
      ExSubPoint(curve.endStationElevation()) + L", radius " + Fixed(curve.radius()) + L", grades " +
      Fixed(curve.startGrade(), 4) + L" / " + Fixed(curve.endGrade(), 4) + L", start locked " +
      std::to_wstring(curve.blockByType(KxDbProfileEntityCurveCircular::kBlockStartPoint)) + L".");
}

// Appends the sub-entity and lists it with its view.
bool ExSubAppend(KxDbProfileEntity* entity, const ZcDbObjectId& viewId, ZcDbObjectId& id) {
  // Takes over the entity: it is closed or deleted on return, so the caller must not use the
  // pointer again. The entity is added first because the view lists it by id.
  if (kxdbAppendEntityWithID(entity, id, 1) != Zcad::eOk) {
    delete entity;
    return false;
  }
  entity->close();
  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) return false;
  view->entityAppend(id);
  view->close();
  return true;
}

}  // namespace

void ProfileSubEntitiesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId profileId, viewId;
  // The walk only notes the first profile and the first view; both are opened after it ends, when
  // the walk no longer holds them.
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (KxDbProfile::cast(entity) != nullptr && profileId.isNull()) profileId = entity->objectId();
    if (KxDbProfileView::cast(entity) != nullptr && viewId.isNull()) viewId = entity->objectId();
  });
  if (profileId.isNull() || viewId.isNull()) {
    Say(L"KXDEMOPROFILESUBENTITIES: the drawing holds no profile in a view.");
    return;
  }
  // Closed again right after the setting is changed, because ExSubAppend opens the same view for
  // write for each piece.
  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) return;
  view->setUseFaults(0);
  view->close();

  // The pieces of the profile, PVI by PVI: its circular curves and the grade
  // lines between the curves.
  ZcArray<KxDbProfileEntity*> pieces;
  // The pieces are built as loose objects while the profile is open for read, and are added to the
  // drawing after it is closed.
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk) return;
  // Counts only the grade lines really made, so their segment numbers have no gaps even where a
  // line is left out.
  int segment = 0;
  for (int i = 0; i < profile->pviCount(); ++i) {
    const KxRsProfilePVI* pvi = profile->pviAt(i);
    ZcGeCircArc2d arc;
    // Parabolic and asymmetric curves get no sub-entity. Of the three curves that
    // ProfilePVICommand makes, only the circular one becomes a piece.
    if (pvi->curveType() == KxRsProfilePVI::kCurveCircular && pvi->getCurveCircular(arc) != 0) {
      auto* curve = new KxDbProfileEntityCurveCircular(arc);
      curve->setIndexPVI(i);
      pieces.append(curve);
    }
    const ZcGeLineSeg2d after = pvi->tangentAfter(0);
    // The last PVI has no grade line after it, and where two curves touch the line between them
    // shrinks to nothing and is left out. Five PVIs thus give at most four lines.
    if (i + 1 < profile->pviCount() && after.startPoint().distanceTo(after.endPoint()) > 1e-10) {
      auto* line = new KxDbProfileEntityTangent(after);
      line->setIndexPVI(i);
      line->setIndexSegment(segment++);
      pieces.append(line);
    }
  }
  profile->close();

  ZcDbObjectId curveId;
  int lines = 0, curves = 0;
  for (KxDbProfileEntity* piece : pieces) {
    piece->setOwnerView(viewId);
    piece->setIdProfile(profileId);
    piece->setColorIndex(piece->profileEntityType() == KxDbProfileEntity::kTangent ? 3 : 1);
    // Noted before the append, since the piece may be closed or deleted by the time it is counted.
    const bool isCurve = piece->profileEntityType() == KxDbProfileEntity::kCurveCircular;
    ZcDbObjectId id;
    if (!ExSubAppend(piece, viewId, id)) continue;
    (isCurve ? curves : lines)++;
    if (isCurve && curveId.isNull()) curveId = id;
  }
  Say(L"Profile sub-entities: " + std::to_wstring(lines) + L" grade line(s), " + std::to_wstring(curves) +
      L" circular curve(s) in the view.");

  // The first circular curve: a larger radius with its start point kept.
  KxDbProfileEntityCurveCircular* curve = nullptr;
  if (curveId.isNull() || zcdbOpenObject(curve, curveId, ZcDb::kForWrite) != Zcad::eOk) return;
  ExSubDescribeCurve(*curve);
  // The lock must be set before the radius, because setRadiusByBlockType takes no word on what to
  // hold fast and goes by the locks on the curve.
  curve->setBlockByType(KxDbProfileEntityCurveCircular::kBlockStartPoint, 1);
  // A curve of radius 600 is asked to take 750. The curve is described before and after, so the
  // two lines show what moved, or that nothing did if the change was refused.
  const double radius = 1.25 * curve->radius();
  Say(L"Radius " + Fixed(radius) + L" with the start locked: " +
      (curve->setRadiusByBlockType(radius) != 0 ? std::wstring(L"done") : std::wstring(L"refused")) + L".");
  ExSubDescribeCurve(*curve);
  curve->close();
}

// The two totals count different things: grade lines found in model space, and all pieces listed
// by the views, curves included. Four lines and one curve therefore print as 4 and 5.
void ProfileSubEntitiesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  int lines = 0, listed = 0;
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (const auto* view = KxDbProfileView::cast(entity); view != nullptr) listed += view->entityCount();
    if (KxDbProfileEntityTangent::cast(entity) != nullptr) ++lines;
    if (const auto* curve = KxDbProfileEntityCurveCircular::cast(entity); curve != nullptr) ExSubDescribeCurve(*curve);
  });
  Say(L"Profile sub-entities: " + std::to_wstring(lines) + L" grade line(s), " + std::to_wstring(listed) +
      L" listed by the view.");
}
