// The profile's object snaps (through its pieces in the picked view),
// its transformation (a move of its PVIs in station and elevation), its
// sub-entity paths (labels only) and the highlight of its line in every
// view.
#include "KxDbProfile.h"
#include "KxDbProfileEntity.h"
#include "KxPfViewFrame.h"

#include <db/SubentId.h>
#include <ge/Matrix3d.h>

#include <climits>
#include <cmath>

namespace {

constexpr Adesk::GsMarker kPfAreaMarker = static_cast<Adesk::GsMarker>(INT32_MIN);

// {6536B605-C33C-4E4A-BC3D-079DFCBE536F}
constexpr GUID kPfProfileClassId = {0x6536B605, 0xC33C, 0x4E4A, {0xBC, 0x3D, 0x07, 0x9D, 0xFC, 0xBE, 0x53, 0x6F}};

}  // namespace

Zcad::ErrorStatus KxDbProfile::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                              const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                              const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                              ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // The marker of the line names the view: k + 1 for the view at k.
  if (marker <= 0 || marker > m_views.length()) return Zcad::eNotImplementedYet;
  KxPfViewFrame viewFrame;
  const KxPfViewFrame* view = viewFrameAt(static_cast<int>(marker - 1), viewFrame) ? &viewFrame : nullptr;
  if (view == nullptr) return Zcad::eNotImplementedYet;
  if (view->number != number()) {
    return Zcad::eNotImplementedYet;
  }
  ZcArray<KxDbProfileEntity*> pieces;
  getProfileDbEntities(pieces, view->viewId);
  KxDbProfileEntity* nearest = nullptr;
  double best = 1e10;
  for (KxDbProfileEntity* piece : pieces) {
    ZcGePoint3d foot;
    if (piece->getClosestPointTo(pickPoint, foot, false) != Zcad::eOk) continue;
    if (const double d = foot.distanceTo(pickPoint); d < best) {
      best = d;
      nearest = piece;
    }
  }
  if (nearest != nullptr) nearest->getOsnapPoints(mode, 0, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  for (KxDbProfileEntity* piece : pieces) delete piece;
  // Node snaps find every PVI, also those outside the visible line.
  if (mode == ZcDb::kOsModeNode)
    for (const KxRsProfilePVI* pvi : m_pvis) snapPoints.append(view->transToAcad(pvi->position(), 1));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfile::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  if (m_views.isEmpty() || m_profileType == KxPf::kProfileSuperimposed || m_profileType == KxPf::kProfileOffset)
    return Zcad::eNotImplementedYet;
  KxDbProfile snapshot;
  snapshot.loadPVIs(this);
  // A first view that cannot be opened moves nothing.
  KxPfViewFrame viewFrame;
  const KxPfViewFrame* view = viewFrameAt(0, viewFrame) ? &viewFrame : nullptr;
  if (view == nullptr) return Zcad::eNotImplementedYet;
  for (KxRsProfilePVI* pvi : m_pvis) {
    ZcGePoint3d p = view->transToAcad(pvi->position(), 0);
    p.transformBy(xform);
    const ZcGePoint2d moved = view->transToStEl(p, 0);
    pvi->setPosition(moved, 0);
  }
  if (calculate() != 0) return Zcad::eOk;
  // The copies keep their computed curves: the profile is as it was.
  loadPVIs(&snapshot);
  return Zcad::eNotImplementedYet;
}

Zcad::ErrorStatus KxDbProfile::getSubentPathsAtGsMarker(ZcDb::SubentType, Adesk::GsMarker marker, const ZcGePoint3d&,
                                                        const ZcGeMatrix3d&, int& numPaths,
                                                        ZcDbFullSubentPath*& paths, int, ZcDbObjectId*) const {
  assertReadEnabled();
  numPaths = 0;
  paths = nullptr;
  // The lines (markers from 0 up) and the areas have no sub-entity; labels
  // (the other negative markers) have one each.
  if (marker >= 0 || marker == kPfAreaMarker) return Zcad::eInvalidInput;
  paths = new ZcDbFullSubentPath[1];
  paths[0] = ZcDbFullSubentPath(objectId(), ZcDbSubentId(KxDbProfile::desc(), marker));
  numPaths = 1;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfile::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                        ZcArray<Adesk::GsMarker>& markers) const {
  markers.append(path.subentId().index());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfile::getGripPointsAtSubentPath(const ZcDbFullSubentPath&, ZcDbGripDataPtrArray&, double,
                                                         int, const ZcGeVector3d&, int) const {
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfile::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                           const ZcDbVoidPtrArray&, const ZcGeVector3d&, int) {
  assertWriteEnabled();
  // The labels follow the drag through the list of dragged markers.
  for (const ZcDbFullSubentPath& path : paths) gsMarkerAppend(static_cast<long>(path.subentId().index()));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfile::deleteSubentPaths(const ZcDbFullSubentPathArray&) { return Zcad::eOk; }

Zcad::ErrorStatus KxDbProfile::highlight(const ZcDbFullSubentPath& path, bool highlightAll) const {
  if (m_views.isEmpty()) return ZcDbEntity::highlight(path, highlightAll);
  Zcad::ErrorStatus result = Zcad::eOk;
  for (int k = 0; k < m_views.length(); ++k)
    result = ZcDbEntity::highlight(ZcDbFullSubentPath(objectId(), ZcDbSubentId(KxDbProfile::desc(), k + 1)),
                                   highlightAll);
  return result;
}

Zcad::ErrorStatus KxDbProfile::getClassID(GUID* clsid) const {
  if (clsid != nullptr) *clsid = kPfProfileClassId;
  return Zcad::eOk;
}
