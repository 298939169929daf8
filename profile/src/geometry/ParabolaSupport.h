// Small helpers shared by the parabola's source files: finiteness tests, the
// no-value conventions, the guard of the bisections and the slope of a grade
// line.
#pragma once

#include "KxGeParabola.h"

#include <appearance/KxStNoValue.h>
#include <numerics/KxMtNoValue.h>

#include <cmath>
#include <functional>

namespace KxPfParabola {

using KxSt::kNoValue;
using kxmt::kInfiniteRadius;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
inline const ZcGePoint2d kNoPoint{kNoValue, kNoValue};

inline bool finite(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool finite(const ZcGeVector2d& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finite(const KxGeParabola& p) {
  return finite(p.basePoint()) && std::isfinite(p.gradeIn()) && std::isfinite(p.gradeOut()) &&
         std::isfinite(p.lengthProj());
}

// +1 for a curve towards increasing stations (L >= 0), -1 otherwise.
inline double sigmaOf(double lengthProj) { return lengthProj >= 0.0 ? 1.0 : -1.0; }

// Guards a bisection against running forever: it ends when the midpoint
// equals one end of its interval (double precision can halve no further) or
// after more halvings than any interval of doubles needs.
class Halving {
public:
  bool next(double a, double mid, double b) {
    if (mid == a || mid == b || !std::isfinite(mid)) return false;
    return ++m_count <= 2200;
  }

private:
  int m_count = 0;
};

// The slope of a grade line; false for a line whose station extent is below
// the global point tolerance (vertical) or that is not finite.
bool slopeOf(const ZcGeLineSeg2d& line, double& slope);

// The most moves the seed-and-slide refinement makes from one seed.
constexpr int kMaxSlideMoves = 100000;

// The seed-and-slide refinement of the radius and arc-to-arc fillets: a
// point slides along an element, held as a position r between 0 and `total`;
// `candidate(r, seed, best, deviation)` builds the best fillet there and
// reports how far it misses the condition (false when none is built; `seed`
// is true for the seed's own position). Each seed position that gives a
// candidate is refined by steps that shrink tenfold on every reversal or
// failed move; the result is appended when it misses by less than 1e-4.
using SlideCandidate = std::function<bool(double r, bool seed, KxGeParabola& best, double& deviation)>;
void slideRefine(const ZcGeDoubleArray& seedPositions, double initialStep, double total,
                 const SlideCandidate& candidate, ZcArray<KxGeParabola>& out);

// Arc-length position of a point of a circular arc from the start of its
// interval, and the point at a position; the whole length.
double arcPosition(const ZcGeCircArc2d& arc, const ZcGePoint2d& p);
ZcGePoint2d arcPointAt(const ZcGeCircArc2d& arc, double r);
double arcTotal(const ZcGeCircArc2d& arc);

// Deletes the heap arcs of a seed list.
void deleteArcs(ZcArray<void*>& arcs);

// A parabola no member writes: its fields are not numbers.
KxGeParabola unwritten();

// Exactly the same point (no tolerance).
inline bool sameSpot(const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x == b.x && a.y == b.y; }
inline ZcGePoint2d midpointOf(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  return ZcGePoint2d(a.x + (b.x - a.x) / 2.0, a.y + (b.y - a.y) / 2.0);
}

// The elevation of the (unbounded) parabola at a station.
inline double elevationAt(const KxGeParabola& p, double station) {
  return p.pointAtLengthProj(station - p.basePoint().x).y;
}

// The refinement's first step from the seeds' start points: 1, or a tenth
// of the distance of two start points closer than a tenth of the step.
double seedStep(const ZcGePoint2dArray& starts);

// mirrorVert of every curve; a curve that stops being finite is dropped.
void mirrorAll(ZcArray<KxGeParabola>& curves, const ZcGePoint2d& p);
// Writes the mirror image of a twin's result into out and passes the twin's
// result on; 0 with out untouched when the twin wrote nothing or the image
// is not finite.
int mirrorBack(KxGeParabola p, const ZcGePoint2d& axisPoint, int result, KxGeParabola& out);

// The arc's tangent at a point of it as a segment of two units centred on
// the point (from p - u to p + u, or reversed); false where it has none.
bool tangentSegment(const ZcGeCircArc2d& arc, const ZcGePoint2d& p, ZcGeLineSeg2d& seg, bool reversed = false);

// The mirror line of the mirror members: the vertical through p.
inline ZcGeLine2d verticalThrough(const ZcGePoint2d& p) { return ZcGeLine2d(p, ZcGeVector2d(0.0, 1.0)); }

}  // namespace KxPfParabola
