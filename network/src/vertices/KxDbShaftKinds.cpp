/*
 * Adds three kinds of shaft: an inlet drawn as a circle or a rectangular tray, a tray inlet that
 * can sit off its plan point, and a structure that adds just a version word to the record. Both
 * trays are laid out unturned around a centre and then rotated by the axis angle, through helpers
 * shared by plan, 3D and grips. A grip move fetches the current grips, undoes the rotation and
 * writes back through the shaft's setters. Each record holds the shaft's fields first, then the
 * kind's own version and fields.
 */
#include "KxDbShaftKinds.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"
#include "KxNtKindSupport.h"

#include <db/DwgFiler.h>
#include <primitives/KxObGrips.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kxntkind::turned;

double InletAxisAngle(const KxDbShaft& shaft) {
  // The tray's A side lies along this axis and its B side across it. An axis of (0, 1) gives a
  // quarter turn; a zero vector gives 0, so the tray is drawn unturned.
  const ZcGeVector2d axis = shaft.vectorAxis();
  return std::atan2(axis.y, axis.x);
}

// The corners of the A x B rectangle about q shifted e along its length,
// turned by the axis angle.
std::vector<ZcGePoint2d> InletCorners(const ZcGePoint2d& q, double a, double b, double e, double angle) {
  // The corners run round the outline in order, so joining neighbours never crosses the tray. The
  // shift is added before the turn and therefore follows the tray's own B direction. With A = 2, B
  // = 4, e = 1 and q at the origin, the unturned tray spans y from -1 to 3.
  return {turned(ZcGePoint2d(q.x - a / 2, q.y - b / 2 + e), q, angle),
          turned(ZcGePoint2d(q.x - a / 2, q.y + b / 2 + e), q, angle),
          turned(ZcGePoint2d(q.x + a / 2, q.y + b / 2 + e), q, angle),
          turned(ZcGePoint2d(q.x + a / 2, q.y - b / 2 + e), q, angle)};
}

void InletPolyline(ZcGiWorldDraw* draw, const std::vector<ZcGePoint2d>& points, bool closed, int colour,
                   double width) {
  ZcDbPolyline pl;
  for (std::size_t i = 0; i < points.size(); ++i) pl.addVertexAt(static_cast<unsigned int>(i), points[i]);
  pl.setClosed(closed);
  pl.setConstantWidth(width);
  pl.setColorIndex(static_cast<std::uint16_t>(colour));
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  if (!layer.isNull()) pl.setLayer(layer);
  draw->geometry().draw(&pl);
}

// A bar from a to b turned about q.
void InletBar(ZcGiWorldDraw* draw, const ZcGePoint2d& q, double angle, ZcGePoint2d a, ZcGePoint2d b, int colour) {
  InletPolyline(draw, {turned(a, q, angle), turned(b, q, angle)}, false, colour, 0.0);
}

// The outline at the bottom with the wall's height as thickness.
void InletBox3d(ZcGiWorldDraw* draw, const KxDbShaft& shaft, const std::vector<ZcGePoint2d>& corners) {
  const double bottom = shaft.zBottom();
  std::vector<ZcGePoint3d> ring;
  for (const ZcGePoint2d& c : corners) ring.emplace_back(c.x, c.y, bottom);
  // The first point is repeated to close the outline, since this polyline call takes bare points
  // with no closed flag. The corner list must not be empty; the callers here pass four.
  ring.push_back(ring.front());
  if (shaft.ownerNet() != nullptr) draw->subEntityTraits().setColor(shaft.ownerNet()->colorIndex());
  draw->subEntityTraits().setThickness(std::fabs(shaft.zTop() - bottom));
  draw->geometry().polyline(static_cast<Adesk::UInt32>(ring.size()), ring.data(), &ZcGeVector3d::kZAxis);
  // Bars and label are drawn after the box and must not be extruded with it.
  draw->subEntityTraits().setThickness(0.0);
}

void InletLine3d(ZcGiWorldDraw* draw, const ZcGePoint2d& q, double angle, ZcGePoint2d a, ZcGePoint2d b, double z) {
  const ZcGePoint2d ta = turned(a, q, angle), tb = turned(b, q, angle);
  const ZcGePoint3d points[2] = {ZcGePoint3d(ta.x, ta.y, z), ZcGePoint3d(tb.x, tb.y, z)};
  draw->geometry().polyline(2, points);
}

// The rotation grip (type 5) and the corner grip (type 3) around the plan
// point, then the inscription grip.
void InletGrips(const KxDbShaft& shaft, double e, ZcArray<ZcGePoint3d>& points, ZcArray<int>* types,
                ZcArray<ZcGeVector2d>* directions, ZcArray<int>* kinds, ZcArray<int>* ownerIds) {
  double a = 0.0, b = 0.0;
  shaft.getDrawChamberSize(a, b);
  const ZcGePoint2d p = shaft.coordinate2d();
  const double angle = InletAxisAngle(shaft);
  const double top = shaft.zTop();
  // The rotation grip sits at the middle of one B side and the corner grip at the end of the
  // opposite one. They must stay first and second, with the label grip third, because
  // MoveInletGrip picks its action by index.
  const ZcGePoint2d turn = turned(ZcGePoint2d(p.x + a / 2, p.y + e), p, angle);
  const ZcGePoint2d corner = turned(ZcGePoint2d(p.x - a / 2, p.y + b / 2 + e), p, angle);
  points.append(ZcGePoint3d(turn.x, turn.y, top));
  points.append(ZcGePoint3d(corner.x, corner.y, top));
  const ZcGeVector2d along = (turn - p).normal();
  if (types != nullptr) {
    types->append(kKxObGripRhombusAlong);
    types->append(kKxObGripTriangleUp);
  }
  if (directions != nullptr) {
    // A right angle to the line from the plan point, which is the way the grip travels when the
    // tray turns.
    directions->append(ZcGeVector2d(-along.y, along.x));
    directions->append(ZcGeVector2d(1.0, 0.0));
  }
  for (ZcArray<int>* list : {kinds, ownerIds})
    if (list != nullptr) {
      list->append(0);
      list->append(0);
    }
  // The class is named in the call to bypass virtual dispatch; an ordinary call would reach the
  // inlet's own getGripPoints and come back here without end.
  shaft.KxDbVertex::getGripPoints(points, types, directions, kinds, ownerIds);
}

}  // namespace

// The grip moves of both inlets: turn the axis, resize the tray, move the
// inscription. `shift` gives e for a tray length B.
template <class Shift>
static int MoveInletGrip(KxDbShaft& shaft, const ZcArray<int>& indices, const ZcGeVector3d& offset, Shift shift) {
  if (shaft.isVirtualMode() != 0) return 1;
  ZcArray<ZcGePoint3d> grips;
  if (shaft.getGripPoints(grips, nullptr, nullptr, nullptr, nullptr) == 0 || grips.isEmpty()) return 0;
  const ZcGePoint2d p = shaft.coordinate2d();
  const ZcGeVector2d move(offset.x, offset.y);
  if (indices.contains(0)) {
    const ZcGePoint2d g0(grips[0].x, grips[0].y);
    const ZcGeVector2d before = g0 - p, after = g0 + move - p;
    // The turn is the difference between two angles, not the new angle itself, because a shifted
    // tray's rotation grip does not lie on the axis. With no shift and the axis on +X, dragging
    // the grip from (1, 0) to (0, 1) about the plan point turns the axis by a quarter to (0, 1).
    const double by = std::atan2(after.y, after.x) - std::atan2(before.y, before.x);
    // A new inlet has a zero axis vector and is drawn along +X. Turned as it
    // is, the zero vector stays zero, so the rotation grip of a new inlet
    // would never turn it (a grip that silently does nothing): the axis it is
    // drawn with, +X, is turned instead.
    ZcGeVector2d axis = shaft.vectorAxis();
    if (axis.length() <= 0.0) axis.set(1.0, 0.0);
    const ZcGePoint2d t = turned(ZcGePoint2d(axis.x, axis.y), ZcGePoint2d(0.0, 0.0), by);
    shaft.setVectorAxis(ZcGeVector2d(t.x, t.y).normal());
  }
  if (indices.contains(1) && grips.length() > 1) {
    double a = 0.0, b = 0.0;
    shaft.getDrawChamberSize(a, b);
    const ZcGePoint2d g1(grips[1].x + move.x, grips[1].y + move.y);
    // Turning back by the axis angle puts the dragged corner into the tray's own frame, where the
    // sides can be read straight from x and y.
    const ZcGePoint2d local = turned(g1, p, -InletAxisAngle(shaft));
    const double na = 2.0 * std::fabs(local.x - p.x);
    // The corner lies half a side from the tray's centre, so the shift is taken off before
    // doubling. With B = 4 and a shift of 1, the unmoved corner is 3 from the plan point along B,
    // and 2 * (3 - 1) gives back 4. The absolute value lets the corner be dragged across the
    // centre.
    const double nb = 2.0 * std::fabs(local.y - p.y - shift(b));
    shaft.setDrawChamberSize(na, nb);
  }
  if (indices.contains(2)) shaft.KxDbVertex::moveGripPoint(indices, offset);
  return 1;
}

// --- storm water inlet ---

KxDbStormCollector::KxDbStormCollector(KxDbNet* net) : KxDbShaft(net) {
  // A label vector with some length gives growInscription a direction to work along; it ignores a
  // zero vector.
  setVectorInscription(ZcGeVector3d(3.0, 0.0, 0.0));
}

KxDbStormCollector::~KxDbStormCollector() = default;

KxDbVertex::TypeVertex KxDbStormCollector::typeVertex() const { return kStormCollector; }

int KxDbStormCollector::isKindOf(TypeVertex type) const {
  return type == kStormCollector || KxDbShaft::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbStormCollector::typeVertexNumber() const {
  return static_cast<TypeVertexNumber>(15);
}

int KxDbStormCollector::worldDraw(ZcGiWorldDraw*) { return 1; }

int KxDbStormCollector::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr) return 1;
  const int colour = getColorIndex();
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  const ZcGePoint2d p = coordinate2d();
  if (circular()) {
    if (m_nType == 2) {
      // Two pairs of crossing lines inside the circle, sized by the drawn
      // diameter alone (the circle after them is scaled by the output scale).
      const double d = drawShaftDiameter();
      // Half the chord of a circle of diameter d at distance d / 6 from its centre. For d = 6 the
      // lines stand 1 from the centre and h = 2.83, the same as sqrt(3 * 3 - 1 * 1), so their ends
      // meet a circle of that diameter.
      const double h = std::sqrt(2.0) * d / 3.0;
      for (double x : {p.x - d / 6, p.x + d / 6})
        InletPolyline(draw, {ZcGePoint2d(x, p.y - h), ZcGePoint2d(x, p.y + h)}, false, colour, 0.0);
      for (double y : {p.y - d / 6, p.y + d / 6})
        InletPolyline(draw, {ZcGePoint2d(p.x - h, y), ZcGePoint2d(p.x + h, y)}, false, colour, 0.0);
    }
    // The shaft's own drawing also adds the label, so this branch returns at once and the label is
    // not drawn twice.
    return KxDbShaft::draw2d(draw);
  }
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  const ZcGePoint2d q = symbolCentre(true);
  const double angle = InletAxisAngle(*this);
  InletPolyline(draw, InletCorners(q, a, b, 0.0, angle), true, colour, draw->isDragging() ? 0.0 : lineWidth());
  if (m_nType != 0) {
    if (b > a) {
      // Three bars at the quarter points run across the shorter side. With A = 2 and B = 4 they
      // lie at y = +1, 0 and -1 from the centre. A square tray takes the other branch.
      for (double y : {q.y + b / 4, q.y, q.y - b / 4})
        InletBar(draw, q, angle, ZcGePoint2d(q.x - a / 2, y), ZcGePoint2d(q.x + a / 2, y), colour);
    } else {
      for (double x : {q.x + a / 4, q.x, q.x - a / 4})
        InletBar(draw, q, angle, ZcGePoint2d(x, q.y - b / 2), ZcGePoint2d(x, q.y + b / 2), colour);
    }
  }
  if (ownerNet() != nullptr && ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbStormCollector::draw3d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr) return 1;
  if (circular()) return KxDbShaft::draw3d(draw);
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  const ZcGePoint2d q = symbolCentre(false);
  const double angle = InletAxisAngle(*this);
  InletBox3d(draw, *this, InletCorners(q, a, b, 0.0, angle));
  if (m_nType != 0) {
    const double top = zTop();
    // Unlike the plan symbol, the 3D grating has two bars each way, placed at thirds of the side:
    // for A = 3 they stand 0.5 either side of the centre, at the top elevation.
    for (double x : {q.x - a / 6, q.x + a / 6})
      InletLine3d(draw, q, angle, ZcGePoint2d(x, q.y - b / 2), ZcGePoint2d(x, q.y + b / 2), top);
    for (double y : {q.y + b / 6, q.y - b / 6})
      InletLine3d(draw, q, angle, ZcGePoint2d(q.x - a / 2, y), ZcGePoint2d(q.x + a / 2, y), top);
  }
  if (ownerNet() != nullptr && ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbStormCollector::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types,
                                      ZcArray<ZcGeVector2d>* directions, ZcArray<int>* kinds,
                                      ZcArray<int>* ownerIds) const {
  // A circular inlet has the shaft's grips, a tray its own three. moveGripPoint makes the same
  // split, and the two must agree: index 1 is the label on a circle but the corner on a tray.
  if (circular()) return KxDbShaft::getGripPoints(points, types, directions, kinds, ownerIds);
  if (isVirtualMode() != 0) return 1;
  InletGrips(*this, 0.0, points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbStormCollector::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  if (circular()) return KxDbShaft::moveGripPoint(indices, offset);
  return MoveInletGrip(*this, indices, offset, [](double) { return 0.0; });
}

Zcad::ErrorStatus KxDbStormCollector::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbShaft::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeInt32(m_nType);
  return Zcad::eOk;
}

// The version word is read whatever the net's version; a version other than
// 1 holds no field of the inlet, which keeps its type. A record cut short is
// reported by the filer's own status, which the net checks after its
// vertices.
Zcad::ErrorStatus KxDbStormCollector::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbShaft::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  if (filer->readInt16(&version) != Zcad::eOk) return Zcad::eOk;
  m_nVersion = version;
  if (version != 1) return Zcad::eOk;
  std::int32_t type = 0;
  // Reading into a local first leaves the current type alone when the record ends early.
  if (filer->readInt32(&type) == Zcad::eOk) m_nType = type;
  return Zcad::eOk;
}

// --- rain tray inlet ---

KxDbWaterInlet::KxDbWaterInlet(KxDbNet* net) : KxDbShaft(net) {}

KxDbWaterInlet::~KxDbWaterInlet() = default;

KxDbVertex::TypeVertex KxDbWaterInlet::typeVertex() const { return kWaterInlet; }

int KxDbWaterInlet::isKindOf(TypeVertex type) const {
  return type == kWaterInlet || KxDbShaft::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbWaterInlet::typeVertexNumber() const { return static_cast<TypeVertexNumber>(17); }

void KxDbWaterInlet::setOffset(std::int16_t offset) {
  assertWriteEnabled();
  // The offset is a percentage of half the tray's B side. At 100 with B = 4 the tray moves by 100
  // * 4 / 200 = 2, so its edge passes through the plan point; the limits keep the setter from
  // moving it further.
  m_nOffset = offset > 100 ? std::int16_t{100} : offset < -100 ? std::int16_t{-100} : offset;
}

int KxDbWaterInlet::worldDraw(ZcGiWorldDraw*) { return 1; }

int KxDbWaterInlet::draw2d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr) return 1;
  const int colour = getColorIndex();
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colour));
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  const double e = m_nOffset * b / 200.0;
  const ZcGePoint2d q = symbolCentre(true);
  const double angle = InletAxisAngle(*this);
  InletPolyline(draw, InletCorners(q, a, b, e, angle), true, colour, draw->isDragging() ? 0.0 : lineWidth());
  if (m_nType != 0) {
    if (b > a) {
      // Bars stand 0.5 apart, counted from the tray's lower edge. For B = 3 there are 6 steps and
      // bars at 0.5 to 2.5; the sixth step would fall on the outline, so the loop stops before it.
      // For B = 3.2 the count is still 6, and the remainder is left as a wider last gap.
      const int bars = static_cast<int>(std::trunc(2.0 * b));
      for (int i = 1; i <= bars - 1; ++i) {
        const double y = q.y - b / 2 + e + 0.5 * i;
        InletBar(draw, q, angle, ZcGePoint2d(q.x - a / 2, y), ZcGePoint2d(q.x + a / 2, y), colour);
      }
    } else {
      const int bars = static_cast<int>(std::trunc(2.0 * a));
      for (int i = 1; i <= bars; ++i) {
        const double x = q.x - a / 2 + 0.5 * i;
        // These bars run along B, so the shift goes into both their ends and not into x.
        InletBar(draw, q, angle, ZcGePoint2d(x, q.y - b / 2 + e), ZcGePoint2d(x, q.y + b / 2 + e), colour);
      }
    }
  }
  if (ownerNet() != nullptr && ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbWaterInlet::draw3d(ZcGiWorldDraw* draw) const {
  if (isVirtualMode() != 0 || draw == nullptr) return 1;
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  const double e = m_nOffset * b / 200.0;
  const ZcGePoint2d q = symbolCentre(false);
  const double angle = InletAxisAngle(*this);
  InletBox3d(draw, *this, InletCorners(q, a, b, e, angle));
  if (m_nType != 0) {
    const double top = zTop();
    if (b > a) {
      const int bars = static_cast<int>(std::trunc(2.0 * b));
      for (int i = 1; i <= bars - 1; ++i) {
        // The same spacing and shift as in draw2d; a change to one must be repeated in the other
        // to keep plan and 3D alike.
        const double y = q.y - b / 2 + e + 0.5 * i;
        InletLine3d(draw, q, angle, ZcGePoint2d(q.x - a / 2, y), ZcGePoint2d(q.x + a / 2, y), top);
      }
    } else {
      const int bars = static_cast<int>(std::trunc(2.0 * a));
      for (int i = 1; i <= bars; ++i) {
        const double x = q.x - a / 2 + 0.5 * i;
        InletLine3d(draw, q, angle, ZcGePoint2d(x, q.y - b / 2 + e), ZcGePoint2d(x, q.y + b / 2 + e), top);
      }
    }
  }
  if (ownerNet() != nullptr && ownerNet()->isNumberShaftVisible() != 0) drawInscription(draw);
  return 1;
}

int KxDbWaterInlet::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types,
                                  ZcArray<ZcGeVector2d>* directions, ZcArray<int>* kinds,
                                  ZcArray<int>* ownerIds) const {
  if (isVirtualMode() != 0) return 1;
  double a = 0.0, b = 0.0;
  getDrawChamberSize(a, b);
  InletGrips(*this, m_nOffset * b / 200.0, points, types, directions, kinds, ownerIds);
  return 1;
}

int KxDbWaterInlet::moveGripPoint(const ZcArray<int>& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  // The shift as a fraction of B, so that MoveInletGrip can apply it to the length before the
  // drag. An offset of 50 gives 0.25, and B = 4 then gives a shift of 1, as in getGripPoints.
  const double share = m_nOffset / 200.0;
  return MoveInletGrip(*this, indices, offset, [share](double b) { return share * b; });
}

Zcad::ErrorStatus KxDbWaterInlet::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbShaft::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  // Offset and type have different widths, 16 and 32 bits, so dwgInFields must read them in this
  // order with the same calls.
  filer->writeInt16(m_nOffset);
  filer->writeInt32(m_nType);
  return Zcad::eOk;
}

// As the storm water inlet's: a version other than 1 keeps the offset and
// the type; the offset is taken as stored (not clamped).
Zcad::ErrorStatus KxDbWaterInlet::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbShaft::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  if (filer->readInt16(&version) != Zcad::eOk) return Zcad::eOk;
  m_nVersion = version;
  if (version != 1) return Zcad::eOk;
  std::int16_t offset = 0;
  std::int32_t type = 0;
  // Each field is taken over only after its own read succeeds: a record that ends after the offset
  // updates the offset and keeps the old type.
  if (filer->readInt16(&offset) != Zcad::eOk) return Zcad::eOk;
  m_nOffset = offset;
  if (filer->readInt32(&type) == Zcad::eOk) m_nType = type;
  return Zcad::eOk;
}

// --- structure on the net ---

KxDbVertexConstruction::KxDbVertexConstruction(KxDbNet* net) : KxDbShaft(net) {
  setVectorInscription(ZcGeVector3d(3.0, 0.0, 0.0));
}

KxDbVertexConstruction::~KxDbVertexConstruction() = default;

KxDbVertex::TypeVertex KxDbVertexConstruction::typeVertex() const { return kVertexConstruction; }

int KxDbVertexConstruction::isKindOf(TypeVertex type) const {
  return type == kVertexConstruction || KxDbShaft::isKindOf(type) != 0 ? 1 : 0;
}

KxDbVertex::TypeVertexNumber KxDbVertexConstruction::typeVertexNumber() const { return kNumberConstruction; }

Zcad::ErrorStatus KxDbVertexConstruction::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbShaft::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version word is the only thing added to the shaft's fields. dwgInFields reads it back, so
  // dropping it on one side would put every later read from the filer out of step.
  filer->writeInt16(kCurrentVersionNumber);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbVertexConstruction::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbShaft::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  if (filer->readInt16(&version) == Zcad::eOk) m_nVersion = version;
  return Zcad::eOk;
}
