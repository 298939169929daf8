// Nested drawing and the plan viewport.
#include <gi/DrawEngine.h>

#include <algorithm>
#include <cmath>

#include <db/LayerTableRecord.h>

namespace kxp {

// --- DrawEngine ---

void DrawEngine::run(ZcGiDrawable* drawable) {
  // Attributes go first because the primitives drawn next take the current traits. A false result
  // from worldDraw asks for view-dependent drawing, which is skipped when there is no viewport
  // draw.
  drawable->setAttributes(&traits);
  if (!drawable->worldDraw(worldDraw) && viewportDraw != nullptr) drawable->viewportDraw(viewportDraw);
}

void DrawEngine::drawTopLevel(ZcGiDrawable* drawable) {
  if (drawable == nullptr || worldDraw == nullptr) return;
  // Traits, transforms, clips and depth all start afresh, so nothing left by an earlier drawable
  // affects this one.
  traits.setState(TraitsState());
  transforms.reset();
  while (!clips.empty()) clips.pop();
  depth = 0;
  run(drawable);
}

bool DrawEngine::drawNested(ZcGiDrawable* drawable) {
  // The depth limit ends drawables that contain themselves, directly or through others. False
  // means nothing was drawn and no state was touched.
  if (drawable == nullptr || worldDraw == nullptr || depth >= maxDepth) return false;
  // A copy, not a reference: the nested drawable changes the live traits, and this value restores
  // them afterwards.
  const TraitsState outer = traits.state();
  const int transformDepth = transforms.depth();
  const int clipDepth = clips.depth();
  if (listener != nullptr) listener->beginNested(outer);
  ++depth;
  run(drawable);
  --depth;
  // A drawable that left transforms or clips pushed does not leak them.
  while (transforms.depth() > transformDepth) transforms.pop();
  while (clips.depth() > clipDepth) clips.pop();
  // The listener hears of the end before the outer traits return, so during this call the traits
  // are still those the nested drawable left.
  if (listener != nullptr) listener->endNested();
  traits.setState(outer);
  return true;
}

// --- PlanViewport ---

PlanViewport::PlanViewport() { setView(ZcGePoint2d(0.0, 0.0), ZcGePoint2d(1.0, 1.0), 1, 1); }

void PlanViewport::setView(const ZcGePoint2d& min, const ZcGePoint2d& max, int widthPx, int heightPx) {
  mWidth = std::max(widthPx, 1);
  mHeight = std::max(heightPx, 1);
  double w = max.x - min.x, h = max.y - min.y;
  // Written as a negated comparison so that NaN also takes the fallback size of 1, along with zero
  // and negative widths.
  if (!(w > 0.0) || !std::isfinite(w)) w = 1.0;
  if (!(h > 0.0) || !std::isfinite(h)) h = 1.0;
  // The smaller ratio fits the whole window at one scale for both axes. A 10 x 10 window at the
  // origin in 200 x 100 pixels gives min(20, 10) = 10, and the origin below becomes (5 - 10, 5 -
  // 5) = (-5, 0).
  mScale = std::min(mWidth / w, mHeight / h);
  // Centre the window in the pixel rectangle.
  const double cx = std::isfinite(min.x) ? min.x + w / 2.0 : 0.0;
  const double cy = std::isfinite(min.y) ? min.y + h / 2.0 : 0.0;
  mOrigin = ZcGePoint2d(cx - mWidth / (2.0 * mScale), cy - mHeight / (2.0 * mScale));
}

ZcGePoint3d PlanViewport::deviceToWorld(const ZcGePoint3d& dc) const {
  // Exact counterpart of worldToDevice; z is scaled by the same factor, so the two must change
  // together.
  return ZcGePoint3d(mOrigin.x + dc.x / mScale, mOrigin.y + dc.y / mScale, dc.z / mScale);
}

ZcGePoint3d PlanViewport::worldToDevice(const ZcGePoint3d& w) const {
  return ZcGePoint3d((w.x - mOrigin.x) * mScale, (w.y - mOrigin.y) * mScale, w.z * mScale);
}

void PlanViewport::getModelToEyeTransform(ZcGeMatrix3d& xform) const {
  // Eye space equals world space in this view, so model to eye is just the pushed transforms, or
  // identity when no stack is attached.
  xform = mpTransforms != nullptr ? mpTransforms->modelToWorld() : ZcGeMatrix3d();
}

void PlanViewport::getEyeToModelTransform(ZcGeMatrix3d& xform) const {
  xform = mpTransforms != nullptr ? mpTransforms->worldToModel() : ZcGeMatrix3d();
}

void PlanViewport::getWorldToEyeTransform(ZcGeMatrix3d& xform) const { xform = ZcGeMatrix3d(); }
void PlanViewport::getEyeToWorldTransform(ZcGeMatrix3d& xform) const { xform = ZcGeMatrix3d(); }

void PlanViewport::getNumPixelsInUnitSquare(const ZcGePoint3d&, ZcGePoint2d& pixelArea, bool) const {
  // Holds pixels per unit along x and y, not an area. Without perspective it is the same
  // everywhere, so the point and the flag are ignored.
  pixelArea = ZcGePoint2d(mScale, mScale);
}

// Fixed one unit above the origin looking down z; panning and zooming move mOrigin and mScale, not
// the camera.
void PlanViewport::getCameraLocation(ZcGePoint3d& location) const { location = ZcGePoint3d(0.0, 0.0, 1.0); }
void PlanViewport::getCameraTarget(ZcGePoint3d& target) const { target = ZcGePoint3d(0.0, 0.0, 0.0); }
void PlanViewport::getCameraUpVector(ZcGeVector3d& upVector) const { upVector = ZcGeVector3d(0.0, 1.0, 0.0); }

void PlanViewport::getViewportDcCorners(ZcGePoint2d& lowerLeft, ZcGePoint2d& upperRight) const {
  lowerLeft = ZcGePoint2d(0.0, 0.0);
  upperRight = ZcGePoint2d(mWidth, mHeight);
}

bool PlanViewport::getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const {
  clipFront = clipBack = false;
  front = back = 0.0;
  return false;
}

bool PlanViewport::layerVisible(const ZcDbObjectId& idLayer) const {
  // A null layer id, like a layer that cannot be opened below, counts as visible, so a bad layer
  // reference does not hide anything.
  if (idLayer.isNull()) return true;
  ZcDbLayerTableRecord* layer = nullptr;
  if (zcdbOpenObject(layer, idLayer, ZcDb::kForRead) != Zcad::eOk) return true;
  const bool visible = !layer->isOff() && !layer->isFrozen();
  // Both flags are read before closing, since the record must not be used once it is closed.
  layer->close();
  return visible;
}

}  // namespace kxp
