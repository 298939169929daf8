// Axis-aligned boxes.
#include <db/Extents.h>

#include <algorithm>
#include <cmath>

#include <db/BlockTableRecord.h>
#include <db/Entity.h>
#include <ge/Matrix3d.h>

namespace {
// Keeps a box as two corners and grows it by points, other boxes, a block's entities or a shifted
// copy of itself. The empty box is stored inverted, with its minimum at 1e20 and its maximum at
// -1e20. Growing goes through addPoint, while set and comparingSet replace both corners outright.
constexpr double kBig = 1e20;
}

ZcDbExtents::ZcDbExtents() : mMin(kBig, kBig, kBig), mMax(-kBig, -kBig, -kBig) {}

// Starts from the empty box because set leaves the corners alone when it refuses them, so inverted
// corners give an empty box.
ZcDbExtents::ZcDbExtents(const ZcGePoint3d& min, const ZcGePoint3d& max) : ZcDbExtents() { set(min, max); }

Zcad::ErrorStatus ZcDbExtents::set(const ZcGePoint3d& min, const ZcGePoint3d& max) {
  if (min.x > max.x || min.y > max.y || min.z > max.z) return Zcad::eInvalidExtents;
  mMin = min;
  mMax = max;
  return Zcad::eOk;
}

// Takes the corners in any order: (5,0,0) and (1,2,0) give the minimum (1,0,0) and the maximum
// (5,2,0).
void ZcDbExtents::comparingSet(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  mMin.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  mMax.set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void ZcDbExtents::addPoint(const ZcGePoint3d& p) {
  // The first point is the whole box: the empty box's bounds (+-1e20) are
  // no bounds for points beyond them.
  if (isEmpty() && !std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z)) {
    mMin = p;
    mMax = p;
    return;
  }
  // The order of arguments matters: std::min and std::max return the first one when a comparison
  // with NaN fails, so a NaN coordinate leaves its bound as it was.
  mMin.set(std::min(mMin.x, p.x), std::min(mMin.y, p.y), std::min(mMin.z, p.z));
  mMax.set(std::max(mMax.x, p.x), std::max(mMax.y, p.y), std::max(mMax.z, p.z));
}

void ZcDbExtents::addExt(const ZcDbExtents& src) {
  if (src.isEmpty()) return;
  addPoint(src.mMin);
  addPoint(src.mMax);
}

// Entities that cannot be opened or have no extents are skipped. When none contributes, the result
// is eInvalidExtents and the box is unchanged.
Zcad::ErrorStatus ZcDbExtents::addBlockExt(ZcDbBlockTableRecord* pBTR) {
  if (pBTR == nullptr) return Zcad::eNullObjectPointer;
  bool any = false;
  for (const ZcDbObjectId& id : pBTR->entityIds(false)) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbExtents e;
    if (ent->getGeomExtents(e) == Zcad::eOk && !e.isEmpty()) {
      addExt(e);
      any = true;
    }
    ent->close();
  }
  return any ? Zcad::eOk : Zcad::eInvalidExtents;
}

void ZcDbExtents::expandBy(const ZcGeVector3d& v) {
  if (isEmpty()) return;
  // Both shifted corners are computed before either is added, since addPoint moves mMin and mMax.
  // The old corners stay, so a box from 0 to 2 in x moved by 3 becomes 0 to 5.
  const ZcGePoint3d lo = mMin + v, hi = mMax + v;
  addPoint(lo);
  addPoint(hi);
}

void ZcDbExtents::transformBy(const ZcGeMatrix3d& mat) {
  if (isEmpty()) return;
  const ZcGePoint3d lo = mMin, hi = mMax;
  *this = ZcDbExtents();
  // The three bits of i choose low or high for x, y and z, so 5 takes high x, low y and high z.
  // All eight corners are needed because a rotation can make any of them the new extreme.
  for (int i = 0; i < 8; ++i) {
    ZcGePoint3d p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    p.transformBy(mat);
    addPoint(p);
  }
}

bool ZcDbExtents::contains(const ZcGePoint3d& p, double tol) const {
  return p.x >= mMin.x - tol && p.x <= mMax.x + tol && p.y >= mMin.y - tol && p.y <= mMax.y + tol &&
         p.z >= mMin.z - tol && p.z <= mMax.z + tol;
}

bool ZcDbExtents::intersects(const ZcDbExtents& o) const {
  if (isEmpty() || o.isEmpty()) return false;
  return mMin.x <= o.mMax.x && o.mMin.x <= mMax.x && mMin.y <= o.mMax.y && o.mMin.y <= mMax.y &&
         mMin.z <= o.mMax.z && o.mMin.z <= mMax.z;
}
