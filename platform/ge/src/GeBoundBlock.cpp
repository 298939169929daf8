// 2D and 3D bounding blocks.
#include <ge/BoundBlock2d.h>
#include <ge/BoundBlock3d.h>

#include <algorithm>
#include <cmath>

namespace {
// Coordinates of p in the (possibly skew) frame base + a * d1 + b * d2; false
// when the sides are dependent.
bool frameCoords2d(const ZcGeVector2d& w, const ZcGeVector2d& d1, const ZcGeVector2d& d2, double& a, double& b) {
  // Cramer's rule on w, which is already relative to the base. With d1 = (2,0), d2 = (1,1) and w =
  // (3,1), det is 2 and a = b = 1, the far corner. On failure a and b are not written.
  const double det = d1.x * d2.y - d1.y * d2.x;
  if (det == 0.0) return false;
  a = (w.x * d2.y - w.y * d2.x) / det;
  b = (d1.x * w.y - d1.y * w.x) / det;
  return true;
}
}  // namespace

// ------------------------------------------------------------ ZcGeBoundBlock2d

ZcGeBoundBlock2d::ZcGeBoundBlock2d() : mBase(0, 0), mDir1(0, 0), mDir2(0, 0) {}
ZcGeBoundBlock2d::ZcGeBoundBlock2d(const ZcGePoint2d& p1, const ZcGePoint2d& p2) { set(p1, p2); }
ZcGeBoundBlock2d::ZcGeBoundBlock2d(const ZcGePoint2d& base, const ZcGeVector2d& d1, const ZcGeVector2d& d2) {
  set(base, d1, d2);
}

// Accepts any two opposite corners in any order: the base becomes the lower left one and the sides
// are non-negative multiples of the axes. Code that needs an upright block relies on mIsBox being
// set here.
ZcGeBoundBlock2d& ZcGeBoundBlock2d::set(const ZcGePoint2d& p1, const ZcGePoint2d& p2) {
  mBase.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y));
  mDir1.set(std::fabs(p2.x - p1.x), 0.0);
  mDir2.set(0.0, std::fabs(p2.y - p1.y));
  mIsBox = true;
  return *this;
}
ZcGeBoundBlock2d& ZcGeBoundBlock2d::set(const ZcGePoint2d& base, const ZcGeVector2d& d1, const ZcGeVector2d& d2) {
  mBase = base;
  mDir1 = d1;
  mDir2 = d2;
  // The flag is cleared even when the given sides happen to be parallel to the axes, so later
  // calls take the parallelogram path.
  mIsBox = false;
  return *this;
}

// Compares all four corners, because the sides of a parallelogram may point in negative directions
// and the base need not be the minimum.
void ZcGeBoundBlock2d::getMinMaxPoints(ZcGePoint2d& p1, ZcGePoint2d& p2) const {
  const ZcGePoint2d c[4] = {mBase, mBase + mDir1, mBase + mDir2, mBase + mDir1 + mDir2};
  p1 = p2 = c[0];
  for (const ZcGePoint2d& p : c) {
    p1.set(std::min(p1.x, p.x), std::min(p1.y, p.y));
    p2.set(std::max(p2.x, p.x), std::max(p2.y, p.y));
  }
}
ZcGePoint2d ZcGeBoundBlock2d::getMinPoint() const {
  ZcGePoint2d a, b;
  getMinMaxPoints(a, b);
  return a;
}
ZcGePoint2d ZcGeBoundBlock2d::getMaxPoint() const {
  ZcGePoint2d a, b;
  getMinMaxPoints(a, b);
  return b;
}
void ZcGeBoundBlock2d::get(ZcGePoint2d& base, ZcGeVector2d& d1, ZcGeVector2d& d2) const {
  base = mBase;
  d1 = mDir1;
  d2 = mDir2;
}

// The result is an upright box in every case. A parallelogram is replaced by its surrounding box
// even when p already lies inside it.
ZcGeBoundBlock2d& ZcGeBoundBlock2d::extend(const ZcGePoint2d& p) {
  ZcGePoint2d a, b;
  getMinMaxPoints(a, b);
  a.set(std::min(a.x, p.x), std::min(a.y, p.y));
  b.set(std::max(b.x, p.x), std::max(b.y, p.y));
  return set(a, b);
}

// Grows the block by d on every side, or shrinks it when d is negative. Non-finite distances are
// ignored.
ZcGeBoundBlock2d& ZcGeBoundBlock2d::swell(double d) {
  if (!std::isfinite(d)) return *this;
  if (mIsBox) {
    ZcGePoint2d a, b;
    getMinMaxPoints(a, b);
    a -= ZcGeVector2d(d, d);
    b += ZcGeVector2d(d, d);
    // Shrinking past empty collapses to the centre.
    if (a.x > b.x) a.x = b.x = 0.5 * (a.x + b.x);
    // Each axis collapses on its own. A range [0, 3] shrunk by 2 would become [2, 1] and ends as
    // the single value 1.5, while the other axis may keep its extent.
    if (a.y > b.y) a.y = b.y = 0.5 * (a.y + b.y);
    return set(a, b);
  }
  // Parallelogram: move each side outward by d along its normal.
  const double l1 = mDir1.length(), l2 = mDir2.length();
  const double cross = std::fabs(mDir1.x * mDir2.y - mDir1.y * mDir2.x);
  // Without two independent sides there is no angle to divide by. The block becomes a box first,
  // so the nested call takes the branch above and the recursion ends.
  if (l1 == 0.0 || l2 == 0.0 || cross == 0.0) return setToBox(true).swell(d);
  const double sinA = cross / (l1 * l2);
  // Moving a side by d along its normal means sliding it by d / sinA along the other side. With
  // sides (2,0) and (3,4), sinA is 8 / 10 = 0.8, so d = 0.4 adds 0.5 at each end and the lengths
  // go from 2 and 5 to 3 and 6.
  const double e1 = d / sinA, e2 = d / sinA;  // extension of each side's length per end
  const ZcGeVector2d u1 = mDir1 / l1, u2 = mDir2 / l2;
  const double n1 = std::max(0.0, l1 + 2 * e1), n2 = std::max(0.0, l2 + 2 * e2);
  // The centre is taken from the old sides before they change, so that the growth is shared
  // equally between opposite sides.
  const ZcGePoint2d centre = mBase + (mDir1 + mDir2) * 0.5;
  mDir1 = u1 * n1;
  mDir2 = u2 * n2;
  mBase = centre - (mDir1 + mDir2) * 0.5;
  return *this;
}

// Boundary points count as inside. Boxes are compared exactly in coordinates; parallelograms are
// tested in side fractions, where 0 to 1 spans the block.
bool ZcGeBoundBlock2d::contains(const ZcGePoint2d& p) const {
  if (mIsBox) {
    ZcGePoint2d a, b;
    getMinMaxPoints(a, b);
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
  }
  double s, t;
  if (!frameCoords2d(p - mBase, mDir1, mDir2, s, t)) {
    // Dependent sides give no unique fractions, so a copy turned into a box answers instead and
    // this block stays unchanged.
    ZcGeBoundBlock2d box(*this);
    return box.setToBox(true).contains(p);
  }
  // The slack is a fraction of the side length, not a distance, and absorbs the rounding of the
  // division.
  constexpr double e = 1e-12;
  return s >= -e && s <= 1 + e && t >= -e && t <= 1 + e;
}

bool ZcGeBoundBlock2d::isDisjoint(const ZcGeBoundBlock2d& block) const {
  // Separating-axis test on the edge normals of both blocks.
  auto corners = [](const ZcGeBoundBlock2d& b, ZcGePoint2d (&c)[4]) {
    c[0] = b.mBase;
    c[1] = b.mBase + b.mDir1;
    c[2] = b.mBase + b.mDir1 + b.mDir2;
    c[3] = b.mBase + b.mDir2;
  };
  ZcGePoint2d ca[4], cb[4];
  corners(*this, ca);
  corners(block, cb);
  // The axes need no unit length, because both blocks are projected on the same one and just the
  // order of the values matters. The x and y axes still provide a test when a block has shrunk to
  // a point and its own normals are zero.
  ZcGeVector2d axes[6] = {ZcGeVector2d::kXAxis, ZcGeVector2d::kYAxis, mDir1.perpVector(), mDir2.perpVector(),
                          block.mDir1.perpVector(), block.mDir2.perpVector()};
  for (const ZcGeVector2d& ax : axes) {
    if (ax.lengthSqrd() == 0.0) continue;
    double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
    for (int i = 0; i < 4; ++i) {
      const double pa = ca[i].asVector().dotProduct(ax), pb = cb[i].asVector().dotProduct(ax);
      amin = std::min(amin, pa); amax = std::max(amax, pa);
      bmin = std::min(bmin, pb); bmax = std::max(bmax, pb);
    }
    // The comparison is strict, so blocks that merely touch are not disjoint.
    if (amax < bmin || bmax < amin) return true;
  }
  return false;
}

// Passing true replaces the block by its surrounding box; passing false changes the flag alone and
// keeps base and sides.
ZcGeBoundBlock2d& ZcGeBoundBlock2d::setToBox(bool toBox) {
  if (toBox) {
    ZcGePoint2d a, b;
    getMinMaxPoints(a, b);
    return set(a, b);
  }
  mIsBox = false;
  return *this;
}

// An upright box stays upright: its transformed parallelogram is boxed again and may grow. A unit
// square turned by 45 degrees ends with sides of about 1.414. A parallelogram keeps its exact
// image.
ZcGeBoundBlock2d& ZcGeBoundBlock2d::transformBy(const ZcGeMatrix2d& xfm) {
  const bool box = mIsBox;
  const ZcGePoint2d b = xfm * mBase;
  const ZcGeVector2d d1 = xfm * mDir1, d2 = xfm * mDir2;
  mBase = b;
  mDir1 = d1;
  mDir2 = d2;
  mIsBox = false;
  if (box) setToBox(true);
  return *this;
}

bool ZcGeBoundBlock2d::isEqualTo(const ZcGeEntity2d& ent, const ZcGeTol& tol) const {
  // The type must be checked before the cast below.
  if (ent.type() != ZcGe::kBoundBlock2d) return false;
  const ZcGeBoundBlock2d& o = static_cast<const ZcGeBoundBlock2d&>(ent);
  // Compares the representation, not the covered area: a box differs from a parallelogram with
  // identical sides, and swapping the two sides also breaks equality.
  return mIsBox == o.mIsBox && mBase.isEqualTo(o.mBase, tol) && mDir1.isEqualTo(o.mDir1, tol) &&
         mDir2.isEqualTo(o.mDir2, tol);
}
bool ZcGeBoundBlock2d::isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol&) const { return contains(pnt); }

// ------------------------------------------------------------ ZcGeBoundBlock3d

ZcGeBoundBlock3d::ZcGeBoundBlock3d() : mBase(0, 0, 0), mDir1(0, 0, 0), mDir2(0, 0, 0), mDir3(0, 0, 0) {}
ZcGeBoundBlock3d::ZcGeBoundBlock3d(const ZcGePoint3d& p1, const ZcGePoint3d& p2) { set(p1, p2); }
ZcGeBoundBlock3d::ZcGeBoundBlock3d(const ZcGePoint3d& base, const ZcGeVector3d& d1, const ZcGeVector3d& d2,
                                   const ZcGeVector3d& d3) {
  set(base, d1, d2, d3);
}
// As in 2D, the corners may come in any order and the block is marked as an upright box.
ZcGeBoundBlock3d& ZcGeBoundBlock3d::set(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
  mBase.set(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
  mDir1.set(std::fabs(p2.x - p1.x), 0, 0);
  mDir2.set(0, std::fabs(p2.y - p1.y), 0);
  mDir3.set(0, 0, std::fabs(p2.z - p1.z));
  mIsBox = true;
  return *this;
}
ZcGeBoundBlock3d& ZcGeBoundBlock3d::set(const ZcGePoint3d& base, const ZcGeVector3d& d1, const ZcGeVector3d& d2,
                                        const ZcGeVector3d& d3) {
  mBase = base;
  mDir1 = d1;
  mDir2 = d2;
  mDir3 = d3;
  mIsBox = false;
  return *this;
}
void ZcGeBoundBlock3d::getMinMaxPoints(ZcGePoint3d& p1, ZcGePoint3d& p2) const {
  p1 = p2 = mBase;
  // The bits of i select which sides are added to the base, so i = 5 gives mBase + mDir1 + mDir3.
  // Corner 0 is the starting value above.
  for (int i = 1; i < 8; ++i) {
    const ZcGePoint3d p = mBase + (i & 1 ? mDir1 : ZcGeVector3d()) + (i & 2 ? mDir2 : ZcGeVector3d()) +
                          (i & 4 ? mDir3 : ZcGeVector3d());
    p1.set(std::min(p1.x, p.x), std::min(p1.y, p.y), std::min(p1.z, p.z));
    p2.set(std::max(p2.x, p.x), std::max(p2.y, p.y), std::max(p2.z, p.z));
  }
}
ZcGePoint3d ZcGeBoundBlock3d::getMinPoint() const {
  ZcGePoint3d a, b;
  getMinMaxPoints(a, b);
  return a;
}
ZcGePoint3d ZcGeBoundBlock3d::getMaxPoint() const {
  ZcGePoint3d a, b;
  getMinMaxPoints(a, b);
  return b;
}
void ZcGeBoundBlock3d::get(ZcGePoint3d& base, ZcGeVector3d& d1, ZcGeVector3d& d2, ZcGeVector3d& d3) const {
  base = mBase;
  d1 = mDir1;
  d2 = mDir2;
  d3 = mDir3;
}
ZcGeBoundBlock3d& ZcGeBoundBlock3d::extend(const ZcGePoint3d& p) {
  ZcGePoint3d a, b;
  getMinMaxPoints(a, b);
  a.set(std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z));
  b.set(std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z));
  return set(a, b);
}
// Unlike the 2D version, this one always leaves an upright box for a finite d, even when d is 0.
ZcGeBoundBlock3d& ZcGeBoundBlock3d::swell(double d) {
  if (!std::isfinite(d)) return *this;
  // Blocks that are not boxes are first made boxes (conservative).
  ZcGePoint3d a, b;
  getMinMaxPoints(a, b);
  a -= ZcGeVector3d(d, d, d);
  b += ZcGeVector3d(d, d, d);
  for (unsigned i = 0; i < 3; ++i)
    if (a[i] > b[i]) a[i] = b[i] = 0.5 * (a[i] + b[i]);
  return set(a, b);
}
bool ZcGeBoundBlock3d::contains(const ZcGePoint3d& p) const {
  if (mIsBox) {
    ZcGePoint3d a, b;
    getMinMaxPoints(a, b);
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  // Solve p - base = s d1 + t d2 + u d3 by Cramer's rule.
  const ZcGeVector3d w = p - mBase;
  // The triple product is the signed volume. Zero means flat or missing sides, and the surrounding
  // box is tested instead.
  const double det = mDir1.dotProduct(mDir2.crossProduct(mDir3));
  if (det == 0.0) {
    ZcGeBoundBlock3d box(*this);
    return box.setToBox(true).contains(p);
  }
  const double s = w.dotProduct(mDir2.crossProduct(mDir3)) / det;
  const double t = mDir1.dotProduct(w.crossProduct(mDir3)) / det;
  const double u = mDir1.dotProduct(mDir2.crossProduct(w)) / det;
  constexpr double e = 1e-12;
  return s >= -e && s <= 1 + e && t >= -e && t <= 1 + e && u >= -e && u <= 1 + e;
}
// A true result is certain, but false may also be returned for skew blocks that are apart while
// their boxes overlap.
bool ZcGeBoundBlock3d::isDisjoint(const ZcGeBoundBlock3d& block) const {
  // Conservative: compares the axis-aligned boxes around both blocks.
  ZcGePoint3d a1, a2, b1, b2;
  getMinMaxPoints(a1, a2);
  block.getMinMaxPoints(b1, b2);
  for (unsigned i = 0; i < 3; ++i)
    if (a2[i] < b1[i] || b2[i] < a1[i]) return true;
  return false;
}
ZcGeBoundBlock3d& ZcGeBoundBlock3d::setToBox(bool toBox) {
  if (toBox) {
    ZcGePoint3d a, b;
    getMinMaxPoints(a, b);
    return set(a, b);
  }
  mIsBox = false;
  return *this;
}
ZcGeBoundBlock3d& ZcGeBoundBlock3d::transformBy(const ZcGeMatrix3d& xfm) {
  const bool box = mIsBox;
  const ZcGePoint3d b = xfm * mBase;
  mDir1 = xfm * mDir1;
  mDir2 = xfm * mDir2;
  mDir3 = xfm * mDir3;
  mBase = b;
  // The flag is dropped while the sides may be skew; boxing must come after all three sides and
  // the base have been transformed.
  mIsBox = false;
  if (box) setToBox(true);
  return *this;
}
bool ZcGeBoundBlock3d::isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol) const {
  // The cast below is valid for this type alone, so the check comes first.
  if (ent.type() != ZcGe::kBoundBlock3d) return false;
  const ZcGeBoundBlock3d& o = static_cast<const ZcGeBoundBlock3d&>(ent);
  return mIsBox == o.mIsBox && mBase.isEqualTo(o.mBase, tol) && mDir1.isEqualTo(o.mDir1, tol) &&
         mDir2.isEqualTo(o.mDir2, tol) && mDir3.isEqualTo(o.mDir3, tol);
}
bool ZcGeBoundBlock3d::isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol&) const { return contains(pnt); }
