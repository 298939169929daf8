// Crossings of the parabolic curve (and of any parabola of a sub-entity)
// with other entities, found in the station-elevation space of the view.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"

#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <ge/CircArc2d.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>

// Finds where a curve's parabolas meet another entity, working in station-elevation space and
// answering in drawing points. Both intersectWith methods get the view frame first, pass their
// parabolas with it to intersectParabola, and map the flat points it collects back through the
// same frame. The shared routine picks the partner's geometry by class: profile entities are used
// in their own coordinates, while lines and arcs of the drawing are mapped into station-elevation
// first. The asymmetric curve runs the routine once for each of its two parabolas. Its object
// snaps go to a temporary parabolic curve instead.
void KxDbProfileEntityCurveParabolic::intersectParabola(const KxGeParabola& parabola, const ZcDbEntity* other,
                                                        ZcDb::Intersect type, const KxPfViewFrame& view,
                                                        ZcGePoint2dArray& points, bool withAsymmetric) {
  const auto stEl = [&](const ZcGePoint3d& p) { return view.transToStEl(p, 0); };
  // The first cast that succeeds decides the branch. An entity of none of the listed classes adds
  // no points, and no error is raised.
  if (const auto* line = KxDbProfileEntityTangent::cast(other); line != nullptr) {
    parabola.intersectWith(ZcGeLineSeg2d(line->startStationElevation(), line->endStationElevation()), points, type);
  } else if (const auto* arc = KxDbProfileEntityCurveCircular::cast(other); arc != nullptr) {
    parabola.intersectWith(arc->curve(), points, type);
  } else if (const auto* curve = KxDbProfileEntityCurveParabolic::cast(other); curve != nullptr) {
    parabola.intersectWith(curve->parabola(), points, type);
  } else if (const auto* asym = KxDbProfileEntityCurveAsymmetric::cast(other); asym != nullptr) {
    // The parabolic curve passes false and so gets no points against an asymmetric partner, while
    // the asymmetric curve passes true and is tested against both of the partner's parabolas.
    if (!withAsymmetric) return;
    parabola.intersectWith(asym->parabola1(), points, type);
    parabola.intersectWith(asym->parabola2(), points, type);
  } else if (const auto* hostLine = ZcDbLine::cast(other); hostLine != nullptr) {
    parabola.intersectWith(ZcGeLineSeg2d(stEl(hostLine->startPoint()), stEl(hostLine->endPoint())), points, type);
  } else if (const auto* line2 = KxDbLine::cast(other); line2 != nullptr) {
    // The system's own line and arc do not derive from the host's.
    parabola.intersectWith(ZcGeLineSeg2d(stEl(line2->startPoint()), stEl(line2->endPoint())), points, type);
  } else if (const auto* hostArc = ZcDbArc::cast(other); hostArc != nullptr) {
    double a = 0.0, b = 0.0;
    ZcGePoint3d s, m, e;
    // An arc that cannot give its parameter range is left out, with the points as they came.
    if (hostArc->getStartParam(a) != Zcad::eOk || hostArc->getEndParam(b) != Zcad::eOk) return;
    hostArc->getPointAtParam(a, s);
    // The middle parameter gives a third point on the arc itself: parameters 1.0 and 2.0 give 1.5.
    // The circle is then rebuilt through the three mapped points, so no centre or radius has to be
    // carried through the view mapping.
    hostArc->getPointAtParam((a + b) / 2.0, m);
    hostArc->getPointAtParam(b, e);
    parabola.intersectWith(ZcGeCircArc2d(stEl(s), stEl(m), stEl(e)), points, type);
  } else if (const auto* arc2 = KxDbArc::cast(other); arc2 != nullptr) {
    parabola.intersectWith(ZcGeCircArc2d(stEl(arc2->startPoint()), stEl(arc2->middlePoint()), stEl(arc2->endPoint())),
                           points, type);
  }
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                                 ZcGePoint3dArray& points, Adesk::GsMarker,
                                                                 Adesk::GsMarker) const {
  assertReadEnabled();
  KxPfViewFrame view;
  // With no view frame there is no common space to compare in, so the answer is eOk with no points
  // added. A caller cannot tell this from two entities that do not meet.
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return Zcad::eOk;
  ZcGePoint2dArray found;
  intersectParabola(parabola(), other, type, view, found, false);
  // Crossings are appended, so points already in the caller's array stay.
  for (const ZcGePoint2d& p : found) points.append(view.transToAcad(p, 0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                                 const ZcGePlane&, ZcGePoint3dArray& points,
                                                                 Adesk::GsMarker thisMarker,
                                                                 Adesk::GsMarker otherMarker) const {
  // The plane is not used: the points are the same as from the overload without it, and are not
  // projected.
  return intersectWith(other, type, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                                  ZcGePoint3dArray& points, Adesk::GsMarker,
                                                                  Adesk::GsMarker) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return Zcad::eOk;
  // Each parabola fills its own array, and the first one's points are filed before the second's. A
  // point found on both is appended twice.
  ZcGePoint2dArray first, second;
  KxDbProfileEntityCurveParabolic::intersectParabola(parabola1(), other, type, view, first, true);
  KxDbProfileEntityCurveParabolic::intersectParabola(parabola2(), other, type, view, second, true);
  for (const ZcGePoint2d& p : first) points.append(view.transToAcad(p, 0));
  for (const ZcGePoint2d& p : second) points.append(view.transToAcad(p, 0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                                  const ZcGePlane&, ZcGePoint3dArray& points,
                                                                  Adesk::GsMarker thisMarker,
                                                                  Adesk::GsMarker otherMarker) const {
  return intersectWith(other, type, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                                                   const ZcGePoint3d& pickPoint,
                                                                   const ZcGePoint3d& lastPoint,
                                                                   const ZcGeMatrix3d& viewXform,
                                                                   ZcGePoint3dArray& snapPoints,
                                                                   ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  KxPfViewFrame view;
  // Unlike intersectWith, a missing view frame is reported to the caller here.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  // The pick is brought into station-elevation space because the parabolas live there, so the
  // distances compared below are in that space and not in drawing units.
  const ZcGePoint2d pick = view.transToStEl(pickPoint, 1);
  // The parabola nearer the pick answers (the second on a tie).
  const KxGeParabola a = parabola1(), b = parabola2();
  const bool first = pick.distanceTo(a.closestPointTo(pick, 0)) < pick.distanceTo(b.closestPointTo(pick, 0));
  KxDbProfileEntityCurveParabolic temp(first ? a : b);
  // The temporary curve is built from a bare parabola that knows no view, so the owner view has to
  // be set before the snap call.
  temp.setOwnerView(ownerView());
  return temp.getOsnapPoints(mode, marker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}
