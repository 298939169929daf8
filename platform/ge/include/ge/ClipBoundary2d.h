// A clip boundary in the plane: a rectangle given by two corners, or a simple
// polygon (convex or not). Clips polylines and polygons against its inside;
// points on the boundary count as inside.
//
// clipPolyline returns the parts of the polyline inside the boundary, one
// after the other in the polyline's order, as one vertex list. Labels (one
// per output vertex): label k (k >= 1) describes the stretch from output
// vertex k-1 to vertex k: a non-negative label is the index i of the raw
// segment (rawVertices[i] to rawVertices[i+1]) the stretch lies on; -1 marks
// the jump from the end of one inside part to the start of the next (not
// part of the polyline). Label 0 is the raw segment of the first stretch.
//
// clipPolygon (convex boundaries) returns the polygon's intersection with the
// boundary (Sutherland-Hodgman); label k is the source of the edge leaving
// output vertex k: a raw edge index, or -(e+1) for a stretch along boundary
// edge e.
//
// Conditions: kAllSegmentsInside when nothing is cut away; kSegmentsIntersect
// when the input crosses the boundary; otherwise all segments are outside and
// the condition tells how often a closed input (a polygon, or a polyline
// whose last point equals its first) winds around the boundary: zero, odd or
// even times. An open polyline that misses the boundary is
// kAllSegmentsOutsideZeroWinds. kInvalid for an empty input.
#pragma once

#include <ge/Entity2d.h>
#include <ge/GeArrays.h>

class ZcGeClipBoundary2d : public ZcGeEntity2d {
public:
  ZcGeClipBoundary2d();  // not initialized: every clip reports eNotInitialized
  ZcGeClipBoundary2d(const ZcGePoint2d& cornerA, const ZcGePoint2d& cornerB);
  explicit ZcGeClipBoundary2d(const ZcGePoint2dArray& clipBoundary);

  ZcGe::EntityId type() const override { return ZcGe::kClipBoundary2d; }
  bool isKindOf(ZcGe::EntityId entType) const override {
    return entType == ZcGe::kClipBoundary2d || ZcGeEntity2d::isKindOf(entType);
  }
  ZcGeEntity2d* copy() const override { return new ZcGeClipBoundary2d(*this); }
  ZcGeClipBoundary2d& transformBy(const ZcGeMatrix2d& xfm) override;

  // The rectangle spanned by two opposite corners; eInvalidClipBoundary when
  // it has no area (the boundary is then not initialized).
  ZcGe::ClipError set(const ZcGePoint2d& cornerA, const ZcGePoint2d& cornerB);
  // A simple polygon (closing repeat of the first point allowed, repeated
  // points ignored); eInvalidClipBoundary for fewer than 3 distinct points,
  // no area or crossing edges.
  ZcGe::ClipError set(const ZcGePoint2dArray& clipBoundary);

  ZcGe::ClipError clipPolygon(const ZcGePoint2dArray& rawVertices, ZcGePoint2dArray& clippedVertices,
                              ZcGe::ClipCondition& clipCondition,
                              ZcGeIntArray* pClippedSegmentSourceLabel = nullptr,
                              const ZcGeTol& tol = ZcGeContext::gTol) const;
  ZcGe::ClipError clipPolyline(const ZcGePoint2dArray& rawVertices, ZcGePoint2dArray& clippedVertices,
                               ZcGe::ClipCondition& clipCondition,
                               ZcGeIntArray* pClippedSegmentSourceLabel = nullptr,
                               const ZcGeTol& tol = ZcGeContext::gTol) const;

  bool isInitialized() const { return mValid; }
  bool isConvex() const { return mConvex; }
  // The boundary polygon, counter-clockwise, without a closing repeat.
  const ZcGePoint2dArray& boundaryPoints() const { return mPoly; }
  // Inside, outside or on the boundary (within tol).
  ZcGe::PointContainment pointContainment(const ZcGePoint2d& pnt, const ZcGeTol& tol = ZcGeContext::gTol) const;

protected:
  bool isOnImpl(const ZcGePoint2d& pnt, const ZcGeTol& tol) const override;

private:
  void analyse();

  ZcGePoint2dArray mPoly;
  bool mValid = false;
  bool mConvex = false;
};
