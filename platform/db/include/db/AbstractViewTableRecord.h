// What views and viewports share: the view (centre in display coordinates,
// height, width, target, direction, twist, lens, clipping) and its UCS.
#pragma once

#include <db/SymbolTable.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbAbstractViewTableRecord : public ZcDbSymbolTableRecord {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbAbstractViewTableRecord);

  ~ZcDbAbstractViewTableRecord() override;

  ZcGePoint2d centerPoint() const;
  void setCenterPoint(const ZcGePoint2d& point);
  double height() const;
  void setHeight(double height);
  double width() const;
  void setWidth(double width);
  ZcGePoint3d target() const;
  void setTarget(const ZcGePoint3d& target);
  ZcGeVector3d viewDirection() const;
  void setViewDirection(const ZcGeVector3d& viewDirection);
  double viewTwist() const;
  void setViewTwist(double angle);
  double lensLength() const;
  void setLensLength(double length);
  double frontClipDistance() const;
  void setFrontClipDistance(double distance);
  double backClipDistance() const;
  void setBackClipDistance(double distance);
  bool perspectiveEnabled() const;
  void setPerspectiveEnabled(bool enabled);
  bool frontClipEnabled() const;
  void setFrontClipEnabled(bool enabled);
  bool backClipEnabled() const;
  void setBackClipEnabled(bool enabled);
  bool frontClipAtEye() const;
  void setFrontClipAtEye(bool atEye);
  double elevation() const;
  void setElevation(double elevation);

  // The view's UCS (origin, x axis, y axis).
  Zcad::ErrorStatus getUcs(ZcGePoint3d& origin, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis) const;
  // eInvalidInput for zero or parallel axes.
  Zcad::ErrorStatus setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;

protected:
  ZcDbAbstractViewTableRecord();
  // The view mode of DXF group 71 (1 perspective, 2 front clip, 4 back
  // clip, 16 front clip at the eye).
  std::int16_t viewMode() const;
  void setViewMode(std::int16_t mode);

private:
  ZcGePoint2d mCenter;
  ZcGePoint3d mTarget;
  ZcGeVector3d mDirection{0.0, 0.0, 1.0};
  ZcGePoint3d mUcsOrigin;
  ZcGeVector3d mUcsX{1.0, 0.0, 0.0};
  ZcGeVector3d mUcsY{0.0, 1.0, 0.0};
  double mHeight = 1.0;
  double mWidth = 1.0;
  double mTwist = 0.0;
  double mLens = 50.0;
  double mFront = 0.0;
  double mBack = 0.0;
  double mElevation = 0.0;
  bool mPerspective = false;
  bool mFrontClip = false;
  bool mBackClip = false;
  bool mFrontAtEye = true;
};
