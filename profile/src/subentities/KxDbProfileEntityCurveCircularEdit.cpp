// The circular curve's constrained edits: the point and grade setters, the
// whole-curve setters, the primitive edits that each move the arc under one
// rule, and the edits that keep every locked quantity.
#include "KxDbProfileEntityCurveCircular.h"
#include "KxPfViewMapping.h"

#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kCePi = std::numbers::pi;

// A point lying on the centre gives a zero vector, so the edits that rescale the ends by this
// direction leave it there instead of producing values that are not numbers.
ZcGeVector2d CeUnit(const ZcGeVector2d& v) {
  const double length = v.length();
  return length == 0.0 ? ZcGeVector2d(0, 0) : v / length;
}

// Each comparison with a value that is not a number is false, so such a value slips through
// ordinary range tests; the edits ask here before they keep a result.
bool CeFinite(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// --- helpers ---

int KxDbProfileEntityCurveCircular::halfCircleAtStation(double station, ZcGePoint2d& point) const {
  // A vertical line at the station is cut with the half circle that carries the curve, and the
  // first hit is taken. A station beyond the circle has none: with the centre at 100 and a radius
  // of 50, station 160 returns 0 and the point is left untouched.
  int n = 0;
  ZcGePoint2d p1, p2;
  if (!halfCircle().intersectWith(ZcGeLine2d(ZcGePoint2d(station, 0.0), ZcGeVector2d(0, 1)), n, p1, p2) || n == 0)
    return 0;
  point = p1;
  return 1;
}

// --- point and grade setters ---

int KxDbProfileEntityCurveCircular::endPointEdit(const ZcGePoint2d& p, bool start) {
  // One end moves, the other holds, and the arc is rebuilt through both and a point of the old
  // curve between them, so the bend changes as little as the move allows. Refusals come before the
  // first member is written.
  assertWriteEnabled();
  const ZcGePoint2d fixed = start ? m_end : m_start;
  if (p.isEqualTo(fixed)) return 0;
  double s = (p.x + fixed.x) / 2.0;
  // The third point is looked up on the old curve, so its station must lie within it. With ends at
  // 0 and 100, a start moved to -20 gives station 40, which is used; a start moved to -150 gives
  // -25, and the old middle point's station is taken instead.
  if (s < std::min(m_start.x, m_end.x) || s > std::max(m_start.x, m_end.x)) s = middlePoint().x;
  ZcGePoint2d q;
  if (pointByStation(s, q) != Zcad::eOk) return 0;
  // The points go in from start to end in both cases, because the arc's direction is read from
  // their order.
  const ZcGeCircArc2d arc = start ? ZcGeCircArc2d(p, q, fixed) : ZcGeCircArc2d(fixed, q, p);
  m_start = start ? p : fixed;
  m_end = start ? fixed : p;
  m_center = arc.center();
  m_clockWise = arc.isClockWise() ? 1 : 0;
  return 1;
}

// The start and end setters below differ only in which coordinate they replace; the flag passed to
// endPointEdit says whether the start is the end that moves.
int KxDbProfileEntityCurveCircular::setStartStationElevation(const ZcGePoint2d& point) {
  return endPointEdit(point, true);
}
int KxDbProfileEntityCurveCircular::setStartStationElevation(double station, double elevation) {
  return endPointEdit(ZcGePoint2d(station, elevation), true);
}
int KxDbProfileEntityCurveCircular::setStartStation(double station) {
  return endPointEdit(ZcGePoint2d(station, m_start.y), true);
}
int KxDbProfileEntityCurveCircular::setStartElevation(double elevation) {
  return endPointEdit(ZcGePoint2d(m_start.x, elevation), true);
}
int KxDbProfileEntityCurveCircular::setEndStationElevation(const ZcGePoint2d& point) {
  return endPointEdit(point, false);
}
int KxDbProfileEntityCurveCircular::setEndStationElevation(double station, double elevation) {
  return endPointEdit(ZcGePoint2d(station, elevation), false);
}
int KxDbProfileEntityCurveCircular::setEndStation(double station) {
  return endPointEdit(ZcGePoint2d(station, m_end.y), false);
}
int KxDbProfileEntityCurveCircular::setEndElevation(double elevation) {
  return endPointEdit(ZcGePoint2d(m_end.x, elevation), false);
}
// With these flags the curve keeps its radius and both stations, and the far end keeps its point.
// Only the elevation of the edited end gives way to the new grade.
int KxDbProfileEntityCurveCircular::setStartGrade(double grade) { return rotateByGrade(grade, 1, 1, 1, 1); }
int KxDbProfileEntityCurveCircular::setEndGrade(double grade) { return rotateByGrade(grade, 0, 1, 1, 1); }

// --- whole-curve setters ---

void KxDbProfileEntityCurveCircular::set(const ZcGePoint2d& start, const ZcGePoint2d& middle, const ZcGePoint2d& end) {
  // Nothing is checked here: three points in a line give no usable circle. Callers that can get
  // into that position test isCurveEnable afterwards and put the former points back.
  assertWriteEnabled();
  const ZcGeCircArc2d arc(start, middle, end);
  m_start = start;
  m_end = end;
  m_center = arc.center();
  m_clockWise = arc.isClockWise() ? 1 : 0;
}

void KxDbProfileEntityCurveCircular::set(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end) {
  const ZcDbObjectId view = ownerView();
  set(kxpfGetStElPoint(start, view), kxpfGetStElPoint(middle, view), kxpfGetStElPoint(end, view));
}

void KxDbProfileEntityCurveCircular::set(const ZcGePoint2d& start, const ZcGePoint2d& center, const ZcGePoint2d& end,
                                         int clockWise) {
  // The four values are stored as given. The caller must see to it that both ends lie at the same
  // distance from the centre.
  assertWriteEnabled();
  m_start = start;
  m_center = center;
  m_end = end;
  m_clockWise = clockWise;
}

void KxDbProfileEntityCurveCircular::set(const ZcGePoint2d& center, double radius, double startAngle, double endAngle,
                                         int clockWise) {
  assertWriteEnabled();
  m_center = center;
  // Angles are in radians, counter-clockwise from the station axis.
  m_start = center + ZcGeVector2d(std::cos(startAngle), std::sin(startAngle)) * radius;
  m_end = center + ZcGeVector2d(std::cos(endAngle), std::sin(endAngle)) * radius;
  m_clockWise = clockWise;
}

int KxDbProfileEntityCurveCircular::set(const ZcGePoint2d& start, const ZcGePoint2d& end, double grade, int atStart) {
  assertWriteEnabled();
  // The centre must lie on the normal to the wanted tangent at one end and on the perpendicular
  // bisector of the chord, so it is where those lines cross. With ends (0, 0) and (100, 0) and a
  // grade of 0.05 at the start, they meet at (50, -1000), a crest.
  const double sigma = end.x < start.x ? -1.0 : 1.0;
  const ZcGeVector2d d = ZcGeVector2d(1.0, grade) * sigma;
  const ZcGePoint2d p = atStart != 0 ? start : end;
  const ZcGeLine2d normalAtP(p, ZcGeVector2d(-sigma * grade, sigma));
  const ZcGePoint2d mid((start.x + end.x) / 2.0, (start.y + end.y) / 2.0);
  // A grade equal to the slope of the chord makes the two lines parallel: the curve would be
  // straight and has no centre.
  const ZcGeLine2d bisector(mid, ZcGeVector2d(-(end.y - start.y), end.x - start.x));
  ZcGePoint2d center;
  // An infinite grade (a grade handle dragged straight up) meets the
  // bisector at a point that is not a number: refused like parallel lines,
  // rather than store a centre that throws the arc away.
  if (!normalAtP.intersectWith(bisector, center) || !CeFinite(center)) return 0;
  const ZcGeVector2d k = end - start;
  const ZcGeVector2d w = center - p;
  ZcGeVector2d turned = k;
  // angleTo gives an angle without a sign, so the side of the centre is found by turning the chord
  // counter-clockwise through it. If that lands on the direction to the centre, the centre is on
  // the left and the arc runs counter-clockwise; otherwise it runs clockwise. In the example above
  // it lands on the opposite side, so the result is 1.
  turned.rotateBy(k.angleTo(w));
  int clockWise = turned.angleTo(w) > 1e-10 ? 1 : 0;
  // A tangent more than a quarter turn away from the chord sets off away from the other end, so
  // the same circle is followed the other way round.
  if (d.angleTo(k) > kCePi / 2.0) clockWise = clockWise != 0 ? 0 : 1;
  m_start = start;
  m_end = end;
  m_center = center;
  m_clockWise = clockWise;
  return 1;
}

int KxDbProfileEntityCurveCircular::set(const ZcGePoint2d& start, const ZcGePoint2d& end, int clockWise,
                                        double radius) {
  assertWriteEnabled();
  int n = 0;
  ZcGePoint2d p1, p2;
  // Each possible centre lies one radius from both ends, where two circles of that radius cross.
  // Ends 100 apart with a radius of 40 give no crossing and are refused; with 60 there are two,
  // one on either side of the chord.
  if (!ZcGeCircArc2d(start, radius).intersectWith(ZcGeCircArc2d(end, radius), n, p1, p2) || n == 0) return 0;
  int direction = clockWise;
  if (radius < 0.0) direction = clockWise != 0 ? 0 : 1;
  m_start = start;
  m_end = end;
  m_clockWise = direction;
  // The direction decides which of the two centres is used, and this relies on the order in which
  // the intersection returns them. When the radius is exactly half the chord there is one centre
  // for both directions.
  m_center = direction != 0 && n > 1 ? p2 : p1;
  return 1;
}

int KxDbProfileEntityCurveCircular::setRadius(double radius) {
  assertWriteEnabled();
  // Centre and angles hold while the radius changes, so both ends move along their rays from the
  // centre and their stations change with them.
  ZcGeCircArc2d arc = curve();
  arc.setRadius(radius);
  set(arc.startPoint(), arc.center(), arc.endPoint(), m_clockWise);
  return 0;
}

// --- primitive edits ---

int KxDbProfileEntityCurveCircular::rotateByGrade(double grade, int atStart, int onHalfCircle, int shiftBack,
                                                  int followCentre) {
  // The whole arc is turned about the edited end until its tangent has the wanted grade, then the
  // flags decide where the other end goes: onto its old station, along with the centre, or simply
  // where the turn left it. shiftBack finally moves everything so that the other end is back at
  // its old point.
  assertWriteEnabled();
  const Saved entry = save();
  const bool forward = m_end.x > m_start.x;
  const ZcGePoint2d pivot = atStart != 0 ? m_start : m_end;
  const ZcGePoint2d b = atStart != 0 ? m_end : m_start;
  const ZcGePoint2d oldCenter = m_center;
  const ZcGeVector2d t = atStart != 0 ? -startTangent() : endTangent();
  // Taking the rise from the absolute run makes the grade count along the direction of travel: a
  // tangent with t.x of -0.8 and a grade of 0.05 gives (-0.8, 0.04) before scaling.
  const ZcGeVector2d v = CeUnit(ZcGeVector2d(t.x, std::fabs(t.x) * grade));
  double theta = t.angleTo(v);
  // angleTo has no sign, so the sense of the turn is set here. On a curve running forward, going
  // from grade 0.1 to 0.05 lowers the tangent, which is a clockwise and so negative turn of about
  // 2.85 degrees.
  if ((forward && t.y > v.y) || (!forward && v.y > t.y)) theta = -theta;
  m_start.rotateBy(theta, pivot);
  m_end.rotateBy(theta, pivot);
  m_center.rotateBy(theta, pivot);
  ZcGePoint2d& other = atStart != 0 ? m_end : m_start;
  if (onHalfCircle != 0) {
    ZcGePoint2d p;
    // Placing the other end at its old station keeps the station length. The turned circle may no
    // longer reach that station, and then the whole edit is undone.
    if (halfCircleAtStation(b.x, p) == 0) {
      restore(entry);
      return 0;
    }
    other = p;
  } else if (followCentre != 0) {
    // Moving the other end by the same amount as the centre leaves its radius vector unchanged,
    // and with it the grade at that end.
    other = b + (m_center - oldCenter);
    if (isCurveEnable() == 0) {
      restore(entry);
      return 0;
    }
  } else if (isCurveEnable() == 0) {
    const int crest = isCrest();
    const double r = radius();
    const bool endRight = (m_clockWise != 0 && crest != 0) || (m_clockWise == 0 && crest == 0);
    // When the turned arc is no valid curve, the other end is put at the circle's outermost
    // station on its own side, the furthest it can go before the curve would double back. A
    // clockwise crest and a counter-clockwise sag both end on the right.
    const ZcGePoint2d hEnd = m_center + ZcGeVector2d(endRight ? r : -r, 0.0);
    const ZcGePoint2d hStart = m_center + ZcGeVector2d(endRight ? -r : r, 0.0);
    other = atStart != 0 ? hEnd : hStart;
  }
  if (shiftBack != 0) translate(b - other);
  // An infinite grade turns the points by an angle that is not a number:
  // put back rather than file points that are not numbers.
  if (!CeFinite(m_start) || !CeFinite(m_end) || !CeFinite(m_center)) {
    restore(entry);
    return 0;
  }
  return 1;
}

int KxDbProfileEntityCurveCircular::setCurveByFixPrjGrade(double lengthProj, double grade, int gradeAtStart,
                                                          int noShift) {
  assertWriteEnabled();
  // This is the grade of the end that holds. Giving the other end the same grade would call for a
  // straight line, so there is no arc to compute.
  const double current = gradeAtStart != 0 ? endGrade() : startGrade();
  if (current == grade) return 0;
  const ZcGePoint2d p = gradeAtStart != 0 ? m_end : m_start;
  const ZcGePoint2d q = gradeAtStart != 0 ? m_start : m_end;
  const ZcGeVector2d t = gradeAtStart != 0 ? endTangent() : -startTangent();
  // p keeps its point and its tangent, so the new centre stays on the line from p through the old
  // one, and u is the direction along it.
  const ZcGeVector2d u = CeUnit(m_center - p);
  const double sigma = m_end.x < m_start.x ? -1.0 : 1.0;
  const ZcGeVector2d v = CeUnit(ZcGeVector2d(sigma, grade));
  double turn = 0.0;
  int direction = 0;
  if (gradeAtStart == 0) {
    // A tangent that rises from start to end means a sag, which runs counter-clockwise on a
    // forward curve; a falling one means a crest. The quarter turn makes n point from the moving
    // end to the centre, so its sign has to agree with the direction.
    turn = t.y < v.y ? kCePi / 2.0 : -kCePi / 2.0;
    direction = t.y < v.y ? 0 : 1;
  } else {
    turn = v.y <= t.y ? kCePi / 2.0 : -kCePi / 2.0;
    direction = v.y <= t.y ? 0 : 1;
  }
  ZcGeVector2d n = v;
  n.rotateBy(turn);
  n = CeUnit(n);
  // k is the radius. The ends differ by k * (u - n), and its station part must equal the wanted
  // length. With a level start on a crest, u is (0, -1); an end grade of -0.75 gives n of (-0.6,
  // -0.8), so a length of 60 needs a radius of 100, and the end lands 60 along and 20 down.
  const double k = lengthProj / std::fabs(n.x - u.x);
  // If the bend changes from crest to sag or back, the centre crosses to the other side of p.
  const ZcGePoint2d center = direction == m_clockWise ? p + u * k : p - u * k;
  const ZcGePoint2d moved = center - n * k;
  // An infinite grade, or two directions that share their station component,
  // give no finite centre: refused rather than file points that are not
  // numbers.
  if (!CeFinite(center) || !CeFinite(moved)) return 0;
  m_center = center;
  (gradeAtStart == 0 ? m_end : m_start) = moved;
  m_clockWise = direction;
  // Without this shift p stays in place; with it the end that took the new grade goes back to its
  // old point and p moves instead.
  if (noShift == 0) translate(q - moved);
  return 1;
}

int KxDbProfileEntityCurveCircular::setProjectionLengthByGradeFixRadius(double lengthProj, int moveEnd,
                                                                        int keepMovedPoint) {
  assertWriteEnabled();
  const bool forward = m_end.x > m_start.x;
  // The target is the station the moving end must reach on the unchanged circle. On a curve from
  // 100 to 180, a length of 60 puts a moving end at 160 or a moving start at 120. The end that
  // stays keeps its grade, because neither it nor the centre moves.
  double target = 0.0;
  if (forward)
    target = moveEnd != 0 ? m_start.x + lengthProj : m_end.x - lengthProj;
  else
    target = moveEnd != 0 ? m_start.x - lengthProj : m_end.x + lengthProj;
  ZcGePoint2d p;
  if (halfCircleAtStation(target, p) == 0) return 0;
  ZcGePoint2d& moving = moveEnd != 0 ? m_end : m_start;
  if (keepMovedPoint == 0) {
    moving = p;
  } else {
    // The moving end keeps its point: the other end and the centre follow.
    const ZcGeVector2d d = moving - p;
    (moveEnd != 0 ? m_start : m_end) += d;
    m_center += d;
  }
  return 1;
}

int KxDbProfileEntityCurveCircular::setProjectionLengthByFixRadius(double lengthProj, int keepStart, int keepEnd) {
  assertWriteEnabled();
  const double r = radius();
  ZcGePoint2d p1, p2;
  bool fallback = false;
  // The new length is laid out evenly about the middle station, right end first. If that runs off
  // the circle, the right end is pinned at the outermost point: with the centre at 100, a radius
  // of 50 and ends at 120 and 140, a length of 60 asks for 160, so 150 and 90 are used.
  if (halfCircleAtStation((m_start.x + m_end.x) / 2.0 + lengthProj / 2.0, p1) == 0) {
    p1 = m_center + ZcGeVector2d(r, 0.0);
    fallback = true;
  }
  if (halfCircleAtStation(p1.x - lengthProj, p2) == 0) {
    // The pinned position has already been tried in this case, so no other placing is left.
    // Otherwise one more attempt is made from the outermost point, which fails only when the
    // length exceeds the diameter.
    if (fallback) return 0;
    p1 = m_center + ZcGeVector2d(r, 0.0);
    if (halfCircleAtStation(p1.x - lengthProj, p2) == 0) return 0;
  }
  const bool forward = m_end.x > m_start.x;
  const ZcGePoint2d newStart = forward ? p2 : p1, newEnd = forward ? p1 : p2;
  ZcGeVector2d d(0, 0);
  // A kept end gets its old point back by moving the whole arc. If both flags are set, the shift
  // for the end replaces the one for the start.
  if (keepStart != 0) d = m_start - newStart;
  if (keepEnd != 0) d = m_end - newEnd;
  m_start = newStart + d;
  m_end = newEnd + d;
  m_center += d;
  return 1;
}

int KxDbProfileEntityCurveCircular::setRadiusByGradeFixLength(double radius, int keepStart, int keepMovedPoint) {
  assertWriteEnabled();
  const Saved entry = save();
  // Rescaling along the rays from the centre keeps the grades at both ends. The kept end is then
  // moved back to its point, and the other end slides along the new circle to its old station,
  // giving up its grade so that the station length holds.
  m_start = m_center + CeUnit(m_start - m_center) * radius;
  m_end = m_center + CeUnit(m_end - m_center) * radius;
  translate(keepStart != 0 ? entry.start - m_start : entry.end - m_end);
  const ZcGePoint2d oldMoving = keepStart != 0 ? entry.end : entry.start;
  ZcGePoint2d p;
  if (halfCircleAtStation(oldMoving.x, p) == 0) {
    restore(entry);
    return 0;
  }
  (keepStart != 0 ? m_end : m_start) = p;
  // Both points share a station, so this shift is purely vertical and the kept end gives up its
  // elevation instead.
  if (keepMovedPoint != 0) translate(oldMoving - p);
  return 1;
}

int KxDbProfileEntityCurveCircular::setElevationByFixGrade(double elevation, int moveStart, int keepMovedPoint) {
  assertWriteEnabled();
  int n = 0;
  ZcGePoint2d q1, q2;
  // The end slides along the unchanged circle to the wanted elevation. The horizontal line can
  // meet the half circle twice, and most of what follows picks the right one of the two points.
  if (!halfCircle().intersectWith(ZcGeLine2d(ZcGePoint2d(0.0, elevation), ZcGeVector2d(1, 0)), n, q1, q2) || n == 0)
    return 0;
  const ZcGePoint2d b = moveStart != 0 ? m_start : m_end;
  const double a0 = moveStart != 0 ? startAngle() : endAngle();
  ZcGePoint2d chosen = q1;
  if (n > 1) {
    const bool firstNear = q1.distanceTo(b) <= q2.distanceTo(b);
    const ZcGePoint2d nearP = firstNear ? q1 : q2, farP = firstNear ? q2 : q1;
    // The end already has this elevation, so the request is taken to mean the other point at the
    // same height.
    if (nearP.isEqualTo(b)) {
      chosen = farP;
    } else {
      const double fixedAngle = moveStart != 0 ? endAngle() : startAngle();
      ZcGePoint2d& moving = moveStart != 0 ? m_start : m_end;
      const ZcGePoint2d keep = moving;
      // The end is put on the candidate just long enough to read its angle there, then set back,
      // because the tests below still need the curve as it was.
      moving = nearP;
      const double a1 = moveStart != 0 ? startAngle() : endAngle();
      moving = keep;
      const bool sag = isCrest() == 0;
      // If the old and the new angle lie on the same side of the fixed end, the slide does not
      // pass over that end and the nearer point is right. On a crest centred at station 100 with
      // radius 50, a start at 65 and an end at 110, a height of 40 above the centre is met at 70
      // and 130, and 70 is chosen.
      const bool sameSide = (a0 > fixedAngle && a1 > fixedAngle) || (a0 < fixedAngle && a1 < fixedAngle);
      if (sameSide) {
        // The lower half of the circle runs up to a full turn, where the angle can read as 0.
        // Comparing sizes then misleads, so a sag with an angle of exactly 0 has the choice
        // reversed.
        double relevant = 0.0;
        if (moveStart == 0)
          relevant = m_clockWise == 0 ? a0 : a1;
        else
          relevant = m_clockWise == 0 ? a1 : a0;
        chosen = sag && relevant == 0.0 ? farP : nearP;
      } else {
        const bool directionMatches = moveStart == 0 ? m_clockWise == 0 : m_clockWise != 0;
        chosen = sag && (a0 == 0.0 || a1 == 0.0) && directionMatches ? nearP : farP;
      }
    }
  }
  (moveStart != 0 ? m_start : m_end) = chosen;
  // The moved end goes back to its old point and the rest of the arc takes the change instead.
  if (keepMovedPoint != 0) translate(b - chosen);
  return 1;
}

int KxDbProfileEntityCurveCircular::setRadiusFixProj(double radius) {
  assertWriteEnabled();
  const Saved entry = save();
  // The centre stays, the circle takes the new size, and each end slides to its old station on it,
  // so only elevations change. The ends are rescaled first because halfCircle is worked out from
  // the current members.
  m_start = m_center + CeUnit(m_start - m_center) * radius;
  m_end = m_center + CeUnit(m_end - m_center) * radius;
  // A negative radius throws the ends to the opposite side of the centre, turning a crest into a
  // sag; the direction is swapped too, so the curve still runs the same way along the stations.
  if (radius < 0.0) setClockWise(m_clockWise == 0 ? 1 : 0);
  ZcGePoint2d s, e;
  if (halfCircleAtStation(entry.start.x, s) == 0 || halfCircleAtStation(entry.end.x, e) == 0) {
    restore(entry);
    return 0;
  }
  m_start = s;
  m_end = e;
  return 1;
}

// --- edits by lock ---

int KxDbProfileEntityCurveCircular::setRadiusByBlockType(double radius) {
  assertWriteEnabled();
  // The flags say what must survive the edit: the station length, the radius, the start point, the
  // end point, the start grade and the end grade. The methods below unpack them in this same order
  // and refuse at once when the quantity to be edited is itself locked.
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (R) return 0;
  const Saved entry = save();
  auto pvi = [this](ZcGePoint2d& point) {
    return ZcGeLine2d(m_start, startTangent()).intersectWith(ZcGeLine2d(m_end, endTangent()), point);
  };
  // A negative radius puts the ends on the other half of the circle.
  auto rescale = [this](double r) {
    m_start = m_center + CeUnit(m_start - m_center) * r;
    m_end = m_center + CeUnit(m_end - m_center) * r;
  };
  auto throughBoth = [&]() {
    // Two fixed ends and a radius leave no freedom for the tangents, so a locked grade rules this
    // out.
    if (GS || GE) return 0;
    const int done = set(m_start, m_end, m_clockWise, radius);
    if (done != 0 && isCurveEnable() == 0) {
      restore(entry);
      return 0;
    }
    return done;
  };
  if (!L) {
    if (!Sp && !Ep) {
      ZcGePoint2d before, after;
      const bool hadPvi = pvi(before);
      // With a negative radius the crest becomes a sag (or back) that keeps
      // its direction of travel.
      rescale(radius);
      if (radius < 0.0) setClockWise(m_clockWise == 0 ? 1 : 0);
      // Rescaling about the centre keeps both grades but moves the point where the end tangents
      // cross. Shifting by the difference puts that point back, so the neighbouring grade lines
      // still meet where they did. Parallel tangents have no such point and the centre stays
      // instead.
      if (hadPvi && pvi(after)) translate(before - after);
      return 1;
    }
    if (Sp && Ep) return throughBoth();
    rescale(radius);
    translate(Ep ? entry.end - m_end : entry.start - m_start);
    return 1;
  }
  if (Sp && Ep) return throughBoth();
  // A station length and two grades already determine the radius.
  if (GS && GE) return 0;
  if (GE) return setRadiusByGradeFixLength(radius, 0, Sp);
  if (GS) return setRadiusByGradeFixLength(radius, 1, Ep);
  if (Ep || Sp) {
    // Both stations hold in this edit, so the shift that follows is vertical and returns the
    // locked end to its elevation.
    if (setRadiusFixProj(radius) == 0) return 0;
    translate(Ep ? entry.end - m_end : entry.start - m_start);
    return 1;
  }
  return setRadiusFixProj(radius);
}

int KxDbProfileEntityCurveCircular::setLengthProjectionByBlockType(double lengthProj) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (L) return 0;
  const double current = this->lengthProj();
  const double h = lengthProj / current;
  const ZcGePoint2d m((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0);
  // Scaling evenly about the middle of the chord changes length and radius in the same proportion
  // and keeps the grades: going from 80 to 120 gives a factor of 1.5 and turns a radius of 400
  // into 600.
  auto scaled = [&](const ZcGePoint2d& p) { return m + (p - m) * h; };
  if (!R) {
    // A curve without station extent has no scale to the new one: scaling
    // by an infinite factor would store points that are not numbers.
    if (current == 0.0) return 0;
    if (!Sp && !Ep) {
      ZcGePoint2d before, after;
      const bool hadPvi =
          ZcGeLine2d(m_start, startTangent()).intersectWith(ZcGeLine2d(m_end, endTangent()), before);
      set(scaled(m_start), scaled(middlePoint()), scaled(m_end));
      if (hadPvi && ZcGeLine2d(m_start, startTangent()).intersectWith(ZcGeLine2d(m_end, endTangent()), after))
        translate(before - after);
      return 1;
    }
    // Two locked ends already fix the station length.
    if (Sp && Ep) return 0;
    ZcGePoint2d s = scaled(m_start), mid = scaled(middlePoint()), e = scaled(m_end);
    const ZcGeVector2d d = Ep ? m_end - e : m_start - s;
    set(s + d, mid + d, e + d);
    return 1;
  }
  if ((GS && GE) || (Sp && Ep)) return 0;
  // With the radius locked, the end whose grade is locked stays and the other one slides along the
  // circle. If the sliding end has its point locked, the arc is shifted to return it there, which
  // does not disturb the grade.
  if (GE) return setProjectionLengthByGradeFixRadius(lengthProj, 0, Sp);
  if (GS) return setProjectionLengthByGradeFixRadius(lengthProj, 1, Ep);
  return setProjectionLengthByFixRadius(lengthProj, Sp, Ep);
}

int KxDbProfileEntityCurveCircular::setStartStationByBlockType(double station) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (Sp) return 0;
  const ZcGePoint2d p(station, m_start.y);
  // This is the station length that results if the end stays put: an end at 180 and a new start at
  // 120 give 60.
  const double lp = m_end.x > m_start.x ? m_end.x - station : station - m_end.x;
  if (!L && !R && !Ep && !GS && !GE) {
    const ZcGePoint2d oldStart = m_start, mid = middlePoint(), end = m_end;
    set(p, mid, end);
    // Rebuilding through the old start and the same middle and end brings the former curve back.
    if (isCurveEnable() == 0) {
      set(oldStart, mid, end);
      return 0;
    }
    return 1;
  }
  // Either the length is locked or radius and grades together fix it, so the shape cannot change
  // and the arc can only be shifted. That moves the end as well, which a locked end forbids.
  if (L || (R && GS && GE)) {
    if (Ep) return 0;
    translate(ZcGeVector2d(station - m_start.x, 0.0));
    return 1;
  }
  // The start has to keep its grade, so it cannot slide along the circle. The end slides instead
  // until the length is right, and the arc is then shifted to put the end back, which carries the
  // start to the wanted station.
  if (R && GS) return setProjectionLengthByGradeFixRadius(lp, 1, 1);
  if (R) return setProjectionLengthByGradeFixRadius(lp, 0, 0);
  if (GS && GE) return setCurveByFixPrjGrade(lp, startGrade(), 1, 1);
  if (GS) return set(p, m_end, startGrade(), 1), 1;
  if (GE) return set(p, m_end, endGrade(), 0), 1;
  setStartStationElevation(station, m_start.y);
  return 1;
}

int KxDbProfileEntityCurveCircular::setEndStationByBlockType(double station) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (Ep) return 0;
  const ZcGePoint2d p(station, m_end.y);
  const double lp = m_end.x > m_start.x ? station - m_start.x : m_start.x - station;
  if (!L && !R && !Sp && !GS && !GE) {
    const ZcGePoint2d start = m_start, mid = middlePoint(), oldEnd = m_end;
    set(start, mid, p);
    if (isCurveEnable() == 0) {
      set(start, mid, oldEnd);
      return 0;
    }
    return 1;
  }
  if (L || (R && GS && GE)) {
    if (Sp) return 0;
    translate(ZcGeVector2d(station - m_end.x, 0.0));
    return 1;
  }
  // The mirror of the start edit: the start slides to set the length and is shifted back to its
  // point, so the end reaches its station with its grade unchanged.
  if (R && GE) return setProjectionLengthByGradeFixRadius(lp, 0, 1);
  if (R) return setProjectionLengthByGradeFixRadius(lp, 1, 0);
  if (GS && GE) return setCurveByFixPrjGrade(lp, endGrade(), 0, 1);
  if (GE) return set(m_start, p, endGrade(), 0), 1;
  if (GS) return set(m_start, p, startGrade(), 1), 1;
  setEndStationElevation(station, m_end.y);
  return 1;
}

int KxDbProfileEntityCurveCircular::setStartElevationByBlockType(double elevation) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (Sp) return 0;
  const ZcGePoint2d p(m_start.x, elevation);
  if (!L && !R && !Ep && !GS && !GE) {
    const ZcGePoint2d oldStart = m_start, mid = middlePoint(), end = m_end;
    set(p, mid, end);
    if (isCurveEnable() == 0) {
      set(oldStart, mid, end);
      return 0;
    }
    return 1;
  }
  // Changing an elevation leaves both stations alone, so a locked length need not be looked at
  // here; the radius gives way.
  if (!R) {
    if (!GS && !GE)
      setStartStationElevation(m_start.x, elevation);
    else if (GS && !GE)
      set(p, m_end, startGrade(), 1);
    else if (GE && !GS)
      set(p, m_end, endGrade(), 0);
    return 1;
  }
  if (!L && !GS) return setElevationByFixGrade(elevation, 1, 0);
  // The start grade is locked, so the end makes the opposite move and the arc is shifted back by
  // it. With elevations 10 and 14 and a wanted start of 12, the end slides down to 12, then
  // everything rises by 2, leaving 12 and 14.
  if (!L && GS && !GE) return setElevationByFixGrade(m_end.y + m_start.y - elevation, 0, 1);
  // What remains is a shape that cannot change, so it is shifted vertically, and a locked end
  // rules that out.
  if (Ep) return 0;
  translate(ZcGeVector2d(0.0, elevation - m_start.y));
  return 1;
}

int KxDbProfileEntityCurveCircular::setEndElevationByBlockType(double elevation) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (Ep) return 0;
  const ZcGePoint2d p(m_end.x, elevation);
  if (!L && !R && !Sp && !GS && !GE) {
    const ZcGePoint2d start = m_start, mid = middlePoint(), oldEnd = m_end;
    set(start, mid, p);
    if (isCurveEnable() == 0) {
      set(start, mid, oldEnd);
      return 0;
    }
    return 1;
  }
  if (!R) {
    if (!GS && !GE)
      setEndStationElevation(m_end.x, elevation);
    else if (GS && !GE)
      set(m_start, p, startGrade(), 1);
    else if (GE && !GS)
      set(m_start, p, endGrade(), 0);
    return 1;
  }
  if (!L && !GE) return setElevationByFixGrade(elevation, 0, 0);
  // The opposite slide is made by the start this time, so the end is only shifted and keeps its
  // locked grade.
  if (!L && GE && !GS) return setElevationByFixGrade(m_end.y + m_start.y - elevation, 1, 1);
  if (Sp) return 0;
  translate(ZcGeVector2d(0.0, elevation - m_end.y));
  return 1;
}

int KxDbProfileEntityCurveCircular::setStartGradeByBlockType(double grade) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (GS) return 0;
  if (Sp && Ep) {
    // Two fixed ends and one grade settle the centre, and with it the radius and the other grade,
    // so neither of those may be locked.
    if (R || GE) return 0;
    const Saved entry = save();
    const int done = set(m_start, m_end, grade, 1);
    if (done != 0 && isCurveEnable() == 0) {
      restore(entry);
      return 0;
    }
    return done;
  }
  if (L && GE) {
    if (R) return 0;
    // Length and both grades decide the radius here, so a locked radius is refused above. A locked
    // end point suppresses the final shift; otherwise the start returns to its old point and the
    // end moves.
    return setCurveByFixPrjGrade(lengthProj(), grade, 1, Ep);
  }
  // The locks serve directly as the flags: a locked length holds the far end's station, a locked
  // end point brings the arc back to it, and a locked end grade makes that end follow the centre.
  return rotateByGrade(grade, 1, L, Ep, GE);
}

int KxDbProfileEntityCurveCircular::setEndGradeByBlockType(double grade) {
  assertWriteEnabled();
  const int L = m_block[0], R = m_block[1], Sp = m_block[2], Ep = m_block[3], GS = m_block[4], GE = m_block[5];
  if (GE) return 0;
  if (Sp && Ep) {
    if (R || GS) return 0;
    const Saved entry = save();
    const int done = set(m_start, m_end, grade, 0);
    if (done != 0 && isCurveEnable() == 0) {
      restore(entry);
      return 0;
    }
    return done;
  }
  if (L && GS) {
    if (R) return 0;
    return setCurveByFixPrjGrade(lengthProj(), grade, 0, Sp);
  }
  // Seen from the end, the far side is the start, so its point and grade locks are passed on here.
  return rotateByGrade(grade, 0, L, Sp, GS);
}
