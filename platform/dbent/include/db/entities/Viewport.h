// A viewport of a paper-space layout: a window on the paper (centre, width
// and height in paper units) through which model space is seen from a view
// (the view's centre and height in model units, and its twist). The custom
// scale is paper height / view height.
//
// Drawn as its frame on the paper. DWG fields after the entity's: UInt32
// version (1), Point3d centre, Double width, Double height, Point2d view
// centre, Double view height, Double twist, Int16 number, Bool on.
// DXF: subclass "AcDbViewport", 10 centre, 40 width, 41 height, 68 status
// (1 on, 0 off), 69 number, 12 view centre, 45 view height, 51 twist in
// degrees.
#pragma once

#include <db/Entity.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>

class ZcDbViewport : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbViewport);

  ZcDbViewport();
  ~ZcDbViewport() override;

  ZcGePoint3d centerPoint() const;
  Zcad::ErrorStatus setCenterPoint(const ZcGePoint3d& center);
  double width() const;
  Zcad::ErrorStatus setWidth(double width);
  double height() const;
  Zcad::ErrorStatus setHeight(double height);
  ZcGePoint2d viewCenter() const;
  Zcad::ErrorStatus setViewCenter(const ZcGePoint2d& center);
  double viewHeight() const;
  Zcad::ErrorStatus setViewHeight(double height);
  double twistAngle() const;
  Zcad::ErrorStatus setTwistAngle(double angle);
  // Paper height over view height; setting it changes the view height.
  double customScale() const;
  Zcad::ErrorStatus setCustomScale(double scale);
  std::int16_t number() const;
  Zcad::ErrorStatus setNumber(std::int16_t number);
  bool isOn() const;
  Zcad::ErrorStatus setOn();
  Zcad::ErrorStatus setOff();

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

private:
  ZcGePoint3d mCenter;
  double mWidth = 1.0;
  double mHeight = 1.0;
  ZcGePoint2d mViewCenter;
  double mViewHeight = 1.0;
  double mTwist = 0.0;
  std::int16_t mNumber = 2;
  bool mOn = true;
};
