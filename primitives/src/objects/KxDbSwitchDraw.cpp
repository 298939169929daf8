// KxDbSwitch: the drawing of the switch symbol and its exploding into plain
// host entities.
#include <primitives/KxDbSwitch.h>

#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>

#include <dbent/Hatch.h>
#include <dbent/Text.h>
#include <ed/Ucs.h>
#include <ge/GeArrays.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <numbers>

namespace {


ZcGeVector3d Unit(const ZcGeVector3d& v) { return v.normal(ZcGeContext::gTol); }

// The vector reversed when it makes more than a right angle with ref.
ZcGeVector3d Towards(const ZcGeVector3d& v, const ZcGeVector3d& ref) {
  // A right angle exactly leaves v as it is. Callers use this to choose between the two
  // perpendiculars of an axis, since perpVector and a cross product fix the line of the result but
  // not the wanted side.
  return v.angleTo(ref) > std::numbers::pi / 2.0 ? -v : v;
}

// Gives the marker flag its upward side as the user currently sees the drawing. When the host
// cannot supply a UCS, the world Y axis stands in, so a direction comes back either way.
ZcGeVector3d UcsYAxis() {
  ZcGeMatrix3d ucs;
  if (zcedGetCurrentUCS(ucs) != Zcad::eOk) return ZcGeVector3d::kYAxis;
  ZcGePoint3d origin;
  ZcGeVector3d x, y, z;
  ucs.getCoordSystem(origin, x, y, z);
  return y;
}

class SymbolPen {
public:
  explicit SymbolPen(ZcGiWorldDraw* mode) : m_mode(mode) {}
  void line(const ZcGePoint3d& p, const ZcGePoint3d& q) const {
    const ZcGePoint3d pts[2] = {p, q};
    m_mode->geometry().polyline(2, pts, nullptr, -1);
  }
  void chain(std::initializer_list<ZcGePoint3d> points) const {
    const ZcArray<ZcGePoint3d> pts(points);
    m_mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.length()), pts.asArrayPtr(), nullptr, -1);
  }

private:
  ZcGiWorldDraw* m_mode;
};

}  // namespace

bool KxDbSwitch::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  const SymbolPen pen(mode);
  traits.setTrueColor(entityColor());

  const ZcGePoint3d O = m_position;
  const ZcGeVector2d a2 = branch(A), b2 = branch(B), c2 = branch(C), d2 = branch(D);
  // The branch vectors are lifted into the plane z = 0. Vector a runs towards O, so the front end
  // is O - a, while b, c and d run outwards and are added. A zero d means that the fourth branch
  // is absent.
  const ZcGeVector3d a(a2.x, a2.y, 0.0), b(b2.x, b2.y, 0.0), c(c2.x, c2.y, 0.0), d(d2.x, d2.y, 0.0);
  const ZcGeVector3d aUnit = Unit(a);
  const ZcGePoint3d PA = O - a, PB = O + b, PC = O + c, PD = O + d;
  const bool hasD = d.length() > 0.0;
  // Output scale for symbol sizes: marker, centre mark, tick length and text height are multiplied
  // by s. The offset k, the tick and joint distances from O and the text offset are used as
  // stored.
  const double s = kxobGetOutputScale(kxdbGetDb());
  const ZcGeVector3d N = m_normal;

  // Axes.
  pen.line(O, PA);
  pen.line(O, PB);
  pen.line(O, PC);
  if (hasD) pen.line(O, PD);

  // Offset lines.
  const double k = m_offsetDistance;
  if (m_offsetLines != 0 && k > 0.0 && hasD) {
    // m1 points into the angle between the front axis (-a) and b. Both end perpendiculars are
    // turned to that side, so the chain stays on one side of the two axes and bends at distance k
    // from O.
    const ZcGeVector3d m1 = Unit(b - a);
    const ZcGeVector3d q1 = Towards((-a).perpVector(), m1);
    const ZcGeVector3d q2 = Towards(b.perpVector(), m1);
    pen.chain({PA + k * Unit(q1), O + k * m1, PB + k * Unit(q2)});
    const ZcGeVector3d m2 = Unit(c + d);
    const ZcGeVector3d q4 = Towards(c.perpVector(), m2);
    const ZcGeVector3d q3 = Towards(d.perpVector(), m2);
    pen.chain({PD + k * Unit(q3), O + k * m2, PC + k * Unit(q4)});
  }

  // Hatched wedge.
  if (m_showHatch != 0) {
    ZcGePoint2dArray loop;
    auto add = [&loop](const ZcGePoint3d& p) { loop.append(ZcGePoint2d(p.x, p.y)); };
    // Both branches trace the triangles O-PB-PC and O-PA-PD when d exists, and differ in the order
    // of the points. Without d the loop is the single triangle O-PB-PC.
    if (m_offsetLines != 0 && hasD) {
      for (const ZcGePoint3d& p : {PA, O, PB, PC, O, PD, PA}) add(p);
    } else {
      for (const ZcGePoint3d& p : {O, PB, PC, O}) add(p);
      if (hasD)
        for (const ZcGePoint3d& p : {PA, PD, O}) add(p);
    }
    ZcGeDoubleArray bulges;
    // The loop needs one bulge for each vertex, and a zero bulge makes a straight edge.
    for (int i = 0; i < loop.length(); ++i) bulges.append(0.0);
    ZcDbHatch hatch;
    hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
    hatch.appendLoop(ZcDbHatch::kPolyline, loop, bulges);
    hatch.evaluateHatch();
    hatch.setPattern(ZcDbHatch::kPreDefined, static_cast<const wchar_t*>(m_hatchPattern));
    hatch.setColor(color(), true);
    hatch.worldDraw(mode);
  }

  // Marker flag at the front end.
  if (m_showMarker != 0) {
    traits.setFillType(kZcGiFillAlways);
    ZcGePoint3d M = PA;
    if (m_markerDistance != 0.0) {
      M = PA - aUnit * (m_markerDistance * s);
      pen.line(M, PA);
    }
    const ZcGeVector3d w = Towards(Unit(N.crossProduct(a)), UcsYAxis());
    const ZcGePoint3d T = M + w * (m_markerHeight * s);
    pen.line(M, T);
    // The flag head is a circle in two halves: a filled sector starting at w, then an open arc
    // starting at -w with filling switched off. The fill type must change between the two calls,
    // and it stays off for what follows.
    mode->geometry().circularArc(T, m_markerRadius * s, N, w, std::numbers::pi, kZcGiArcSector);
    traits.setFillType(kZcGiFillNever);
    mode->geometry().circularArc(T, m_markerRadius * s, N, -w, std::numbers::pi, kZcGiArcSimple);
    pen.line(O - s * a, O);
  }

  // Centre mark.
  if (m_showCenterLine != 0) {
    ZcGeVector3d u = hasD ? Unit(b - a) : Unit(ZcGeVector3d(aUnit).rotateBy(std::numbers::pi / 2.0, ZcGeVector3d::kZAxis));
    u *= s * m_centerLineLength;
    pen.line(O + u, O - u);
  }

  // Switch-point tick.
  if (m_showOstrjakLine != 0 && a.length() != 0.0) {
    const ZcGePoint3d P0 = O - aUnit * m_ostrjakDistance;
    ZcGeVector3d v = a.perpVector();
    if (m_sideOstrjakLine != 0) v = -v;
    v = Unit(v) * (s * m_centerLineLength);
    pen.line(P0, P0 + v);
  }

  // Number text; without its text style the drawing ends here.
  if (m_showNumberText != 0) {
    ZcDbObjectId styleId;
    if (kxdbGetTextStyleIdFromString(static_cast<const wchar_t*>(m_numberTextStyle), styleId) != Zcad::eOk)
      return true;
    ZcDbText text;
    text.setTextString(static_cast<const wchar_t*>(m_number));
    text.setTextStyle(styleId);
    text.setHeight(s * m_numberTextHeight);
    double theta = a2.angle();
    // Keeps the number from standing upside down by turning it half a circle when the axis points
    // left. An angle of 135 degrees becomes 315, and 225 becomes 45.
    if (theta > std::numbers::pi / 2.0 && theta < std::numbers::pi)
      theta += std::numbers::pi;
    else if (theta >= std::numbers::pi && theta <= 3.0 * std::numbers::pi / 2.0)
      theta -= std::numbers::pi;
    text.setRotation(theta);
    const ZcGePoint3d Q = O - a / 2.0;
    const ZcGeVector3d kv = Unit(a.perpVector());
    const double t = m_numberTextOffset;
    text.setHorizontalMode(ZcDb::kTextCenter);
    // The number goes to the same side of the axis as the switch-point tick, because both read
    // m_sideOstrjakLine and start from a.perpVector().
    if (m_sideOstrjakLine != 0) {
      text.setVerticalMode(ZcDb::kTextTop);
      text.setAlignmentPoint(Q - kv * t);
    } else {
      text.setVerticalMode(ZcDb::kTextBase);
      text.setAlignmentPoint(Q + kv * t);
    }
    // The alignment needs a database to work with; a switch that belongs to none uses the one from
    // kxdbGetDb().
    text.adjustAlignment(database() != nullptr ? database() : kxdbGetDb());
    text.worldDraw(mode);
  }

  // Lines joining the ends.
  if (m_joinEnds != 0 && hasD) {
    pen.line(PA, PB);
    pen.line(PC, PD);
  }

  // Insulating joint, at fixed sizes.
  if (m_showIzostyk != 0) {
    traits.setTrueColor(m_izostykColor.entityColor());
    const ZcGePoint3d J = O - aUnit * m_izostykDistance;
    const ZcGeVector3d h = aUnit * 0.5;
    ZcGeVector3d v = aUnit * 0.8;
    v.rotateBy(std::numbers::pi / 2.0, N);
    const ZcGePoint3d J1 = J + v, J2 = J - v;
    pen.line(J, J1);
    pen.line(J, J2);
    pen.line(J1 + h, J1 - h);
    pen.line(J2 + h, J2 - h);
  }
  return true;
}

Zcad::ErrorStatus KxDbSwitch::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // worldDraw is not const, so a copy is drawn into a capturing context instead of this object.
  // The inner block makes the capture end before the copy it was built on is deleted.
  KxDbSwitch* copy = KxDbSwitch::cast(clone());
  if (copy == nullptr) return Zcad::eNotApplicable;
  {
    KxGiWorldDraw capture(copy);
    copy->worldDraw(&capture);
    capture.entityArray(entitySet);
  }
  delete copy;
  return Zcad::eOk;
}
