// KxGeParabola: construction, evaluation, arc length, points off the curve
// and the two mirror transformations.
#include "KxGeParabola.h"

#include "ParabolaSupport.h"

#include <cmath>

using namespace KxPfParabola;

namespace {

// The mean of sqrt(1 + u*u) over u from a to b: the arc length of a parabola
// per unit of station between two grades. Narrow ranges are integrated
// (Gauss-Legendre, 4 points) because the closed form loses its digits there
// to cancellation; wider ones use the closed form.
double meanSlopeLength(double a, double b) {
  const double w = b - a;
  // Equal grades would make the closed form divide by zero. The integrand is then constant, so its
  // value is already the mean.
  if (w == 0.0) return std::hypot(1.0, a);
  if (std::fabs(w) <= 1e-2) {
    static const double x[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
    static const double wt[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
    const double mid = (a + b) / 2.0, half = w / 2.0;
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += wt[i] * std::hypot(1.0, mid + half * x[i]);
    // The four weights add up to 2, the width of the reference interval -1 to 1, so halving the
    // sum gives the mean. The width w cancels out and its sign does not matter.
    return sum / 2.0;
  }
  auto F = [](double u) { return (std::asinh(u) + u * std::hypot(1.0, u)) / 2.0; };
  return (F(b) - F(a)) / w;
}

}  // namespace

// Stores the four values unchecked. The length is measured in station and may be negative, in
// which case the curve runs from the base point towards lower stations.
KxGeParabola::KxGeParabola(const ZcGePoint2d& basePoint, double gradeIn, double gradeOut, double lengthProj)
    : m_gradeIn(gradeIn), m_gradeOut(gradeOut), m_lengthProj(lengthProj), m_basePoint(basePoint) {}

KxGeParabola::KxGeParabola(const ZcGePoint2d& start, const ZcGePoint2d& middle, const ZcGePoint2d& end) {
  set(start, middle, end);
}

KxGeParabola::KxGeParabola(const ZcGePoint2d& start, const ZcGeVector2d& startDirection, const ZcGePoint2d& end) {
  const double L = end.x - start.x;
  const double g1 = startDirection.y / startDirection.x;
  const double g2 = 2.0 * (end.y - start.y) / L - g1;
  // The quotients above are taken before this test: a zero divisor gives an infinite or undefined
  // grade, which is caught here. The curve then becomes the fallback that the three-point set also
  // uses, from the origin with grades 0 to 1 over length 1.
  if (startDirection.x == 0.0 || L == 0.0 || !finite(start) || !finite(g1) || !finite(g2)) {
    set(ZcGePoint2d::kOrigin, 0.0, 1.0, 1.0);
    return;
  }
  set(start, g1, g2, L);
}

// Solves y = g1·t + (g2 - g1)·t²/(2L) through the three points. The middle one may stand at any
// station strictly between the others. Points (0, 0), (50, 2), (100, 2) give g1 = (200 - 50) /
// 2500 = 0.06 and g2 = 0.04 - 0.06 = -0.02. Points out of station order, or not finite, give the
// fallback curve and no error.
void KxGeParabola::set(const ZcGePoint2d& start, const ZcGePoint2d& middle, const ZcGePoint2d& end) {
  const double x1 = start.x, x2 = middle.x, x3 = end.x;
  const bool between = (x1 < x2 && x2 < x3) || (x1 > x2 && x2 > x3);
  if (between && finite(start) && finite(middle) && finite(end)) {
    const double L = x3 - x1;
    const double d = x2 - x1;
    const double g1 = ((middle.y - start.y) * L - (end.y - start.y) * d * d / L) / (d * L - d * d);
    // The chord's grade is the mean of the two end grades, so one end grade follows from the
    // other.
    const double g2 = 2.0 * (end.y - start.y) / L - g1;
    if (std::isfinite(g1) && std::isfinite(g2)) {
      set(start, g1, g2, L);
      return;
    }
  }
  set(ZcGePoint2d::kOrigin, 0.0, 1.0, 1.0);
}

void KxGeParabola::set(const ZcGePoint2d& basePoint, double gradeIn, double gradeOut, double lengthProj) {
  m_basePoint = basePoint;
  m_gradeIn = gradeIn;
  m_gradeOut = gradeOut;
  m_lengthProj = lengthProj;
}

// Needs different stations and an end direction that is not vertical, since both x differences are
// divisors and the grades are stored without a check.
void KxGeParabola::set(const ZcGePoint2d& start, const ZcGePoint2d& end, const ZcGeVector2d& endDirection) {
  const double L = end.x - start.x;
  const double g2 = endDirection.y / endDirection.x;
  const double g1 = 2.0 * (end.y - start.y) / L - g2;
  set(start, g1, g2, L);
}

// ------------------------------------------------------------------ basics

double KxGeParabola::curvatureCoefficient() const {
  // This is the constant second derivative of elevation by station. A curve of zero length counts
  // as straight, which keeps the division out of every evaluation built on this value.
  if (m_lengthProj == 0.0) return 0.0;
  return (m_gradeOut - m_gradeIn) / m_lengthProj;
}

double KxGeParabola::f_parabola(double t) const { return m_gradeIn * t + curvatureCoefficient() * t * t / 2.0; }

double KxGeParabola::f_length(double u) { return (std::asinh(u) + u * std::hypot(1.0, u)) / 2.0; }

bool KxGeParabola::lies(double t) const {
  // Both ends count as on the curve. The sign factor lets one test serve curves that run either
  // way in station, and a parameter that is not finite is refused.
  return std::isfinite(t) && sigmaOf(m_lengthProj) * t >= 0.0 && std::fabs(t) <= std::fabs(m_lengthProj);
}

ZcGePoint2d KxGeParabola::pointAtLengthProj(double t) const {
  return ZcGePoint2d(m_basePoint.x + t, m_basePoint.y + f_parabola(t));
}

double KxGeParabola::gradeAtParam(double t) const { return m_gradeIn + curvatureCoefficient() * t; }

ZcGePoint2d KxGeParabola::endPoint() const { return pointAtLengthProj(m_lengthProj); }

ZcGePoint2d KxGeParabola::topPoint() const {
  // Equal grades leave no vertex. Otherwise it lies where the grade is 0, which can be outside the
  // curve: grades 0.04 and -0.02 over 120 give t = 0.04 · 120 / 0.06 = 80, while grades 0.04 and
  // 0.02 give t = 240, past the end.
  if (m_gradeIn == m_gradeOut) return kNoPoint;
  const ZcGePoint2d p = pointAtLengthProj(m_gradeIn * m_lengthProj / (m_gradeIn - m_gradeOut));
  return finite(p) ? p : kNoPoint;
}

double KxGeParabola::topRadius() const {
  if (m_gradeIn == m_gradeOut) return kInfiniteRadius;
  // The radius at the vertex is signed like radiusAtParam: positive for a crest, negative for a
  // sag. Grades 0.04 to -0.02 over 120 give 2000.
  return m_lengthProj / (m_gradeIn - m_gradeOut);
}

double KxGeParabola::length() const {
  double s = 0.0;
  getDistAtParam(m_lengthProj, s, 1);
  return s;
}

// Area between the curve and its chord: two thirds of the chord's station length times the largest
// vertical gap, |g2 - g1|·L/8. Grades 0.04 to -0.02 over 120 have a gap of 0.9 and an area of 72.
double KxGeParabola::area() const { return std::fabs(m_gradeOut - m_gradeIn) * m_lengthProj * m_lengthProj / 12.0; }

ZcGePoint2d KxGeParabola::center() const {
  const double sigma = sigmaOf(m_lengthProj);
  ZcGeVector2d n1 = ZcGeVector2d(1.0, sigma * m_gradeIn).normalize(ZcGeContext::gTol);
  ZcGeVector2d n2 = ZcGeVector2d(1.0, sigma * m_gradeOut).normalize(ZcGeContext::gTol);
  n1.rotateBy(kHalfPi);
  n2.rotateBy(kHalfPi);
  // The centre is where the normals at the two ends meet. Equal grades make them parallel, and the
  // result is then kNoPoint.
  const ZcGeLine2d atStart(m_basePoint, n1), atEnd(endPoint(), n2);
  ZcGePoint2d c;
  if (!atStart.intersectWith(atEnd, c, ZcGeContext::gTol) || !finite(c)) return kNoPoint;
  return c;
}

// --------------------------------------------------------------- evaluation

int KxGeParabola::getPointAtParam(double t, ZcGePoint2d& p, int extend) const {
  // The point is written before the checks, so a caller gets the extended parabola's point even
  // when the return value is 0.
  p = pointAtLengthProj(t);
  if (!std::isfinite(t)) return 0;
  return extend != 0 || lies(t) ? 1 : 0;
}

double KxGeParabola::paramAtGrade(double g) const {
  if (m_gradeIn == m_gradeOut) return 0.0;
  return std::fabs(m_lengthProj) * (g - m_gradeIn) / (m_gradeOut - m_gradeIn);
}

ZcGePoint2d KxGeParabola::pointAtGrade(double g) const { return pointAtLengthProj(paramAtGrade(g)); }

double KxGeParabola::curvatureAtParam(double t) const {
  const double k = curvatureCoefficient();
  if (k == 0.0) return 0.0;
  const double g = gradeAtParam(t);
  // The minus sign makes a crest positive and a sag negative. The power of 1 + g² turns the second
  // derivative into true curvature, which is largest in size at the vertex.
  return -k / std::pow(1.0 + g * g, 1.5);
}

double KxGeParabola::radiusAtParam(double t) const {
  const double c = curvatureAtParam(t);
  return c == 0.0 ? kInfiniteRadius : 1.0 / c;
}

double KxGeParabola::paramAtCurvature(double k) const {
  if (m_lengthProj == 0.0 || m_gradeIn == m_gradeOut) return kInfiniteRadius;
  const double b = m_lengthProj / (m_gradeOut - m_gradeIn);
  const double q = 1.0 / (b * k);
  // From |k| = |1/b| / (1 + g²)^1.5 it follows that e = 1 + g² at the wanted point. Below 1 no
  // grade fits, because the curvature asked for exceeds that of the vertex. With b = -2000 and k =
  // 0.001, q is -0.5 and e about 0.63, so there is no such point.
  const double e = std::cbrt(q * q);
  if (e - 1.0 < 0.0) return kInfiniteRadius;
  return std::fabs((std::sqrt(e - 1.0) - m_gradeIn) * b);
}

double KxGeParabola::paramAtRadius(double r) const {
  if (r == 0.0) return kInfiniteRadius;
  return paramAtCurvature(1.0 / r);
}

ZcGeVector2d KxGeParabola::tangentAtParam(double t, const ZcGeTol& tol) const {
  return ZcGeVector2d(1.0, sigmaOf(m_lengthProj) * gradeAtParam(t)).normalize(tol);
}

ZcGeVector2d KxGeParabola::startDirection() const { return tangentAtParam(0.0, ZcGeContext::gTol); }

ZcGeVector2d KxGeParabola::endDirection() const { return tangentAtParam(m_lengthProj, ZcGeContext::gTol); }

// ---------------------------------------------------------------- distances

int KxGeParabola::getDistAtParam(double t, double& s, int extend) const {
  // s(t) = t * (mean of sqrt(1 + u^2) between the start grade and grade(t)):
  // the closed form (F(grade(t)) - F(g1)) * L / (g2 - g1), also for equal
  // grades, where it is the length of the line.
  s = t * meanSlopeLength(m_gradeIn, gradeAtParam(t));
  // The distance has been written by now, whatever is returned; the result only tells whether t is
  // finite and, without extend, on the curve.
  if (!std::isfinite(t)) return 0;
  return extend != 0 || lies(t) ? 1 : 0;
}

int KxGeParabola::getDistAtPoint(const ZcGePoint2d& p, double& s, int extend) const {
  return getDistAtParam(p.x - m_basePoint.x, s, extend);
}

int KxGeParabola::getParamAtDist(double s, double& t, int extend) const {
  if (!std::isfinite(s)) return 0;
  const double total = length();
  if (extend == 0 && (s < 0.0 || s > total)) return 0;
  double lo = 0.0, hi = m_lengthProj;
  Halving halving;
  // Arc length has no simple inverse, but it grows steadily along the curve, so the bracket is
  // halved until it is within tolerance. The halving helper can end the loop earlier.
  while (std::fabs(hi - lo) > ZcGeContext::gTol.equalPoint()) {
    const double mid = (hi + lo) / 2.0;
    if (!halving.next(lo, mid, hi)) break;
    double sm = 0.0;
    if (!getDistAtParam(mid, sm, extend)) return 0;
    if (s > sm)
      lo = mid;
    else
      hi = mid;
  }
  t = (hi + lo) / 2.0;
  return s <= total ? 1 : 0;
}

double KxGeParabola::paramAtDistOnCurve(double s) const {
  const double total = length();
  // A distance off the curve, or an undefined one, gives parameter 0, so the point, grade and
  // tangent at such a distance are those of the base point.
  if (!(s >= 0.0 && s <= total)) return 0.0;
  double lo = 0.0, hi = m_lengthProj;
  Halving halving;
  while (std::fabs(hi - lo) > ZcGeContext::gTol.equalPoint()) {
    const double mid = (hi + lo) / 2.0;
    if (!halving.next(lo, mid, hi)) break;
    double sm = 0.0;
    if (!getDistAtParam(mid, sm, 0)) return 0.0;
    if (s > sm)
      lo = mid;
    else
      hi = mid;
  }
  return (hi + lo) / 2.0;
}

int KxGeParabola::getPointAtDist(double s, ZcGePoint2d& p, int) const {
  p = pointAtLengthProj(paramAtDistOnCurve(s));
  return 1;
}

double KxGeParabola::gradeAtDist(double s) const { return gradeAtParam(paramAtDistOnCurve(s)); }

ZcGeVector2d KxGeParabola::tangentAtDist(double s, const ZcGeTol& tol) const {
  return tangentAtParam(paramAtDistOnCurve(s), tol);
}

// ------------------------------------------------------ points off the curve

int KxGeParabola::getParamAtPoint(const ZcGePoint2d& p, double& t, int extend) const {
  if (!finite(p)) return 0;
  const ZcGePoint2d c = closestPointTo(p, 0);
  const double tc = c.x - m_basePoint.x;
  // Takes the parameter of the nearest point, and writes it even when the result is 0; only a p
  // that is not finite leaves t untouched.
  t = tc;
  const bool onCurve = std::fabs(c.y - m_basePoint.y - f_parabola(tc)) <= ZcGeContext::gTol.equalPoint();
  return onCurve && (extend != 0 || lies(tc)) ? 1 : 0;
}

int KxGeParabola::isOn(const ZcGePoint2d& p, int extend, const ZcGeTol& tol) const {
  return p.distanceTo(closestPointTo(p, extend)) <= tol.equalPoint() ? 1 : 0;
}

double KxGeParabola::gradeAtPoint(const ZcGePoint2d& p) const {
  // A point off the curve is accepted: the grade is the one at its nearest point.
  return gradeAtParam(closestPointTo(p, 0).x - m_basePoint.x);
}

ZcGeVector2d KxGeParabola::tangentAtPointOn(const ZcGePoint2d& p, const ZcGeTol& tol) const {
  return tangentAtParam(closestPointTo(p, 0).x - m_basePoint.x, tol);
}

int KxGeParabola::tangentAtPointOn(const ZcGePoint2d& p, ZcGeLine2d& line, const ZcGeTol& tol) const {
  const ZcGePoint2d c = closestPointTo(p, 0);
  const double tc = c.x - m_basePoint.x;
  line.set(p, tangentAtParam(tc, tol));
  const bool onCurve = std::fabs(c.y - m_basePoint.y - f_parabola(tc)) <= ZcGeContext::gTol.equalPoint();
  return onCurve && std::fabs(tc) <= std::fabs(m_lengthProj) && sigmaOf(m_lengthProj) * tc >= 0.0 ? 1 : 0;
}

int KxGeParabola::tangentAtPoint(const ZcGePoint2d& p, ZcGeVector2dArray& vectors) const {
  vectors.setPhysicalLength(0);
  // A straight curve has no tangent from a point off it.
  if (m_gradeIn == m_gradeOut || m_lengthProj == 0.0 || !finite(p)) return 0;
  const double tol = ZcGeContext::gTol.equalPoint();
  const double c = p.x - m_basePoint.x;
  const double v = p.y - m_basePoint.y;
  // A tangent touching at t passes through p when t² - 2ct + 2(v - g1·c)·L/(g2 - g1) = 0, and D is
  // the discriminant's quarter. With grades 0.04 to -0.02 over 120, c = 60 and v = 1.9, D is 3600
  // - 2000 = 1600, so the tangents touch at 20 and 100. A negative D means p lies on the inner
  // side of the curve, where no tangent reaches it.
  double D = c * c - (v - m_gradeIn * c) * 2.0 * m_lengthProj / (m_gradeOut - m_gradeIn);
  if (!std::isfinite(D)) return 0;
  if (std::fabs(D) < tol) D = 0.0;
  if (D < -tol) return 0;
  if (D > tol) {
    const double root = std::sqrt(D);
    for (const double t : {c + root, c - root}) {
      // These vectors run from p to the touching point and keep that length, unlike the unit
      // vector of the branch below.
      if (t >= 0.0 && t <= m_lengthProj) vectors.append(pointAtLengthProj(t) - p);
    }
  } else {
    // D = 0 means that p itself lies on the parabola, so the single tangent there is the answer.
    vectors.append(tangentAtPointOn(p, ZcGeContext::gTol));
  }
  return vectors.length();
}

// ----------------------------------------------------------- transformations

void KxGeParabola::switchDirection() {
  // The end point is computed from all four fields, so it must be taken before any of them
  // changes.
  const ZcGePoint2d end = endPoint();
  const double g1 = m_gradeIn;
  m_basePoint = end;
  m_gradeIn = m_gradeOut;
  m_gradeOut = g1;
  // The grades trade places but keep their signs, as they are rises per increasing station; only
  // the length turns negative. The curve from (0, 0) with grades 0.04 to -0.02 over 120 becomes
  // one from (120, 1.2) with -0.02 to 0.04 over -120.
  m_lengthProj = -m_lengthProj;
}

void KxGeParabola::mirrorVert(const ZcGePoint2d& p) {
  const ZcGePoint2d end = endPoint();
  const double g1 = m_gradeIn;
  // Mirrors about the vertical through p, of which only x is used. The old end becomes the new
  // start, so the length keeps its sign while the grades swap and change sign. With p.x = 0, the
  // curve from (0, 0) with 0.04 to -0.02 over 120 then starts at (-120, 1.2) with 0.02 to -0.04.
  m_basePoint = ZcGePoint2d(2.0 * p.x - end.x, end.y);
  m_gradeIn = -m_gradeOut;
  m_gradeOut = -g1;
}
