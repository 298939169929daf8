// A 3D vector (direction and magnitude).
#pragma once

#include <ge/GeGbl.h>
#include <ge/GeTol.h>
#include <ge/Vector2d.h>

class ZcGeMatrix3d;
class ZcGePlanarEnt;

class ZcGeVector3d {
public:
  constexpr ZcGeVector3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr ZcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The 3D vector with components vec.x * u + vec.y * v of the plane's axes.
  ZcGeVector3d(const ZcGePlanarEnt& pln, const ZcGeVector2d& vec);

  static const ZcGeVector3d kIdentity;  // the zero vector (additive identity)
  static const ZcGeVector3d kXAxis;
  static const ZcGeVector3d kYAxis;
  static const ZcGeVector3d kZAxis;

  friend ZcGeVector3d operator*(const ZcGeMatrix3d& mat, const ZcGeVector3d& vec);
  ZcGeVector3d& setToProduct(const ZcGeMatrix3d& mat, const ZcGeVector3d& vec);
  ZcGeVector3d& transformBy(const ZcGeMatrix3d& leftSide);
  // Right-handed rotation about `axis`; a zero axis leaves the vector unchanged.
  ZcGeVector3d& rotateBy(double angle, const ZcGeVector3d& axis);
  // Mirror in the plane through the origin with the given normal.
  ZcGeVector3d& mirror(const ZcGeVector3d& normalToPlane);
  // Components along the plane's two axes (the vector is first projected onto the plane).
  ZcGeVector2d convert2d(const ZcGePlanarEnt& pln) const;

  ZcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  friend ZcGeVector3d operator*(double s, const ZcGeVector3d& v) { return {v.x * s, v.y * s, v.z * s}; }
  ZcGeVector3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  ZcGeVector3d& setToProduct(const ZcGeVector3d& v, double s) { x = v.x * s; y = v.y * s; z = v.z * s; return *this; }
  ZcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  ZcGeVector3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  ZcGeVector3d operator+(const ZcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  ZcGeVector3d& operator+=(const ZcGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  ZcGeVector3d operator-(const ZcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  ZcGeVector3d& operator-=(const ZcGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  ZcGeVector3d& setToSum(const ZcGeVector3d& a, const ZcGeVector3d& b) { x = a.x + b.x; y = a.y + b.y; z = a.z + b.z; return *this; }
  ZcGeVector3d operator-() const { return {-x, -y, -z}; }
  ZcGeVector3d& negate() { x = -x; y = -y; z = -z; return *this; }

  // Arbitrary-axis perpendicular: kZAxis x this, or kYAxis x this when the
  // vector lies within 1/64 of the Z axis. For a vector in the XY plane this is
  // the vector turned a quarter turn counter-clockwise, same length.
  ZcGeVector3d perpVector() const;

  // Unsigned angle in [0, pi]; 0 when either vector is zero.
  double angleTo(const ZcGeVector3d& vec) const;
  // Angle from this vector to vec measured counter-clockwise about
  // refVec (right hand), in [0, 2pi).
  double angleTo(const ZcGeVector3d& vec, const ZcGeVector3d& refVec) const;
  // Angle of the vector's projection onto the plane, measured from the plane's
  // first axis counter-clockwise about its normal, in [0, 2pi).
  double angleOnPlane(const ZcGePlanarEnt& pln) const;

  ZcGeVector3d normal(const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGeVector3d& normalize(const ZcGeTol& tol = ZcGeContext::gTol);
  ZcGeVector3d& normalize(const ZcGeTol& tol, ZcGe::ErrorCondition& flag);

  double length() const;
  double lengthSqrd() const { return x * x + y * y + z * z; }
  bool isUnitLength(const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isZeroLength(const ZcGeTol& tol = ZcGeContext::gTol) const;

  bool isParallelTo(const ZcGeVector3d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isParallelTo(const ZcGeVector3d& vec, const ZcGeTol& tol, ZcGe::ErrorCondition& flag) const;
  bool isCodirectionalTo(const ZcGeVector3d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isPerpendicularTo(const ZcGeVector3d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;

  double dotProduct(const ZcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  ZcGeVector3d crossProduct(const ZcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }

  // Rotation matrix that turns this vector onto vec (about `axis` when the
  // two are opposite or the axis is given).
  ZcGeMatrix3d rotateTo(const ZcGeVector3d& vec, const ZcGeVector3d& axis = kIdentity) const;

  // Projection along projectDirection onto the plane through the origin with
  // normal planeNormal; flag k0Arg1/k0Arg2 for zero inputs and
  // kPerpendicularArg1Arg2 when the direction lies in the plane (result: this).
  ZcGeVector3d project(const ZcGeVector3d& planeNormal, const ZcGeVector3d& projectDirection) const;
  ZcGeVector3d project(const ZcGeVector3d& planeNormal, const ZcGeVector3d& projectDirection,
                       const ZcGeTol& tol, ZcGe::ErrorCondition& flag) const;
  ZcGeVector3d orthoProject(const ZcGeVector3d& planeNormal) const;
  ZcGeVector3d orthoProject(const ZcGeVector3d& planeNormal, const ZcGeTol& tol,
                            ZcGe::ErrorCondition& flag) const;

  bool isEqualTo(const ZcGeVector3d& vec, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool operator==(const ZcGeVector3d& v) const { return isEqualTo(v); }
  bool operator!=(const ZcGeVector3d& v) const { return !isEqualTo(v); }

  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
  unsigned int largestElement() const;
  ZcGeVector3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  ZcGeVector3d& set(const ZcGePlanarEnt& pln, const ZcGeVector2d& vec);

  operator ZcGeMatrix3d() const;

  double x, y, z;
};

inline const ZcGeVector3d ZcGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline const ZcGeVector3d ZcGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline const ZcGeVector3d ZcGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline const ZcGeVector3d ZcGeVector3d::kZAxis{0.0, 0.0, 1.0};
