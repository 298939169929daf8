// 4x4 homogeneous matrix of 3D transformations. Points are column vectors:
// p' = M * p; entry[r][c], with the translation in entry[0..2][3].
#pragma once

#include <ge/Matrix2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcGeLine3d;
class ZcGePlane;
class ZcGePlanarEnt;
class ZcGeScale3d;

class ZcGeMatrix3d {
public:
  constexpr ZcGeMatrix3d() = default;  // identity

  static const ZcGeMatrix3d kIdentity;

  ZcGeMatrix3d& setToIdentity();

  ZcGeMatrix3d operator*(const ZcGeMatrix3d& mat) const;
  ZcGeMatrix3d& operator*=(const ZcGeMatrix3d& mat);
  ZcGeMatrix3d& preMultBy(const ZcGeMatrix3d& leftSide);
  ZcGeMatrix3d& postMultBy(const ZcGeMatrix3d& rightSide);
  ZcGeMatrix3d& setToProduct(const ZcGeMatrix3d& mat1, const ZcGeMatrix3d& mat2);

  // A singular matrix is left unchanged by invert(); inverse() returns it unchanged.
  ZcGeMatrix3d& invert();
  ZcGeMatrix3d inverse() const;
  ZcGeMatrix3d inverse(const ZcGeTol& tol) const;
  // False (and inv untouched) when the matrix is singular within tol.
  bool inverse(ZcGeMatrix3d& inv, double tol) const;
  bool isSingular(const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGeMatrix3d& transposeIt();
  ZcGeMatrix3d transpose() const;

  bool operator==(const ZcGeMatrix3d& mat) const { return isEqualTo(mat); }
  bool operator!=(const ZcGeMatrix3d& mat) const { return !isEqualTo(mat); }
  bool isEqualTo(const ZcGeMatrix3d& mat, const ZcGeTol& tol = ZcGeContext::gTol) const;

  bool isUniScaledOrtho(const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isScaledOrtho(const ZcGeTol& tol = ZcGeContext::gTol) const;
  // True when the last row is not (0, 0, 0, 1).
  bool isPerspective(const ZcGeTol& tol = ZcGeContext::gTol) const;
  double det() const;
  // Largest scale of the three axes of the linear part.
  double scale() const;
  // Largest absolute row sum of the linear part.
  double norm() const;
  // Conformal (angle-preserving) linear part; reports the uniform scale, the
  // rotation angle and axis of the linear part divided by the scale, and
  // whether it mirrors.
  bool isConformal(double& scale, double& angle, bool& isMirror, ZcGeVector3d& reflex) const;

  ZcGeMatrix3d& setTranslation(const ZcGeVector3d& vec);
  ZcGeVector3d translation() const;

  // Matrix that maps the world frame onto (origin, xAxis, yAxis, zAxis).
  ZcGeMatrix3d& setCoordSystem(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis,
                               const ZcGeVector3d& yAxis, const ZcGeVector3d& zAxis);
  void getCoordSystem(ZcGePoint3d& origin, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis,
                      ZcGeVector3d& zAxis) const;

  ZcGeMatrix3d& setToTranslation(const ZcGeVector3d& vec);
  // Right-handed rotation by angle about axis through center; a zero axis gives identity.
  ZcGeMatrix3d& setToRotation(double angle, const ZcGeVector3d& axis,
                              const ZcGePoint3d& center = ZcGePoint3d::kOrigin);
  ZcGeMatrix3d& setToScaling(double scaleAll, const ZcGePoint3d& center = ZcGePoint3d::kOrigin);
  ZcGeMatrix3d& setToScaling(const ZcGeScale3d& scale, const ZcGePoint3d& center = ZcGePoint3d::kOrigin);
  ZcGeMatrix3d& setToMirroring(const ZcGePlane& pln);
  ZcGeMatrix3d& setToMirroring(const ZcGePoint3d& pnt);
  ZcGeMatrix3d& setToMirroring(const ZcGeLine3d& line);
  // Parallel projection onto the plane along projectDir.
  ZcGeMatrix3d& setToProjection(const ZcGePlane& projectionPlane, const ZcGeVector3d& projectDir);
  ZcGeMatrix3d& setToAlignCoordSys(const ZcGePoint3d& fromOrigin, const ZcGeVector3d& fromXAxis,
                                   const ZcGeVector3d& fromYAxis, const ZcGeVector3d& fromZAxis,
                                   const ZcGePoint3d& toOrigin, const ZcGeVector3d& toXAxis,
                                   const ZcGeVector3d& toYAxis, const ZcGeVector3d& toZAxis);
  // World <-> the plane's frame. With a normal alone, the frame is the
  // arbitrary-axis frame of that normal at the origin (x axis = normal's
  // perpVector, normalized; y = normal x x).
  ZcGeMatrix3d& setToWorldToPlane(const ZcGeVector3d& normal);
  ZcGeMatrix3d& setToWorldToPlane(const ZcGePlane& plane);
  ZcGeMatrix3d& setToPlaneToWorld(const ZcGeVector3d& normal);
  ZcGeMatrix3d& setToPlaneToWorld(const ZcGePlane& plane);

  static ZcGeMatrix3d translation(const ZcGeVector3d& vec);
  static ZcGeMatrix3d rotation(double angle, const ZcGeVector3d& axis,
                               const ZcGePoint3d& center = ZcGePoint3d::kOrigin);
  static ZcGeMatrix3d scaling(double scaleAll, const ZcGePoint3d& center = ZcGePoint3d::kOrigin);
  static ZcGeMatrix3d scaling(const ZcGeScale3d& scale, const ZcGePoint3d& center = ZcGePoint3d::kOrigin);
  static ZcGeMatrix3d mirroring(const ZcGePlane& pln);
  static ZcGeMatrix3d mirroring(const ZcGePoint3d& pnt);
  static ZcGeMatrix3d mirroring(const ZcGeLine3d& line);
  static ZcGeMatrix3d projection(const ZcGePlane& projectionPlane, const ZcGeVector3d& projectDir);
  static ZcGeMatrix3d alignCoordSys(const ZcGePoint3d& fromOrigin, const ZcGeVector3d& fromXAxis,
                                    const ZcGeVector3d& fromYAxis, const ZcGeVector3d& fromZAxis,
                                    const ZcGePoint3d& toOrigin, const ZcGeVector3d& toXAxis,
                                    const ZcGeVector3d& toYAxis, const ZcGeVector3d& toZAxis);
  static ZcGeMatrix3d worldToPlane(const ZcGeVector3d& normal);
  static ZcGeMatrix3d worldToPlane(const ZcGePlane& plane);
  static ZcGeMatrix3d planeToWorld(const ZcGeVector3d& normal);
  static ZcGeMatrix3d planeToWorld(const ZcGePlane& plane);

  // The 2D transformation this matrix performs inside the plane it maps the
  // XY plane to: normal = image of the Z axis (unit), elev = distance of the
  // image origin along that normal; the result acts in the arbitrary-axis
  // frame of the normal.
  ZcGeMatrix2d convertToLocal(ZcGeVector3d& normal, double& elev) const;

  double operator()(unsigned int row, unsigned int col) const { return entry[row][col]; }
  double& operator()(unsigned int row, unsigned int col) { return entry[row][col]; }

  double entry[4][4] = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
};

inline const ZcGeMatrix3d ZcGeMatrix3d::kIdentity{};
