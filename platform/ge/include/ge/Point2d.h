// A 2D point.
#pragma once

#include <ge/Vector2d.h>

// Represents a location in the plane as two public doubles and keeps it apart from a displacement:
// subtracting two points gives a vector, adding or subtracting a vector gives a point, and no
// operator adds two points. Equality goes through isEqualTo, so == and != are tolerance tests, not
// exact comparisons.
class ZcGeMatrix2d;
class ZcGeLine2d;

class ZcGePoint2d {
public:
  constexpr ZcGePoint2d() : x(0.0), y(0.0) {}
  constexpr ZcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const ZcGePoint2d kOrigin;

  friend ZcGePoint2d operator*(const ZcGeMatrix2d& mat, const ZcGePoint2d& pnt);
  ZcGePoint2d& setToProduct(const ZcGeMatrix2d& mat, const ZcGePoint2d& pnt);
  ZcGePoint2d& transformBy(const ZcGeMatrix2d& leftSide);
  ZcGePoint2d& rotateBy(double angle, const ZcGePoint2d& wrtPoint = kOrigin);
  ZcGePoint2d& mirror(const ZcGeLine2d& line);
  ZcGePoint2d& scaleBy(double scaleFactor, const ZcGePoint2d& wrtPoint = kOrigin);

  ZcGePoint2d operator*(double s) const { return {x * s, y * s}; }
  friend ZcGePoint2d operator*(double s, const ZcGePoint2d& p) { return {p.x * s, p.y * s}; }
  ZcGePoint2d& operator*=(double s) { x *= s; y *= s; return *this; }
  ZcGePoint2d operator/(double s) const { return {x / s, y / s}; }
  // s is a copy, so p /= p.x divides both coordinates by the old x: (2, 6) becomes (1, 3).
  ZcGePoint2d& operator/=(double s) { x /= s; y /= s; return *this; }

  ZcGePoint2d operator+(const ZcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  ZcGePoint2d& operator+=(const ZcGeVector2d& v) { x += v.x; y += v.y; return *this; }
  ZcGePoint2d operator-(const ZcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  ZcGePoint2d& operator-=(const ZcGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  ZcGePoint2d& setToSum(const ZcGePoint2d& p, const ZcGeVector2d& v) { x = p.x + v.x; y = p.y + v.y; return *this; }

  ZcGeVector2d operator-(const ZcGePoint2d& p) const { return {x - p.x, y - p.y}; }
  ZcGeVector2d asVector() const { return {x, y}; }

  double distanceTo(const ZcGePoint2d& p) const;

  // distanceTo(p) <= tol.equalPoint().
  bool isEqualTo(const ZcGePoint2d& p, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Not transitive: with a tolerance of 1, x = 0 matches 0.8 and 0.8 matches 1.6, but 0 does not
  // match 1.6.
  bool operator==(const ZcGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const ZcGePoint2d& p) const { return !isEqualTo(p); }

  // Index 0 is x and every other value gives y; an index past 1 is not rejected.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }
  ZcGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  double x, y;
};

inline const ZcGePoint2d ZcGePoint2d::kOrigin{0.0, 0.0};
