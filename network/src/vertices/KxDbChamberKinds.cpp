/*
 * Draws, files and edits three kinds of well built on KxDbShaft: a rectangular chamber, a fire
 * hydrant and a water seal. The axis vector sets how the first two are turned, and their sizes and
 * grips are worked out around the plan point. Grip positions are not stored: a move asks
 * getGripPoints for the current ones, adds the offset and turns the result back into an axis, a
 * size or an inscription vector. The order in which grips are appended is therefore a contract
 * between getGripPoints and moveGripPoint. Virtual vertices are neither drawn nor given grips.
 */
#include "KxDbChamberKinds.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <dbent/Line.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObGrips.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using kxntkind::turned;

// Radians from the X axis. Only the direction of the vector counts, not its length: (1, 0) gives 0
// and (0, 5) gives pi/2.
double ChamberAxisAngle(const KxDbShaft& shaft) {
  const ZcGeVector2d axis = shaft.vectorAxis();
  return std::atan2(axis.y, axis.x);
}

// The corners of the drawn chamber about m, turned by the axis angle.
ZcDbPolyline* ChamberOutline(const KxDbShaft& shaft, const ZcGePoint2d& m) {
  double a = 0.0, b = 0.0;
  shaft.getDrawChamberSize(a, b);
  const double angle = ChamberAxisAngle(shaft);
  // The caller owns the outline and has to delete it; the callers here put it straight into a
  // unique_ptr.
  auto* pl = new ZcDbPolyline;
  // The corners go round in order, so neighbours share a wall. With a = 4, b = 2 and m at the
  // origin they are (-2, -1), (-2, 1), (2, 1), (2, -1) before turning, and closing the polyline
  // adds the fourth wall.
  const ZcGePoint2d corners[4] = {ZcGePoint2d(m.x - a / 2, m.y - b / 2), ZcGePoint2d(m.x - a / 2, m.y + b / 2),
                                  ZcGePoint2d(m.x + a / 2, m.y + b / 2), ZcGePoint2d(m.x + a / 2, m.y - b / 2)};
  for (unsigned int i = 0; i < 4; ++i) pl->addVertexAt(i, turned(corners[i], m, angle));
  pl->setClosed(true);
  return pl;
}

// The turn grip (type 5) at half side A along the axis and the size grip
// (type 3) at the corner (-A/2, B/2), then the inscription grip.
void ChamberGrips(const KxDbShaft& shaft, double a, double b, double angle, ZcArray<ZcGePoint3d>& points,
                  ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions, ZcArray<int>* kinds,
                  ZcArray<int>* ownerIds) {
  // The grips stand about the plan point, the same point kxntMoveRectGrips measures from when it
  // turns a moved grip back into an angle or a size.
  const ZcGePoint2d p = shaft.coordinate2d();
  const double top = shaft.zTop();
  const ZcGePoint2d turn = turned(ZcGePoint2d(p.x + a / 2, p.y), p, angle);
  const ZcGePoint2d corner = turned(ZcGePoint2d(p.x - a / 2, p.y + b / 2), p, angle);
  points.append(ZcGePoint3d(turn.x, turn.y, top));
  points.append(ZcGePoint3d(corner.x, corner.y, top));
  const ZcGeVector2d along = (turn - p).normal();
  if (types != nullptr) {
    types->append(kKxObGripRhombusAlong);
    types->append(kKxObGripTriangleUp);
  }
  if (directions != nullptr) {
    // The turn grip slides across the axis, so its direction is the axis turned a quarter left:
    // (1, 0) gives (0, 1).
    directions->append(ZcGeVector2d(-along.y, along.x));
    directions->append(ZcGeVector2d(1.0, 0.0));
  }
  // Each optional list gets one entry per point appended above. Leaving one out would shift the
  // entries the base class adds after them.
  for (ZcArray<int>* list : {kinds, ownerIds})
    if (list != nullptr) {
      list->append(0);
      list->append(0);
    }
  // Has to come last: the move code counts on index 0 for turning, 1 for the size and 2 for the
  // inscription.
  shaft.KxDbVertex::getGripPoints(points, types, directions, kinds, ownerIds);
}

}  // namespace

// The turn and size grip moves shared by the chamber and the trestle
// support: `size` gives the drawn sides, `setSize` stores new ones (moving
// the inscription), `axis`/`setAxis` the axis vector.
int kxntMoveRectGrips(KxDbVertex& v, const ZcArray<int>& indices, const ZcGeVector3d& offset, ZcGeVector2d axis, void (*setAxis)(KxDbVertex&, const ZcGeVector2d&),
                      void (*setSize)(KxDbVertex&, double, double)) {
  if (v.isVirtualMode() != 0) return 1;
  // Positions are taken before anything changes, so the offset applies to where the grips stood at
  // the start of this call.
  ZcArray<ZcGePoint3d> grips;
  v.getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
  if (grips.length() < 2) return 0;
  const ZcGePoint2d p = v.coordinate2d();
  const ZcGeVector2d move(offset.x, offset.y);
  if (indices.contains(0)) {
    const ZcGePoint2d g0(grips[0].x, grips[0].y);
    const ZcGeVector2d before = g0 - p, after = g0 + move - p;
    // The turn is the difference of two directions seen from the plan point. With p at the origin,
    // a grip at (2, 0) moved by (0, 2) goes from 0 to 45 degrees, and an axis of (1, 0) becomes
    // about (0.707, 0.707).
    const double by = std::atan2(after.y, after.x) - std::atan2(before.y, before.x);
    const ZcGePoint2d t = turned(ZcGePoint2d(axis.x, axis.y), ZcGePoint2d(0.0, 0.0), by);
    // The local axis is replaced too, because the size step below has to measure along the new
    // direction when both grips move in one call.
    axis = ZcGeVector2d(t.x, t.y).normal();
    setAxis(v, axis);
  }
  if (indices.contains(1)) {
    const ZcGePoint2d g1(grips[1].x + move.x, grips[1].y + move.y);
    // Turning the corner back by the axis angle lines the sides up with X and Y, so its distances
    // from p are half sides. With p at the origin and no turn, a corner dragged to (-3, 2) gives
    // sides 6 and 4; fabs keeps them positive when the corner is dragged across the centre.
    const ZcGePoint2d q = turned(g1, p, -std::atan2(axis.y, axis.x));
    setSize(v, 2.0 * std::fabs(q.x - p.x), 2.0 * std::fabs(q.y - p.y));
  }
  if (indices.contains(2)) {
    // The offset is in drawing units while the vector is kept without the output scale: at scale 2
    // a drag of 4 adds 2.
    v.setVectorInscription(v.vectorInscription() + offset / kxntkind::outputScale());
  }
  return 1;
}

// --- chamber ---

KxDbChamber::KxDbChamber(KxDbNet* net) : KxDbShaft(net) {
  // A new chamber starts unturned, with side A along X.
  setVectorAxis(ZcGeVector2d(1.0, 0.0));
  setVectorInscription(ZcGeVector3d(3.0, 0.0, 0.0));
}

KxDbChamber::~KxDbChamber() = default;

KxDbVertex::TypeVertex KxDbChamber::typeVertex() const { return kChamber; }

int KxDbChamber::isKindOf(TypeVertex type) const {
  return type == kChamber || KxDbShaft::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbChamber::typeVertexNumber() const { return static_cast<TypeVertexNumber>(25); }

int KxDbChamber::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  std::unique_ptr<ZcDbPolyline> pl(ChamberOutline(*this, symbolCentre(true)));
  const int colour = getColorIndex();
  pl->setColorIndex(static_cast<std::uint16_t>(colour));
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  // While dragging the outline is drawn without width; the line width returns with the normal
  // redraw.
  pl->setConstantWidth(draw->isDragging() ? 0.0 : lineWidth());
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) pl->setLayer(layer);
  draw->geometry().draw(pl.get());
  if (ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

// The walls are one ring at the bottom level, extruded by its thickness. With the bottom at 10 and
// the top at 12.5 the thickness is 2.5.
int KxDbChamber::draw3d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  const double zb = zBottom(), zt = zTop();
  std::unique_ptr<ZcDbPolyline> pl(ChamberOutline(*this, symbolCentre(false)));
  std::vector<ZcGePoint3d> ring;
  for (unsigned int i = 0; i < 4; ++i) {
    ZcGePoint2d c;
    pl->getPointAt(i, c);
    ring.emplace_back(c.x, c.y, zb);
  }
  // A plain polyline does not close itself, so the first corner is repeated and the ring has five
  // points.
  ring.push_back(ring.front());
  draw->subEntityTraits().setColor(ownerNet()->colorIndex());
  draw->subEntityTraits().setThickness(std::fabs(zt - zb));
  draw->geometry().polyline(static_cast<Adesk::UInt32>(ring.size()), ring.data(), &ZcGeVector3d::kZAxis);
  // Traits stay set for whatever is drawn next, so without this reset the inscription could be
  // extruded as well.
  draw->subEntityTraits().setThickness(0.0);
  if (ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbChamber::isPointInside(ZcGePoint2d point) {
  if (isVirtualMode() != 0) return 0;
  // The same centre as in draw2d, so the test matches the outline seen on the plan.
  const ZcGePoint2d m = symbolCentre(true);
  std::unique_ptr<ZcDbPolyline> pl(ChamberOutline(*this, m));
  // The segment from the point to the centre crosses no wall when the point
  // is inside the rectangle.
  ZcDbLine line(ZcGePoint3d(point.x, point.y, 0.0), ZcGePoint3d(m.x, m.y, 0.0));
  ZcGePoint3dArray crossings;
  // kOnBothOperands extends neither the segment nor the outline, so walls beyond the point do not
  // count. A point on a wall touches the outline and is taken as outside; a failed intersection
  // answers 1.
  if (pl->intersectWith(&line, ZcDb::kOnBothOperands, crossings) != Zcad::eOk) return 1;
  return crossings.isEmpty() ? 1 : 0;
}

int KxDbChamber::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types,
                               ZcArray<ZcGeVector2d>* directions, ZcArray<int>* kinds,
                               ZcArray<int>* ownerIds) const {
  if (isVirtualMode() != 0) return 1;
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  ChamberGrips(*this, a, b, ChamberAxisAngle(*this), points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbChamber::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  // The lambdas capture nothing, which lets them pass as plain function pointers. Their casts hold
  // because the vertex handed over is this chamber.
  return kxntMoveRectGrips(
      *this, indices, offset, vectorAxis(),
      [](KxDbVertex& v, const ZcGeVector2d& axis) { static_cast<KxDbChamber&>(v).setVectorAxis(axis); },
      [](KxDbVertex& v, double na, double nb) { static_cast<KxDbChamber&>(v).setDrawChamberSize(na, nb); });
}

// Finds where a pipe joins the chamber: the incoming one for segment 0, otherwise the outgoing
// one. It looks for the wall the pipe crosses and answers that wall's fixed joint, not the
// crossing itself. With a = 4, b = 2, offset 0.5, no turn and the plan point at (10, 10), a pipe
// leaving to (20, 10) crosses the wall at x = 12 and joins at (12, 10.5).
ZcGePoint3d KxDbChamber::pointConnectSegment(int segment) {
  const bool outgoing = segment != 0;
  int index = -1;
  if (!indexInNet(index)) return coordinate3d();
  KxDbNet* net = ownerNet();
  const ZcGePoint2d p = coordinate2d();
  ZcGePoint3d onPlan;
  net->getPointAt(index, onPlan);
  const double z = onPlan.z;
  const ZcGePoint3d centre(p.x, p.y, z);
  const int last = net->numVerts() - 1;
  // The first vertex has no incoming pipe and the last no outgoing one. Leaving here also keeps
  // index - 1 and index + 1 below within the net.
  if ((index == 0 && !outgoing) || (index == last && outgoing)) return centre;
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  const double angle = ChamberAxisAngle(*this);
  const double o = offsetSegment(outgoing ? 1 : 0);
  // An offset longer than half the side would put the joint off the wall, so a third of the side
  // is used instead: for a = 4 an offset of 1.5 stays, while 3 becomes about 1.33.
  const double wx = a / 2 >= o ? o : a / 3;
  const double wy = b / 2 >= o ? o : b / 3;
  // The test path along the asked pipe from or to the plan point.
  ZcDbPolyline path;
  if (outgoing) {
    ZcGePoint2d next;
    net->getPointAt(index + 1, next);
    // A bulge belongs to the vertex that starts the segment: this one for the outgoing pipe, the
    // previous one for the incoming. With it a curved pipe is tested along its arc.
    path.addVertexAt(0, p, net->bulgeAt(index));
    path.addVertexAt(1, next);
  } else {
    ZcGePoint2d previous;
    net->getPointAt(index - 1, previous);
    path.addVertexAt(0, previous, net->bulgeAt(index - 1));
    path.addVertexAt(1, p);
  }
  struct Wall {
    ZcGePoint2d from, to, hit;
  };
  // Walls are given about the origin, before turning. The first one crossed wins, so a pipe
  // through a corner joins the wall across side A, listed first.
  const Wall walls[4] = {
      {{-a / 2, -b / 2}, {-a / 2, b / 2}, {-a / 2, wy}},
      {{a / 2, -b / 2}, {a / 2, b / 2}, {a / 2, wy}},
      {{-a / 2, b / 2}, {a / 2, b / 2}, {wx, b / 2}},
      {{-a / 2, -b / 2}, {a / 2, -b / 2}, {wx, -b / 2}},
  };
  const ZcGePoint2d origin(0.0, 0.0);
  for (const Wall& w : walls) {
    const ZcGePoint2d f = turned(w.from, origin, angle), t = turned(w.to, origin, angle);
    ZcDbLine line(ZcGePoint3d(p.x + f.x, p.y + f.y, z), ZcGePoint3d(p.x + t.x, p.y + t.y, z));
    ZcGePoint3dArray crossings;
    if (line.intersectWith(&path, ZcDb::kOnBothOperands, crossings) != Zcad::eOk || crossings.isEmpty()) continue;
    const ZcGePoint2d h = turned(w.hit, origin, angle);
    return ZcGePoint3d(p.x + h.x, p.y + h.y, z);
  }
  // No wall was met, for example because the pipe ends inside the rectangle.
  return centre;
}

// --- fire hydrant ---

KxDbFireHydrant::KxDbFireHydrant(KxDbNet* net) : KxDbShaft(net) { setVectorAxis(ZcGeVector2d(0.0, 0.0)); }

KxDbFireHydrant::~KxDbFireHydrant() = default;

KxDbVertex::TypeVertex KxDbFireHydrant::typeVertex() const { return kFireHydrant; }

int KxDbFireHydrant::isKindOf(TypeVertex type) const {
  return type == kFireHydrant || KxDbShaft::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbFireHydrant::typeVertexNumber() const { return kNumberFireHydrant; }

// Answers the stored axis if it has a length. Otherwise the direction follows the net: from the
// previous vertex to this one, or from the first vertex towards the second.
ZcGeVector2d KxDbFireHydrant::derivedAxis() const {
  const ZcGeVector2d axis = vectorAxis();
  if (axis.length() >= 1e-10) return axis;
  int index = -1, previousId = 0;
  if (indexInNet(index)) {
    const KxDbNet* net = ownerNet();
    const ZcGePoint2d p = coordinate2d();
    ZcGePoint2d other;
    // Coincident points give the zero vector, as normalising it does.
    if (index > 0 && net->getVertexId(index - 1, previousId) != 0 && net->getPointAt(index - 1, other) != 0)
      return (p - other).normal();
    if (index == 0 && net->numVerts() > 1 && net->getPointAt(1, other) != 0) return (other - p).normal();
  }
  // With no neighbour to go by, a fixed direction is used: (0, 2) turned by -135 degrees, about
  // (1.414, -1.414). Its length is 2, so callers cannot count on a unit vector.
  const ZcGePoint2d t = turned(ZcGePoint2d(0.0, 2.0), ZcGePoint2d(0.0, 0.0), -2.356194490192345);
  return ZcGeVector2d(t.x, t.y);
}

Zcad::ErrorStatus KxDbFireHydrant::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The first filing fixes an unset direction in the hydrant itself.
  if (vectorAxis().length() < 1e-10) const_cast<KxDbFireHydrant*>(this)->keepVectorAxis(derivedAxis());
  return KxDbShaft::dwgOutFields(filer);
}

int KxDbFireHydrant::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0) return 1;
  KxDbShaft::draw2d(draw);
  const double s = kxntkind::outputScale();
  const ZcGePoint2d p = coordinate2d();
  const ZcGeVector2d axis = vectorAxis();
  const double d = drawShaftDiameter();
  // A quarter of the drawn diameter, square to the axis. An unset axis is drawn as if it pointed
  // along X, since atan2 of two zeros is 0.
  const ZcGePoint2d tip =
      turned(ZcGePoint2d(s * d / 4, 0.0), ZcGePoint2d(0.0, 0.0), std::atan2(axis.y, axis.x) - std::numbers::pi / 2);
  const ZcGeVector2d v(tip.x, tip.y);
  ZcDbPolyline half;
  if (draw->isDragging()) {
    // During a drag a plain line across the full diameter stands in for the filled half.
    half.addVertexAt(0, p + 2.0 * v);
    half.addVertexAt(1, p - 2.0 * v);
  } else {
    // Bulge 1 makes a half circle on the axis side, and its width fills it. With diameter 2 and
    // both scales 1, the arc has radius 0.5 and width 1, so it covers everything from the centre
    // to the rim at 1.
    half.addVertexAt(0, p + v, 1.0);
    half.addVertexAt(1, p - v);
    half.setConstantWidth(s * ownerNet()->linetypeScale() * d / 2);
  }
  const int colour = getColorIndex();
  half.setColorIndex(static_cast<std::uint16_t>(colour));
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) half.setLayer(layer);
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  draw->geometry().draw(&half);
  // The fire action zone: never inside the system's own capture (explode,
  // conversion to a model).
  const KxDbNet* net = ownerNet();
  if (dynamic_cast<KxGiWorldDraw*>(draw) == nullptr && actionRadius() > 0.0 && net->drawFireAction() != 0) {
    const double r = s * actionRadius();
    ZcDbPolyline zone;
    // Two half circles, up and back down, make the full circle of radius r.
    zone.addVertexAt(0, ZcGePoint2d(p.x, p.y - r), 1.0);
    zone.addVertexAt(1, ZcGePoint2d(p.x, p.y + r), 1.0);
    zone.setClosed(true);
    if (!layer.isNull()) zone.setLayer(layer);
    zone.setColor(net->fireActionColor());
    draw->geometry().draw(&zone);
  }
  return 1;
}

int KxDbFireHydrant::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types,
                                   ZcArray<ZcGeVector2d>* directions, ZcArray<int>* kinds,
                                   ZcArray<int>* ownerIds) const {
  if (isVirtualMode() != 0) return 1;
  // An unset (zero) axis stays zero: both grips then lie on the plan point.
  const ZcGeVector2d n = vectorAxis().normal();
  const ZcGeVector2d v = n * (kxntkind::outputScale() * drawShaftDiameter() / 2);
  const ZcGePoint2d p = coordinate2d();
  const double top = zTop();
  // The diameter grip sits on the rim a quarter turn left of the axis. It comes first and the
  // direction grip second, the reverse of the chamber's order, and moveGripPoint relies on this.
  const ZcGePoint2d diameter = p + ZcGeVector2d(-v.y, v.x);
  const ZcGePoint2d direction = p + v;
  points.append(ZcGePoint3d(diameter.x, diameter.y, top));
  points.append(ZcGePoint3d(direction.x, direction.y, top));
  if (types != nullptr) {
    types->append(kKxObGripTriangleUp);
    types->append(kKxObGripRhombusAlong);
  }
  if (directions != nullptr) {
    directions->append(ZcGeVector2d(1.0, 0.0));
    directions->append(ZcGeVector2d(-n.y, n.x));
  }
  if (kinds != nullptr) {
    kinds->append(2);
    kinds->append(0);
  }
  if (ownerIds != nullptr) {
    ownerIds->append(id());
    ownerIds->append(0);
  }
  KxDbVertex::getGripPoints(points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbFireHydrant::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  if (isVirtualMode() != 0) return 1;
  ZcArray<ZcGePoint3d> grips;
  getGripPoints(grips, nullptr, nullptr, nullptr, nullptr);
  if (grips.length() < 2) return 0;
  const double s = kxntkind::outputScale();
  const ZcGePoint2d p = coordinate2d();
  if (indices.contains(0)) {
    const ZcGePoint2d moved(grips[0].x + offset.x, grips[0].y + offset.y);
    // Undoes the scaling in getGripPoints, which puts the grip at scale * diameter / 2: at scale 2
    // a grip dragged to 3 from the centre gives diameter 3.
    const double d = 2.0 * p.distanceTo(moved) / s;
    // A grip dropped on the centre is ignored, as a zero diameter would collapse the symbol and
    // its grips into one point.
    if (std::fabs(d) > 1e-10) {
      // Moves the inscription out by half the change.
      setDrawShaftDiameter(d);
      KxDbNodeScheme* scheme = nodeScheme();
      if (scheme->isDefined() && ownerNet()->isViewNodeScheme() != 0)
        scheme->setVectorMainWay(moved - p);
    }
  }
  if (indices.contains(1)) {
    const ZcGePoint3d moved = grips[1] + offset;
    const ZcGePoint3d p3 = coordinate3d();
    if (moved.distanceTo(p3) > 1e-10) setVectorAxis(ZcGeVector2d(moved.x - p.x, moved.y - p.y).normal());
  }
  if (indices.contains(2)) setVectorInscription(vectorInscription() + offset / s);
  return 1;
}

// --- water seal ---

KxDbHydroLock::KxDbHydroLock(KxDbNet* net) : KxDbShaft(net) {}

KxDbHydroLock::~KxDbHydroLock() = default;

KxDbVertex::TypeVertex KxDbHydroLock::typeVertex() const { return kHydroLock; }

int KxDbHydroLock::isKindOf(TypeVertex type) const {
  return type == kHydroLock || KxDbShaft::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbHydroLock::typeVertexNumber() const { return static_cast<TypeVertexNumber>(16); }

// Draws nothing here; the picture comes from draw2d and draw3d.
int KxDbHydroLock::worldDraw(ZcGiWorldDraw*) { return 1; }

int KxDbHydroLock::draw2d(ZcGiWorldDraw* draw) const {
  return isVirtualMode() != 0 ? 1 : KxDbShaft::draw2d(draw);
}

int KxDbHydroLock::draw3d(ZcGiWorldDraw* draw) const {
  return isVirtualMode() != 0 ? 1 : KxDbShaft::draw3d(draw);
}

Zcad::ErrorStatus KxDbHydroLock::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The seal's own version goes ahead of the well's record, as a 16-bit number. dwgInFields reads
  // in the same order and width, and changing one side alone would shift every field after it.
  filer->writeInt16(kCurrentVersionNumber);
  return KxDbShaft::dwgOutFields(filer);
}

Zcad::ErrorStatus KxDbHydroLock::dwgInFields(ZcDbDwgFiler* filer) {
  // The water seal has no fields of its own: every version is followed by
  // the well's record and is accepted. One that cannot be read is taken as 0.
  std::int16_t version = 0;
  const Zcad::ErrorStatus versionRead =
      kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
  // Stored before the result is checked, so a failed read does not leave the version of an earlier
  // reading in place.
  m_nVersion = version;
  // Stops here so that the well does not go on reading from a filer that has already failed.
  if (versionRead != Zcad::eOk) return versionRead;
  return KxDbShaft::dwgInFields(filer);
}
