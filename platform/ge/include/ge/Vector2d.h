// A 2D vector (direction and magnitude).
#pragma once

#include <ge/GeGbl.h>
#include <ge/GeTol.h>

class ZcGeMatrix2d;

class ZcGeVector2d {
public:
  constexpr ZcGeVector2d() : x(0.0), y(0.0) {}
  constexpr ZcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const ZcGeVector2d kIdentity;  // the zero vector (additive identity)
  static const ZcGeVector2d kXAxis;
  static const ZcGeVector2d kYAxis;

  // Matrix products apply the linear part only (vectors do not translate).
  friend ZcGeVector2d operator*(const ZcGeMatrix2d& mat, const ZcGeVector2d& vec);
  ZcGeVector2d& setToProduct(const ZcGeMatrix2d& mat, const ZcGeVector2d& vec);
  ZcGeVector2d& transformBy(const ZcGeMatrix2d& leftSide);
  ZcGeVector2d& rotateBy(double angle);
  // Mirror in a line through the origin along `line`; a zero `line` leaves the vector unchanged.
  ZcGeVector2d& mirror(const ZcGeVector2d& line);

  ZcGeVector2d operator*(double s) const { return {x * s, y * s}; }
  friend ZcGeVector2d operator*(double s, const ZcGeVector2d& v) { return {v.x * s, v.y * s}; }
  ZcGeVector2d& operator*=(double s) { x *= s; y *= s; return *this; }
  ZcGeVector2d& setToProduct(const ZcGeVector2d& v, double s) { x = v.x * s; y = v.y * s; return *this; }
  ZcGeVector2d operator/(double s) const { return {x / s, y / s}; }
  ZcGeVector2d& operator/=(double s) { x /= s; y /= s; return *this; }
  ZcGeVector2d operator+(const ZcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  ZcGeVector2d& operator+=(const ZcGeVector2d& v) { x += v.x; y += v.y; return *this; }
  ZcGeVector2d operator-(const ZcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  ZcGeVector2d& operator-=(const ZcGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  ZcGeVector2d& setToSum(const ZcGeVector2d& a, const ZcGeVector2d& b) { x = a.x + b.x; y = a.y + b.y; return *this; }
  ZcGeVector2d operator-() const { return {-x, -y}; }
  ZcGeVector2d& negate() { x = -x; y = -y; return *this; }

  // The vector turned a quarter turn counter-clockwise: (-y, x).
  ZcGeVector2d perpVector() const { return {-y, x}; }

  // Angle from the X axis, counter-clockwise, in [0, 2pi); 0 for the zero vector.
  double angle() const;
  // Unsigned angle between the two vectors in [0, pi]; 0 when either is zero.
  double angleTo(const ZcGeVector2d& vec) const;

  // Unit vector in the same direction; the zero vector (length within
  // tol.equalVector()) stays zero.
  ZcGeVector2d normal(const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGeVector2d& normalize(const ZcGeTol& tol = ZcGeContext::gTol);
  // As normalize; flag is ZcGe::k0This when the vector is (near) zero.
  ZcGeVector2d& normalize(const ZcGeTol& tol, ZcGe::ErrorCondition& flag);

  double length() const;
  double lengthSqrd() const { return x * x + y * y; }
  bool isUnitLength(const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isZeroLength(const ZcGeTol& tol = ZcGeContext::gTol) const;

  // Direction tests compare unit vectors against tol.equalVector(); a zero
  // vector is neither parallel nor perpendicular to anything.
  bool isParallelTo(const ZcGeVector2d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isParallelTo(const ZcGeVector2d& vec, const ZcGeTol& tol, ZcGe::ErrorCondition& flag) const;
  bool isCodirectionalTo(const ZcGeVector2d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isPerpendicularTo(const ZcGeVector2d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;

  double dotProduct(const ZcGeVector2d& v) const { return x * v.x + y * v.y; }
  // z component of the 3D cross product (positive when v lies counter-clockwise).
  double crossProduct(const ZcGeVector2d& v) const { return x * v.y - y * v.x; }

  // |this - vec| <= tol.equalVector().
  bool isEqualTo(const ZcGeVector2d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool operator==(const ZcGeVector2d& v) const { return isEqualTo(v); }
  bool operator!=(const ZcGeVector2d& v) const { return !isEqualTo(v); }

  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }
  ZcGeVector2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  // The translation matrix by this vector.
  operator ZcGeMatrix2d() const;

  double x, y;
};

inline const ZcGeVector2d ZcGeVector2d::kIdentity{0.0, 0.0};
inline const ZcGeVector2d ZcGeVector2d::kXAxis{1.0, 0.0};
inline const ZcGeVector2d ZcGeVector2d::kYAxis{0.0, 1.0};
