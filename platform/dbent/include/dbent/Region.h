// A region: a planar area bounded by closed loops of lines and arcs. Each
// loop is an outer boundary (area counts) or a hole (area subtracted). The
// loops lie in the plane of the region's normal at its elevation.
//
// createFromCurves builds one region per closed loop found among the given
// curves (lines, arcs, circles, lightweight and 2D polylines; open pieces
// are chained end to end, in either direction, when they close a loop).
// booleanOper combines two coplanar regions: union, intersection, or this
// one minus the other. The boundaries are split where they meet (crossing,
// touching or running along each other) and the pieces that bound the
// result are joined into new loops of exact lines and arcs; boundaries that
// do not meet keep their loops (subtracting a region inside this one makes
// its loops holes).
// eNonCoplanarGeometry for regions in different planes,
// eGeneralModelingFailure when the pieces do not close into loops. The
// other region is emptied on success, as the host does.
//
// DWG fields after the entity's: UInt32 version (1), Vector3d normal,
// Double elevation, UInt32 loop count, then per loop: Bool hole, UInt32
// vertex count, and per vertex Point2d (plane coordinates) and Double bulge.
// DXF: subclass "AcDbModelerGeometry" with 70 format version (1), then
// subclass "AcDbRegion" with 210 normal, 38 elevation, 90 loop count, and
// per loop 91 vertex count, 72 hole flag, then 10 point and 42 bulge per
// vertex. (The platform's own boundary form of the modeler data.)
#pragma once

#include <memory>
#include <vector>

#include <db/Entity.h>
#include <ge/Vector3d.h>

class ZcDbPolyline;

namespace ZcDb {
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}

class ZcDbRegion : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRegion);

  ZcDbRegion();
  ~ZcDbRegion() override;

  // curveSegments: ZcDbCurve pointers (not taken over). New regions are
  // appended to regions (the caller owns them). eInvalidInput when no closed
  // loop is found or a curve is of an unsupported kind, eNonCoplanarGeometry
  // when the curves do not lie in one plane.
  static Zcad::ErrorStatus createFromCurves(const ZcDbVoidPtrArray& curveSegments, ZcDbVoidPtrArray& regions);

  Zcad::ErrorStatus getArea(double& regionArea) const;
  Zcad::ErrorStatus getPerimeter(double& perimeter) const;
  Zcad::ErrorStatus getNormal(ZcGeVector3d& normal) const;
  bool isNull() const;
  int numLoops() const;
  // A copy of loop i as a closed lightweight polyline (the caller deletes it).
  ZcDbPolyline* loopAt(int index, bool& isHole) const;
  Zcad::ErrorStatus booleanOper(ZcDb::BoolOperType operation, ZcDbRegion* otherRegion);

  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // The boundary lines and arcs.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  struct Loop {
    std::unique_ptr<ZcDbPolyline> boundary;  // closed, in the region's plane
    bool hole = false;
  };

private:
  Zcad::ErrorStatus combineLoops(ZcDb::BoolOperType operation, ZcDbRegion* otherRegion);

  std::vector<Loop> mLoops;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  double mElevation = 0.0;
};
