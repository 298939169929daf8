// Run-time classes of the drawing interfaces and the defaults of their
// optional operations.
#include <db/Entity.h>
#include <gi/ClipBoundary.h>
#include <gi/Context.h>
#include <gi/Drawable.h>
#include <gi/EntityDrawable.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/ViewportDraw.h>
#include <gi/WorldDraw.h>
#include <rx/ZcRxClass.h>

// Gives the drawing interfaces their run-time classes and the behaviour an implementation gets
// when it leaves an optional operation out. The trait setters drop their argument and the getters
// answer fixed values, so no state is kept here. The geometry helpers work by reduction: a row of
// dots becomes single points, a point becomes a two-point polyline, and the implementation's own
// polyline draws it. In those loops a true result means stop, and it is handed up to the caller at
// once.
ZCRX_DEFINE_HOST_MEMBERS(ZcGiDrawable, L"AcGiDrawable", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiSubEntityTraits, L"AcGiSubEntityTraits", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiDrawableTraits, L"AcGiDrawableTraits", ZcGiSubEntityTraits)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiContext, L"AcGiContext", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiGeometry, L"AcGiGeometry", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiWorldGeometry, L"AcGiWorldGeometry", ZcGiGeometry)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiViewportGeometry, L"AcGiViewportGeometry", ZcGiGeometry)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiCommonDraw, L"AcGiCommonDraw", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiWorldDraw, L"AcGiWorldDraw", ZcGiCommonDraw)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiViewportDraw, L"AcGiViewportDraw", ZcGiCommonDraw)
ZCRX_DEFINE_HOST_MEMBERS(ZcGiViewport, L"AcGiViewport", ZcRxObject)

// --- ZcGiDrawable ---
ZcGiDrawable::~ZcGiDrawable() = default;
Adesk::UInt32 ZcGiDrawable::viewportDrawLogicalFlags(ZcGiViewportDraw*) { return 0; }
ZcGiDrawable::DrawableType ZcGiDrawable::drawableType() const { return kGeometry; }
void ZcGiDrawable::setGsNode(ZcGsNode*) {}
ZcGsNode* ZcGiDrawable::gsNode() const { return nullptr; }

// --- ZcGiSubEntityTraits ---
ZcGiSubEntityTraits::~ZcGiSubEntityTraits() = default;
// The setters down to setTransparency discard their value, so the getters below them do not
// reflect an earlier set. An implementation that wants a trait to hold must override both sides.
void ZcGiSubEntityTraits::setLineTypeScale(double) {}
void ZcGiSubEntityTraits::setThickness(double) {}
void ZcGiSubEntityTraits::setVisualStyle(const ZcDbObjectId) {}
void ZcGiSubEntityTraits::setPlotStyleName(ZcDb::PlotStyleNameType, const ZcDbObjectId&) {}
void ZcGiSubEntityTraits::setMaterial(const ZcDbObjectId) {}
void ZcGiSubEntityTraits::setSectionable(bool) {}
void ZcGiSubEntityTraits::setDrawFlags(Adesk::UInt32) {}
void ZcGiSubEntityTraits::setShadowFlags(ShadowFlags) {}
void ZcGiSubEntityTraits::setSelectionGeom(bool) {}
void ZcGiSubEntityTraits::setTransparency(const ZcCmTransparency&) {}
double ZcGiSubEntityTraits::lineTypeScale() const { return 1.0; }
double ZcGiSubEntityTraits::thickness() const { return 0.0; }
ZcDbObjectId ZcGiSubEntityTraits::visualStyle() const { return ZcDbObjectId::kNull; }
ZcDb::PlotStyleNameType ZcGiSubEntityTraits::getPlotStyleNameId(ZcDbObjectId& id) const {
  // The id is written as well as the by-layer answer, so a caller's variable does not keep an
  // older value.
  id = ZcDbObjectId::kNull;
  return ZcDb::kPlotStyleNameByLayer;
}
ZcDbObjectId ZcGiSubEntityTraits::materialId() const { return ZcDbObjectId::kNull; }
bool ZcGiSubEntityTraits::sectionable() const { return false; }
Adesk::UInt32 ZcGiSubEntityTraits::drawFlags() const { return 0; }
ZcGiSubEntityTraits::ShadowFlags ZcGiSubEntityTraits::shadowFlags() const { return kShadowsCastAndReceive; }
bool ZcGiSubEntityTraits::selectionGeom() const { return false; }
ZcCmTransparency ZcGiSubEntityTraits::transparency() const { return ZcCmTransparency(); }

ZcGiDrawableTraits::~ZcGiDrawableTraits() = default;
void ZcGiDrawableTraits::setupForEntity(ZcDbEntity*) {}

// --- ZcGiContext ---
ZcGiContext::~ZcGiContext() = default;
void ZcGiContext::disableFastMoveDrag() const {}
bool ZcGiContext::isNesting() const { return false; }
bool ZcGiContext::isDragging() const { return false; }

// --- geometry ---
ZcGiGeometry::~ZcGiGeometry() = default;

bool ZcGiGeometry::polyline(const ZcGiPolyline& p) const {
  // Only the base marker travels with the points, vertices and normal; the implementation's
  // polyline sees nothing else of the object.
  return polyline(p.points(), p.vertexList(), p.normal(), p.baseSubEntMarker());
}

bool ZcGiGeometry::draw(ZcDbEntity* pEntity) const {
  // The cast selects the ZcGiDrawable overload. Passing pEntity on with its own type would call
  // this method again without end.
  if (pEntity == nullptr) return draw(static_cast<ZcGiDrawable*>(nullptr));
  // The adapter lives on the stack and is gone once draw returns, so an implementation must not
  // keep its address beyond the call.
  kxp::EntityDrawable wrapper(pEntity);
  return draw(&wrapper);
}

bool ZcGiGeometry::worldLine(const ZcGePoint3d pnts[2]) {
  ZcGeMatrix3d toModel;
  getWorldToModelTransform(toModel);
  // Transformed copies, since the caller's points are const and stay in world coordinates.
  ZcGePoint3d model[2] = {pnts[0], pnts[1]};
  model[0].transformBy(toModel);
  model[1].transformBy(toModel);
  return polyline(2, model);
}

// Normals and markers, where given, run parallel to the points and need nbPoints entries each;
// without markers -1 is passed. A null vertex list draws nothing and gives the same false as a
// completed run.
bool ZcGiGeometry::polypoint(const Adesk::UInt32 nbPoints, const ZcGePoint3d* pVertexList,
                             const ZcGeVector3d* pNormal, const Adesk::LongPtr* pSubEntMarkers) const {
  if (pVertexList == nullptr) return false;
  for (Adesk::UInt32 i = 0; i < nbPoints; ++i) {
    // A dot is drawn as a line whose two ends coincide.
    const ZcGePoint3d pts[2] = {pVertexList[i], pVertexList[i]};
    if (polyline(2, pts, pNormal != nullptr ? &pNormal[i] : nullptr,
                 pSubEntMarkers != nullptr ? pSubEntMarkers[i] : -1)) {
      return true;
    }
  }
  return false;
}

bool ZcGiGeometry::rowOfDots(int count, const ZcGePoint3d& start, const ZcGeVector3d& step) const {
  for (int i = 0; i < count; ++i) {
    // Each dot is reckoned from start, so rounding does not build up along the row. With start
    // (1,0,0) and step (2,0,0), i = 2 gives (5,0,0).
    const ZcGePoint3d p = start + step * static_cast<double>(i);
    if (polypoint(1, &p)) return true;
  }
  return false;
}

bool ZcGiGeometry::image(const void*, const ZcGePoint3d&, const ZcGeVector3d&, const ZcGeVector3d&) const {
  return true;
}

ZcGiWorldGeometry::~ZcGiWorldGeometry() = default;
void ZcGiWorldGeometry::startAttributesSegment() {}
ZcGiViewportGeometry::~ZcGiViewportGeometry() = default;

// --- draws ---
ZcGiCommonDraw::~ZcGiCommonDraw() = default;
bool ZcGiCommonDraw::secondaryCall() const { return false; }
ZcGiWorldDraw::~ZcGiWorldDraw() = default;
ZcGiViewportDraw::~ZcGiViewportDraw() = default;
ZcGiViewport::~ZcGiViewport() = default;

ZcGeVector3d ZcGiViewport::viewDir() const {
  ZcGePoint3d camera, target;
  getCameraLocation(camera);
  getCameraTarget(target);
  // Points from the target towards the camera and is not normalised: camera (0,0,10) and target
  // (0,0,0) give (0,0,10).
  return camera - target;
}
