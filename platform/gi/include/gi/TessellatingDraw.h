// A world and viewport draw that reduces every primitive to a few world-space
// shapes handed to a PrimitiveSink: chains of points, filled rings, arcs
// (exact, in affine form), placed texts (boxes from the font-metric model)
// and infinite lines. Model transforms are applied and clip boundaries cut
// the shapes before the sink sees them. The extents draw and the renderer
// are sinks.
//
// Reductions: circles and arcs stay arcs (sectors and chords add their
// straight sides; filled ones become rings); polygons are rings when the fill
// type is kZcGiFillAlways, closed chains otherwise; meshes give their grid
// lines (their cells as rings when filled); shells give each face's edges
// (face rings when filled; holes are skipped); a polypoint gives
// zero-length chains; eye points are carried to world by the viewport, and
// device points through PlanViewport::deviceToWorld.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gi/DrawEngine.h>
#include <gi/Tessellation.h>
#include <gi/TextMetrics.h>

namespace kxp {

// A text placed in the world: the frame (origin on the base line, unit x
// along the text, unit y up the characters), its height and the box of the
// shown characters in that frame (world units).
struct PlacedText {
  ZcGePoint3d origin;
  ZcGeVector3d xAxis;
  ZcGeVector3d yAxis;
  double height = 0.0;
  double widthFactor = 1.0;
  double oblique = 0.0;
  double tracking = 1.0;
  std::wstring chars;  // after control codes
  TextBox box;
  bool backward = false;
  bool upsideDown = false;
  bool vertical = false;
  bool underline = false;
  bool overline = false;
  std::wstring fontName;

  // The four corners of the ink outline (the sheared box, mirrored for
  // backwards and upside-down text) in world coordinates.
  std::vector<ZcGePoint3d> corners() const;
};

class PrimitiveSink {
public:
  virtual ~PrimitiveSink() = default;
  // A chain of world points; closed joins the last to the first.
  virtual void chain(const std::vector<ZcGePoint3d>& points, bool closed, const TraitsState& traits) = 0;
  // A filled area bounded by a ring of world points.
  virtual void ring(const std::vector<ZcGePoint3d>& points, const TraitsState& traits) = 0;
  virtual void text(const PlacedText& text, const TraitsState& traits) = 0;
  virtual void infiniteLine(const ZcGePoint3d& base, const ZcGeVector3d& dir, bool ray,
                            const TraitsState& traits) = 0;
  // An open arc; the default hands its chord points to chain().
  virtual void arc(const ArcForm& arc, const TraitsState& traits, double deviation);
  // setExtents of a drawable (world corners).
  virtual void declaredExtents(const ZcGePoint3d& a, const ZcGePoint3d& b) {}
};

class TessellatingDraw : public ZcGiWorldDraw {
public:
  // The viewport is the plan view given, or a 1-pixel-per-unit view of
  // the unit square when none.
  explicit TessellatingDraw(PrimitiveSink& sink, PlanViewport* viewport = nullptr);
  ~TessellatingDraw() override;
  TessellatingDraw(const TessellatingDraw&) = delete;
  TessellatingDraw& operator=(const TessellatingDraw&) = delete;

  ZcGiRegenType regenType() const override;
  bool regenAbort() const override;
  ZcGiSubEntityTraits& subEntityTraits() const override;
  ZcGiGeometry* rawGeometry() const override;
  bool isDragging() const override;
  double deviation(const ZcGiDeviationType type, const ZcGePoint3d& point) const override;
  Adesk::UInt32 numberOfIsolines() const override;
  ZcGiContext* context() override;
  ZcGiWorldGeometry& geometry() const override;

  ZcGiViewportDraw& viewportDraw();
  PlanViewport& viewport();
  DrawEngine& engine() { return *mEngine; }
  PrimitiveSink& sink() { return mSink; }

  void drawTopLevel(ZcGiDrawable* drawable);
  void drawTopLevel(ZcDbEntity* entity);

private:
  struct Parts;
  PrimitiveSink& mSink;
  std::unique_ptr<DrawEngine> mEngine;
  std::unique_ptr<Parts> mParts;
};

}  // namespace kxp
