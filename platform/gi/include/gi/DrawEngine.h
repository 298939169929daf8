// The shared state behind the platform's world and viewport draws: traits,
// context, model transforms, clip boundaries, regeneration kind, deviation,
// and the drawing of nested drawables. EngineWorldDraw and
// EngineViewportDraw are the two faces a drawable sees; PlanViewport is the
// plan view they draw for (eye coordinates = world coordinates, camera on
// +Z, a world window mapped onto a pixel rectangle).
#pragma once

#include <gi/DrawState.h>
#include <gi/Drawable.h>
#include <gi/Geometry.h>
#include <gi/ViewportDraw.h>
#include <gi/WorldDraw.h>

class ZcDbEntity;

namespace kxp {

// Told when a nested drawable starts and ends (for by-block resolution).
class NestingListener {
public:
  virtual ~NestingListener() = default;
  // outer: the traits current at the draw() call.
  virtual void beginNested(const TraitsState& outer) = 0;
  virtual void endNested() = 0;
};

class DrawEngine {
public:
  GiTraits traits;
  DrawContext context;
  TransformStack transforms;
  ClipStack clips;
  ZcGiRegenType regenType = kZcGiStandardDisplay;
  double deviation = 0.01;  // drawing units, for every deviation type
  Adesk::UInt32 isolines = 4;
  bool dragging = false;
  bool abort = false;       // answered by regenAbort
  int depth = 0;            // nesting depth of draw()
  int maxDepth = 64;        // deeper nesting is refused (a drawable drawing itself)

  ZcGiWorldDraw* worldDraw = nullptr;
  ZcGiViewportDraw* viewportDraw = nullptr;  // null: worldDraw's answer is final
  NestingListener* listener = nullptr;

  // A drawable at the top: its attributes, worldDraw, then viewportDraw
  // when worldDraw answers false. Traits, transforms and clips start fresh.
  void drawTopLevel(ZcGiDrawable* drawable);
  // A drawable nested in the current drawing (geometry draw()): the traits
  // are saved, set by its setAttributes, and restored afterwards. False for
  // null or too deep a nesting.
  bool drawNested(ZcGiDrawable* drawable);

private:
  void run(ZcGiDrawable* drawable);
};

class EngineWorldDraw : public ZcGiWorldDraw {
public:
  EngineWorldDraw(DrawEngine& engine, ZcGiWorldGeometry& geometry) : mEngine(engine), mGeometry(geometry) {}

  ZcGiRegenType regenType() const override { return mEngine.regenType; }
  bool regenAbort() const override { return mEngine.abort; }
  ZcGiSubEntityTraits& subEntityTraits() const override { return mEngine.traits; }
  ZcGiGeometry* rawGeometry() const override { return &mGeometry; }
  bool isDragging() const override { return mEngine.dragging; }
  double deviation(const ZcGiDeviationType, const ZcGePoint3d&) const override { return mEngine.deviation; }
  Adesk::UInt32 numberOfIsolines() const override { return mEngine.isolines; }
  ZcGiContext* context() override { return &mEngine.context; }
  ZcGiWorldGeometry& geometry() const override { return mGeometry; }

private:
  DrawEngine& mEngine;
  ZcGiWorldGeometry& mGeometry;
};

// A parallel plan view: world x to the right, world y up, looking down -Z.
// The world window [min, max] fills the pixel rectangle of the viewport
// (device coordinates: origin lower left, y up), with equal scales.
class PlanViewport : public ZcGiViewport {
public:
  PlanViewport();
  // Fits the window into widthPx x heightPx, centred, keeping the aspect.
  void setView(const ZcGePoint2d& min, const ZcGePoint2d& max, int widthPx, int heightPx);
  double pixelsPerUnit() const { return mScale; }
  ZcGePoint3d deviceToWorld(const ZcGePoint3d& dc) const;
  ZcGePoint3d worldToDevice(const ZcGePoint3d& world) const;

  void getModelToEyeTransform(ZcGeMatrix3d& xform) const override;
  void getEyeToModelTransform(ZcGeMatrix3d& xform) const override;
  void getWorldToEyeTransform(ZcGeMatrix3d& xform) const override;
  void getEyeToWorldTransform(ZcGeMatrix3d& xform) const override;
  bool isPerspective() const override { return false; }
  bool doPerspective(ZcGePoint3d&) const override { return false; }
  bool doInversePerspective(ZcGePoint3d&) const override { return false; }
  void getNumPixelsInUnitSquare(const ZcGePoint3d& point, ZcGePoint2d& pixelArea,
                                bool bIncludePerspective = true) const override;
  void getCameraLocation(ZcGePoint3d& location) const override;
  void getCameraTarget(ZcGePoint3d& target) const override;
  void getCameraUpVector(ZcGeVector3d& upVector) const override;
  Adesk::ULongPtr viewportId() const override { return 1; }
  Adesk::Int16 acadWindowId() const override { return 1; }
  void getViewportDcCorners(ZcGePoint2d& lowerLeft, ZcGePoint2d& upperRight) const override;
  bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const override;
  double linetypeScaleMultiplier() const override { return 1.0; }
  bool layerVisible(const ZcDbObjectId& idLayer) const override;

  // The model transform of the drawing in progress (model-to-eye uses it).
  void setModelTransformSource(const TransformStack* transforms) { mpTransforms = transforms; }

private:
  ZcGePoint2d mOrigin;  // world point at device (0, 0)
  double mScale = 1.0;  // pixels per drawing unit
  int mWidth = 1;
  int mHeight = 1;
  const TransformStack* mpTransforms = nullptr;
};

class EngineViewportDraw : public ZcGiViewportDraw {
public:
  EngineViewportDraw(DrawEngine& engine, ZcGiViewportGeometry& geometry, ZcGiViewport& viewport)
      : mEngine(engine), mGeometry(geometry), mViewport(viewport) {}

  ZcGiRegenType regenType() const override { return mEngine.regenType; }
  bool regenAbort() const override { return mEngine.abort; }
  ZcGiSubEntityTraits& subEntityTraits() const override { return mEngine.traits; }
  ZcGiGeometry* rawGeometry() const override { return &mGeometry; }
  bool isDragging() const override { return mEngine.dragging; }
  double deviation(const ZcGiDeviationType, const ZcGePoint3d&) const override { return mEngine.deviation; }
  Adesk::UInt32 numberOfIsolines() const override { return mEngine.isolines; }
  ZcGiContext* context() override { return &mEngine.context; }
  ZcGiViewport& viewport() const override { return mViewport; }
  ZcGiViewportGeometry& geometry() const override { return mGeometry; }
  Adesk::UInt32 sequenceNumber() const override { return mSequence; }
  bool isValidId(const Adesk::ULongPtr acgiId) const override { return acgiId == mViewport.viewportId(); }
  ZcDbObjectId viewportObjectId() const override { return ZcDbObjectId::kNull; }

  void bumpSequence() { ++mSequence; }

private:
  DrawEngine& mEngine;
  ZcGiViewportGeometry& mGeometry;
  ZcGiViewport& mViewport;
  Adesk::UInt32 mSequence = 1;
};

}  // namespace kxp
