// A point entity: a position (world), a thickness along the normal, and the
// rotation of its figure's x axis in its entity coordinate system.
//
// Drawing follows the drawing's PDMODE and PDSIZE: mode & 7 picks the
// figure (0 a dot, 1 nothing, 2 a plus, 3 an x, 4 a tick upwards), +32 adds
// a circle, +64 a square; PDSIZE > 0 is the figure's size in drawing units,
// 0 five percent of the viewport's height, < 0 that percentage of it (these
// two are drawn by viewportDraw). A thickness adds a line along the normal.
// Snaps: node at the position. Grip: the position.
//
// DWG fields after the entity's (stable): UInt32 version (1), Point3d
// position, Double thickness, Vector3d normal, Double ECS rotation.
// DXF: subclass "AcDbPoint", 10 position, 39 thickness (when not 0), 210
// normal (when not +Z), 50 ECS rotation in degrees (when not 0).
#pragma once

#include <db/Entity.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcGiGeometry;

class ZcDbPoint : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPoint);

  ZcDbPoint();
  explicit ZcDbPoint(const ZcGePoint3d& position);
  ~ZcDbPoint() override;

  ZcGePoint3d position() const;
  Zcad::ErrorStatus setPosition(const ZcGePoint3d& position);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  double ecsRotation() const;
  Zcad::ErrorStatus setEcsRotation(double rotation);

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void viewportDraw(ZcGiViewportDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  // Draws the figure of the mode at the size.
  void drawFigure(ZcGiGeometry& geometry, int mode, double size) const;

  ZcGePoint3d mPosition;
  double mThickness = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  double mEcsRotation = 0.0;
};
