// The drawing context a drawable's worldDraw receives: geometry to draw
// with, the traits the primitives take, the drawing's context, why the
// drawing happens (regenType) and how finely curves are approximated.
// ZcGiCommonDraw holds what world and viewport drawing share.
#pragma once

#include <ge/Point3d.h>
#include <gi/GiTypes.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

class ZcGiContext;
class ZcGiGeometry;
class ZcGiSubEntityTraits;
class ZcGiWorldGeometry;

class ZcGiCommonDraw : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiCommonDraw);

  ZcGiCommonDraw() = default;
  ~ZcGiCommonDraw() override;

  virtual ZcGiRegenType regenType() const = 0;
  // True when the drawing should stop early (the user interrupted).
  virtual bool regenAbort() const = 0;
  virtual ZcGiSubEntityTraits& subEntityTraits() const = 0;
  virtual ZcGiGeometry* rawGeometry() const = 0;
  virtual bool isDragging() const = 0;
  // The largest chord deviation allowed when approximating a curve of that
  // kind near a point, in drawing units.
  virtual double deviation(const ZcGiDeviationType type, const ZcGePoint3d& point) const = 0;
  virtual Adesk::UInt32 numberOfIsolines() const = 0;
  virtual ZcGiContext* context() = 0;
  // True while a drawable is drawn a second time for the same view.
  virtual bool secondaryCall() const;
};

class ZcGiWorldDraw : public ZcGiCommonDraw {
public:
  ZCRX_DECLARE_MEMBERS(ZcGiWorldDraw);

  ZcGiWorldDraw() = default;
  ~ZcGiWorldDraw() override;

  virtual ZcGiWorldGeometry& geometry() const = 0;
};
