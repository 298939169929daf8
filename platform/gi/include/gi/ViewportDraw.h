// Viewport drawing: what viewportDraw receives. ZcGiViewport describes the
// view being drawn (camera, transforms between model, world, eye and
// device coordinates, pixel size).
#pragma once

#include <db/ObjectId.h>
#include <ge/Matrix3d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <gi/WorldDraw.h>

// Defines the abstract interfaces that view-dependent drawing works through. The draw context
// hands out a viewport, which answers questions about camera, transforms, clipping and layer
// visibility, and a geometry object to draw with. Both classes leave pure virtual queries open, so
// a concrete view has to supply them before it can be created.
class ZcGiViewportGeometry;

class ZcGiViewport : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiViewport);

  ZcGiViewport() = default;
  ~ZcGiViewport() override;

  virtual void getModelToEyeTransform(ZcGeMatrix3d& xform) const = 0;
  virtual void getEyeToModelTransform(ZcGeMatrix3d& xform) const = 0;
  // World and model coordinates differ by the transforms pushed while nested content is drawn. The
  // plan viewport, for example, returns the transform stack's matrix for model to eye but identity
  // for world to eye.
  virtual void getWorldToEyeTransform(ZcGeMatrix3d& xform) const = 0;
  virtual void getEyeToWorldTransform(ZcGeMatrix3d& xform) const = 0;
  virtual bool isPerspective() const = 0;
  // The point is both input and output, so a caller that still needs the original must copy it
  // first.
  virtual bool doPerspective(ZcGePoint3d& point) const = 0;
  virtual bool doInversePerspective(ZcGePoint3d& point) const = 0;
  // Pixels covered by one drawing unit square at a point (x and y).
  virtual void getNumPixelsInUnitSquare(const ZcGePoint3d& point, ZcGePoint2d& pixelArea,
                                        bool bIncludePerspective = true) const = 0;
  virtual void getCameraLocation(ZcGePoint3d& location) const = 0;
  virtual void getCameraTarget(ZcGePoint3d& target) const = 0;
  virtual void getCameraUpVector(ZcGeVector3d& upVector) const = 0;
  virtual Adesk::ULongPtr viewportId() const = 0;
  virtual Adesk::Int16 acadWindowId() const = 0;
  virtual void getViewportDcCorners(ZcGePoint2d& lowerLeft, ZcGePoint2d& upperRight) const = 0;
  virtual bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const = 0;
  virtual double linetypeScaleMultiplier() const = 0;
  virtual bool layerVisible(const ZcDbObjectId& idLayer) const = 0;
  // Not pure, so a subclass may inherit this one instead of supplying it.
  virtual ZcGeVector3d viewDir() const;
};

class ZcGiViewportDraw : public ZcGiCommonDraw {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiViewportDraw);

  ZcGiViewportDraw() = default;
  ~ZcGiViewportDraw() override;

  // Returned by reference: an implementation must have a viewport to give, and callers have no
  // null case to test.
  virtual ZcGiViewport& viewport() const = 0;
  virtual ZcGiViewportGeometry& geometry() const = 0;
  // Changes each time the view changes.
  virtual Adesk::UInt32 sequenceNumber() const = 0;
  virtual bool isValidId(const Adesk::ULongPtr acgiId) const = 0;
  virtual ZcDbObjectId viewportObjectId() const = 0;
};
