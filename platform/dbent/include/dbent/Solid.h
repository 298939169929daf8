// The 2D filled solid (SOLID): three or four corners in the plane of its
// normal, with a thickness along the normal. The host's corner order holds:
// the outline runs corner 0, 1, 3, 2 (a quadrilateral given 0 1 2 3 in
// reading order of two rows), and a triangle repeats its third corner as the
// fourth. It draws as a filled polygon in that order.
//
// Corners are kept and answered in world coordinates (getPointAt).
// DWG fields after the entity's: UInt32 version (1), four Point3d corners
// (world), Double thickness, Vector3d normal.
// DXF: subclass "AcDbTrace", 10 11 12 13 corners in the entity coordinate
// system of the normal, 39 thickness (when not 0), 210 normal (when not +Z).
#pragma once

#include <db/Entity.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbSolid : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbSolid);

  ZcDbSolid();
  ZcDbSolid(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2, const ZcGePoint3d& pt3);
  ZcDbSolid(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2);
  ~ZcDbSolid() override;

  Zcad::ErrorStatus getPointAt(std::uint16_t index, ZcGePoint3d& point) const;
  Zcad::ErrorStatus setPointAt(std::uint16_t index, const ZcGePoint3d& point);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  // The area of the filled outline (0, 1, 3, 2) seen along the normal.
  double area() const;

  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  // The outline's edges as lines.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcGePoint3d mPts[4];
  // The corners in the entity's own coordinate system as a file gave them:
  // each is written back while it still gives its corner exactly, so that
  // saving an unchanged drawing again gives the same digits.
  ZcGePoint3d mOcsPts[4];
  bool mHaveOcsPts = false;
  double mThickness = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
};
