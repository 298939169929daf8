// 2D and 3D homogeneous transformation matrices.
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix2d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <ge/Scale.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Forms the product a * b. It is built in a local array and copied at the end, so out may be the
// same array as a or b; the in-place preMultBy and postMultBy depend on this.
template <int N>
void multiply(const double (&a)[N][N], const double (&b)[N][N], double (&out)[N][N]) {
  double r[N][N];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      double s = 0.0;
      for (int k = 0; k < N; ++k) s += a[i][k] * b[k][j];
      r[i][j] = s;
    }
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) out[i][j] = r[i][j];
}

// Gauss-Jordan inversion with partial pivoting. Singular when a pivot is not
// larger than tol times the largest column norm (scale-independent test).
template <int N>
bool invertMatrix(const double (&a)[N][N], double (&out)[N][N], double tol) {
  // m is reduced to the identity while inv, which starts as the identity, receives the same row
  // operations and ends as the inverse of m. out is written after the last pivot has passed, so it
  // may alias a and keeps its old content on failure.
  double m[N][N], inv[N][N];
  double scale = 0.0;
  for (int j = 0; j < N; ++j) {
    double c = 0.0;
    for (int i = 0; i < N; ++i) c += a[i][j] * a[i][j];
    scale = std::max(scale, std::sqrt(c));
  }
  // An all-zero matrix or an infinite column norm cannot be scaled, so it is reported as singular.
  if (!(scale > 0.0) || !std::isfinite(scale)) return false;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      // Dividing by scale makes the pivot test relative. The translation column counts too: a 2D
      // shift by (3000, 4000) has a scale of about 5000, so its pivots drop to about 0.0002.
      m[i][j] = a[i][j] / scale;
      inv[i][j] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < N; ++c) {
    // Taking the largest remaining entry of the column as pivot limits rounding error and steps
    // around a zero on the diagonal.
    int p = c;
    for (int r = c + 1; r < N; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // Written as a negated comparison so that a NaN pivot fails as well.
    if (!(std::fabs(m[p][c]) > tol)) return false;
    if (p != c)
      for (int j = 0; j < N; ++j) {
        // Both halves must swap together, or inv would no longer match the operations done on m.
        std::swap(m[p][j], m[c][j]);
        std::swap(inv[p][j], inv[c][j]);
      }
    const double d = m[c][c];
    for (int j = 0; j < N; ++j) {
      m[c][j] /= d;
      inv[c][j] /= d;
    }
    // Clearing the rows above the pivot as well as those below makes a back-substitution pass
    // unnecessary.
    for (int r = 0; r < N; ++r) {
      if (r == c) continue;
      const double f = m[r][c];
      if (f == 0.0) continue;
      for (int j = 0; j < N; ++j) {
        m[r][j] -= f * m[c][j];
        inv[r][j] -= f * inv[c][j];
      }
    }
  }
  // m was a / scale, so its inverse is too large by that factor. For twice the identity, scale is
  // 2, inv is the identity, and the result is half the identity.
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) out[i][j] = inv[i][j] / scale;
  return true;
}

// Reduces a copy to triangular form and multiplies the pivots. For rows (0, 2) and (3, 4), the
// swap flips the sign, the pivots are 3 and 2, and the result is -6.
template <int N>
double determinant(const double (&a)[N][N]) {
  double m[N][N];
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) m[i][j] = a[i][j];
  double det = 1.0;
  for (int c = 0; c < N; ++c) {
    int p = c;
    for (int r = c + 1; r < N; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // The test is for exact zero, without tolerance: the whole rest of the column is zero, so the
    // determinant is too.
    if (m[p][c] == 0.0) return 0.0;
    if (p != c) {
      for (int j = 0; j < N; ++j) std::swap(m[p][j], m[c][j]);
      // Each row exchange reverses the sign of a determinant.
      det = -det;
    }
    det *= m[c][c];
    for (int r = c + 1; r < N; ++r) {
      const double f = m[r][c] / m[c][c];
      // Starts at column c because the entries to its left are already eliminated.
      for (int j = c; j < N; ++j) m[r][j] -= f * m[c][j];
    }
  }
  return det;
}

}  // namespace

// ---------------------------------------------------------------- ZcGeMatrix2d

ZcGeMatrix2d& ZcGeMatrix2d::setToIdentity() { return *this = ZcGeMatrix2d(); }

// Points are treated as columns, with the translation in the last column, so the right-hand factor
// acts first.
ZcGeMatrix2d ZcGeMatrix2d::operator*(const ZcGeMatrix2d& mat) const {
  ZcGeMatrix2d r;
  multiply<3>(entry, mat.entry, r.entry);
  return r;
}
// Multiplies from the right, so mat acts before the transformation already held.
ZcGeMatrix2d& ZcGeMatrix2d::operator*=(const ZcGeMatrix2d& mat) { return postMultBy(mat); }
// The left factor acts after the transformation already held.
ZcGeMatrix2d& ZcGeMatrix2d::preMultBy(const ZcGeMatrix2d& leftSide) { multiply<3>(leftSide.entry, entry, entry); return *this; }
ZcGeMatrix2d& ZcGeMatrix2d::postMultBy(const ZcGeMatrix2d& rightSide) { multiply<3>(entry, rightSide.entry, entry); return *this; }
ZcGeMatrix2d& ZcGeMatrix2d::setToProduct(const ZcGeMatrix2d& m1, const ZcGeMatrix2d& m2) {
  multiply<3>(m1.entry, m2.entry, entry);
  return *this;
}

ZcGeMatrix2d& ZcGeMatrix2d::invert() {
  // The result flag is dropped: a singular matrix stays as it was. Callers who need to know should
  // use the overload of inverse that returns bool.
  invertMatrix<3>(entry, entry, ZcGeContext::gTol.equalPoint());
  return *this;
}
ZcGeMatrix2d ZcGeMatrix2d::inverse() const {
  ZcGeMatrix2d r(*this);
  return r.invert();
}
// Returns false for a singular matrix and then leaves inv alone. tol is the relative pivot limit
// of invertMatrix, not a distance.
bool ZcGeMatrix2d::inverse(ZcGeMatrix2d& inv, double tol) const {
  double out[3][3];
  if (!invertMatrix<3>(entry, out, tol)) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inv.entry[i][j] = out[i][j];
  return true;
}
bool ZcGeMatrix2d::isSingular(const ZcGeTol& tol) const {
  double out[3][3];
  // Runs the full inversion and discards the result, so the answer agrees with inverse() at the
  // same tolerance.
  return !invertMatrix<3>(entry, out, tol.equalPoint());
}
ZcGeMatrix2d& ZcGeMatrix2d::transposeIt() {
  // The inner loop starts past the diagonal so that each pair is swapped once; a full loop would
  // swap it back.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}
ZcGeMatrix2d ZcGeMatrix2d::transpose() const {
  ZcGeMatrix2d r(*this);
  return r.transposeIt();
}
// Compares entry by entry with an absolute tolerance, translation included. A NaN entry makes the
// matrices unequal.
bool ZcGeMatrix2d::isEqualTo(const ZcGeMatrix2d& mat, const ZcGeTol& tol) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(entry[i][j] - mat.entry[i][j]) <= tol.equalVector())) return false;
  return true;
}

bool ZcGeMatrix2d::isScaledOrtho(const ZcGeTol& tol) const {
  // The images of the X and Y axes must be perpendicular; their lengths may differ, and the
  // translation is not examined.
  const ZcGeVector2d c0(entry[0][0], entry[1][0]), c1(entry[0][1], entry[1][1]);
  return c0.isPerpendicularTo(c1, tol);
}
bool ZcGeMatrix2d::isUniScaledOrtho(const ZcGeTol& tol) const {
  if (!isScaledOrtho(tol)) return false;
  const double l0 = std::hypot(entry[0][0], entry[1][0]), l1 = std::hypot(entry[0][1], entry[1][1]);
  // The allowed difference grows with the axis lengths above 1 and is absolute below that, so
  // lengths near 100 get 100 times the slack.
  return std::fabs(l0 - l1) <= tol.equalVector() * std::max(1.0, std::max(l0, l1));
}
double ZcGeMatrix2d::scale() const {
  // The longer of the two axis images: scaling by 3 in X and 2 in Y gives 3. The sign of a
  // mirroring is lost.
  return std::max(std::hypot(entry[0][0], entry[1][0]), std::hypot(entry[0][1], entry[1][1]));
}
double ZcGeMatrix2d::det() const { return determinant<3>(entry); }
// Splits a uniform transformation into scale, angle and mirror flag. The outputs are left unset
// when the matrix is not uniformly scaled and orthogonal.
bool ZcGeMatrix2d::isConformal(double& scale, double& angle, bool& isMirror, ZcGeVector2d& reflex) const {
  if (!isUniScaledOrtho()) return false;
  scale = std::hypot(entry[0][0], entry[1][0]);
  // A negative determinant of the 2x2 part means the orientation is reversed.
  isMirror = (entry[0][0] * entry[1][1] - entry[0][1] * entry[1][0]) < 0.0;
  // For a mirroring across the Y axis, X goes to (-1, 0), so the angle is pi and reflex points
  // along (0, 1).
  angle = ZcGeVector2d(entry[0][0], entry[1][0]).angle();
  // For a reflection the mirror line runs at half the image angle of X.
  reflex = isMirror ? ZcGeVector2d(std::cos(angle / 2), std::sin(angle / 2))
                    : ZcGeVector2d(entry[0][0], entry[1][0]) / scale;
  return true;
}
// Replaces the last column and keeps the rest, whereas setToTranslation resets the whole matrix
// first.
ZcGeMatrix2d& ZcGeMatrix2d::setTranslation(const ZcGeVector2d& vec) {
  entry[0][2] = vec.x;
  entry[1][2] = vec.y;
  return *this;
}
ZcGeVector2d ZcGeMatrix2d::translation() const { return {entry[0][2], entry[1][2]}; }

// The axes become columns, so local (1, 0) maps to o + e0. They are stored as given, without
// normalising or checking that they are perpendicular.
ZcGeMatrix2d& ZcGeMatrix2d::setCoordSystem(const ZcGePoint2d& o, const ZcGeVector2d& e0, const ZcGeVector2d& e1) {
  setToIdentity();
  entry[0][0] = e0.x; entry[1][0] = e0.y;
  entry[0][1] = e1.x; entry[1][1] = e1.y;
  entry[0][2] = o.x;  entry[1][2] = o.y;
  return *this;
}
void ZcGeMatrix2d::getCoordSystem(ZcGePoint2d& o, ZcGeVector2d& e0, ZcGeVector2d& e1) const {
  e0.set(entry[0][0], entry[1][0]);
  e1.set(entry[0][1], entry[1][1]);
  o.set(entry[0][2], entry[1][2]);
}
ZcGeMatrix2d& ZcGeMatrix2d::setToTranslation(const ZcGeVector2d& vec) {
  setToIdentity();
  return setTranslation(vec);
}
ZcGeMatrix2d& ZcGeMatrix2d::setToRotation(double angle, const ZcGePoint2d& center) {
  setToIdentity();
  const double c = std::cos(angle), s = std::sin(angle);
  entry[0][0] = c; entry[0][1] = -s;
  entry[1][0] = s; entry[1][1] = c;
  // The translation is center minus its rotated image, which keeps center fixed. For 90 degrees
  // about (1, 0) it is (1, -1), and the rotated centre (0, 1) moves back to (1, 0).
  entry[0][2] = center.x - (c * center.x - s * center.y);
  entry[1][2] = center.y - (s * center.x + c * center.y);
  return *this;
}
ZcGeMatrix2d& ZcGeMatrix2d::setToScaling(double f, const ZcGePoint2d& center) {
  setToIdentity();
  entry[0][0] = f;
  entry[1][1] = f;
  // Keeps center in place: with f = 3 and center.x = 2 the shift is -4, and 2 * 3 - 4 is 2 again.
  entry[0][2] = center.x * (1.0 - f);
  entry[1][2] = center.y * (1.0 - f);
  return *this;
}
ZcGeMatrix2d& ZcGeMatrix2d::setToMirroring(const ZcGePoint2d& p) {
  setToIdentity();
  entry[0][0] = -1.0;
  entry[1][1] = -1.0;
  // Mirroring in a point maps x to 2p - x, which in 2D equals a half turn about p.
  entry[0][2] = 2.0 * p.x;
  entry[1][2] = 2.0 * p.y;
  return *this;
}
ZcGeMatrix2d& ZcGeMatrix2d::setToMirroring(const ZcGeLine2d& line) {
  setToIdentity();
  const ZcGeVector2d u = line.direction();
  if (u.lengthSqrd() == 0.0) return *this;  // degenerate line: identity
  entry[0][0] = 2 * u.x * u.x - 1; entry[0][1] = 2 * u.x * u.y;
  entry[1][0] = 2 * u.x * u.y;     entry[1][1] = 2 * u.y * u.y - 1;
  const ZcGePoint2d p = line.pointOnLine();
  // The shift is chosen so that p, and with it the whole line, maps to itself.
  entry[0][2] = p.x - (entry[0][0] * p.x + entry[0][1] * p.y);
  entry[1][2] = p.y - (entry[1][0] * p.x + entry[1][1] * p.y);
  return *this;
}
ZcGeMatrix2d& ZcGeMatrix2d::setToAlignCoordSys(const ZcGePoint2d& fromOrigin, const ZcGeVector2d& fromE0,
                                               const ZcGeVector2d& fromE1, const ZcGePoint2d& toOrigin,
                                               const ZcGeVector2d& toE0, const ZcGeVector2d& toE1) {
  ZcGeMatrix2d from, to;
  from.setCoordSystem(fromOrigin, fromE0, fromE1);
  to.setCoordSystem(toOrigin, toE0, toE1);
  ZcGeMatrix2d fromInv;
  // Source axes that are zero or parallel cannot be inverted, and the result is then the identity.
  if (!from.inverse(fromInv)) return setToIdentity();
  // The inverse first expresses a point in the source frame, then the target frame places it.
  return setToProduct(to, fromInv);
}
// The static factories run the matching setTo method on a fresh matrix, so degenerate input ends
// the same way as there.
ZcGeMatrix2d ZcGeMatrix2d::translation(const ZcGeVector2d& vec) { return ZcGeMatrix2d().setToTranslation(vec); }
ZcGeMatrix2d ZcGeMatrix2d::rotation(double angle, const ZcGePoint2d& center) { return ZcGeMatrix2d().setToRotation(angle, center); }
ZcGeMatrix2d ZcGeMatrix2d::scaling(double f, const ZcGePoint2d& center) { return ZcGeMatrix2d().setToScaling(f, center); }
ZcGeMatrix2d ZcGeMatrix2d::mirroring(const ZcGePoint2d& pnt) { return ZcGeMatrix2d().setToMirroring(pnt); }
ZcGeMatrix2d ZcGeMatrix2d::mirroring(const ZcGeLine2d& line) { return ZcGeMatrix2d().setToMirroring(line); }
ZcGeMatrix2d ZcGeMatrix2d::alignCoordSys(const ZcGePoint2d& fo, const ZcGeVector2d& fe0, const ZcGeVector2d& fe1,
                                         const ZcGePoint2d& to, const ZcGeVector2d& te0, const ZcGeVector2d& te1) {
  return ZcGeMatrix2d().setToAlignCoordSys(fo, fe0, fe1, to, te0, te1);
}

// ---------------------------------------------------------------- ZcGeMatrix3d

ZcGeMatrix3d& ZcGeMatrix3d::setToIdentity() { return *this = ZcGeMatrix3d(); }
// Same order as in 2D: the right-hand factor is applied to a point first.
ZcGeMatrix3d ZcGeMatrix3d::operator*(const ZcGeMatrix3d& mat) const {
  ZcGeMatrix3d r;
  multiply<4>(entry, mat.entry, r.entry);
  return r;
}
ZcGeMatrix3d& ZcGeMatrix3d::operator*=(const ZcGeMatrix3d& mat) { return postMultBy(mat); }
ZcGeMatrix3d& ZcGeMatrix3d::preMultBy(const ZcGeMatrix3d& leftSide) { multiply<4>(leftSide.entry, entry, entry); return *this; }
ZcGeMatrix3d& ZcGeMatrix3d::postMultBy(const ZcGeMatrix3d& rightSide) { multiply<4>(entry, rightSide.entry, entry); return *this; }
ZcGeMatrix3d& ZcGeMatrix3d::setToProduct(const ZcGeMatrix3d& m1, const ZcGeMatrix3d& m2) {
  multiply<4>(m1.entry, m2.entry, entry);
  return *this;
}
ZcGeMatrix3d& ZcGeMatrix3d::invert() {
  // A singular matrix is left unchanged, without notice to the caller.
  invertMatrix<4>(entry, entry, ZcGeContext::gTol.equalPoint());
  return *this;
}
ZcGeMatrix3d ZcGeMatrix3d::inverse() const {
  ZcGeMatrix3d r(*this);
  return r.invert();
}
ZcGeMatrix3d ZcGeMatrix3d::inverse(const ZcGeTol& tol) const {
  // Starting from a copy means that a singular matrix comes back as itself.
  ZcGeMatrix3d r(*this);
  inverse(r, tol.equalPoint());
  return r;
}
bool ZcGeMatrix3d::inverse(ZcGeMatrix3d& inv, double tol) const {
  // The result is collected in out first, so inv may be this same matrix.
  double out[4][4];
  if (!invertMatrix<4>(entry, out, tol)) return false;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) inv.entry[i][j] = out[i][j];
  return true;
}
bool ZcGeMatrix3d::isSingular(const ZcGeTol& tol) const {
  double out[4][4];
  return !invertMatrix<4>(entry, out, tol.equalPoint());
}
ZcGeMatrix3d& ZcGeMatrix3d::transposeIt() {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}
ZcGeMatrix3d ZcGeMatrix3d::transpose() const {
  ZcGeMatrix3d r(*this);
  return r.transposeIt();
}
bool ZcGeMatrix3d::isEqualTo(const ZcGeMatrix3d& mat, const ZcGeTol& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(entry[i][j] - mat.entry[i][j]) <= tol.equalVector())) return false;
  return true;
}

namespace {
// Takes the upper three entries of a column: an axis image for 0 to 2, the translation for 3.
ZcGeVector3d column(const ZcGeMatrix3d& m, int c) { return {m.entry[0][c], m.entry[1][c], m.entry[2][c]}; }
}  // namespace

bool ZcGeMatrix3d::isScaledOrtho(const ZcGeTol& tol) const {
  const ZcGeVector3d c0 = column(*this, 0), c1 = column(*this, 1), c2 = column(*this, 2);
  // Three axes need all three pairs tested.
  return c0.isPerpendicularTo(c1, tol) && c0.isPerpendicularTo(c2, tol) && c1.isPerpendicularTo(c2, tol);
}
bool ZcGeMatrix3d::isUniScaledOrtho(const ZcGeTol& tol) const {
  if (!isScaledOrtho(tol)) return false;
  const double l0 = column(*this, 0).length(), l1 = column(*this, 1).length(), l2 = column(*this, 2).length();
  const double m = std::max({1.0, l0, l1, l2}) * tol.equalVector();
  // Lengths 1 and 2 are each compared with length 0, so between themselves they may differ by up
  // to twice the limit.
  return std::fabs(l0 - l1) <= m && std::fabs(l0 - l2) <= m;
}
bool ZcGeMatrix3d::isPerspective(const ZcGeTol& tol) const {
  // An affine matrix has the bottom row 0, 0, 0, 1; a larger deviation in one of its entries
  // counts as perspective.
  return std::fabs(entry[3][0]) > tol.equalPoint() || std::fabs(entry[3][1]) > tol.equalPoint() ||
         std::fabs(entry[3][2]) > tol.equalPoint() || std::fabs(entry[3][3] - 1.0) > tol.equalPoint();
}
// Covers the full 4x4 matrix, bottom row included.
double ZcGeMatrix3d::det() const { return determinant<4>(entry); }
double ZcGeMatrix3d::scale() const {
  return std::max({column(*this, 0).length(), column(*this, 1).length(), column(*this, 2).length()});
}
double ZcGeMatrix3d::norm() const {
  // The largest sum of absolute values in a row of the 3x3 part. A row (1, -2, 0) contributes 3;
  // the translation is left out.
  double best = 0.0;
  for (int i = 0; i < 3; ++i)
    best = std::max(best, std::fabs(entry[i][0]) + std::fabs(entry[i][1]) + std::fabs(entry[i][2]));
  return best;
}
// Describes the 3x3 part as a scale, an optional sign flip and a rotation, with angle and reflex
// as the angle and axis of that rotation. The translation plays no role.
bool ZcGeMatrix3d::isConformal(double& scale, double& angle, bool& isMirror, ZcGeVector3d& reflex) const {
  if (!isUniScaledOrtho()) return false;
  scale = column(*this, 0).length();
  // Everything below works on the matrix divided by scale, so a zero scale must stop here.
  if (!(scale > 0.0)) return false;
  double r[3][3];
  double d = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = entry[i][j] / scale;
  d = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
      r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  isMirror = d < 0.0;
  // Negating all nine entries of an improper matrix makes its determinant positive, so it can be
  // read as a rotation. Mirroring in the XY plane, diag(1, 1, -1), becomes diag(-1, -1, 1): a half
  // turn about Z.
  if (isMirror)
    for (auto& row : r)
      for (double& v : row) v = -v;
  // Axis-angle of the proper rotation.
  const double tr = r[0][0] + r[1][1] + r[2][2];
  // The trace of a rotation is 1 + 2cos(angle). Rounding can push the quotient slightly past 1 or
  // -1, where acos would return NaN, hence the clamp.
  angle = std::acos(std::clamp((tr - 1.0) / 2.0, -1.0, 1.0));
  // The differences across the diagonal equal the axis times 2sin(angle), so they vanish at both 0
  // and pi.
  ZcGeVector3d axis(r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]);
  if (axis.length() < 1e-12) {
    // 0 or pi: axis from the largest diagonal of (R + I) / 2.
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (r[i][i] > r[k][k]) k = i;
    axis.set(r[0][k] + (k == 0 ? 1 : 0), r[1][k] + (k == 1 ? 1 : 0), r[2][k] + (k == 2 ? 1 : 0));
    if (axis.length() < 1e-12) axis = ZcGeVector3d::kZAxis;
  }
  reflex = axis.normal();
  return true;
}
ZcGeMatrix3d& ZcGeMatrix3d::setTranslation(const ZcGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}
ZcGeVector3d ZcGeMatrix3d::translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

// The axes become the first three columns, exactly as given; nothing is normalised.
ZcGeMatrix3d& ZcGeMatrix3d::setCoordSystem(const ZcGePoint3d& o, const ZcGeVector3d& x, const ZcGeVector3d& y,
                                           const ZcGeVector3d& z) {
  setToIdentity();
  const ZcGeVector3d cols[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    entry[0][c] = cols[c].x;
    entry[1][c] = cols[c].y;
    entry[2][c] = cols[c].z;
  }
  // Must follow setToIdentity, which would clear the translation.
  return setTranslation(o.asVector());
}
void ZcGeMatrix3d::getCoordSystem(ZcGePoint3d& o, ZcGeVector3d& x, ZcGeVector3d& y, ZcGeVector3d& z) const {
  x = column(*this, 0);
  y = column(*this, 1);
  z = column(*this, 2);
  o.set(entry[0][3], entry[1][3], entry[2][3]);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToTranslation(const ZcGeVector3d& vec) {
  setToIdentity();
  return setTranslation(vec);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToRotation(double angle, const ZcGeVector3d& axis, const ZcGePoint3d& center) {
  setToIdentity();
  const double len = axis.length();
  // An axis of zero, infinite or NaN length defines no rotation, so the identity stays.
  if (!(len > 0.0) || !std::isfinite(len)) return *this;
  const ZcGeVector3d u = axis / len;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // Axis-angle formula, valid for the unit vector u. For Z and 90 degrees, c is 0 and s and t are
  // 1, which sends X to Y and Y to -X.
  entry[0][0] = t * u.x * u.x + c;       entry[0][1] = t * u.x * u.y - s * u.z; entry[0][2] = t * u.x * u.z + s * u.y;
  entry[1][0] = t * u.x * u.y + s * u.z; entry[1][1] = t * u.y * u.y + c;       entry[1][2] = t * u.y * u.z - s * u.x;
  entry[2][0] = t * u.x * u.z - s * u.y; entry[2][1] = t * u.y * u.z + s * u.x; entry[2][2] = t * u.z * u.z + c;
  // The translation is still zero at this point, so this is center turned about the origin.
  // Subtracting it from center makes center the fixed point.
  const ZcGeVector3d rc = ZcGeMatrix3d(*this) * center.asVector();
  return setTranslation(center.asVector() - rc);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToScaling(double f, const ZcGePoint3d& center) {
  return setToScaling(ZcGeScale3d(f), center);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToScaling(const ZcGeScale3d& s, const ZcGePoint3d& c) {
  setToIdentity();
  entry[0][0] = s.sx;
  entry[1][1] = s.sy;
  entry[2][2] = s.sz;
  // Each coordinate of c gets its own shift, which keeps c fixed even with unequal factors.
  return setTranslation({c.x * (1.0 - s.sx), c.y * (1.0 - s.sy), c.z * (1.0 - s.sz)});
}
ZcGeMatrix3d& ZcGeMatrix3d::setToMirroring(const ZcGePlane& pln) {
  setToIdentity();
  const ZcGeVector3d n = pln.normal();
  // A plane without a normal leaves the identity.
  if (n.lengthSqrd() == 0.0) return *this;
  // This is I - 2nn', which needs a unit normal and reverses the part along n.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
  const ZcGePoint3d p = pln.pointOnPlane();
  // The shift is twice the plane's distance from the origin along n. For the plane z = 3, a point
  // at height z goes to 6 - z.
  return setTranslation(n * (2.0 * p.asVector().dotProduct(n)));
}
ZcGeMatrix3d& ZcGeMatrix3d::setToMirroring(const ZcGePoint3d& p) {
  setToIdentity();
  // All three axes flip, so the orientation is reversed, unlike the point mirroring in 2D.
  for (int i = 0; i < 3; ++i) entry[i][i] = -1.0;
  return setTranslation(p.asVector() * 2.0);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToMirroring(const ZcGeLine3d& line) {
  setToIdentity();
  const ZcGeVector3d u = line.direction();
  if (u.lengthSqrd() == 0.0) return *this;
  // In 3D, mirroring in a line is a half turn about it: for the X axis the diagonal is 1, -1, -1.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = 2.0 * u[i] * u[j] - (i == j ? 1.0 : 0.0);
  const ZcGeVector3d p = line.pointOnLine().asVector();
  // The linear part is complete and the translation still zero, so the difference pins p to
  // itself.
  return setTranslation(p - ZcGeMatrix3d(*this) * p);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToProjection(const ZcGePlane& plane, const ZcGeVector3d& dir) {
  setToIdentity();
  const ZcGeVector3d n = plane.normal();
  const double dn = dir.dotProduct(n);
  // A direction lying in the plane never reaches it. The limit scales with the length of dir, and
  // a zero dir is caught too, as both sides are then 0.
  if (n.lengthSqrd() == 0.0 || std::fabs(dn) <= ZcGeContext::gTol.equalVector() * dir.length()) return *this;
  // x' = x - dir * ((x - o) . n) / (dir . n)
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) entry[i][j] = (i == j ? 1.0 : 0.0) - dir[i] * n[j] / dn;
  const double on = plane.pointOnPlane().asVector().dotProduct(n);
  // The length and sign of dir cancel out against dn. For the plane z = 2 and dir (0, 0, 1), on is
  // 2 and dn is 1, so (5, 6, 9) lands on (5, 6, 2).
  return setTranslation(dir * (on / dn));
}
ZcGeMatrix3d& ZcGeMatrix3d::setToAlignCoordSys(const ZcGePoint3d& fo, const ZcGeVector3d& fx, const ZcGeVector3d& fy,
                                               const ZcGeVector3d& fz, const ZcGePoint3d& to, const ZcGeVector3d& tx,
                                               const ZcGeVector3d& ty, const ZcGeVector3d& tz) {
  ZcGeMatrix3d from, dest, fromInv;
  from.setCoordSystem(fo, fx, fy, fz);
  dest.setCoordSystem(to, tx, ty, tz);
  // Source axes that do not span space give the identity.
  if (!from.inverse(fromInv, ZcGeContext::gTol.equalPoint())) return setToIdentity();
  // Reads from right to left: into source coordinates, then out through the target frame.
  return setToProduct(dest, fromInv);
}

namespace {
// Arbitrary-axis frame of a normal: x = perpVector normalized, y = n x x.
bool arbitraryFrame(const ZcGeVector3d& normal, ZcGeVector3d& x, ZcGeVector3d& y, ZcGeVector3d& z) {
  // The outputs are set for a usable normal alone, so callers must check the return value before
  // reading them.
  const double len = normal.length();
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  z = normal / len;
  x = z.perpVector();
  x = x / x.length();
  // z and x are perpendicular unit vectors, so their product has unit length and completes a
  // right-handed frame.
  y = z.crossProduct(x);
  return true;
}
}  // namespace

ZcGeMatrix3d& ZcGeMatrix3d::setToPlaneToWorld(const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, z;
  if (!arbitraryFrame(normal, x, y, z)) return setToIdentity();
  // The frame's axes as columns take plane coordinates to world coordinates, with the origin
  // staying put.
  return setCoordSystem(ZcGePoint3d::kOrigin, x, y, z);
}
// Keeps the plane's own origin and the direction of its u axis, unlike the overload that takes a
// bare normal.
ZcGeMatrix3d& ZcGeMatrix3d::setToPlaneToWorld(const ZcGePlane& plane) {
  ZcGePoint3d o;
  ZcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  const ZcGeVector3d z = plane.normal();
  const double ul = u.length();
  if (!(ul > 0.0) || z.lengthSqrd() == 0.0) return setToIdentity();
  const ZcGeVector3d x = u / ul;
  // y is rebuilt from z and x instead of taken from v, so it is square to both whatever angle u
  // and v make.
  return setCoordSystem(o, x, z.crossProduct(x), z);
}
ZcGeMatrix3d& ZcGeMatrix3d::setToWorldToPlane(const ZcGeVector3d& normal) {
  setToPlaneToWorld(normal);
  // For such a matrix the transpose equals the inverse. A degenerate normal gave the identity,
  // which transposing does not change.
  return transposeIt();  // orthonormal, no translation
}
ZcGeMatrix3d& ZcGeMatrix3d::setToWorldToPlane(const ZcGePlane& plane) {
  setToPlaneToWorld(plane);
  // The plane's origin adds a translation, which a transpose would move into the bottom row, so a
  // true inverse is needed here.
  return invert();
}

// As in 2D, each factory returns what its setTo method leaves in a fresh matrix, including the
// identity for degenerate planes, axes or frames.
ZcGeMatrix3d ZcGeMatrix3d::translation(const ZcGeVector3d& v) { return ZcGeMatrix3d().setToTranslation(v); }
ZcGeMatrix3d ZcGeMatrix3d::rotation(double a, const ZcGeVector3d& axis, const ZcGePoint3d& c) {
  return ZcGeMatrix3d().setToRotation(a, axis, c);
}
ZcGeMatrix3d ZcGeMatrix3d::scaling(double f, const ZcGePoint3d& c) { return ZcGeMatrix3d().setToScaling(f, c); }
ZcGeMatrix3d ZcGeMatrix3d::scaling(const ZcGeScale3d& s, const ZcGePoint3d& c) { return ZcGeMatrix3d().setToScaling(s, c); }
ZcGeMatrix3d ZcGeMatrix3d::mirroring(const ZcGePlane& p) { return ZcGeMatrix3d().setToMirroring(p); }
ZcGeMatrix3d ZcGeMatrix3d::mirroring(const ZcGePoint3d& p) { return ZcGeMatrix3d().setToMirroring(p); }
ZcGeMatrix3d ZcGeMatrix3d::mirroring(const ZcGeLine3d& l) { return ZcGeMatrix3d().setToMirroring(l); }
ZcGeMatrix3d ZcGeMatrix3d::projection(const ZcGePlane& p, const ZcGeVector3d& d) { return ZcGeMatrix3d().setToProjection(p, d); }
ZcGeMatrix3d ZcGeMatrix3d::alignCoordSys(const ZcGePoint3d& fo, const ZcGeVector3d& fx, const ZcGeVector3d& fy,
                                         const ZcGeVector3d& fz, const ZcGePoint3d& to, const ZcGeVector3d& tx,
                                         const ZcGeVector3d& ty, const ZcGeVector3d& tz) {
  return ZcGeMatrix3d().setToAlignCoordSys(fo, fx, fy, fz, to, tx, ty, tz);
}
ZcGeMatrix3d ZcGeMatrix3d::worldToPlane(const ZcGeVector3d& n) { return ZcGeMatrix3d().setToWorldToPlane(n); }
ZcGeMatrix3d ZcGeMatrix3d::worldToPlane(const ZcGePlane& p) { return ZcGeMatrix3d().setToWorldToPlane(p); }
ZcGeMatrix3d ZcGeMatrix3d::planeToWorld(const ZcGeVector3d& n) { return ZcGeMatrix3d().setToPlaneToWorld(n); }
ZcGeMatrix3d ZcGeMatrix3d::planeToWorld(const ZcGePlane& p) { return ZcGeMatrix3d().setToPlaneToWorld(p); }

// Reduces the transformation to its effect within the image of the XY plane: a 2D matrix in the
// frame of normal, plus the height of that plane in elev.
ZcGeMatrix2d ZcGeMatrix3d::convertToLocal(ZcGeVector3d& normal, double& elev) const {
  // Normal of the image of the XY plane.
  ZcGeVector3d n = column(*this, 0).crossProduct(column(*this, 1));
  // If the XY plane collapses to a line or point, the image of Z serves as normal, and world Z if
  // that is zero too.
  if (n.lengthSqrd() == 0.0) n = column(*this, 2);
  if (n.lengthSqrd() == 0.0) n = ZcGeVector3d::kZAxis;
  normal = n.normal();
  // The same frame construction that worldToPlane uses for a bare normal applies here, so results
  // should be read back with planeToWorld(normal).
  const ZcGeMatrix3d c = worldToPlane(normal) * *this;
  // The height of the image of the origin along normal: a shift by (1, 2, 5) gives a normal of Z
  // and an elev of 5.
  elev = (*this * ZcGePoint3d::kOrigin).asVector().dotProduct(normal);
  ZcGeMatrix2d r;
  // Rows and columns for X, Y and the translation are kept. The Z row is dropped, its height being
  // carried by elev.
  r.entry[0][0] = c.entry[0][0]; r.entry[0][1] = c.entry[0][1]; r.entry[0][2] = c.entry[0][3];
  r.entry[1][0] = c.entry[1][0]; r.entry[1][1] = c.entry[1][1]; r.entry[1][2] = c.entry[1][3];
  return r;
}
