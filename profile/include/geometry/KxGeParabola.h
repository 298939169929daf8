// KxGeParabola: a vertical parabolic curve in the station-elevation plane of a
// profile (x station, y elevation), with its equation solvers and the
// parabolic fillets between grade lines, circular vertical curves and other
// parabolas.
//
// The curve is given by its start grade g1, end grade g2, signed projected
// length L and start point (x0, y0). The parameter t of every query is the
// signed station offset from the start: point(t) = (x0 + t, y0 + g1*t +
// (g2 - g1)*t*t/(2*L)), grade(t) = g1 + (g2 - g1)*t/L. The curve proper runs
// from t = 0 to t = L; with L < 0 it runs towards decreasing stations and
// occupies t from L to 0. Queries that take an int `extend` treat the curve
// as unbounded when it is nonzero; with 0 they report whether the parameter
// lies on the curve but compute their output either way. Results of type int
// are 1 (true) or 0 (false).
//
// Degenerate curves never give NaN or infinite values:
// - L = 0 is the straight line through the start with grade g1 (its curve
//   proper is the start point alone).
// - Equal grades are a straight line: no vertex (topPoint() is the no-value
//   point (-1e20, -1e20), topRadius() and radiusAtParam() are 1e20),
//   paramAtGrade() is 0, paramAtCurvature() is 1e20, lengths are those of
//   the line, and the tangents from an outside point are none.
// A parameter, distance or point that is not a finite number gives no result
// where a query can report one (0, an empty array, a null piece), so that no
// failure is reported as success; the value queries pass it on into their
// result.
//
// The fillet members are static. A member that yields one parabola writes it
// into `out` and returns 1 on success, 0 on failure; a member that may yield
// several first empties its array and appends every accepted solution, and
// returns 1 when the array is not empty unless it says it always returns 1.
// Members refuse (0, output untouched; an array member answers with an
// empty array) a grade line whose station extent is below the global point
// tolerance (a vertical line), a direction vector without a station
// component, and any input from which no finite curve can be built
// (parallel grade lines, a radius of 0 where the construction divides by it,
// a straight target parabola, values that are not finite numbers): the
// formulas would hand out a curve of infinite or undefined grades and
// lengths, which the caller would store in its PVIs and draw. A radius of 0
// between two grade lines gives the curve of length 0 at their
// intersection.
#pragma once

#include <db/EntityEnums.h>
#include <ge/CircArc2d.h>
#include <ge/GeArrays.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <rx/ZcArray.h>

class KxGeParabola {
public:
  // What the arc-to-arc search and the choice among several solutions match:
  // a point (x, y) to pass through, an arc length, a projected length or a
  // vertex radius.
  enum Condition { kPointOn = 0, kLength = 1, kLenProj = 2, kRadius = 3 };

  // The default parabola: start at the origin, grades 0 and 1, length 1.
  KxGeParabola(const ZcGePoint2d& basePoint = ZcGePoint2d::kOrigin, double gradeIn = 0, double gradeOut = 1,
               double lengthProj = 1);
  // The parabola through three points; the default parabola unless the
  // middle station lies strictly between the other two (decreasing stations
  // give a negative length), and also (rather than a parabola of undefined
  // values) unless all coordinates are finite.
  KxGeParabola(const ZcGePoint2d& start, const ZcGePoint2d& middle, const ZcGePoint2d& end);
  // The parabola from start with the grade of startDirection to end; the
  // default parabola when the direction has no station component, and also
  // (rather than a parabola of infinite or undefined grades) when the two
  // points share their station or a value is not finite.
  KxGeParabola(const ZcGePoint2d& start, const ZcGeVector2d& startDirection, const ZcGePoint2d& end);
  KxGeParabola(const KxGeParabola&) = default;
  ~KxGeParabola() = default;
  KxGeParabola& operator=(const KxGeParabola&) = default;

  // The three-point construction, fall-back included.
  void set(const ZcGePoint2d& start, const ZcGePoint2d& middle, const ZcGePoint2d& end);
  void set(const ZcGePoint2d& basePoint, double gradeIn, double gradeOut, double lengthProj);
  // The parabola from start to end arriving with the grade of endDirection,
  // stored as computed: a direction without a station component or points
  // sharing their station give infinite or undefined grades.
  void set(const ZcGePoint2d& start, const ZcGePoint2d& end, const ZcGeVector2d& endDirection);

  ZcGePoint2d basePoint() const { return m_basePoint; }
  void setBasePoint(const ZcGePoint2d& p) { m_basePoint = p; }
  double gradeIn() const { return m_gradeIn; }
  void setGradeIn(double g) { m_gradeIn = g; }
  double gradeOut() const { return m_gradeOut; }
  void setGradeOut(double g) { m_gradeOut = g; }
  double lengthProj() const { return m_lengthProj; }
  void setLengthProj(double l) { m_lengthProj = l; }

  // --- Derived points and measures ---
  ZcGePoint2d endPoint() const;
  // The vertex (grade 0) of the whole parabola, between the ends or not.
  ZcGePoint2d topPoint() const;
  // L/(g1 - g2): positive on a crest, negative on a sag.
  double topRadius() const;
  // Arc length from start to end; negative when L < 0.
  double length() const;
  // Area between the curve and its chord: |g2 - g1|*L*L/12.
  double area() const;
  // Intersection of the normals at the two ends; (-1e20, -1e20) when they
  // are parallel.
  ZcGePoint2d center() const;

  // --- Evaluation ---
  int getPointAtParam(double t, ZcGePoint2d& p, int extend) const;
  ZcGePoint2d pointAtLengthProj(double t) const;
  double gradeAtParam(double t) const;
  // |L|*(g - g1)/(g2 - g1).
  double paramAtGrade(double g) const;
  ZcGePoint2d pointAtGrade(double g) const;
  // Signed curvature: positive on a crest with L > 0.
  double curvatureAtParam(double t) const;
  // 1/curvature; exactly 1e20 where the curvature is 0.
  double radiusAtParam(double t) const;
  // The magnitude of the offset at which |curvature| is |k|; 1e20 when no
  // point of the parabola is that sharp.
  double paramAtCurvature(double k) const;
  double paramAtRadius(double r) const;
  ZcGeVector2d tangentAtParam(double t, const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGeVector2d startDirection() const;
  ZcGeVector2d endDirection() const;

  // --- Distances along the curve ---
  int getDistAtParam(double t, double& s, int extend) const;
  // Only the station of p counts.
  int getDistAtPoint(const ZcGePoint2d& p, double& s, int extend) const;
  // The parameter at an arc length by bisection; with extend 0 a distance
  // outside 0 to length() returns 0 and leaves t untouched.
  int getParamAtDist(double s, double& t, int extend) const;
  // The point at an arc length; a distance outside 0 to length() gives the
  // start point. Returns 1.
  int getPointAtDist(double s, ZcGePoint2d& p, int extend) const;
  double gradeAtDist(double s) const;
  ZcGeVector2d tangentAtDist(double s, const ZcGeTol& tol = ZcGeContext::gTol) const;

  // --- Points off the curve (through the nearest point of the bounded curve) ---
  int getParamAtPoint(const ZcGePoint2d& p, double& t, int extend) const;
  int isOn(const ZcGePoint2d& p, int extend = 0, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double gradeAtPoint(const ZcGePoint2d& p) const;
  ZcGeVector2d tangentAtPointOn(const ZcGePoint2d& p, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // `line` becomes the line through p itself with the tangent direction.
  int tangentAtPointOn(const ZcGePoint2d& p, ZcGeLine2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Tangents from an outside point: the vectors from p to the touching
  // points (a unit vector when p lies on the curve); the number of vectors.
  int tangentAtPoint(const ZcGePoint2d& p, ZcGeVector2dArray& vectors) const;

  // --- Transformations ---
  // The same curve run backwards (L changes sign).
  void switchDirection();
  // Mirror image in the vertical line through p; L keeps its sign.
  void mirrorVert(const ZcGePoint2d& p);

  // --- Nearest points, intersections, sampling, splitting ---
  // Feet of the normals from p; their number. A straight curve has one.
  int getNormalPoints(const ZcGePoint2d& p, ZcGePoint2dArray& points, int extend) const;
  ZcGePoint2d closestPointTo(const ZcGePoint2d& p, int extend) const;
  double distanceTo(const ZcGePoint2d& p, int extend) const;
  // The segment and arc forms empty `points` first, the parabola form
  // appends to it; 1 when `points` is not empty afterwards. The mode
  // extends this curve (1), the other operand (2) or both (3); a bounded
  // parabola is recognised only with L > 0.
  int intersectWith(const ZcGeLineSeg2d& seg, ZcGePoint2dArray& points,
                    ZcDb::Intersect mode = ZcDb::kOnBothOperands) const;
  int intersectWith(const ZcGeCircArc2d& arc, ZcGePoint2dArray& points,
                    ZcDb::Intersect mode = ZcDb::kOnBothOperands) const;
  int intersectWith(const KxGeParabola& other, ZcGePoint2dArray& points,
                    ZcDb::Intersect mode = ZcDb::kOnBothOperands) const;
  // n points evenly spaced in station, ends included; none for n < 2.
  void getSamplePointsProj(int n, ZcGePoint2dArray& points) const;
  // Points of the curve from t1 towards t2 every `step` (in the direction of
  // L), then t2 itself, with their parameters. Both arrays stay empty when
  // the step is not a positive finite number, when the walk cannot reach t2
  // (t1 < t2 on a curve with negative L) or when the step is too small to
  // move along the stations.
  void getSamplePointsProj(double t1, double t2, double step, ZcGePoint2dArray& points, ZcGeDoubleArray& params) const;
  // n points evenly spaced in arc length; none for n < 2.
  void getSamplePoints(int n, ZcGePoint2dArray& points) const;
  // Appends a polyline whose chords deviate from the curve by h (start and
  // end included). A height that is not a positive finite number gives the
  // start and end points only: a height of 0 would cut the curve into ever
  // shorter chords without end. `flag` is not used.
  void getPointsByChordHeight(double h, ZcGePoint2dArray& points, int flag = 0) const;
  // Two new parabolas (the caller deletes them) split at the parameter; both
  // null unless 0 <= t <= L.
  void getSplitCurves(double t, KxGeParabola*& first, KxGeParabola*& second) const;

  // --- Fillets between grade lines and arcs. X then Y in the direction of
  // increasing station: T a grade line (segment), V a grade (direction
  // through the given point), C a circular arc, P a parabola. ---
  static int fillet_TT_PointStart(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, ZcGePoint2d start, KxGeParabola& out);
  static int fillet_TT_PointEnd(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, ZcGePoint2d end, KxGeParabola& out,
                                int extend);
  static int fillet_TT_LenProj(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, double lengthProj, KxGeParabola& out);
  static int fillet_TT_Length(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, double length, KxGeParabola& out);
  static int fillet_TT_PointOn(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, ZcGePoint2d point, KxGeParabola& out);
  static int fillet_TT_Radius(ZcGeLineSeg2d line1, ZcGeLineSeg2d line2, double radius, KxGeParabola& out);
  static int fillet_VT_PointStart(ZcGeVector2d direction, ZcGePoint2d start, ZcGeLineSeg2d line2, KxGeParabola& out);
  static int fillet_TV_PointEnd(ZcGeLineSeg2d line1, ZcGeVector2d direction, ZcGePoint2d end, KxGeParabola& out);
  // Two parabolas joined at the station of the grade lines' intersection
  // plus midShift: out1 of projected length lengthProj1 from line 1, out2 of
  // lengthProj2 to line 2. 0 when the lengths do not allow it (out2 of zero
  // length, or lengths adding up to 0).
  static int fillet_Asymmetrical_TT_LenProjMidShift(const ZcGeLineSeg2d& line1, const ZcGeLineSeg2d& line2,
                                                    double lengthProj1, double lengthProj2, double midShift,
                                                    KxGeParabola& out1, KxGeParabola& out2, int extend1, int extend2);

  static int fillet_TC_PointStart(ZcGeLineSeg2d line, ZcGeCircArc2d arc, ZcGePoint2d start, ZcArray<KxGeParabola>& out);
  static int fillet_TC_PointEnd(ZcGeLineSeg2d line, ZcGeCircArc2d arc, ZcGePoint2d end, KxGeParabola& out, int extend);
  static int fillet_TC_LenProj(ZcGeLineSeg2d line, ZcGeCircArc2d arc, double lengthProj, ZcArray<KxGeParabola>& out,
                               int extend);
  static int fillet_TC_PointOn(ZcGeLineSeg2d line, ZcGeCircArc2d arc, ZcGePoint2d point, ZcArray<KxGeParabola>& out,
                               int extend);
  // Always returns 1: look at the array.
  static int fillet_TC_Radius(const ZcGeLineSeg2d& line, const ZcGeCircArc2d& arc, double radius,
                              ZcArray<KxGeParabola>& out, int extend);
  static int fillet_CT_PointStart(ZcGeCircArc2d arc, ZcGeLineSeg2d line, ZcGePoint2d start, KxGeParabola& out,
                                  int extend);
  static int fillet_CT_PointEnd(ZcGeCircArc2d arc, ZcGeLineSeg2d line, ZcGePoint2d end, ZcArray<KxGeParabola>& out);
  // The int arguments of these three are not used: the grade line is bounded.
  static int fillet_CT_LenProj(ZcGeCircArc2d arc, ZcGeLineSeg2d line, double lengthProj, ZcArray<KxGeParabola>& out,
                               int unused = 0);
  static int fillet_CT_Radius(const ZcGeCircArc2d& arc, const ZcGeLineSeg2d& line, double radius,
                              ZcArray<KxGeParabola>& out, int unused = 0);
  static int fillet_CT_PointOn(ZcGeCircArc2d arc, ZcGeLineSeg2d line, ZcGePoint2d point, ZcArray<KxGeParabola>& out,
                               int unused = 0);

  // Arc to arc; all but PointStart always return 1. The projected-length
  // form has no circular seed and yields no curve.
  static int fillet_CC_PointStart(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, ZcGePoint2d start,
                                  ZcArray<KxGeParabola>& out);
  static int fillet_CC_PointOn(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, ZcGePoint2d point, ZcArray<KxGeParabola>& out);
  static int fillet_CC_Length(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, double length, ZcArray<KxGeParabola>& out);
  static int fillet_CC_LenProj(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, double lengthProj, ZcArray<KxGeParabola>& out);
  static int fillet_CC_Radius(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, double radius, ZcArray<KxGeParabola>& out);

  // --- Fillets involving parabolas (source before, target after the new
  // curve) ---
  static int fillet_VP_PointStart(ZcGeVector2d direction, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                  int extend);
  static int fillet_PV_PointEnd(KxGeParabola source, ZcGeVector2d direction, ZcGePoint2d end, KxGeParabola& out,
                                int extend);
  static int fillet_TP_PointStart(ZcGeLineSeg2d line, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                  int extend);
  static int fillet_TP_PointOn(ZcGeLineSeg2d line, KxGeParabola target, ZcGePoint2d point, KxGeParabola& out,
                               int extend);
  static int fillet_TP_PointEnd(ZcGeLineSeg2d line, KxGeParabola target, ZcGePoint2d end, KxGeParabola& out,
                                int extend);
  static int fillet_TP_Radius(ZcGeLineSeg2d line, KxGeParabola target, double radius, ZcArray<KxGeParabola>& out,
                              int extend);
  static int fillet_PT_PointStart(KxGeParabola source, ZcGeLineSeg2d line, ZcGePoint2d start, KxGeParabola& out,
                                  int extend);
  static int fillet_PT_PointOn(KxGeParabola source, ZcGeLineSeg2d line, ZcGePoint2d point, KxGeParabola& out,
                               int extend);
  static int fillet_PT_PointEnd(KxGeParabola source, ZcGeLineSeg2d line, ZcGePoint2d end, KxGeParabola& out,
                                int extend);
  static int fillet_PT_Radius(KxGeParabola source, ZcGeLineSeg2d line, double radius, ZcArray<KxGeParabola>& out,
                              int extend);

  static int fillet_CP_PointStart(ZcGeCircArc2d arc, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                  int extend);
  static int fillet_CP_PointOn(ZcGeCircArc2d arc, KxGeParabola target, ZcGePoint2d point, ZcArray<KxGeParabola>& out,
                               int extend);
  static int fillet_CP_PointEnd(ZcGeCircArc2d arc, KxGeParabola target, ZcGePoint2d end, ZcArray<KxGeParabola>& out);
  // Always returns 1: look at the array.
  static int fillet_CP_Radius(ZcGeCircArc2d arc, KxGeParabola target, double radius, ZcArray<KxGeParabola>& out,
                              int extend);
  static int fillet_PC_PointStart(KxGeParabola source, ZcGeCircArc2d arc, ZcGePoint2d start,
                                  ZcArray<KxGeParabola>& out);
  static int fillet_PC_PointOn(KxGeParabola source, ZcGeCircArc2d arc, ZcGePoint2d point, ZcArray<KxGeParabola>& out,
                               int extend);
  static int fillet_PC_PointEnd(KxGeParabola source, ZcGeCircArc2d arc, ZcGePoint2d end, KxGeParabola& out, int extend);
  // Always returns 1: look at the array.
  static int fillet_PC_Radius(KxGeParabola source, ZcGeCircArc2d arc, double radius, ZcArray<KxGeParabola>& out,
                              int extend);

  static int fillet_PP_PointStart(KxGeParabola source, KxGeParabola target, ZcGePoint2d start, KxGeParabola& out,
                                  int extend);
  static int fillet_PP_PointOn(KxGeParabola source, KxGeParabola target, ZcGePoint2d point, KxGeParabola& out,
                               int extend);
  static int fillet_PP_PointEnd(KxGeParabola source, KxGeParabola target, ZcGePoint2d end, KxGeParabola& out,
                                int extend);
  // Always returns 1: look at the array.
  static int fillet_PP_Radius(KxGeParabola source, KxGeParabola target, double radius, ZcArray<KxGeParabola>& out,
                              int extend);

  // A common tangent of the two curves, found along the first parabola;
  // `tangent` runs between the touching points in the order of their
  // stations and is left unchanged when none is found (result 0).
  static int fillet_Tangent_PP(const KxGeParabola& p1, const KxGeParabola& p2, ZcGeLineSeg2d& tangent);
  static int fillet_Tangent_PC(const KxGeParabola& p, const ZcGeCircArc2d& arc, ZcGeLineSeg2d& tangent);

private:
  double f_parabola(double t) const;
  static double f_length(double u);
  // The second derivative (g2 - g1)/L; 0 for L = 0: a parabola of no
  // length then evaluates as its start grade line. Divided as written, every
  // point and grade of such a parabola would be not a number, and a vertical
  // curve fitted through two points at one station would store those values
  // as its elevations and grades.
  double curvatureCoefficient() const;
  bool lies(double t) const;
  int getPointByChordHeightAtStartParam(double h, double t0, ZcGePoint2d& p, double& tEnd, int flag) const;
  // The parameter at an arc length as the point, grade and tangent at a
  // distance find it: the start for a distance outside the curve.
  double paramAtDistOnCurve(double s) const;

  // Real roots, into an emptied array; roots that are not finite numbers are
  // dropped.
  static void kxmtSolveSqareEq(double a, double b, double c, ZcGeDoubleArray& roots);
  static void kxmtSolveCubicEq(double a, double b, double c, double d, ZcGeDoubleArray& roots);
  static void kxmtSolveFourExpEq(double a, double b, double c, double d, double e, ZcGeDoubleArray& roots);
  static double f(double a, double b, double c, double x);
  static double f(double a, double b, double c, double d, double x);
  static double f(double a, double b, double c, double d, double e, double x);

  static int fillet_CC(ZcGeCircArc2d arc1, ZcGeCircArc2d arc2, Condition condition, double a, double b,
                       ZcArray<KxGeParabola>& out);
  static double diffCalculate(const KxGeParabola& p, Condition c, double a, double b);
  static KxGeParabola selectClosestParabolaTo(ZcArray<KxGeParabola>& candidates, Condition c, double a, double b);
  static ZcGeCircArc2d kxmtCreateArc(const ZcGePoint2d& center, const ZcGeVector2d& direction, const ZcGePoint2d& end,
                                     int flag);
  static ZcGePoint2d mathPointByGrade(const ZcGeCircArc2d& arc, double grade);
  static void kxmtTrimArc(const ZcGeCircArc2d& range, ZcGeCircArc2d& arc);

  double m_gradeIn = 0.0;
  double m_gradeOut = 1.0;
  double m_lengthProj = 1.0;
  ZcGePoint2d m_basePoint;
};
