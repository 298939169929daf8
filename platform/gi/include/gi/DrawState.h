// Building blocks of the platform's draws (recording, extents, renderer):
// the traits as a value, a concrete traits object, a concrete context, the
// model transform stack and the clip boundary stack with its clipping.
#pragma once

#include <memory>
#include <vector>

#include <db/CmEntityColor.h>
#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <ge/Matrix3d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <gi/ClipBoundary.h>
#include <gi/Context.h>
#include <gi/SubEntityTraits.h>

class ZcDbEntity;

namespace kxp {

// Every trait as a value. The colour is kept as an entity colour; an index
// set through setColor is an ACI colour (by layer / by block for 256 / 0).
struct TraitsState {
  ZcCmEntityColor color;  // by layer
  ZcDbObjectId layer;
  ZcDbObjectId linetype;
  double linetypeScale = 1.0;
  ZcDb::LineWeight lineWeight = ZcDb::kLnWtByLayer;
  ZcGiFillType fillType = kZcGiFillNever;
  Adesk::LongPtr selectionMarker = 0;
  double thickness = 0.0;
  ZcCmTransparency transparency;
  ZcDb::PlotStyleNameType plotStyleType = ZcDb::kPlotStyleNameByLayer;
  ZcDbObjectId plotStyleId;
  ZcDbObjectId visualStyle;
  ZcDbObjectId material;
  Adesk::UInt32 drawFlags = 0;
  ZcGiSubEntityTraits::ShadowFlags shadowFlags = ZcGiSubEntityTraits::kShadowsCastAndReceive;
  bool sectionable = false;
  bool selectionGeom = false;

  Adesk::UInt16 colorIndex() const { return static_cast<Adesk::UInt16>(color.colorIndex()); }
};

// Traits that keep every value (all setters and getters of the interface).
class GiTraits : public ZcGiDrawableTraits {
public:
  GiTraits() = default;
  explicit GiTraits(const TraitsState& state) : mState(state) {}

  const TraitsState& state() const { return mState; }
  void setState(const TraitsState& state) { mState = state; }
  Adesk::LongPtr selectionMarker() const { return mState.selectionMarker; }

  void setColor(const Adesk::UInt16 color) override;
  void setTrueColor(const ZcCmEntityColor& color) override { mState.color = color; }
  void setLayer(const ZcDbObjectId layerId) override { mState.layer = layerId; }
  void setLineType(const ZcDbObjectId linetypeId) override { mState.linetype = linetypeId; }
  void setSelectionMarker(const Adesk::LongPtr markerId) override { mState.selectionMarker = markerId; }
  void setFillType(const ZcGiFillType fillType) override { mState.fillType = fillType; }
  void setLineWeight(const ZcDb::LineWeight lw) override { mState.lineWeight = lw; }
  void setLineTypeScale(double dScale = 1.0) override { mState.linetypeScale = dScale; }
  void setThickness(double dThickness) override { mState.thickness = dThickness; }
  void setVisualStyle(const ZcDbObjectId id) override { mState.visualStyle = id; }
  void setPlotStyleName(ZcDb::PlotStyleNameType type, const ZcDbObjectId& id = ZcDbObjectId::kNull) override {
    mState.plotStyleType = type;
    mState.plotStyleId = id;
  }
  void setMaterial(const ZcDbObjectId id) override { mState.material = id; }
  void setSectionable(bool flag) override { mState.sectionable = flag; }
  void setDrawFlags(Adesk::UInt32 flags) override { mState.drawFlags = flags; }
  void setShadowFlags(ShadowFlags flags) override { mState.shadowFlags = flags; }
  void setSelectionGeom(bool flag) override { mState.selectionGeom = flag; }
  void setTransparency(const ZcCmTransparency& t) override { mState.transparency = t; }

  Adesk::UInt16 color() const override { return mState.colorIndex(); }
  ZcCmEntityColor trueColor() const override { return mState.color; }
  ZcDbObjectId layerId() const override { return mState.layer; }
  ZcDbObjectId lineTypeId() const override { return mState.linetype; }
  ZcGiFillType fillType() const override { return mState.fillType; }
  ZcDb::LineWeight lineWeight() const override { return mState.lineWeight; }
  double lineTypeScale() const override { return mState.linetypeScale; }
  double thickness() const override { return mState.thickness; }
  ZcDbObjectId visualStyle() const override { return mState.visualStyle; }
  ZcDb::PlotStyleNameType getPlotStyleNameId(ZcDbObjectId& id) const override {
    id = mState.plotStyleId;
    return mState.plotStyleType;
  }
  ZcDbObjectId materialId() const override { return mState.material; }
  bool sectionable() const override { return mState.sectionable; }
  Adesk::UInt32 drawFlags() const override { return mState.drawFlags; }
  ShadowFlags shadowFlags() const override { return mState.shadowFlags; }
  bool selectionGeom() const override { return mState.selectionGeom; }
  ZcCmTransparency transparency() const override { return mState.transparency; }

private:
  TraitsState mState;
};

// A context with settable answers. The database is the working database at
// the time of the call unless one was set.
class DrawContext : public ZcGiContext {
public:
  bool isPsOut() const override { return mPsOut; }
  bool isPlotGeneration() const override { return mPlot; }
  ZcDbDatabase* database() const override;
  bool isBoundaryClipping() const override { return mBoundaryClipping; }
  bool isDragging() const override { return mDragging; }

  void setDatabase(ZcDbDatabase* db) { mpDb = db; }
  void setPsOut(bool on) { mPsOut = on; }
  void setPlotGeneration(bool on) { mPlot = on; }
  void setBoundaryClipping(bool on) { mBoundaryClipping = on; }
  void setDragging(bool on) { mDragging = on; }

private:
  ZcDbDatabase* mpDb = nullptr;
  bool mPsOut = false;
  bool mPlot = false;
  bool mBoundaryClipping = true;
  bool mDragging = false;
};

// The model transform and the stack of pushed transforms.
class TransformStack {
public:
  const ZcGeMatrix3d& modelToWorld() const { return mCurrent; }
  ZcGeMatrix3d worldToModel() const;
  // Post-multiplies the current transform.
  bool push(const ZcGeMatrix3d& xform);
  // The plane-to-world transform of a normal; false for a zero vector.
  bool push(const ZcGeVector3d& normal);
  // Restores the transform before the last push; false when none is left.
  bool pop();
  int depth() const { return static_cast<int>(mSaved.size()); }
  // Replaces the current transform and forgets the pushed ones.
  void reset(const ZcGeMatrix3d& base = ZcGeMatrix3d());

private:
  ZcGeMatrix3d mCurrent;
  std::vector<ZcGeMatrix3d> mSaved;
};

// A pushed clip boundary as a closed outline in its own plane.
struct ClipContour {
  ZcGeMatrix3d worldToPlane;  // world -> boundary frame (outline at z = 0)
  ZcGeMatrix3d planeToWorld;
  std::vector<ZcGePoint2d> outline;  // without the closing repeat
  bool drawBoundary = false;

  // The outline of a boundary: null when the boundary is refused (zero
  // normal, fewer than two points). Two points span a rectangle.
  static std::unique_ptr<ClipContour> fromBoundary(const ZcGiClipBoundary& boundary);
  // Inside or on the outline (point projected into the boundary plane).
  bool contains(const ZcGePoint3d& world) const;
  std::vector<ZcGePoint3d> worldOutline() const;
};

// The stack of clip boundaries; world-space clipping against all of them.
class ClipStack {
public:
  bool push(const ZcGiClipBoundary* boundary);
  void pop();
  bool empty() const { return mContours.empty(); }
  int depth() const { return static_cast<int>(mContours.size()); }
  const ClipContour& at(int i) const { return *mContours[static_cast<std::size_t>(i)]; }

  // The runs of an open chain (closed: the closing segment too) that lie
  // inside every boundary.
  std::vector<std::vector<ZcGePoint3d>> clipChain(const std::vector<ZcGePoint3d>& points, bool closed) const;
  // A filled ring cut to every boundary (exact for convex outlines; a
  // concave outline clips to the region its edges' inner half-planes share).
  std::vector<ZcGePoint3d> clipRing(const std::vector<ZcGePoint3d>& ring) const;
  bool containsAll(const std::vector<ZcGePoint3d>& points) const;
  // The parameter intervals of the line base + t*dir (t in [t0, t1], which may
  // be infinite) inside every boundary.
  std::vector<std::pair<double, double>> clipLine(const ZcGePoint3d& base, const ZcGeVector3d& dir, double t0,
                                                  double t1) const;

private:
  std::vector<std::unique_ptr<ClipContour>> mContours;
};

// Sets traits from an entity's properties (colour, layer, line type and its
// scale, line weight, plot style name, transparency by layer). This is the
// platform's ZcDbEntity::setAttributes, installed into the database layer
// when the graphics library loads. Returns kDrawableIsAnEntity.
Adesk::UInt32 ApplyEntityTraits(const ZcDbEntity* entity, ZcGiDrawableTraits* traits);

}  // namespace kxp
