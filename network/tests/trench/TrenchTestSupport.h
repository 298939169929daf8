// Shared helpers of the trench tests: a trench outside any drawing and
// segments along straight pipes.
#pragma once

#include "KxDbNetTrench.h"
#include "KxRsNetTrenchDitch.h"
#include "KxRsNetTrenchSegment.h"

#include <dbent/Polyline.h>
#include <ge/Point2d.h>
#include <ge/GeTol.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

#include "NetworkTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace trtest {

using Params = KxRsNetTrenchSegment::KxRsNetTrenchSegmentParams;

// Reaches the segment's protected plan tests and utilities.
struct SegmentPlan : KxRsNetTrenchSegment {
  static bool inside(const KxRsNetTrenchSegment& s, const ZcGePoint3d& p, double tolerance) {
    return (s.*(&SegmentPlan::isPointInside))(p, tolerance);
  }
  using KxRsNetTrenchSegment::calculateZInPoint;
  using KxRsNetTrenchSegment::convertPointsToParam;
  using KxRsNetTrenchSegment::isProbablyIntersects;
  using KxRsNetTrenchSegment::sortDoubleArray;
};

struct PipeSpec {
  ZcGePoint3d start;
  ZcGePoint3d end;
  double diameter = 0.5;
  double pouring = 0.1;
  double filingUp = 0.2;
  double workZone = 0.3;
  double groundStart = 100.0;
  double groundEnd = 100.0;
};

// A pipe of the worked example: D 0.5, bedding 0.1, cover 0.2, work zone
// 0.3, invert 98 at both ends, ground 100.
inline PipeSpec ExamplePipe(double x0, double y0, double x1, double y1, double z = 98.0) {
  PipeSpec p;
  p.start = ZcGePoint3d(x0, y0, z);
  p.end = ZcGePoint3d(x1, y1, z);
  return p;
}

inline Params* AddPipe(KxRsNetTrenchSegment* s, const PipeSpec& spec) {
  Params* r = s->addParams();
  r->setStartPipeCoordinate(spec.start);
  r->setEndPipeCoordinate(spec.end);
  r->setPipeDiameter(spec.diameter);
  r->setPouringHeight(spec.pouring);
  r->setFilingUpHeight(spec.filingUp);
  r->setWorkZone(spec.workZone);
  r->setStartElevation(spec.groundStart);
  r->setEndElevation(spec.groundEnd);
  return r;
}

inline KxRsNetTrenchSegment* AddSegment(KxDbNetTrench& trench, const std::vector<PipeSpec>& pipes, bool calc = true) {
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  for (const PipeSpec& p : pipes) AddPipe(s, p);
  if (calc) s->calculate();
  return s;
}

// The need-to-update flag as the trench files it: the first of the two
// Booleans (Int32 each) before the count K and the K marker pairs that end
// the record.
inline int FiledNeedToUpdate(const KxDbNetTrench& trench) {
  const std::vector<std::uint8_t> bytes = nttest::Filed(trench);
  for (std::size_t k = 0; 12 + 8 * k <= bytes.size(); ++k) {
    const std::size_t at = bytes.size() - 8 * k - 4;
    std::int32_t count = 0, flag = 0;
    std::memcpy(&count, bytes.data() + at, 4);
    if (count != static_cast<std::int32_t>(k)) continue;
    std::memcpy(&flag, bytes.data() + at - 8, 4);
    return flag;
  }
  return -1;
}

// A tolerance of 1e-9 for points and vectors.
inline ZcGeTol Tol() {
  ZcGeTol tol;
  tol.setEqualPoint(1e-9);
  tol.setEqualVector(1e-9);
  return tol;
}

inline std::vector<ZcGePoint2d> Vertices(const ZcDbPolyline& p) {
  std::vector<ZcGePoint2d> out;
  for (unsigned int i = 0; i < p.numVerts(); ++i) {
    ZcGePoint2d v;
    p.getPointAt(i, v);
    out.push_back(v);
  }
  return out;
}

// The shoelace area of a polygon's vertices (the last may repeat the first).
inline double Shoelace(const std::vector<ZcGePoint2d>& v) {
  double twice = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const ZcGePoint2d& a = v[i];
    const ZcGePoint2d& b = v[(i + 1) % v.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2.0;
}

// A copy of the segment's stored start (or end) section polygon.
inline std::unique_ptr<ZcDbPolyline> SectionOf(const KxRsNetTrenchSegment& s, bool atStart = true) {
  ZcArray<ZcDbEntity*> list;
  if (atStart)
    s.getStartSectionContours(list);
  else
    s.getEndSectionContours(list);
  return std::unique_ptr<ZcDbPolyline>(list.length() == 1 ? ZcDbPolyline::cast(list[0]) : nullptr);
}

// The segment's drawing outlines (they stay the segment's).
inline ZcArray<ZcDbPolyline*> OutlinesOf(const KxRsNetTrenchSegment& s) {
  ZcArray<ZcDbPolyline*> list;
  s.getDrawingEntities(list);
  return list;
}

// The segment's description, read as its property.
inline CString DescriptionOf(const KxRsNetTrenchSegment& s) {
  CString text;
  s.getProperty(KxRsNetTrenchSegment::kDescription, text);
  return text;
}

}  // namespace trtest
