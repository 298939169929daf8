// 3x3 homogeneous matrix of 2D transformations. Points are column vectors:
// p' = M * p; entry[r][c], with the translation in entry[0..1][2].
#pragma once

#include <ge/Point2d.h>
#include <ge/Vector2d.h>

class ZcGeLine2d;

class ZcGeMatrix2d {
public:
  constexpr ZcGeMatrix2d() = default;  // identity

  static const ZcGeMatrix2d kIdentity;

  ZcGeMatrix2d& setToIdentity();

  ZcGeMatrix2d operator*(const ZcGeMatrix2d& mat) const;
  ZcGeMatrix2d& operator*=(const ZcGeMatrix2d& mat);
  ZcGeMatrix2d& preMultBy(const ZcGeMatrix2d& leftSide);   // this = leftSide * this
  ZcGeMatrix2d& postMultBy(const ZcGeMatrix2d& rightSide); // this = this * rightSide
  ZcGeMatrix2d& setToProduct(const ZcGeMatrix2d& mat1, const ZcGeMatrix2d& mat2);

  // A singular matrix is left unchanged by invert(); inverse() returns it unchanged.
  ZcGeMatrix2d& invert();
  ZcGeMatrix2d inverse() const;
  // False (and inv untouched) when the matrix is singular within tol.
  bool inverse(ZcGeMatrix2d& inv, double tol = ZcGeContext::gTol.equalPoint()) const;
  bool isSingular(const ZcGeTol& tol = ZcGeContext::gTol) const;

  ZcGeMatrix2d& transposeIt();
  ZcGeMatrix2d transpose() const;

  bool operator==(const ZcGeMatrix2d& mat) const { return isEqualTo(mat); }
  bool operator!=(const ZcGeMatrix2d& mat) const { return !isEqualTo(mat); }
  // Every entry within tol.equalVector().
  bool isEqualTo(const ZcGeMatrix2d& mat, const ZcGeTol& tol = ZcGeContext::gTol) const;

  // Linear part is a rotation (or reflection) times one uniform scale.
  bool isUniScaledOrtho(const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Linear part has perpendicular axes (scales may differ).
  bool isScaledOrtho(const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Largest scale of the linear part's axes.
  double scale() const;
  double det() const;
  // Conformal: preserves angles. Reports uniform scaling, orthogonality,
  // reflection and the image of the X axis.
  bool isConformal(double& scale, double& angle, bool& isMirror, ZcGeVector2d& reflex) const;

  ZcGeMatrix2d& setTranslation(const ZcGeVector2d& vec);
  ZcGeVector2d translation() const;

  // Matrix that maps the world frame onto (origin, e0, e1).
  ZcGeMatrix2d& setCoordSystem(const ZcGePoint2d& origin, const ZcGeVector2d& e0, const ZcGeVector2d& e1);
  void getCoordSystem(ZcGePoint2d& origin, ZcGeVector2d& e0, ZcGeVector2d& e1) const;

  ZcGeMatrix2d& setToTranslation(const ZcGeVector2d& vec);
  ZcGeMatrix2d& setToRotation(double angle, const ZcGePoint2d& center = ZcGePoint2d::kOrigin);
  ZcGeMatrix2d& setToScaling(double scaleAll, const ZcGePoint2d& center = ZcGePoint2d::kOrigin);
  ZcGeMatrix2d& setToMirroring(const ZcGePoint2d& pnt);
  ZcGeMatrix2d& setToMirroring(const ZcGeLine2d& line);
  // Maps the frame (fromOrigin, fromE0, fromE1) onto (toOrigin, toE0, toE1).
  ZcGeMatrix2d& setToAlignCoordSys(const ZcGePoint2d& fromOrigin, const ZcGeVector2d& fromE0,
                                   const ZcGeVector2d& fromE1, const ZcGePoint2d& toOrigin,
                                   const ZcGeVector2d& toE0, const ZcGeVector2d& toE1);

  static ZcGeMatrix2d translation(const ZcGeVector2d& vec);
  static ZcGeMatrix2d rotation(double angle, const ZcGePoint2d& center = ZcGePoint2d::kOrigin);
  static ZcGeMatrix2d scaling(double scaleAll, const ZcGePoint2d& center = ZcGePoint2d::kOrigin);
  static ZcGeMatrix2d mirroring(const ZcGePoint2d& pnt);
  static ZcGeMatrix2d mirroring(const ZcGeLine2d& line);
  static ZcGeMatrix2d alignCoordSys(const ZcGePoint2d& fromOrigin, const ZcGeVector2d& fromE0,
                                    const ZcGeVector2d& fromE1, const ZcGePoint2d& toOrigin,
                                    const ZcGeVector2d& toE0, const ZcGeVector2d& toE1);

  double operator()(unsigned int row, unsigned int col) const { return entry[row][col]; }
  double& operator()(unsigned int row, unsigned int col) { return entry[row][col]; }

  double entry[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
};

inline const ZcGeMatrix2d ZcGeMatrix2d::kIdentity{};
