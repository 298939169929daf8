// KxDbArc: element edits under the lock mode. kBlockNone keeps nothing in
// particular, kBlockTangentsPoint keeps the intersection point V of the end
// tangents, kBlockTangentsAngle keeps the swept angle. Every refused edit
// leaves the element unchanged.
#include <primitives/KxDbArc.h>

#include <ge/LinearEnt2d.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtBulge.h>

#include <cmath>
#include <numbers>

namespace {


double KxDbArcEditsPointTol() { return ZcGeContext::gTol.equalPoint(); }

ZcGePoint3d ScaledAbout(const ZcGePoint3d& base, double k, const ZcGePoint3d& p) { return base + (p - base) * k; }

ZcGeVector2d Turned(const ZcGeVector2d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGeVector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Runs `edit` on the element as seen counter-clockwise (a clockwise element
// is the same point set run counter-clockwise from its end to its start),
// then restores the element's own sense.
template <class Edit>
auto CounterClockwiseView(KxDbArc& arc, Edit edit) {
  const int clockwise = arc.isClockWise();
  if (clockwise != 0) arc.setIsClockWise(0);
  auto result = edit();
  if (clockwise != 0) arc.setIsClockWise(1);
  return result;
}

}  // namespace

// --- radius and centre ---

Zcad::ErrorStatus KxDbArc::setRadius(double r) {
  assertWriteEnabled();
  if (r <= 0.0) return Zcad::eInvalidInput;
  switch (m_blockType) {
    case kBlockNone:
    case kBlockTangentsAngle: {
      const ZcGeVector3d toStart = m_start - m_center;
      const ZcGeVector3d toEnd = m_end - m_center;
      m_start = m_center + toStart.normal() * r;
      m_end = m_center + toEnd.normal() * r;
      return Zcad::eOk;
    }
    case kBlockTangentsPoint: {
      ZcGePoint3d v;
      if (centerBlockPoint(v) == 0) return Zcad::eNotApplicable;
      const double k = r / radius();
      m_center = ScaledAbout(v, k, m_center);
      m_start = ScaledAbout(v, k, m_start);
      m_end = ScaledAbout(v, k, m_end);
      return Zcad::eOk;
    }
    default: return Zcad::eOk;
  }
}

Zcad::ErrorStatus KxDbArc::setCenter(const ZcGePoint3d& p) {
  assertWriteEnabled();
  switch (m_blockType) {
    case kBlockNone:
    case kBlockTangentsAngle: return transformBy(ZcGeMatrix3d::translation(p - m_center));
    case kBlockTangentsPoint: {
      ZcGePoint3d v;
      if (centerBlockPoint(v) == 0) return Zcad::eNotApplicable;
      const ZcGeVector3d c(m_center.x - v.x, m_center.y - v.y, 0.0);
      const ZcGeVector3d q(p.x - v.x, p.y - v.y, 0.0);
      if (c.isZeroLength() || q.isZeroLength()) return Zcad::eInvalidInput;
      const double angle = ccwAngle(c, q);
      const double k = q.length() / c.length();
      const ZcGeMatrix3d turn = ZcGeMatrix3d::scaling(k, v) * ZcGeMatrix3d::rotation(angle, axis(), v);
      m_start.transformBy(turn);
      m_end.transformBy(turn);
      m_center = p;
      return Zcad::eOk;
    }
    default: return Zcad::eOk;
  }
}

// --- start and end angle ---

void KxDbArc::recomputeGreaterByBulge() {
  const double phi = ccwAngle(m_start - m_center, m_end - m_center);
  const double turn = m_clockwise != 0 ? -((2.0 * std::numbers::pi) - phi) / 2.0 : phi / 2.0;
  ZcGePoint3d middle = m_start;
  middle.transformBy(ZcGeMatrix3d::rotation(turn, axis(), m_center));
  double bulge = 0.0;
  kxutGetBulgeFrom3Point(m_start, middle, m_end, bulge);
  m_greaterPI = std::fabs(bulge) - 1.0 > KxDbArcEditsPointTol() ? 1 : 0;
}

namespace {

// The refit of a counter-clockwise element that keeps the tangent point V
// when the start angle (moveStart) or the end angle becomes `a`. Writes the
// new plan positions of start, end and centre; false when refused.
bool RefitKeepingV(const KxDbArc& arc, bool moveStart, double a, ZcGePoint2d& s, ZcGePoint2d& e, ZcGePoint2d& o) {
  ZcGePoint3d v3;
  if (arc.centerBlockPoint(v3) == 0) return false;
  const ZcGePoint2d v(v3.x, v3.y);
  const ZcGePoint3d s3 = arc.startPoint(), e3 = arc.endPoint();
  const ZcGePoint2d mc((s3.x + e3.x) / 2.0, (s3.y + e3.y) / 2.0);
  ZcGeVector2d u = mc - v;
  const double dist = u.length();
  u.normalize();
  const double start = arc.startAngle(), end = arc.endAngle();
  const double f = moveStart ? std::fabs(end - a) : std::fabs(a - start);
  const double g = std::fabs(std::numbers::pi - f);
  if (g <= KxDbArcEditsPointTol()) return false;
  // The new sweep must stay on the side of a half turn the flag tells.
  const bool beyond = moveStart ? a > end : a < start;
  const bool allowed = arc.isGreaterPI() == 0 ? ((beyond && f > std::numbers::pi) || (!beyond && f < std::numbers::pi))
                                              : ((beyond && f < std::numbers::pi) || (!beyond && f > std::numbers::pi));
  if (!allowed) return false;
  const double k = dist / std::cos(g / 2.0);
  const double h = moveStart ? (start - a) / 2.0 : (end - a) / 2.0;
  const ZcGePoint2d p1 = v + Turned(u * k, g / 2.0 - h);
  const ZcGePoint2d p2 = v + Turned(u * k, -g / 2.0 - h);
  if (arc.isGreaterPI() == 0) {
    s = p1;
    e = p2;
  } else {
    s = p2;
    e = p1;
  }
  // The centre: where the radii through the new ends (perpendicular to the
  // tangents towards V) meet. They are parallel when the new angle is the
  // other end's (a zero sweep puts both ends on one line through V): there
  // is no centre then, and taking one anyway would leave an arc whose centre
  // is no centre of its points, so the edit is refused.
  const ZcGeVector2d ts = v - s, te = v - e;
  const ZcGeLine2d rs(s, ts.perpVector()), re(e, te.perpVector());
  ZcGePoint2d c;
  if (ts.isZeroLength() || te.isZeroLength() || !rs.intersectWith(re, c)) return false;
  o = c;
  return true;
}

}  // namespace

int KxDbArc::setStartAngle(double a) {
  assertWriteEnabled();
  if (m_clockwise != 0) {
    // The element's own start is the counter-clockwise view's end.
    return CounterClockwiseView(*this, [&] { return setEndAngle(a); });
  }
  switch (m_blockType) {
    case kBlockNone: {
      const double r = radius();
      m_start.x = m_center.x + r * std::cos(a);
      m_start.y = m_center.y + r * std::sin(a);
      break;
    }
    case kBlockTangentsPoint: {
      ZcGePoint2d s, e, o;
      if (!RefitKeepingV(*this, true, a, s, e, o)) return 0;
      m_start.x = s.x, m_start.y = s.y;
      m_end.x = e.x, m_end.y = e.y;
      m_center.x = o.x, m_center.y = o.y;
      break;
    }
    case kBlockTangentsAngle: return 0;
    default: break;
  }
  recomputeGreaterByBulge();
  return 1;
}

int KxDbArc::setEndAngle(double a) {
  assertWriteEnabled();
  if (m_clockwise != 0) return CounterClockwiseView(*this, [&] { return setStartAngle(a); });
  switch (m_blockType) {
    case kBlockNone: {
      const double r = radius();
      m_end.x = m_center.x + r * std::cos(a);
      m_end.y = m_center.y + r * std::sin(a);
      break;
    }
    case kBlockTangentsPoint: {
      ZcGePoint2d s, e, o;
      if (!RefitKeepingV(*this, false, a, s, e, o)) return 0;
      m_start.x = s.x, m_start.y = s.y;
      m_end.x = e.x, m_end.y = e.y;
      m_center.x = o.x, m_center.y = o.y;
      break;
    }
    case kBlockTangentsAngle: return 0;
    default: break;
  }
  recomputeGreaterByBulge();
  return 1;
}

// --- swept angle, difference, chord, bisector, tangent, length ---

Zcad::ErrorStatus KxDbArc::setTotalAngle(double theta) {
  assertWriteEnabled();
  if (m_blockType != kBlockTangentsPoint) return Zcad::eNotApplicable;
  if (std::fmod(theta, std::numbers::pi) < KxDbArcEditsPointTol()) return Zcad::eInvalidInput;
  ZcGePoint3d v;
  if (centerBlockPoint(v) == 0) return Zcad::eNotApplicable;
  const ZcGeVector3d toV = v - m_center;
  const ZcGeVector3d u = toV.normal();
  auto foot = [&](double turn) {
    ZcGeVector3d d = u;
    d.rotateBy(turn, axis());
    return m_center + d * toV.dotProduct(d);
  };
  // The end reached turning counter-clockwise from the bisector is the end
  // of a counter-clockwise element and the start of a clockwise one. Taking it
  // as the start whatever the sense would turn a counter-clockwise element
  // round: its stored start would lie where the arc it draws and measures ends.
  const ZcGePoint3d left = foot(theta / 2.0);
  const ZcGePoint3d right = foot(-theta / 2.0);
  m_start = m_clockwise != 0 ? left : right;
  m_end = m_clockwise != 0 ? right : left;
  m_greaterPI = theta > std::numbers::pi ? 1 : 0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::setDomer(double d) {
  assertWriteEnabled();
  if (d <= 0.0) return Zcad::eInvalidInput;
  if (m_blockType != kBlockTangentsAngle) return Zcad::eNotApplicable;
  double theta = totalAngle();
  if (theta > std::numbers::pi) theta = (2.0 * std::numbers::pi) - theta;
  setRadius(d / (2.0 * std::tan(theta / 2.0) - theta));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::setHorda(double c) {
  assertWriteEnabled();
  const double r = radius();
  if (!(c > 0.0) || !(c <= 2.0 * r)) return Zcad::eInvalidInput;
  if (m_blockType != kBlockTangentsAngle) return Zcad::eNotApplicable;
  const double h = m_start.distanceTo(m_end);
  // An element whose ends coincide has no chord to scale: the factor would be
  // infinite and the ends stored at infinity.
  if (!(h > 0.0)) return Zcad::eInvalidInput;
  const double k = r * c / h;
  m_start = m_center + (m_start - m_center).normal() * k;
  m_end = m_center + (m_end - m_center).normal() * k;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::setBisector(double b) {
  assertWriteEnabled();
  if (m_blockType != kBlockTangentsAngle) return Zcad::eNotApplicable;
  if (b <= 0.0) return Zcad::eInvalidInput;
  ZcGePoint3d v;
  if (centerBlockPoint(v) == 0) return Zcad::eNotApplicable;
  const double r = radius();
  const double k = b / (m_center.distanceTo(v) - r);
  const ZcGeVector3d toStart = (m_start - m_center).normal();
  const ZcGeVector3d toEnd = (m_end - m_center).normal();
  m_center = ScaledAbout(v, k, m_center);
  m_start = m_center + toStart * (k * r);
  m_end = m_center + toEnd * (k * r);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::setTangent(double t) {
  assertWriteEnabled();
  if (m_blockType != kBlockTangentsAngle) return Zcad::eNotApplicable;
  ZcGePoint3d v;
  if (centerBlockPoint(v) == 0) return Zcad::eNotApplicable;
  const double k = t / v.distanceTo(m_start);
  m_center = ScaledAbout(v, k, m_center);
  m_start = ScaledAbout(v, k, m_start);
  m_end = ScaledAbout(v, k, m_end);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbArc::setLength(double l) {
  assertWriteEnabled();
  if (l <= 0.0) return Zcad::eInvalidInput;
  const double theta = totalAngle();
  switch (m_blockType) {
    case kBlockNone: return Zcad::eNotApplicable;
    case kBlockTangentsPoint: {
      ZcGePoint3d v;
      if (!(theta > 0.0) || centerBlockPoint(v) == 0) return Zcad::eNotApplicable;
      setRadius(l / theta);
      return Zcad::eOk;
    }
    case kBlockTangentsAngle:
      if (!(theta > 0.0)) return Zcad::eNotApplicable;
      setRadius(l / theta);
      return Zcad::eOk;
    default: return Zcad::eOk;
  }
}

// --- end points ---

Zcad::ErrorStatus KxDbArc::setStartPoint(const ZcGePoint3d& p) {
  assertWriteEnabled();
  if (p.isEqualTo(m_end, ZcGeContext::gTol)) return Zcad::eInvalidInput;
  switch (m_blockType) {
    case kBlockNone: {
      const ZcGePoint3d middle = middlePoint();
      const ZcGePoint3d end = m_end;
      const int clockwise = m_clockwise;
      const int arrow = m_arrow;
      if (const Zcad::ErrorStatus es = set(p, middle, end); es != Zcad::eOk) return es;
      // A clockwise element: the three-point form runs counter-clockwise and
      // exchanges the ends of points turning clockwise, so restoring the flag
      // alone would leave the start at the old end and the flag against the
      // points. The named end moves instead and the sense follows the points.
      if (clockwise != 0 && !m_start.isEqualTo(p, ZcGeContext::gTol)) setIsClockWise(1);
      m_arrow = arrow;
      return Zcad::eOk;
    }
    case kBlockTangentsAngle: {
      const ZcGeVector3d from = m_start - m_end;
      const ZcGeVector3d to = p - m_end;
      // Ends that coincide give no similarity (a scale of c / 0): the centre
      // would be stored at infinity.
      if (from.isZeroLength()) return Zcad::eInvalidInput;
      const ZcGeMatrix3d similarity =
          ZcGeMatrix3d::scaling(to.length() / from.length(), m_end) * ZcGeMatrix3d::rotation(ccwAngle(from, to), axis(), m_end);
      m_center.transformBy(similarity);
      m_start = p;
      return Zcad::eOk;
    }
    default: return Zcad::eNotApplicable;
  }
}

Zcad::ErrorStatus KxDbArc::setEndPoint(const ZcGePoint3d& p) {
  assertWriteEnabled();
  if (p.isEqualTo(m_start, ZcGeContext::gTol)) return Zcad::eInvalidInput;
  switch (m_blockType) {
    case kBlockNone: {
      const ZcGePoint3d middle = middlePoint();
      const ZcGePoint3d start = m_start;
      const int clockwise = m_clockwise;
      const int arrow = m_arrow;
      if (const Zcad::ErrorStatus es = set(start, middle, p); es != Zcad::eOk) return es;
      // A clockwise element as for the start: the named end moves, the sense
      // follows the points.
      if (clockwise != 0 && !m_start.isEqualTo(start, ZcGeContext::gTol)) setIsClockWise(1);
      m_arrow = arrow;
      return Zcad::eOk;
    }
    case kBlockTangentsAngle: {
      const ZcGeVector3d from = m_end - m_start;
      const ZcGeVector3d to = p - m_start;
      // As for the start: coinciding ends give no similarity.
      if (from.isZeroLength()) return Zcad::eInvalidInput;
      const ZcGeMatrix3d similarity = ZcGeMatrix3d::scaling(to.length() / from.length(), m_start) *
                                      ZcGeMatrix3d::rotation(ccwAngle(from, to), axis(), m_start);
      m_center.transformBy(similarity);
      m_end = p;
      return Zcad::eOk;
    }
    default: return Zcad::eNotApplicable;
  }
}

// --- azimuths ---

int KxDbArc::setStartAzimuth(double z) {
  assertWriteEnabled();
  // A bearing growing clockwise is a plan angle shrinking; the element's own
  // start moves whatever its sense.
  const double delta = z - startAzimuth();
  return setStartAngle(angleOf(m_start) - delta);
}

int KxDbArc::setEndAzimuth(double z) {
  assertWriteEnabled();
  const double delta = z - endAzimuth();
  return setEndAngle(angleOf(m_end) - delta);
}
