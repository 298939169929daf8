// 2D bounding block: an axis-aligned box, or a parallelogram given by a base
// point and two side vectors.
#pragma once

#include <ge/Entity2d.h>

class ZcGeBoundBlock2d : public ZcGeEntity2d {
public:
  ZcGeBoundBlock2d();  // the box of the single point (0, 0)
  ZcGeBoundBlock2d(const ZcGePoint2d& point1, const ZcGePoint2d& point2);  // box with these corners
  ZcGeBoundBlock2d(const ZcGePoint2d& base, const ZcGeVector2d& dir1, const ZcGeVector2d& dir2);

  ZcGe::EntityId type() const override { return ZcGe::kBoundBlock2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kBoundBlock2d || ZcGeEntity2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeBoundBlock2d(*this); }
  // A box stays an axis-aligned box (the box around the transformed block);
  // a parallelogram transforms its base and sides.
  ZcGeBoundBlock2d& transformBy(const ZcGeMatrix2d& xfm) override;
  bool isEqualTo(const ZcGeEntity2d& ent, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // Extremes of the axis-aligned box around the block.
  void getMinMaxPoints(ZcGePoint2d& point1, ZcGePoint2d& point2) const;
  ZcGePoint2d getMinPoint() const;
  ZcGePoint2d getMaxPoint() const;
  void get(ZcGePoint2d& base, ZcGeVector2d& dir1, ZcGeVector2d& dir2) const;

  ZcGeBoundBlock2d& set(const ZcGePoint2d& point1, const ZcGePoint2d& point2);
  ZcGeBoundBlock2d& set(const ZcGePoint2d& base, const ZcGeVector2d& dir1, const ZcGeVector2d& dir2);

  // Grows to contain the point (a parallelogram first becomes its box).
  ZcGeBoundBlock2d& extend(const ZcGePoint2d& point);
  // Moves every side outward by distance (inward for negative distance, not past empty).
  ZcGeBoundBlock2d& swell(double distance);

  // Inside or on the boundary (no tolerance, as the host does).
  bool contains(const ZcGePoint2d& point) const;
  bool isDisjoint(const ZcGeBoundBlock2d& block) const;

  bool isBox() const { return mIsBox; }
  // true: replace by the axis-aligned box around the block; false: keep the
  // geometry, mark as a parallelogram.
  ZcGeBoundBlock2d& setToBox(bool toBox);

protected:
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

private:
  ZcGePoint2d mBase;
  ZcGeVector2d mDir1;
  ZcGeVector2d mDir2;
  bool mIsBox = true;
};
