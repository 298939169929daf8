// 3D bounding block: an axis-aligned box, or a parallelepiped given by a base
// point and three side vectors.
#pragma once

#include <ge/Entity3d.h>

// Keeps both kinds of block in one form, a base point with three side vectors, and a flag says
// which kind it is. Methods that change the block return a reference to its own type, so calls can
// be chained; the queries are const.
class ZcGeBoundBlock3d : public ZcGeEntity3d {
public:
  ZcGeBoundBlock3d();
  ZcGeBoundBlock3d(const ZcGePoint3d& point1, const ZcGePoint3d& point2);
  ZcGeBoundBlock3d(const ZcGePoint3d& base, const ZcGeVector3d& dir1, const ZcGeVector3d& dir2,
                   const ZcGeVector3d& dir3);

  ZcGe::EntityId type() const override { return ZcGe::kBoundBlock3d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    // Falls back to the base class, so a test for a base kind succeeds too.
    return entType == ZcGe::kBoundBlock3d || ZcGeEntity3d::isKindOf(entType);
  }
  // Allocated with new, so the caller must delete it; the flag is copied with the geometry.
  ZcGeEntity3d* copy() const override { return new ZcGeBoundBlock3d(*this); }
  ZcGeBoundBlock3d& transformBy(const ZcGeMatrix3d& xfm) override;
  bool isEqualTo(const ZcGeEntity3d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  void getMinMaxPoints(ZcGePoint3d& point1, ZcGePoint3d& point2) const;
  ZcGePoint3d getMinPoint() const;
  ZcGePoint3d getMaxPoint() const;
  void get(ZcGePoint3d& base, ZcGeVector3d& dir1, ZcGeVector3d& dir2, ZcGeVector3d& dir3) const;

  ZcGeBoundBlock3d& set(const ZcGePoint3d& point1, const ZcGePoint3d& point2);
  ZcGeBoundBlock3d& set(const ZcGePoint3d& base, const ZcGeVector3d& dir1, const ZcGeVector3d& dir2,
                        const ZcGeVector3d& dir3);

  ZcGeBoundBlock3d& extend(const ZcGePoint3d& point);
  ZcGeBoundBlock3d& swell(double distance);

  bool contains(const ZcGePoint3d& point) const;
  bool isDisjoint(const ZcGeBoundBlock3d& block) const;

  bool isBox() const { return mIsBox; }
  ZcGeBoundBlock3d& setToBox(bool toBox);

protected:
  bool isOnImpl(const ZcGePoint3d& pnt, const ZcGeTol& tol) const override;

private:
  // The corners are this point plus any subset of the three sides.
  ZcGePoint3d mBase;
  ZcGeVector3d mDir1;
  ZcGeVector3d mDir2;
  ZcGeVector3d mDir3;
  // Stored because a parallelepiped may also have axis-parallel sides, so the vectors alone cannot
  // tell.
  bool mIsBox = true;
};
