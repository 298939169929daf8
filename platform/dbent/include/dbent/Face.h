// A 3D face: three or four corners in world coordinates (a triangle repeats
// its third corner as the fourth) and the visibility of its four edges
// (edge i runs from corner i to corner i + 1, the last back to corner 0).
// It draws its visible edges.
//
// DWG fields after the entity's: UInt32 version (1), four Point3d corners,
// UInt8 invisible-edge flags (bit i: edge i hidden).
// DXF: subclass "AcDbFace", 10 11 12 13 corners, 70 invisible-edge flags
// (when not 0).
#pragma once

#include <db/Entity.h>
#include <ge/Point3d.h>

class ZcDbFace : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbFace);

  ZcDbFace();
  ZcDbFace(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2, const ZcGePoint3d& pt3,
           bool e0vis = true, bool e1vis = true, bool e2vis = true, bool e3vis = true);
  ZcDbFace(const ZcGePoint3d& pt0, const ZcGePoint3d& pt1, const ZcGePoint3d& pt2, bool e0vis = true,
           bool e1vis = true, bool e2vis = true, bool e3vis = true);
  ~ZcDbFace() override;

  // eInvalidIndex for an index outside 0..3.
  Zcad::ErrorStatus getVertexAt(std::uint16_t index, ZcGePoint3d& point) const;
  Zcad::ErrorStatus setVertexAt(std::uint16_t index, const ZcGePoint3d& point);
  Zcad::ErrorStatus isEdgeVisibleAt(std::uint16_t index, bool& visible) const;
  Zcad::ErrorStatus makeEdgeVisibleAt(std::uint16_t index);
  Zcad::ErrorStatus makeEdgeInvisibleAt(std::uint16_t index);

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
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcGePoint3d mPts[4];
  std::uint8_t mInvisible = 0;
};
