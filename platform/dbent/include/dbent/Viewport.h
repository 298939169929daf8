// A viewport of a paper-space layout: a window on the paper (centre, width
// and height in paper units) through which model space is seen from a view
// (the view's centre and height in model units, and its twist). The custom
// scale is paper height / view height.
//
// It also keeps the rest of the view a drawing file gives it, written back as
// read: the 3D view (direction from the target, target, lens length, front
// and back clip distances), snap and grid (base, spacings, angle, major grid
// frequency), the status flags (lock, clipping, perspective, ...), the render
// and shade-plot modes, the plot style sheet, the layers frozen in this
// viewport, the entity that clips it when it is not rectangular, and its UCS
// (origin, axes, named and base UCS, orthographic type, elevation, whether it
// has one of its own, the icon flag). Groups of the record the class does not
// model are kept in their order, objects as ids.
//
// Drawn as its frame on the paper. DWG fields after the entity's: UInt32
// version (2), Point3d centre, Double width, Double height, Point2d view
// centre, Double view height, Double twist, Int16 number, Bool on; from
// version 2: Point2d snap base, snap spacing, grid spacing, Vector3d view
// direction, Point3d target, Double lens length, front clip, back clip,
// snap angle and twist in degrees as read, Int16 circle zoom, Int32 status flags, Int16 frozen-layer
// group code, UInt32 count and that many layer ids (soft pointers for 331,
// hard for 341), HardPointerId clip entity, String plot style sheet, Int16
// render mode, UCS-per-viewport flag, UCS-icon flag, Point3d UCS origin,
// Vector3d UCS x and y axes, HardPointerId named UCS and base UCS, Int16
// orthographic type, Double elevation, Int16 shade-plot mode, major grid
// frequency, UInt32 mask of the groups written to DXF, UInt32 count and the
// kept groups (Int16 code, UInt8 kind,
// the value: Double, Int64, String, bytes or an id of the code's kind).
// A version-1 record reads with the defaults of a new viewport.
// DXF: subclass "AcDbViewport", 10 centre, 40 width, 41 height, 68 status
// (1 on, 0 off), 69 number, 12 view centre, 13 snap base, 14 snap spacing,
// 15 grid spacing, 16 view direction, 17 target, 42 lens length, 43 front
// clip, 44 back clip, 45 view height, 50 snap angle (degrees), 51 twist in
// degrees, 72 circle zoom, 331 (or 341) frozen layers, 90 status flags, 340
// clip entity, 1 plot style sheet, 281 render mode, 71 UCS per viewport,
// 74 UCS icon at origin, 110 / 111 / 112 UCS origin and axes, 345 named UCS,
// 346 base UCS, 79 orthographic type, 146 elevation, 170 shade-plot mode,
// 61 major grid frequency, then the kept groups. Groups from 13 on that a
// record leaves out stay out when it is written back (a new viewport, or a
// value set, writes them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <db/Entity.h>
#include <db/ProxyObject.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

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

  // The status flags (DXF 90) and the lock flag among them.
  static constexpr std::int32_t kLockedFlag = 0x4000;
  std::int32_t statusFlags() const;
  Zcad::ErrorStatus setStatusFlags(std::int32_t flags);
  bool isLocked() const;
  Zcad::ErrorStatus setLocked(bool locked);

  // The 3D view: the direction from the target to the eye, the target, the
  // lens length and the clip distances.
  ZcGeVector3d viewDirection() const;
  Zcad::ErrorStatus setViewDirection(const ZcGeVector3d& direction);
  ZcGePoint3d viewTarget() const;
  Zcad::ErrorStatus setViewTarget(const ZcGePoint3d& target);
  double lensLength() const;
  Zcad::ErrorStatus setLensLength(double length);
  double frontClipDistance() const;
  Zcad::ErrorStatus setFrontClipDistance(double distance);
  double backClipDistance() const;
  Zcad::ErrorStatus setBackClipDistance(double distance);

  // Snap and grid.
  ZcGePoint2d snapBasePoint() const;
  Zcad::ErrorStatus setSnapBasePoint(const ZcGePoint2d& base);
  ZcGeVector2d snapIncrement() const;
  Zcad::ErrorStatus setSnapIncrement(const ZcGeVector2d& increment);
  ZcGeVector2d gridIncrement() const;
  Zcad::ErrorStatus setGridIncrement(const ZcGeVector2d& increment);
  double snapAngle() const;
  Zcad::ErrorStatus setSnapAngle(double angle);

  // The layers frozen in this viewport.
  Zcad::ErrorStatus getFrozenLayerList(ZcDbObjectIdArray& ids) const;
  Zcad::ErrorStatus freezeLayersInViewport(const ZcDbObjectIdArray& ids);
  Zcad::ErrorStatus thawLayersInViewport(const ZcDbObjectIdArray& ids);
  bool isLayerFrozenInViewport(const ZcDbObjectId& layerId) const;

  // The entity whose outline clips the viewport (null: the frame clips).
  ZcDbObjectId nonRectClipEntityId() const;
  Zcad::ErrorStatus setNonRectClipEntityId(const ZcDbObjectId& id);

  // The viewport's UCS.
  Zcad::ErrorStatus getUcs(ZcGePoint3d& origin, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis) const;
  Zcad::ErrorStatus setUcs(const ZcGePoint3d& origin, const ZcGeVector3d& xAxis, const ZcGeVector3d& yAxis);
  double elevation() const;
  Zcad::ErrorStatus setElevation(double elevation);

  std::int16_t renderMode() const;
  std::int16_t shadePlot() const;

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
  double mTwistDeg = 0.0;  // as the file gives it
  std::int16_t mNumber = 2;
  bool mOn = true;
  ZcGePoint2d mSnapBase;
  ZcGeVector2d mSnapSpacing{10.0, 10.0};
  ZcGeVector2d mGridSpacing{10.0, 10.0};
  ZcGeVector3d mViewDirection{0.0, 0.0, 1.0};
  ZcGePoint3d mTarget;
  double mLensLength = 50.0;
  double mFrontClip = 0.0;
  double mBackClip = 0.0;
  double mSnapAngleDeg = 0.0;  // as the file gives it
  std::int16_t mCircleZoom = 100;
  std::int32_t mFlags = 0;
  std::int16_t mFrozenCode = 331;
  std::vector<ZcDbObjectId> mFrozenLayers;
  ZcDbObjectId mClipEntity;
  std::wstring mPlotStyleSheet;
  std::int16_t mRenderMode = 0;
  std::int16_t mUcsPerViewport = 0;
  std::int16_t mUcsIconAtOrigin = 0;
  ZcGePoint3d mUcsOrigin;
  ZcGeVector3d mUcsXAxis{1.0, 0.0, 0.0};
  ZcGeVector3d mUcsYAxis{0.0, 1.0, 0.0};
  ZcDbObjectId mNamedUcs;
  ZcDbObjectId mBaseUcs;
  std::int16_t mOrthoType = 0;
  double mElevation = 0.0;
  std::int16_t mShadePlot = 0;
  std::int16_t mMajorGrid = 5;
  // The optional groups written, one bit each, and the view groups the record
  // left out (see Viewport.cpp).
  static constexpr std::uint32_t kAllGroups = (1u << 22) - 1;
  std::uint32_t mGroups = kAllGroups;
  std::vector<kxp::KeptDxfGroup> mOtherGroups;
};
