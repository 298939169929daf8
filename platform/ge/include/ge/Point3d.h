// A 3D point.
#pragma once

#include <ge/Point2d.h>
#include <ge/Vector3d.h>

// Models a location in space with three public coordinates and no cached state, so a coordinate
// may be written directly. The planes are only forward declared because a planar entity stores a
// ZcGePoint3d by value and needs this class complete first. Plane coordinates link it to the 2D
// point both ways: a constructor and a set overload take them, convert2d returns them.
class ZcGeMatrix3d;
class ZcGePlane;
class ZcGePlanarEnt;

class ZcGePoint3d {
public:
  constexpr ZcGePoint3d() : x(0.0), y(0.0), z(0.0) {}
  constexpr ZcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The point of the plane with plane coordinates pnt2d.
  ZcGePoint3d(const ZcGePlanarEnt& pln, const ZcGePoint2d& pnt2d);

  static const ZcGePoint3d kOrigin;

  friend ZcGePoint3d operator*(const ZcGeMatrix3d& mat, const ZcGePoint3d& pnt);
  ZcGePoint3d& setToProduct(const ZcGeMatrix3d& mat, const ZcGePoint3d& pnt);
  ZcGePoint3d& transformBy(const ZcGeMatrix3d& leftSide);
  ZcGePoint3d& rotateBy(double angle, const ZcGeVector3d& vec, const ZcGePoint3d& wrtPoint = kOrigin);
  ZcGePoint3d& mirror(const ZcGePlane& pln);
  ZcGePoint3d& scaleBy(double scaleFactor, const ZcGePoint3d& wrtPoint = kOrigin);
  // Coordinates in the plane's (origin, u, v) frame after orthogonal projection.
  ZcGePoint2d convert2d(const ZcGePlanarEnt& pln) const;

  // Scales about the origin, while scaleBy accepts another centre: (1, 2, 3) * 2 gives (2, 4, 6).
  ZcGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
  friend ZcGePoint3d operator*(double s, const ZcGePoint3d& p) { return {p.x * s, p.y * s, p.z * s}; }
  ZcGePoint3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  ZcGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
  ZcGePoint3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }

  ZcGePoint3d operator+(const ZcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  ZcGePoint3d& operator+=(const ZcGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  ZcGePoint3d operator-(const ZcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  ZcGePoint3d& operator-=(const ZcGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  // p may be this same point, because each coordinate is computed from its own component alone.
  ZcGePoint3d& setToSum(const ZcGePoint3d& p, const ZcGeVector3d& v) { x = p.x + v.x; y = p.y + v.y; z = p.z + v.z; return *this; }

  ZcGeVector3d operator-(const ZcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  ZcGeVector3d asVector() const { return {x, y, z}; }

  double distanceTo(const ZcGePoint3d& p) const;

  // Projection onto the plane along vec (the point itself when vec lies in the plane).
  ZcGePoint3d project(const ZcGePlane& pln, const ZcGeVector3d& vec) const;
  ZcGePoint3d orthoProject(const ZcGePlane& pln) const;

  bool isEqualTo(const ZcGePoint3d& p, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool operator==(const ZcGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const ZcGePoint3d& p) const { return !isEqualTo(p); }

  // Index 0 is x, 1 is y and every other value gives z; an index past 2 is not rejected.
  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
  ZcGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  ZcGePoint3d& set(const ZcGePlanarEnt& pln, const ZcGePoint2d& pnt2d);

  double x, y, z;
};

// Defined after the class because the type is still incomplete inside its own body. inline gives
// all including files one shared object, and the constexpr constructor makes it
// constant-initialized, so initializers of other static objects can already use it.
inline const ZcGePoint3d ZcGePoint3d::kOrigin{0.0, 0.0, 0.0};
