// Per-axis scale factors in 2D and 3D.
#pragma once

#include <ge/GeTol.h>

// Stores one multiplier per axis in two parallel value types, one for 2D and one for 3D. The
// factors are public and unchecked, so zero and negative values can be stored. Products combine
// axis by axis, and the in-place operations return the object itself so that calls chain. The
// matrix classes are only declared ahead, so code that converts a scale to a matrix needs the full
// matrix definition.
class ZcGeMatrix2d;
class ZcGeMatrix3d;

class ZcGeScale2d {
public:
  constexpr ZcGeScale2d() : sx(1.0), sy(1.0) {}
  // Explicit, so that a bare number is not silently taken as a uniform scale.
  explicit ZcGeScale2d(double factor) : sx(factor), sy(factor) {}
  constexpr ZcGeScale2d(double xFactor, double yFactor) : sx(xFactor), sy(yFactor) {}

  static const ZcGeScale2d kIdentity;

  ZcGeScale2d operator*(const ZcGeScale2d& s) const { return {sx * s.sx, sy * s.sy}; }
  ZcGeScale2d& operator*=(const ZcGeScale2d& s) { sx *= s.sx; sy *= s.sy; return *this; }
  ZcGeScale2d operator*(double f) const { return {sx * f, sy * f}; }
  friend ZcGeScale2d operator*(double f, const ZcGeScale2d& s) { return s * f; }
  // Each axis is computed from its own factors only, so a or b may be this same object. For
  // example, (2, 3) and (4, 5) give (8, 15).
  ZcGeScale2d& setToProduct(const ZcGeScale2d& a, const ZcGeScale2d& b) { sx = a.sx * b.sx; sy = a.sy * b.sy; return *this; }
  // Reciprocal factors; a zero factor stays zero (there is no inverse scale).
  ZcGeScale2d inverse() const;
  // inverse() returns a separate object, so no factor is overwritten while it is still being read.
  ZcGeScale2d& invert() { return *this = inverse(); }
  bool isProportional(const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isEqualTo(const ZcGeScale2d& s, const ZcGeTol& tol = ZcGeContext::gTol) const;
  // Uses the default tolerance ZcGeContext::gTol, so the outcome depends on that setting.
  bool operator==(const ZcGeScale2d& s) const { return isEqualTo(s); }
  bool operator!=(const ZcGeScale2d& s) const { return !isEqualTo(s); }
  double operator[](unsigned int i) const { return i == 0 ? sx : sy; }
  // There is no range check: an index other than 0 refers to sy. The reference allows writing, as
  // in s[1] = 2.0.
  double& operator[](unsigned int i) { return i == 0 ? sx : sy; }
  ZcGeScale2d& set(double x, double y) { sx = x; sy = y; return *this; }
  void getMatrix(ZcGeMatrix2d& mat) const;
  // Scale factors of the matrix's two axes (lengths of its columns).
  ZcGeScale2d& extractScale(const ZcGeMatrix2d& mat);
  operator ZcGeMatrix2d() const;

  double sx, sy;
};

class ZcGeScale3d {
public:
  constexpr ZcGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
  explicit ZcGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  constexpr ZcGeScale3d(double xFactor, double yFactor, double zFactor) : sx(xFactor), sy(yFactor), sz(zFactor) {}

  static const ZcGeScale3d kIdentity;

  ZcGeScale3d operator*(const ZcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
  ZcGeScale3d& operator*=(const ZcGeScale3d& s) { sx *= s.sx; sy *= s.sy; sz *= s.sz; return *this; }
  ZcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
  friend ZcGeScale3d operator*(double f, const ZcGeScale3d& s) { return s * f; }
  ZcGeScale3d& setToProduct(const ZcGeScale3d& a, const ZcGeScale3d& b) { sx = a.sx * b.sx; sy = a.sy * b.sy; sz = a.sz * b.sz; return *this; }
  ZcGeScale3d& setToProduct(const ZcGeScale3d& a, double f) { sx = a.sx * f; sy = a.sy * f; sz = a.sz * f; return *this; }
  ZcGeScale3d inverse() const;
  ZcGeScale3d& invert() { return *this = inverse(); }
  bool isProportional(const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool isEqualTo(const ZcGeScale3d& s, const ZcGeTol& tol = ZcGeContext::gTol) const;
  bool operator==(const ZcGeScale3d& s) const { return isEqualTo(s); }
  bool operator!=(const ZcGeScale3d& s) const { return !isEqualTo(s); }
  double operator[](unsigned int i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
  // Index 2 and anything above it refer to sz.
  double& operator[](unsigned int i) { return i == 0 ? sx : (i == 1 ? sy : sz); }
  ZcGeScale3d& set(double x, double y, double z) { sx = x; sy = y; sz = z; return *this; }
  void getMatrix(ZcGeMatrix3d& mat) const;
  ZcGeScale3d& extractScale(const ZcGeMatrix3d& mat);
  // Removes the axis scales from mat (normalizes its three columns) and keeps them here.
  ZcGeScale3d& removeScale(ZcGeMatrix3d& mat);
  operator ZcGeMatrix3d() const;

  double sx, sy, sz;
};

// Defined after the class because the type is still incomplete inside its own body; inline lets
// several source files include the definition.
inline const ZcGeScale2d ZcGeScale2d::kIdentity{1.0, 1.0};
inline const ZcGeScale3d ZcGeScale3d::kIdentity{1.0, 1.0, 1.0};
