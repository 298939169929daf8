// KxGeSpiral: one clothoid (Euler spiral) of a plan alignment, optionally
// shifted sideways by a lateral offset.
//
// The object holds six defining values and computes nothing itself: every
// geometric question is one virtual math_ operation that hands the values to
// one routine of the native mathematics library and returns its code (0
// success; negative codes are failures; -10 after the routine threw). The
// non-virtual layer works in a normalized parameter (0 at the start, 1 at the
// end), turns failures into the marker values -1e20 and (-1e20, -1e20), samples
// the curve and approximates it by arc segments.
//
// Values: the base point is the start of the curve and the start direction its
// unit tangent there. Radii are signed, positive for a clockwise turn; a
// magnitude of 1e20 is straight. The sign of the start radius is the sense of
// the whole clothoid; the end radius is a magnitude (a negative one means the
// curvature changes sign on the way). Curvature varies linearly with length.
// The offset shifts the curve to the right of its direction of travel
// (negative: to the left); distances of a shifted curve are measured along it.
#pragma once

#include <numerics/KxMtNoValue.h>

#include <ge/GeArrays.h>
#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class ZcGeCircArc2d;
class ZcGeLineSeg2d;
class ZcGeLinearEnt2d;
class ZcGeLine2d;

class ZcDbPolyline;

class KxGeSpiral {
public:
  static constexpr double kFailure = kxmt::kNoValue;
  // (kFailure, kFailure): what point and vector queries answer when they fail.
  static const ZcGePoint2d kInvalidPoint;
  static const ZcGeVector2d kInvalidVector;

  // Stores the values as given, the end radius as its magnitude.
  KxGeSpiral(const ZcGePoint2d& basePoint = ZcGePoint2d::kOrigin,
             const ZcGeVector2d& startDirection = ZcGeVector2d::kXAxis, double startRadius = kxmt::kInfiniteRadius,
             double endRadius = 1.0, double baseLength = 1.0, double offset = 0.0);
  // The clothoid from a straight start at start, in direction, through a point;
  // all values 0 when there is none.
  KxGeSpiral(const ZcGePoint2d& start, const ZcGeVector2d& direction, const ZcGePoint2d& through);
  // The clothoid from start (radius |startValue|) to end (radius |endValue|),
  // turning clockwise when side is non-zero; value3 > 0 prefers the solution
  // whose length is nearest to it. All values 0 when there is none.
  KxGeSpiral(const ZcGePoint2d& start, double startValue, const ZcGePoint2d& end, double endValue,
             double value3, int side);
  KxGeSpiral(const KxGeSpiral& other);
  KxGeSpiral& operator=(const KxGeSpiral& other);
  virtual ~KxGeSpiral();

  // --- values ---
  const ZcGePoint2d& basePoint() const { return mBasePoint; }
  void setBasePoint(const ZcGePoint2d& point) { mBasePoint = point; }
  const ZcGeVector2d& startDirection() const { return mStartDirection; }
  void setStartDirection(const ZcGeVector2d& direction) { mStartDirection = direction; }
  // The X axis rotated counter-clockwise by angle (radians).
  void setStartDirection(const double& angle);
  double startRadius() const { return mStartRadius; }
  void setStartRadius(double radius) { mStartRadius = radius; }
  double endRadius() const { return mEndRadius; }
  void setEndRadius(double radius) { mEndRadius = radius; }
  double baseLength() const { return mBaseLength; }
  void setBaseLength(double length) { mBaseLength = length; }
  double offset() const { return mOffset; }
  void setOffset(double offset) { mOffset = offset; }

  ZcGePoint2d startPoint() const { return evalPoint(0.0); }
  ZcGePoint2d endPoint() const { return evalPoint(1.0); }

  // --- native operations (the routine's code; see the class comment) ---
  virtual int math_getLength(double& length) const;
  // Runs the curve backwards; negateOffset non-zero keeps the shifted curve
  // where it was (the offset's side flips with the direction).
  virtual int math_reverseParam(int negateOffset);
  virtual int math_getPointTangentIntersect(ZcGePoint2d& point) const;
  virtual int math_getPointAtDist(double dist, ZcGePoint2d& point) const;
  virtual int math_getDistAtPoint(const ZcGePoint2d& point, double& dist) const;
  virtual int math_getRadiusAtDist(double dist, double& radius) const;
  virtual int math_getRadiusCenterAtDist(double dist, double& radius, ZcGePoint2d& center) const;
  virtual int math_getDistAtRadius(double radius, double& dist) const;
  virtual int math_getTangentAtDist(double dist, ZcGeVector2d& tangent) const;
  virtual int math_getClosestPoint(const ZcGePoint2d& point, ZcGePoint2d& closest) const;
  // The code is the number of feet, appended to feet.
  virtual int math_getNormalPoint(const ZcGePoint2d& point, ZcArray<ZcGePoint2d>& feet) const;
  // points is emptied first; the code is the number of points.
  virtual int math_getPointIntersection(const KxGeSpiral& other, ZcArray<ZcGePoint2d>& points) const;
  virtual int math_getPointIntersection(const ZcGeCircArc2d& arc, ZcArray<ZcGePoint2d>& points,
                                        int wholeCircle) const;
  virtual int math_getPointIntersection(const ZcGeLineSeg2d& segment, ZcArray<ZcGePoint2d>& points,
                                        int unbounded) const;
  // Appends a chain of points at most step apart along the curve; z is the
  // signed radius there (positive where it turns clockwise).
  virtual int math_getPolyline(double step, ZcArray<ZcGePoint3d>& points) const;
  // The code is the number of points whose tangent passes through point.
  virtual int math_getTangentPoints(const ZcGePoint2d& point, ZcArray<ZcGePoint2d>& points) const;
  virtual int math_isValid() const;
  virtual int math_getSpiralByPoint(const ZcGePoint2d& start, const ZcGeVector2d& direction,
                                    const ZcGePoint2d& through);
  virtual int math_getSpiralByStartEndPoint(const ZcGePoint2d& start, double startValue, const ZcGePoint2d& end,
                                            double endValue, double value3, int side);
  // Fixed-length twin: value3 is the length, end gives the chord's direction.
  virtual int math_fix_getSpiralByStartEndPoint(const ZcGePoint2d& start, double startValue,
                                                const ZcGePoint2d& end, double endValue, double value3, int side);
  // first: distance from the clothoid's origin (zero curvature) to its start;
  // second: the length from the origin at which the tangent has turned a
  // quarter turn (A sqrt(pi)).
  virtual int math_getMaxLength(double& first, double& second) const;
  // The piece extended to its origin (zero curvature).
  virtual int math_getFullSpiral(KxGeSpiral& full) const;
  // Same start and curvature rate, another length.
  virtual int math_getSpiralByReconstructedLength(double length, KxGeSpiral& result) const;
  // From first in direction with the start radius radius (signed), ending at second.
  virtual int math_getSpiralByPointRadius(const ZcGePoint2d& first, double radius, const ZcGePoint2d& second,
                                          const ZcGeVector2d& direction);
  // As above with the radius held at the end (at second).
  virtual int math_fix_getSpiralByPointRadius(const ZcGePoint2d& first, double radius, const ZcGePoint2d& second,
                                              const ZcGeVector2d& direction);

  // --- parameter layer ---
  double length() const;
  double length(double t, double unused) const;
  double length(double t1, double t2, double unused) const;
  double lengthAtAzimuth(double azimuth) const;
  ZcGePoint2d evalPoint(double t) const;
  double paramOf(const ZcGePoint2d& point, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double paramOf(double dist, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double radiusAtParam(double t, int* code = nullptr) const;
  double paramAtRadius(double radius) const;
  ZcGeVector2d tangent(double t, const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGeVector2d tangent(const ZcGePoint2d& point, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // The tangent line at the curve point of point's parameter (through that
  // curve point, along the unit tangent); 0 when the tangent fails.
  int tangent(const ZcGePoint2d& point, ZcGeLine2d& line, const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGePoint2d closestPointTo(const ZcGePoint2d& point, const ZcGeTol& tol = ZcGeContext::gTol) const;
  double distanceTo(const ZcGePoint2d& point, const ZcGeTol& tol = ZcGeContext::gTol) const;
  int isOn(const ZcGePoint2d& point, const ZcGeTol& tol = ZcGeContext::gTol) const;
  int getNormalPoints(const ZcGePoint2d& point, ZcArray<ZcGePoint2d>& feet) const;
  int intersectWith(const ZcGeLinearEnt2d& ent, ZcArray<ZcGePoint2d>& points,
                    const ZcGeTol& tol = ZcGeContext::gTol) const;
  int intersectWith(const ZcGeCircArc2d& arc, ZcArray<ZcGePoint2d>& points,
                    const ZcGeTol& tol = ZcGeContext::gTol) const;
  int intersectWith(const KxGeSpiral& other, ZcArray<ZcGePoint2d>& points,
                    const ZcGeTol& tol = ZcGeContext::gTol) const;
  int isValid() const;
  KxGeSpiral& reverseParam();
  void getSamplePoints(int n, ZcArray<ZcGePoint2d>& points) const;
  void getSamplePoints(double t1, double t2, double chord, ZcArray<ZcGePoint2d>& points,
                       ZcArray<double>& params) const;
  // The vertices and bulges of the arc-segment approximation with n steps:
  // what a host lightweight polyline of this clothoid holds (vertex i at
  // (x, y) with bulge i; the last bulge 0). Nothing when the chain has
  // fewer than two points.
  void getBulgeVertices(int n, ZcArray<ZcGePoint2d>& vertices, ZcArray<double>& bulges) const;
  // A new host lightweight polyline through those vertices and bulges (start
  // and end widths -1); empty when the chain has fewer than two points. The
  // caller owns it.
  ZcDbPolyline* getDbPolyline(int n) const;
  // |tan(sweep / 4)| of the arc of radius |radius| on the chord p1-p2: the
  // minor arc for radius >= 0, the major arc for radius < 0; 0 when the
  // chord is longer than the diameter or of zero length.
  static double bulgeFromRadius(const ZcGePoint2d& p1, const ZcGePoint2d& p2, double radius);

protected:
  // x formatted with `digits` decimals ("C" locale).
  static CString kxDoubleToStr(double x, int digits);
  // x rounded through that text.
  static double kxTrimDouble(double x, int digits);
  // The text value rounded half away from zero to an integer.
  static double kxRound(double x, int digits);

private:
  // Copies of the eight values, in the order the routines take them.
  struct Values {
    double v[8];
  };
  Values values() const {
    return {{mStartRadius, mEndRadius, mBaseLength, mBasePoint.x, mBasePoint.y, mStartDirection.x,
             mStartDirection.y, mOffset}};
  }
  void takeSeven(const double* v);
  void zeroValues();

  ZcGePoint2d mBasePoint;
  ZcGeVector2d mStartDirection;
  double mStartRadius;
  double mEndRadius;
  double mBaseLength;
  double mOffset;
};
