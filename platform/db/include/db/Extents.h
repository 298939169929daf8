// An axis-aligned box in world coordinates. A new box is empty (its minimum
// above its maximum); adding points and boxes grows it.
#pragma once

#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <rx/ErrorStatus.h>

class ZcGeMatrix3d;
class ZcDbBlockTableRecord;

class ZcDbExtents {
public:
  ZcDbExtents();
  // eInvalidExtents state (empty box) when min is above max in a coordinate.
  ZcDbExtents(const ZcGePoint3d& min, const ZcGePoint3d& max);

  ZcGePoint3d minPoint() const { return mMin; }
  ZcGePoint3d maxPoint() const { return mMax; }
  // eInvalidExtents (box unchanged) when min is above max in a coordinate.
  Zcad::ErrorStatus set(const ZcGePoint3d& min, const ZcGePoint3d& max);
  // Sets the box spanned by two corners in any order.
  void comparingSet(const ZcGePoint3d& pt1, const ZcGePoint3d& pt2);

  void addPoint(const ZcGePoint3d& pt);
  // An empty box adds nothing.
  void addExt(const ZcDbExtents& src);
  // Adds the extents of every (not erased) entity of a block; entities that
  // have none are skipped. eInvalidExtents when none had extents.
  Zcad::ErrorStatus addBlockExt(ZcDbBlockTableRecord* pBTR);
  // Grows the box by a vector (the box keeps its other corner).
  void expandBy(const ZcGeVector3d& vec);
  // The box of the eight transformed corners. An empty box stays empty.
  void transformBy(const ZcGeMatrix3d& mat);

  bool isEmpty() const { return mMin.x > mMax.x || mMin.y > mMax.y || mMin.z > mMax.z; }
  bool contains(const ZcGePoint3d& pt, double tol = 0.0) const;
  bool intersects(const ZcDbExtents& other) const;

private:
  ZcGePoint3d mMin;
  ZcGePoint3d mMax;
};
