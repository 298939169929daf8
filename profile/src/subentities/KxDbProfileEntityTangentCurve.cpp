// The grade line as a host entity and curve in its profile view: drawing
// with the direction arrow, models, listing, the curve protocol answered by
// a station-elevation line, snaps, grips and dynamic dimensions.
#include "KxDbProfileEntityTangent.h"
#include "KxPfViewMapping.h"
#include "SubEntitySupport.h"

#include "KxPfViewFrame.h"

#include <app/KxAgExports.h>
#include <entity/KxAgStationText.h>
#include <entity/KxDbAlignment.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ed/CommandLine.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObGrips.h>

#include <cmath>

namespace {

// Stations travel in x and elevations in y, with z held at 0, so that the host's 3D line can do
// the geometry. TgPoint2d drops z again on the way back.
ZcGePoint3d TgPoint3d(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }
ZcGePoint2d TgPoint2d(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

}  // namespace

// Builds a temporary host line whose coordinates are stations and elevations, not drawing units.
// Lengths and parameters taken from it are therefore in station-elevation measure, and points have
// to be converted through the owner view before they go in and after they come out. drawingLine()
// is its counterpart in drawing coordinates.
ZcDbLine KxDbProfileEntityTangent::stationLine() const {
  return ZcDbLine(TgPoint3d(m_start), TgPoint3d(m_end));
}

// Gives the caller a new segment in drawing coordinates, which the caller has to delete. The
// pointer is nulled first, so a failure leaves nothing to free.
Zcad::ErrorStatus KxDbProfileEntityTangent::getZcGeCurve(ZcGeCurve3d*& curve, const ZcGeTol&) const {
  assertReadEnabled();
  curve = nullptr;
  ZcGePoint3d a, b;
  if (const Zcad::ErrorStatus es = getAcadPoints(a, b, 0); es != Zcad::eOk) return es;
  curve = new ZcGeLineSeg3d(a, b);
  return Zcad::eOk;
}

// Places the two ends as they lie in the drawing. The line is touched only once both points are
// known, so a failure leaves it as the caller passed it. Questions about the drawn shape, such as
// extents, intersections and projections, start here.
Zcad::ErrorStatus KxDbProfileEntityTangent::drawingLine(ZcDbLine& line) const {
  ZcGePoint3d a, b;
  if (const Zcad::ErrorStatus es = getAcadPoints(a, b, 0); es != Zcad::eOk) return es;
  line.setStartPoint(a);
  line.setEndPoint(b);
  return Zcad::eOk;
}

// --- drawing ---

bool KxDbProfileEntityTangent::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  if (!kxpfsub::beginDraw(draw, this)) return false;
  KxPfViewFrame view;
  // The open status is the answer: a failure is nonzero, so the host asks
  // for no viewport drawing either.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es != Zcad::eOk;
  // A frame with faults draws nothing, yet the answer is still true, so the host does not ask for
  // viewport drawing.
  if (view.useFaults != 0) return true;
  const ZcGeBoundBlock2d bound = view.acadBound();
  // Has to come before the first primitive, because traits apply to the geometry drawn after them.
  draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(INT32_MIN));
  const ZcGePoint3d a = view.transToAcad(m_start, 0), b = view.transToAcad(m_end, 0);
  // Nothing of the line lies inside the view's bound, so the arrow is skipped as well.
  if (!kxpfsub::drawClipped(draw, bound, a, b)) return true;
  // A line of zero length has no direction for an arrow to show.
  if (m_start.isEqualTo(m_end)) return true;
  if (isArrowVisible() != 0) {
    const ZcGeVector3d v = b - a;
    const double length = v.length();
    // The length tested here is the drawn one, after the mapping, and it guards the division that
    // makes the unit vector.
    if (length > 0.0) {
      const ZcGeVector3d u = v / length;
      const ZcGeVector3d n(-u.y, u.x, 0.0);
      const ZcGePoint3d m = a + v / 2.0;
      // The arrow scales with the drawn line: 8.5 % of its length long, with a half width of 1.2
      // %, centred on the midpoint. A line from (0, 0) to (200, 0) has its tip at (108.5, 0) and
      // its base corners at (91.5, 2.4) and (91.5, -2.4). The tip points towards m_end, since u
      // runs from a to b.
      const double arrow = 0.085 * length, half = 0.012 * length;
      const ZcGePoint3d tip = m + u * (arrow / 2.0), base = m - u * (arrow / 2.0);
      // The three sides are clipped one by one, so an arrow that straddles the bound loses just
      // the parts outside and is not closed along the edge.
      kxpfsub::drawClipped(draw, bound, tip, base + n * half);
      kxpfsub::drawClipped(draw, bound, base + n * half, base - n * half);
      kxpfsub::drawClipped(draw, bound, base - n * half, tip);
    }
  }
  recordGraphicsModified(true);
  return true;
}

// Explodes by drawing: worldDraw() runs against a capturing draw context and the entities it
// collected go to the caller. The result thus follows the same clipping and arrow rules as the
// screen. A clone is drawn because worldDraw() is not const and marks the graphics as modified,
// which must not happen to an entity open for read.
Zcad::ErrorStatus KxDbProfileEntityTangent::explode(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  KxDbProfileEntityTangent* copy = clone();
  {
    // The capture is set up from the clone, so this scope ends the capture before the clone is
    // deleted.
    KxGiWorldDraw capture;
    capture.setInitialProps(copy);
    copy->worldDraw(&capture);
    capture.entityArray(entities);
  }
  delete copy;
  return Zcad::eOk;
}

// Appends a new two-vertex polyline in drawing coordinates, flat at elevation 0 and without the
// arrow. When the ends cannot be found it returns false and leaves the array alone.
bool KxDbProfileEntityTangent::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  ZcGePoint3d a, b;
  if (getAcadPoints(a, b, 0) != Zcad::eOk) return false;
  auto* polyline = new ZcDbPolyline();
  polyline->setPropertiesFrom(this);
  // Must follow setPropertiesFrom(), which would put this entity's own linetype back. Without a
  // database there is no continuous linetype to look up, and the copied one stays.
  if (ZcDbDatabase* db = database(); db != nullptr) polyline->setLinetype(db->continuousLinetype());
  polyline->addVertexAt(0, TgPoint2d(a));
  polyline->addVertexAt(1, TgPoint2d(b));
  polyline->setElevation(0.0);
  entities.append(polyline);
  return true;
}

// Same contract as model2d(), but the result is an open 3D polyline through the two points as the
// view returns them.
bool KxDbProfileEntityTangent::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  ZcGePoint3d a, b;
  if (getAcadPoints(a, b, 0) != Zcad::eOk) return false;
  ZcGePoint3dArray points;
  points.append(a);
  points.append(b);
  auto* polyline = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, false);
  polyline->setPropertiesFrom(this);
  if (ZcDbDatabase* db = database(); db != nullptr) polyline->setLinetype(db->continuousLinetype());
  entities.append(polyline);
  return true;
}

void KxDbProfileEntityTangent::list() const {
  assertReadEnabled();
  KxDbStyleCurve::list();
  CString number;
  // An entity that is not in a database yet borrows the precision of the current drawing, and 4
  // decimals serve when there is no drawing either.
  const ZcDbDatabase* db = database() != nullptr ? database() : zcdbCurDwg();
  // Builds a format string for later use: the doubled percent sign survives as one, so a precision
  // of 3 gives "%.3f".
  number.Format(L"%%.%df", db != nullptr ? static_cast<int>(db->luprec()) : 4);
  KxDbAlignment* al = alignment();
  zcutPrintf(L"\n\n        КООРДИНАТЫ В ОКНЕ ПРОФИЛЯ :");
  zcutPrintf(L"\n\tНачальная точка:\t\t %s,\t%s", kxdbStationToString(m_start.x, al, 1).GetString(),
             kxagElevationToString(m_start.y, 1).GetString());
  zcutPrintf(L"\n\tКонечная точка: \t\t %s,\t%s", kxdbStationToString(m_end.x, al, 1).GetString(),
             kxagElevationToString(m_end.y, 1).GetString());
  // The alignment is needed for both station texts above, so it can be closed only here. It may be
  // null, and the pointer must not be used after this line.
  if (al != nullptr) al->close();
  auto numbers = [&number](const wchar_t* label, double x, double y) {
    CString fx, fy;
    fx.Format(number.GetString(), x);
    fy.Format(number.GetString(), y);
    zcutPrintf(label, fx.GetString(), fy.GetString());
  };
  ZcGePoint3d a, b;
  // Drawing coordinates are left out of the listing when the view cannot supply them; the rest is
  // still printed.
  if (getAcadPoints(a, b, 0) == Zcad::eOk) {
    zcutPrintf(L"\n\n        КООРДИНАТЫ В ЧЕРТЕЖЕ :");
    numbers(L"\n\tНачальная точка:\t\t %s,\t%s", a.x, a.y);
    numbers(L"\n\tКонечная точка: \t\t %s,\t%s", b.x, b.y);
  }
  zcutPrintf(L"\n");
  CString value;
  value.Format(number.GetString(), lengthFull());
  zcutPrintf(L"\n\tДлина:          \t\t %s", value.GetString());
  // The grade is printed as the bare number from grade(), in the drawing's linear precision, not
  // in the grade format of the settings.
  value.Format(number.GetString(), grade());
  zcutPrintf(L"\n\tУклон:          \t\t %s", value.GetString());
  zcutPrintf(L"\n\n        БЛОКИРОВКА ЛИНИИ :");
  static const wchar_t* const lineLocks[] = {L"\n Средняя точка ", L"\n Начальная точка ", L"\n Конечная точка "};
  // The lock value indexes the table, so the order of the texts is part of its meaning: 0 is the
  // midpoint, 1 the start, 2 the end. A larger value prints the heading alone.
  if (m_blockType <= 2) zcutPrintf(lineLocks[m_blockType]);
  zcutPrintf(L"\n\n        БЛОКИРОВКА УКЛОНА :");
  // Indexed the same way by m_blockGradeType: 0 is the station, 1 the elevation, 2 the length.
  static const wchar_t* const gradeLocks[] = {L"\n Пикет ", L"\n Отметка ", L"\n Длина "};
  if (m_blockGradeType <= 2) zcutPrintf(gradeLocks[m_blockGradeType]);
}

// --- curve protocol ---

bool KxDbProfileEntityTangent::isPlanar() const {
  // The answer depends on the owner view alone: a straight line is planar whenever its view can be
  // read.
  assertReadEnabled();
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return false;
  return true;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.getPlane(plane, planarity);
}

// Parameters belong to the station-elevation line. They start at 0 and end at its length, so a
// line from (0, 0) to (30, 40) runs from 0 to 50, however long it is drawn.
Zcad::ErrorStatus KxDbProfileEntityTangent::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Zcad::eOk;
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getEndParam(double& param) const {
  assertReadEnabled();
  return stationLine().getEndParam(param);
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getStartPoint(ZcGePoint3d& point) const {
  ZcGePoint3d other;
  return getAcadPoints(point, other, 0);
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getEndPoint(ZcGePoint3d& point) const {
  ZcGePoint3d other;
  return getAcadPoints(other, point, 0);
}
// Evaluates on the station-elevation line, then converts the result to the drawing. The output is
// written only on success.
Zcad::ErrorStatus KxDbProfileEntityTangent::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  ZcGePoint3d p;
  const Zcad::ErrorStatus es = stationLine().getPointAtParam(param, p);
  if (es == Zcad::eOk) point = kxpfGetAcadPoint(TgPoint2d(p), ownerView());
  return es;
}
// The reverse path of getPointAtParam(): the drawing point is brought into station-elevation space
// first, because the parameter is defined there.
Zcad::ErrorStatus KxDbProfileEntityTangent::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  return stationLine().getParamAtPoint(TgPoint3d(kxpfGetStElPoint(point, ownerView())), param);
}
// Distances are station-elevation lengths like the parameters, so they should not be compared with
// lengths measured in the drawing.
Zcad::ErrorStatus KxDbProfileEntityTangent::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  return stationLine().getDistAtParam(param, dist);
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  return stationLine().getParamAtDist(dist, param);
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  assertReadEnabled();
  return stationLine().getDistAtPoint(TgPoint3d(kxpfGetStElPoint(point, ownerView())), dist);
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getPointAtDist(double dist, ZcGePoint3d& point) const {
  assertReadEnabled();
  ZcGePoint3d p;
  const Zcad::ErrorStatus es = stationLine().getPointAtDist(dist, p);
  if (es == Zcad::eOk) point = kxpfGetAcadPoint(TgPoint2d(p), ownerView());
  return es;
}
// A derivative is a direction and not a position, so it goes back through the vector conversion.
// The point conversion would be wrong for it.
Zcad::ErrorStatus KxDbProfileEntityTangent::getFirstDeriv(double param, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  ZcGeVector3d d;
  const Zcad::ErrorStatus es = stationLine().getFirstDeriv(param, d);
  if (es == Zcad::eOk) deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  return es;
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  ZcGeVector3d d;
  const Zcad::ErrorStatus es =
      stationLine().getFirstDeriv(TgPoint3d(kxpfGetStElPoint(point, ownerView())), d);
  if (es == Zcad::eOk) deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  return es;
}
// Kept on the same path as the first derivative, so both answer in drawing coordinates for the
// same parameter.
Zcad::ErrorStatus KxDbProfileEntityTangent::getSecondDeriv(double param, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  ZcGeVector3d d;
  const Zcad::ErrorStatus es = stationLine().getSecondDeriv(param, d);
  if (es == Zcad::eOk) deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  return es;
}
Zcad::ErrorStatus KxDbProfileEntityTangent::getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const {
  assertReadEnabled();
  ZcGeVector3d d;
  const Zcad::ErrorStatus es =
      stationLine().getSecondDeriv(TgPoint3d(kxpfGetStElPoint(point, ownerView())), d);
  if (es == Zcad::eOk) deriv = kxpfGetAcadVector(ZcGeVector2d(d.x, d.y), ownerView());
  return es;
}

// One view frame serves both conversions, in and out. Nearness is judged in station-elevation
// space, and with extend the answer may lie beyond the stored ends. The output keeps its old value
// on failure.
Zcad::ErrorStatus KxDbProfileEntityTangent::getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& closest,
                                                             bool extend) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  ZcGePoint3d onLine;
  const Zcad::ErrorStatus es =
      stationLine().getClosestPointTo(TgPoint3d(view.transToStEl(point, 1)), onLine, extend);
  if (es == Zcad::eOk) closest = view.transToAcad(TgPoint2d(onLine), 1);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getClosestPointTo(const ZcGePoint3d& point, const ZcGeVector3d& direction,
                                                             ZcGePoint3d& closest, bool extend) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  ZcGePoint3d onLine;
  const Zcad::ErrorStatus es =
      stationLine().getClosestPointTo(TgPoint3d(view.transToStEl(point, 1)), direction, onLine, extend);
  if (es == Zcad::eOk) closest = view.transToAcad(TgPoint2d(onLine), 1);
  return es;
}

// Turns the plain lines made by the host's offset and split into grade lines, in place. The input
// lines must still be in station-elevation coordinates, because their ends are stored without
// conversion. An empty array is answered with a nonzero status.
Zcad::ErrorStatus KxDbProfileEntityTangent::replaceLines(ZcDbVoidPtrArray& curves) const {
  if (curves.isEmpty()) return static_cast<Zcad::ErrorStatus>(150);
  for (int i = 0; i < curves.length(); ++i) {
    auto* entity = static_cast<ZcDbEntity*>(curves[i]);
    ZcDbLine* line = ZcDbLine::cast(entity);
    // An element that is not a line keeps its slot unchanged.
    if (line == nullptr) continue;
    auto* piece = new KxDbProfileEntityTangent();
    piece->setStartStationElevation(TgPoint2d(line->startPoint()));
    piece->setEndStationElevation(TgPoint2d(line->endPoint()));
    // Locks and owner view are carried over, so a piece behaves like its source and can find its
    // own place in the drawing.
    piece->setBlockType(m_blockType);
    piece->setBlockGradeType(m_blockGradeType);
    piece->setOwnerView(ownerView());
    // The ends have been read by now, so the line can go. The slot then holds the new piece, which
    // belongs to whoever receives the array.
    delete line;
    curves[i] = piece;
  }
  return Zcad::eOk;
}

// The distance is applied in station-elevation units. Working in a local array keeps
// replaceLines() away from entities the caller already had in curves.
Zcad::ErrorStatus KxDbProfileEntityTangent::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = stationLine().getOffsetCurves(distance, pieces); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = replaceLines(pieces);
  curves.append(pieces);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal,
                                                                           double distance,
                                                                           ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = stationLine().getOffsetCurvesGivenPlaneNormal(normal, distance, pieces);
      es != Zcad::eOk)
    return es;
  const Zcad::ErrorStatus es = replaceLines(pieces);
  curves.append(pieces);
  return es;
}

// The parameters are those of getParamAtPoint(), so they reach the station-elevation line
// unconverted.
Zcad::ErrorStatus KxDbProfileEntityTangent::getSplitCurves(const ZcGeDoubleArray& params,
                                                          ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = stationLine().getSplitCurves(params, pieces); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = replaceLines(pieces);
  curves.append(pieces);
  return es;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getSplitCurves(const ZcGePoint3dArray& points,
                                                          ZcDbVoidPtrArray& curves) const {
  assertReadEnabled();
  ZcGePoint3dArray inPlane;
  // The split points arrive in drawing coordinates and have to lie on the station-elevation line
  // before the host can cut it there. Their order is kept.
  for (const ZcGePoint3d& p : points) inPlane.append(TgPoint3d(kxpfGetStElPoint(p, ownerView())));
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = stationLine().getSplitCurves(inPlane, pieces); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = replaceLines(pieces);
  curves.append(pieces);
  return es;
}

// Extends a copy and takes over its ends only on success, so a refused parameter leaves the stored
// line intact. Both ends are copied back because the host decides which of them moves.
Zcad::ErrorStatus KxDbProfileEntityTangent::extend(double newParam) {
  assertWriteEnabled();
  ZcDbLine line = stationLine();
  if (const Zcad::ErrorStatus es = line.extend(newParam); es != Zcad::eOk) return es;
  m_start = TgPoint2d(line.startPoint());
  m_end = TgPoint2d(line.endPoint());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertWriteEnabled();
  ZcDbLine line = stationLine();
  // The target is a drawing point, while the line being extended holds stations and elevations.
  if (const Zcad::ErrorStatus es = line.extend(extendStart, TgPoint3d(kxpfGetStElPoint(toPoint, ownerView())));
      es != Zcad::eOk)
    return es;
  m_start = TgPoint2d(line.startPoint());
  m_end = TgPoint2d(line.endPoint());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getArea(double& area) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.getArea(area);
}

// Accepts just what translationOf() can reduce to a move. Other matrices change nothing and still
// report success, so eOk is no proof that the line moved.
Zcad::ErrorStatus KxDbProfileEntityTangent::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  ZcGeVector3d move;
  if (!kxpfsub::translationOf(xform, move)) return Zcad::eOk;
  // The move is given in drawing units and has to become a station and elevation difference.
  // Adding the same vector to both ends keeps length and grade: with (10, 0.5), the ends (100, 50)
  // and (200, 52) become (110, 50.5) and (210, 52.5), still at 0.02.
  const ZcGeVector2d v = kxpfGetStElVector(move, ownerView());
  m_start += v;
  m_end += v;
  return Zcad::eOk;
}

// The caller owns the copy. It follows transformBy(), so a matrix that is ignored there yields an
// unmoved copy with eOk.
Zcad::ErrorStatus KxDbProfileEntityTangent::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& copy) const {
  assertReadEnabled();
  KxDbProfileEntityTangent* moved = clone();
  if (const Zcad::ErrorStatus es = moved->transformBy(xform); es != Zcad::eOk) {
    delete moved;
    copy = nullptr;
    return es;
  }
  copy = moved;
  return Zcad::eOk;
}

// Covers the line from end to end, including any part that worldDraw() clips away at the view's
// bound.
Zcad::ErrorStatus KxDbProfileEntityTangent::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.getGeomExtents(extents);
}

// Works on the unclipped line in drawing coordinates, which is the space the other entity lives
// in.
Zcad::ErrorStatus KxDbProfileEntityTangent::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                         ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                         Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.intersectWith(other, type, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                         const ZcGePlane& plane, ZcGePoint3dArray& points,
                                                         Adesk::GsMarker thisMarker,
                                                         Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.intersectWith(other, type, plane, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getClassID(GUID* clsid) const {
  if (clsid == nullptr) return Zcad::eInvalidInput;
  *clsid = GUID{0xD8279A8C, 0x4574, 0x41F1, {0xB9, 0x3B, 0x5D, 0xA8, 0x2D, 0xBB, 0xB2, 0x04}};
  return Zcad::eOk;
}

// The qualified call goes straight to ZcDbObject, past any override in the classes between.
Zcad::ErrorStatus KxDbProfileEntityTangent::deepClone(ZcDbObject* owner, ZcDbObject*& cloned, ZcDbIdMapping& idMap,
                                                     bool isPrimary) const {
  return ZcDbObject::deepClone(owner, cloned, idMap, isPrimary);
}

// Reports success without making a clone, so a caller has to test cloned for null instead of
// relying on the status.
Zcad::ErrorStatus KxDbProfileEntityTangent::wblockClone(ZcRxObject*, ZcDbObject*& cloned, ZcDbIdMapping&,
                                                       bool) const {
  cloned = nullptr;
  return Zcad::eOk;
}

// --- snaps ---

Zcad::ErrorStatus KxDbProfileEntityTangent::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker,
                                                          const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                          const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                          ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  // Points already in the caller's array are converted too, so the host line sees the whole list
  // in one coordinate space.
  ZcGePoint3dArray local;
  for (const ZcGePoint3d& p : snapPoints) local.append(TgPoint3d(view.transToStEl(p, 1)));
  stationLine().getOsnapPoints(mode, marker, TgPoint3d(view.transToStEl(pickPoint, 1)),
                               TgPoint3d(view.transToStEl(lastPoint, 1)), viewXform, local, geomIds);
  // The local list holds the earlier points as well as the new ones, so the caller's array is
  // emptied before it is refilled. With two points passed in and one found, the result is three,
  // not five.
  snapPoints.setLogicalLength(0);
  for (const ZcGePoint3d& p : local) snapPoints.append(view.transToAcad(TgPoint2d(p), 1));
  return Zcad::eOk;
}

// --- grips ---

ZcDbGripData* KxDbProfileEntityTangent::grip_create(const ZcGePoint3d& point, void* record) const {
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(point);
  grip->setAppData(record);
  grip->setWorldDraw(&KxDbProfileEntityTangent::grip_worldDraw);
  grip->setToolTipFunc(&KxDbProfileEntityTangent::grip_toolTipFunc);
  grip->setHoverDimensionFunc(&KxDbProfileEntityTangent::dim_gripDimensionFunc);
  grip->setHotGripDimensionFunc(&KxDbProfileEntityTangent::dim_gripDimensionFunc);
  // The grip carries just a plain pointer to its record. The entity remembers the record here so
  // that gripStatus() can delete it later; record must therefore point to a GripRecord made with
  // new.
  m_gripData.append(static_cast<GripRecord*>(record));
  return grip;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getGripPoints(ZcDbGripDataPtrArray& grips, double, int,
                                                         const ZcGeVector3d&, int) const {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  const int faults = view.useFaults;
  const ZcGePoint3d a = view.transToAcad(m_start, 0), b = view.transToAcad(m_end, 0);
  // No grips are offered on a faulted frame. The test comes before any record is allocated.
  if (faults != 0) return static_cast<Zcad::ErrorStatus>(1);
  struct Spec {
    int kind;
    ZcGePoint3d point;
    const wchar_t* tip;
  };
  // The kind numbers are a contract with the move, dimension and drawing callbacks below: 2 is the
  // start, 3 the end and 1 the midpoint, which moves the whole line.
  const Spec specs[] = {{2, a, L"Изменить положение начальной точки дуги"},
                        {3, b, L"Изменить положение конечной точки дуги"},
                        {1, a + (b - a) / 2.0, L"Переместить прямую"}};
  for (const Spec& spec : specs) {
    auto* record = new GripRecord();
    record->kind = spec.kind;
    record->toolTip = spec.tip;
    grips.append(grip_create(spec.point, record));
  }
  return Zcad::eOk;
}

// Releases the records when the host drops the grips. The appData pointers and tooltip strings of
// those grips are invalid afterwards. The list is emptied too, so a second call deletes nothing
// twice.
void KxDbProfileEntityTangent::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripRecord* record : m_gripData) delete record;
  m_gripData.setLogicalLength(0);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::moveGripPointsAt(const ZcDbVoidPtrArray& records,
                                                            const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  // One conversion serves all the grips, since they share the same drag offset.
  const ZcGeVector2d v = kxpfGetStElVector(offset, ownerView());
  for (void* data : records) {
    const auto* record = static_cast<const GripRecord*>(data);
    if (record == nullptr) continue;
    if (record->kind == 1 || record->kind == 2) m_start += v;
    if (record->kind == 1 || record->kind == 3) m_end += v;
  }
  // A dynamic dimension can follow the drag only while a single grip is moved. It exists once
  // dim_gripDimensionFunc() has filled dims for this record.
  if (records.length() == 1) {
    auto* record = static_cast<GripRecord*>(records[0]);
    if (record != nullptr && !record->dims.isEmpty() && record->dims[0] != nullptr) {
      auto* dim = ZcDbAlignedDimension::cast(record->dims[0]->dimension());
      const ZcDbObjectId view = ownerView();
      if (record->kind == 1) {
        // The ends have moved by now, so center() is the new midpoint and p - offset the old one.
        // With the midpoint dragged from 100 to 110 the dimension spans 110 back to 100, while its
        // text gives the station-elevation distance.
        const ZcGePoint3d p = kxpfGetAcadPoint(center(), view);
        kxpfsub::updateAlignedDimension(dim, p, p - offset, p, kxpfsub::distanceText(v.length(), 0));
      } else if (record->kind == 2 || record->kind == 3) {
        const ZcGePoint3d s = kxpfGetAcadPoint(m_start, view), e = kxpfGetAcadPoint(m_end, view);
        // The first extension point is the end being dragged, and the dimension line passes
        // through it. The text shows the full length after the move.
        const ZcGePoint3d x1 = record->kind == 2 ? s : e, x2 = record->kind == 2 ? e : s;
        kxpfsub::updateAlignedDimension(dim, x1, x2, x1, kxpfsub::distanceText(lengthFull(), 0));
      }
    }
  } else {
    // With several grips moving, no one dimension describes the change, so those already shown are
    // hidden.
    for (void* data : records) {
      auto* record = static_cast<GripRecord*>(data);
      if (record != nullptr && !record->dims.isEmpty() && record->dims[0] != nullptr)
        record->dims[0]->setDimInvisible(true);
    }
  }
  return Zcad::eOk;
}

// Static callback: all it knows comes from the record in appData. Grips without a record or with a
// kind outside 1 to 3 are not drawn by it.
bool KxDbProfileEntityTangent::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                              ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint,
                                              double gripSize) {
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr || record->kind < 1 || record->kind > 3) return false;
  return kxobGripWorldDraw(kKxObGripSquare, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint,
                           gripSize, ZcGeVector2d(1, 0));
}

const wchar_t* KxDbProfileEntityTangent::grip_toolTipFunc(ZcDbGripData* grip) {
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  // The pointer refers to the string inside the record, so it is valid only until gripStatus()
  // deletes that record.
  return record != nullptr ? record->toolTip.GetString() : L"";
}

// Makes the dimension shown when a grip is hovered or hot. The grip supplies an object id and no
// entity, so the line is opened for read here and must stay open until its length and view have
// been used.
void KxDbProfileEntityTangent::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double,
                                                     ZcArray<ZcDbDimData*>& dimData) {
  auto* record = grip != nullptr ? static_cast<GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr) return;
  KxDbProfileEntityTangent* line = nullptr;
  if (zcdbOpenObject(line, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  const ZcDbObjectId view = line->ownerView();
  const ZcGePoint3d a = kxpfGetAcadPoint(line->startStationElevation(), view);
  const ZcGePoint3d b = kxpfGetAcadPoint(line->endStationElevation(), view);
  const ZcGePoint3d m = a + (b - a) / 2.0;
  // dims[0] is what moveGripPointsAt() updates, so entries of an earlier call are dropped first.
  // The list does not own them, and they are not deleted here.
  record->dims.setLogicalLength(0);
  ZcDbAlignedDimension* dim = nullptr;
  switch (record->kind) {
    // Measures from the midpoint to the grip point, so the dimension starts at zero while the grip
    // rests on the midpoint.
    case 1:
      dim = kxpfsub::newAlignedDimension(
          m, grip->gripPoint(), m,
          kxpfsub::distanceText(kxpfGetStElVector(m - grip->gripPoint(), view).length(), 0));
      break;
    case 2: dim = kxpfsub::newAlignedDimension(a, b, a, kxpfsub::distanceText(line->lengthFull(), 0)); break;
    case 3: dim = kxpfsub::newAlignedDimension(a, b, b, kxpfsub::distanceText(line->lengthFull(), 0)); break;
    default: break;
  }
  if (dim != nullptr) {
    // The record goes along as the data's appData, which is how dim_setDimValueFunc() learns the
    // kind of grip being edited.
    ZcDbDimData* data = kxpfsub::newDimData(entityId, dim, &KxDbProfileEntityTangent::dim_setDimValueFunc, record);
    dimData.append(data);
    record->dims.append(data);
  }
  line->close();
}

// Applies a distance typed into the dynamic dimension. The typed value sets how far, the drag
// offset sets the direction. Input that cannot be read as a distance changes nothing, and the
// offset is returned as it came.
ZcGeVector3d KxDbProfileEntityTangent::dim_setDimValueFunc(ZcDbDimData* data, ZcDbEntity* entity, double value,
                                                          const ZcGeVector3d& offset) {
  auto* line = KxDbProfileEntityTangent::cast(entity);
  const auto* record = data != nullptr ? static_cast<const GripRecord*>(data->appData()) : nullptr;
  if (line == nullptr || record == nullptr) return offset;
  double typed = 0.0;
  if (!kxpfsub::readTypedDistance(value, typed)) return offset;
  const ZcGeVector2d v = kxpfGetStElVector(offset, line->ownerView());
  const ZcGePoint2d s = line->startStationElevation(), e = line->endStationElevation();
  // The host's normalisation leaves a zero vector as it is.
  switch (record->kind) {
    // Moves both ends by the typed distance along the drag. A drag of (3, 4) in station-elevation
    // units gives the direction (0.6, 0.8), so typing 10 shifts the line by (6, 8).
    case 1: {
      const ZcGeVector2d u = v.normal();
      line->setStartStationElevation(s + u * typed);
      line->setEndStationElevation(e + u * typed);
      break;
    }
    // The end stays fixed and the start is set at the typed distance from it, towards the dragged
    // position. With the end at (100, 50), the start dragged to (97, 46) and 10 typed, the start
    // becomes (94, 42).
    case 2: line->setStartStationElevation(e + ((s + v) - e).normal() * typed); break;
    // Mirror of the case above, with the start held fixed.
    case 3: line->setEndStationElevation(s + ((e + v) - s).normal() * typed); break;
    default: break;
  }
  return offset;
}

// --- answers of the drawing line ---

Zcad::ErrorStatus KxDbProfileEntityTangent::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = nullptr;
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return static_cast<Zcad::ErrorStatus>(2);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getOrthoProjectedCurve(const ZcGePlane& plane,
                                                                  ZcDbCurve*& projected) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.getOrthoProjectedCurve(plane, projected);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                                             ZcDbCurve*& projected) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.getProjectedCurve(plane, direction, projected);
}

// There is no status to return, so when the ends cannot be found the caller's matrix is simply
// left unchanged.
void KxDbProfileEntityTangent::getEcs(ZcGeMatrix3d& ecs) const {
  assertReadEnabled();
  ZcDbLine line;
  if (drawingLine(line) == Zcad::eOk) line.getEcs(ecs);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                                     ZcArray<Adesk::GsMarker>& markers) const {
  assertReadEnabled();
  ZcDbLine line;
  if (const Zcad::ErrorStatus es = drawingLine(line); es != Zcad::eOk) return es;
  return line.getGsMarkersAtSubentPath(path, markers);
}

// Null means that the drawing line could not be built or that the host line had nothing for the
// path.
ZcDbEntity* KxDbProfileEntityTangent::subentPtr(const ZcDbFullSubentPath& path) const {
  assertReadEnabled();
  ZcDbLine line;
  if (drawingLine(line) != Zcad::eOk) return nullptr;
  return line.subentPtr(path);
}

ZcDbAlignedDimension* KxDbProfileEntityTangent::dim_createAlignDimension(const ZcGePoint3d& x1, const ZcGePoint3d& x2,
                                                                         const ZcGePoint3d& dimLine,
                                                                         const CString& text) {
  return kxpfsub::newAlignedDimension(x1, x2, dimLine, text);
}
void KxDbProfileEntityTangent::dim_updateAlignDimension(ZcDbAlignedDimension* dim, const ZcGePoint3d& x1,
                                                        const ZcGePoint3d& x2, const ZcGePoint3d& dimLine,
                                                        const CString& text) {
  kxpfsub::updateAlignedDimension(dim, x1, x2, dimLine, text);
}
ZcDbDimData* KxDbProfileEntityTangent::dim_createData(const ZcDbObjectId& owner, ZcDbAlignedDimension*& dim) {
  // No grip record is attached, so dim_setDimValueFunc() returns early for this data and a typed
  // value does not alter the line.
  return kxpfsub::newDimData(owner, dim, &dim_setDimValueFunc, nullptr);
}
