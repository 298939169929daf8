// Raster-image frames and the wipeout.
//
// ZcDbRasterImage holds what every image entity shares: the image's frame in
// the world (orientation: the origin at the lower-left corner, the U vector
// along the bottom edge and the V vector up the left edge, each the size of
// one pixel), the image size in pixels, the display options and the clip
// boundary. Clip boundary points are pixel coordinates: x to the right, y
// downwards, pixel centres at whole numbers, so the image covers
// [-0.5, size - 0.5] in both; a pixel point (px, py) lies at
//   origin + u (px + 0.5) + v (sizeY - 0.5 - py)
// in the world. A rectangular boundary is two opposite corners, a polygonal
// one the polygon's points (the first repeated at the end).
//
// ZcDbWipeout is an image of one pixel that shows the drawing's background:
// it draws its clip polygon filled with the background colour (white) and,
// when its frame is visible, the polygon's outline in the entity's colour.
// fitPointsToImage turns world points into such a boundary.
//
// DWG fields after the entity's: UInt32 version (1), Point3d origin, Vector3d
// u, v, Point2d size, Int16 display options, Bool clipping, Int32 boundary
// type, UInt32 n, n Point2d, UInt8 brightness, contrast, fade, Bool frame.
// DXF: "WIPEOUT", subclasses "AcDbRasterImage" (90 0, 10 origin, 11 u, 12 v,
// 13 size, 340 image definition (none), 70 display options, 280 clipping,
// 281 brightness, 282 contrast, 283 fade, 360 definition reactor (none), 71
// boundary type, 91 count, 14 points) and "AcDbWipeout". A wipeout whose
// image groups follow its own marker (as other programs write it) reads the
// same.
#pragma once

#include <vector>

#include <db/Entity.h>
#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

class ZcDbRasterImage : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbRasterImage);

  enum ClipBoundaryType { kInvalid = 0, kRect = 1, kPoly = 2 };
  enum ImageDisplayOpt { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };

  ZcDbRasterImage();
  ~ZcDbRasterImage() override;

  // false (and no change) for non-finite values or u, v that are parallel
  // or zero.
  bool setOrientation(const ZcGePoint3d& origin, const ZcGeVector3d& u, const ZcGeVector3d& v);
  void getOrientation(ZcGePoint3d& origin, ZcGeVector3d& u, ZcGeVector3d& v) const;
  ZcGeVector2d imageSize(bool bGetCachedValue = false) const;
  // eInvalidInput for a size that is not positive.
  Zcad::ErrorStatus setImageSize(const ZcGeVector2d& size);

  // kRect: two corners; kPoly: at least three points (closed by the first
  // point again when it is missing). eInvalidInput otherwise.
  Zcad::ErrorStatus setClipBoundary(ClipBoundaryType type, const ZcGePoint2dArray& points);
  const ZcGePoint2dArray& clipBoundary() const;
  ClipBoundaryType clipBoundaryType() const;
  bool isClipped() const;
  void setClipped(bool clipped);

  bool isSetDisplayOpt(ImageDisplayOpt option) const;
  void setDisplayOpt(ImageDisplayOpt option, bool value);

  std::int8_t brightness() const;
  Zcad::ErrorStatus setBrightness(std::int8_t value);  // 0 .. 100
  std::int8_t contrast() const;
  Zcad::ErrorStatus setContrast(std::int8_t value);
  std::int8_t fade() const;
  Zcad::ErrorStatus setFade(std::int8_t value);

  // The outline shown in the world: the clip boundary when clipping is on,
  // else the image rectangle (closed, the first point repeated).
  Zcad::ErrorStatus getVertices(ZcGePoint3dArray& vertices) const;
  // A pixel point in the world.
  ZcGePoint3d pixelToWorld(const ZcGePoint2d& pixel) const;

  // --- ZcDbEntity ---
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override { return true; }
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  void list() const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcGePoint3d mOrigin;
  ZcGeVector3d mU{1.0, 0.0, 0.0};
  ZcGeVector3d mV{0.0, 1.0, 0.0};
  ZcGeVector2d mSize{1.0, 1.0};
  std::int16_t mDisplay = kShow | kShowUnAligned | kClip;
  bool mClipped = true;
  ClipBoundaryType mClipType = kInvalid;
  ZcGePoint2dArray mClip;
  std::int8_t mBrightness = 50;
  std::int8_t mContrast = 50;
  std::int8_t mFade = 0;

protected:
  // The frame visibility of the derived wipeout (filed here, with the rest).
  bool mFrame = false;
  // The image groups that follow a subclass marker (10 ... 14).
  Zcad::ErrorStatus dxfInImageGroups(ZcDbDxfFiler* filer);
};

class ZcDbWipeout : public ZcDbRasterImage {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbWipeout);

  ZcDbWipeout();
  ~ZcDbWipeout() override;

  // Fits world points into the one-pixel image: minPoint becomes the lower
  // left corner of their bounding box and scale its larger side; each point
  // is replaced by its pixel coordinates (flipY: y downwards, as the clip
  // boundary wants them). eInvalidInput for fewer than two points, non-finite
  // points or points that all coincide (nothing is changed then). The frame
  // to set is origin (minPoint, 0), u = scale X, v = scale Y.
  Zcad::ErrorStatus fitPointsToImage(ZcGePoint2dArray& pointArray, ZcGePoint2d& minPoint, double& scale,
                                     bool bFlipY = false);

  bool frameVisible() const;
  void setFrameVisible(bool visible);

  bool worldDraw(ZcGiWorldDraw* mode) override;

  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
};
