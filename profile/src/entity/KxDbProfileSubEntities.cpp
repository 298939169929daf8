// The profile as temporary sub-entities for one view (not in the drawing,
// owned by whoever asked for them) and what builds on them: the piece at a
// station, the piece nearest a drawing point, the host's intersection
// protocol of the profile, and the snaps and crossings of one PVI's piece.
#include "KxDbProfile.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxPfViewFrame.h"
#include "KxPfViewMapping.h"
#include "KxRsProfilePVI.h"

#include <db/Database.h>
#include <db/Extents.h>
#include <dbent/Line.h>

#include <algorithm>

namespace {

// The sub-entity of the PVI's vertical curve; null without a curve.
KxDbProfileEntity* PseNewCurve(const KxRsProfilePVI* pvi) {
  switch (pvi->curveType()) {
    case KxRsProfilePVI::kCurveCircular: return new KxDbProfileEntityCurveCircular(pvi->curveCircular());
    case KxRsProfilePVI::kCurveParabolic: return new KxDbProfileEntityCurveParabolic(pvi->curveParabolic());
    case KxRsProfilePVI::kCurveAsymmetric:
      return new KxDbProfileEntityCurveAsymmetric(pvi->curveAsymmetric1(), pvi->curveAsymmetric2().endPoint());
    default: return nullptr;
  }
}

bool PseExtendsArgument(ZcDb::Intersect type) { return type == ZcDb::kExtendArg || type == ZcDb::kExtendBoth; }

void PseAppend(ZcGePoint3dArray& to, const ZcGePoint3dArray& from) {
  for (int i = 0; i < from.length(); ++i) to.append(from[i]);
}

// Intersects each sub-entity, last first, with the entity (as the host
// protocol of the sub-entity with markers 0 and `otherMarker`), appends
// what is found and deletes the sub-entities.
void PseIntersectAndFree(ZcArray<KxDbProfileEntity*>& list, const ZcDbEntity* other, ZcDb::Intersect type,
                         ZcGePoint3dArray& points, Adesk::GsMarker otherMarker) {
  for (int i = list.length() - 1; i >= 0; --i) {
    ZcGePoint3dArray found;
    list[i]->intersectWith(other, type, found, 0, otherMarker);
    PseAppend(points, found);
    delete list[i];
  }
  list.setLogicalLength(0);
}

void PseFree(ZcArray<KxDbProfileEntity*>& list) {
  for (KxDbProfileEntity* e : list) delete e;
  list.setLogicalLength(0);
}

}  // namespace

// --- the profile ---

void KxDbProfile::getProfileDbEntities(ZcArray<KxDbProfileEntity*>& entities, const ZcDbObjectId& viewId,
                                       double from, double to) const {
  assertReadEnabled();
  entities.setLogicalLength(0);
  const ZcDbObjectId profileId = objectId();
  auto add = [&](KxDbProfileEntity* e, int pviIndex) {
    e->setOwnerView(viewId);
    e->setIndexPVI(pviIndex);
    e->setIndexSegment(entities.length());
    e->setIdProfile(profileId);
    entities.append(e);
  };
  // The walk of getProfileGeEntities: the curve, then the free tangent
  // after it, of every PVI that reaches into the range.
  for (int i = 0; i < m_pvis.length(); ++i) {
    const KxRsProfilePVI* pvi = m_pvis[i];
    const ZcGePoint2d cs = pvi->curveStartPoint(), ce = pvi->curveEndPoint();
    if (cs.x > to) break;
    if (from <= ce.x) {
      if (KxDbProfileEntity* curve = PseNewCurve(pvi)) add(curve, i);
    }
    const KxRsProfilePVI* next = pvi->nextPVI();
    if (next == nullptr || ce.x > to) continue;
    const ZcGePoint2d ns = next->curveStartPoint();
    if (from <= ns.x && ce.distanceTo(ns) > 1e-10) add(new KxDbProfileEntityTangent(ce, ns), i);
  }
}

void KxDbProfile::getProfileDbEntities(ZcArray<KxDbProfileEntity*>& entities, const ZcDbObjectId& viewId) const {
  assertReadEnabled();
  if (m_pvis.isEmpty()) {
    entities.setLogicalLength(0);
    return;
  }
  getProfileDbEntities(entities, viewId, startStation(), endStation());
}

void KxDbProfile::getEntityOnStation(double station, KxDbProfileEntity*& entity) const {
  assertReadEnabled();
  entity = nullptr;
  ZcArray<KxDbProfileEntity*> list;
  getProfileDbEntities(list, ZcDbObjectId::kNull);
  for (KxDbProfileEntity* e : list) {
    if (e->minStation() - 1e-10 < station && station < e->maxStation() + 1e-10) {
      entity = KxDbProfileEntity::cast(e->clone());
      break;
    }
  }
  PseFree(list);
}

void KxDbProfile::getClosestEntityTo(const ZcGePoint3d& point, KxDbProfileEntity*& entity) const {
  assertReadEnabled();
  entity = nullptr;
  if (m_views.isEmpty()) return;
  ZcArray<KxDbProfileEntity*> list;
  getProfileDbEntities(list, ZcDbObjectId::kNull);
  double best = 1e20;
  KxDbProfileEntity* winner = nullptr;
  ZcDbObjectId winnerView;
  for (int v = 0; v < m_views.length(); ++v) {
    for (KxDbProfileEntity* e : list) {
      e->setOwnerView(m_views[v]);
      // A piece that gives no foot (its view does not open) is not measured:
      // the distance to an unset foot would let a far piece win.
      ZcGePoint3d foot;
      if (e->getClosestPointTo(point, foot, false) != Zcad::eOk) continue;
      const double d = point.distanceTo(foot);
      if (d < best) {
        best = d;
        winner = e;
        winnerView = m_views[v];
      }
    }
  }
  if (winner != nullptr) {
    winner->setOwnerView(winnerView);
    entity = KxDbProfileEntity::cast(winner->clone());
  }
  PseFree(list);
}

Zcad::ErrorStatus KxDbProfile::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                             Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  if (other == nullptr) return Zcad::eNullEntityPointer;
  int first = 0, last = m_views.length() - 1;
  if (thisMarker >= 1) {
    // A marker past the list names no view: nothing is found.
    if (thisMarker > m_views.length()) return Zcad::eOk;
    first = last = static_cast<int>(thisMarker - 1);
  }
  const bool whole = PseExtendsArgument(type);
  ZcArray<KxDbProfileEntity*> list;
  for (int k = first; k <= last; ++k) {
    const ZcDbObjectId viewId = m_views[k];
    ZcGePoint3d p1, p2;
    double s1 = 0.0, s2 = 0.0;
    if (const KxDbProfileEntity* sub = KxDbProfileEntity::cast(other)) {
      if (whole) getProfileDbEntities(list, viewId);
      else getProfileDbEntities(list, viewId, sub->startStation(), sub->endStation());
      PseIntersectAndFree(list, other, type, points, otherMarker);
    } else if (const KxDbProfile* profile = KxDbProfile::cast(other)) {
      if (whole) getProfileDbEntities(list, viewId);
      else getProfileDbEntities(list, viewId, profile->startStation(), profile->endStation());
      // The other profile intersects its own pieces, in its view or views,
      // with each of ours.
      for (int i = list.length() - 1; i >= 0; --i) {
        ZcGePoint3dArray found;
        profile->intersectWith(list[i], type, found, otherMarker, 0);
        PseAppend(points, found);
        delete list[i];
      }
      list.setLogicalLength(0);
    } else if (const int marked = kxpfViewMarkedLine(other, viewId, otherMarker, p1, p2, s1, s2); marked >= 0) {
      if (marked == 0) continue;
      getProfileDbEntities(list, viewId, std::min(s1, s2), std::max(s1, s2));
      ZcDbLine line(p1, p2);
      PseIntersectAndFree(list, &line, type, points, 0);
      break;
    } else {
      // An entity without extents (an infinite line) leaves them empty: its
      // corners then span every station, and the whole profile is tried.
      ZcDbExtents extents;
      other->getGeomExtents(extents);
      if (KxPfViewFrame v; kxpfViewFrame(v, viewId) == Zcad::eOk) {
        s1 = v.transToStEl(extents.minPoint(), 1).x;
        s2 = v.transToStEl(extents.maxPoint(), 1).x;
      }
      getProfileDbEntities(list, viewId, std::min(s1, s2), std::max(s1, s2));
      PseIntersectAndFree(list, other, type, points, otherMarker);
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfile::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane&,
                                             ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                             Adesk::GsMarker otherMarker) const {
  return intersectWith(other, type, points, thisMarker, otherMarker);
}

// --- one PVI's piece ---

Zcad::ErrorStatus KxRsProfilePVI::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                                 const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                 const ZcGeMatrix3d& viewXform, const ZcDbObjectId& viewId,
                                                 ZcGePoint3dArray& snapPoints, ZcArray<int>& geomIds) const {
  const ZcGePoint2d p = kxpfGetStElPoint(pickPoint, viewId);
  const ZcGeLineSeg2d after = tangentAfter(0);
  double d = after.distanceTo(p);
  auto answer = [&](KxDbProfileEntity& e) {
    e.setOwnerView(viewId);
    return e.getOsnapPoints(mode, marker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
  };
  switch (curveType()) {
    case kCurveCircular: {
      const ZcGeCircArc2d arc = curveCircular();
      if (arc.distanceTo(p) < d) {
        KxDbProfileEntityCurveCircular e(arc);
        return answer(e);
      }
      break;
    }
    case kCurveParabolic: {
      const KxGeParabola parabola = curveParabolic();
      if (parabola.distanceTo(p, 0) < d) {
        KxDbProfileEntityCurveParabolic e(parabola);
        return answer(e);
      }
      break;
    }
    case kCurveAsymmetric: {
      const KxGeParabola part1 = curveAsymmetric1(), part2 = curveAsymmetric2();
      bool firstNearer = false;
      if (const double d1 = part1.distanceTo(p, 0); d1 < d) {
        firstNearer = true;
        d = d1;
      }
      if (part2.distanceTo(p, 0) < d) {
        KxDbProfileEntityCurveParabolic e(part2);
        return answer(e);
      }
      if (firstNearer) {
        KxDbProfileEntityCurveParabolic e(part1);
        return answer(e);
      }
      break;
    }
    default: break;
  }
  KxDbProfileEntityTangent e(after.startPoint(), after.endPoint());
  return answer(e);
}

Zcad::ErrorStatus KxRsProfilePVI::intersectWith(const ZcDbEntity* entity, ZcDb::Intersect type,
                                                ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                Adesk::GsMarker otherMarker, const ZcDbObjectId& viewId) const {
  auto ask = [&](KxDbProfileEntity& e) {
    e.setOwnerView(viewId);
    ZcGePoint3dArray found;
    e.intersectWith(entity, type, found, thisMarker, otherMarker);
    PseAppend(points, found);
  };
  switch (curveType()) {
    case kCurveCircular: {
      KxDbProfileEntityCurveCircular e(curveCircular());
      ask(e);
      break;
    }
    case kCurveParabolic: {
      KxDbProfileEntityCurveParabolic e(curveParabolic());
      ask(e);
      break;
    }
    case kCurveAsymmetric: {
      KxDbProfileEntityCurveParabolic e1(curveAsymmetric1());
      ask(e1);
      KxDbProfileEntityCurveParabolic e2(curveAsymmetric2());
      ask(e2);
      break;
    }
    default: break;
  }
  // The tangent after the curve as a line in the view. A null entity would
  // be read by the line's intersection: it adds nothing.
  const ZcGeLineSeg2d after = tangentAfter(0);
  if (entity == nullptr) return Zcad::eOk;
  KxPfViewFrame view;
  if (kxpfViewFrame(view, viewId) != Zcad::eOk) return Zcad::eOk;
  ZcDbLine line(view.transToAcad(after.startPoint(), 0), view.transToAcad(after.endPoint(), 0));
  ZcGePoint3dArray found;
  line.intersectWith(entity, type, found, thisMarker, otherMarker);
  PseAppend(points, found);
  return Zcad::eOk;
}
