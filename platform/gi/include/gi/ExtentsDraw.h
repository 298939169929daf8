// A draw that only accumulates the extents of what is drawn, in world
// coordinates: model transforms honoured, arcs and circles exactly (also
// when a transform turns them into ellipses), texts by the box of the
// font-metric model, corners declared through setExtents included.
// Infinite lines and device-coordinate primitives add nothing; thickness is
// not extruded.
#pragma once

#include <db/Extents.h>
#include <gi/TessellatingDraw.h>

namespace kxp {

class ExtentsSink : public PrimitiveSink {
public:
  void chain(const std::vector<ZcGePoint3d>& points, bool closed, const TraitsState& traits) override;
  void ring(const std::vector<ZcGePoint3d>& points, const TraitsState& traits) override;
  void text(const PlacedText& text, const TraitsState& traits) override;
  void infiniteLine(const ZcGePoint3d& base, const ZcGeVector3d& dir, bool ray, const TraitsState& traits) override;
  void arc(const ArcForm& arc, const TraitsState& traits, double deviation) override;
  void declaredExtents(const ZcGePoint3d& a, const ZcGePoint3d& b) override;

  const ZcDbExtents& extents() const { return mExtents; }
  void reset() { mExtents = ZcDbExtents(); }

private:
  ZcDbExtents mExtents;
};

namespace detail {
struct ExtentsSinkHolder {
  ExtentsSink extentsSink;
};
}  // namespace detail

class ExtentsDraw : private detail::ExtentsSinkHolder, public TessellatingDraw {
public:
  ExtentsDraw();

  // Empty (isEmpty) until something with extents was drawn.
  const ZcDbExtents& extents() const { return extentsSink.extents(); }
  bool isEmpty() const { return extentsSink.extents().isEmpty(); }
  void reset() { extentsSink.reset(); }

  // The extents of one drawable or entity drawn from the top.
  static ZcDbExtents of(ZcGiDrawable* drawable);
  static ZcDbExtents of(ZcDbEntity* entity);
};

}  // namespace kxp
