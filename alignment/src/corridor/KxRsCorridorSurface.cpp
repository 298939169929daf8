#include "KxRsCorridorSurface.h"

#include "KxAgFiling.h"
#include "KxDbCorridor.h"
#include "KxDbCorridorStyleSurface.h"
#include "KxRsCorridorRegion.h"

#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <dbent/Hatch.h>
#include <foundation/KxBsServices.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The stroke spacing along the plan, per unit of output scale.
constexpr double kCsfSlopeSpacing = 1.5;

// Where the cross line through a point first meets the plan segments of an
// edge (segment i runs from point i - 1 to point i; the first in that order
// that the line meets counts): the point and its elevation interpolated along
// the segment. The segments are kept in a tree of plan boxes over index
// ranges, so that a stroke station looks only at the ranges whose box the
// line crosses, in order, instead of at every segment.
class CsfEdge {
public:
  explicit CsfEdge(const ZcGePoint3dArray& points) : m_points(points) {
    const int segments = points.length() - 1;
    if (segments > 0) {
      // As many boxes as the tree has nodes (its leaves hold up to eight
      // segments), not four per segment: the boxes are made at every draw.
      m_boxes.resize(static_cast<std::size_t>(lastNode(1, 1, segments + 1) + 1));
      build(1, 1, segments + 1);
    }
  }

  bool meet(const ZcGePoint2d& p, const ZcGeVector2d& n, ZcGePoint2d& at, double& z) const {
    const int segments = m_points.length() - 1;
    return segments > 0 && first(1, 1, segments + 1, p, n, at, z);
  }

private:
  struct Box {
    double xmin, ymin, xmax, ymax;
  };
  static constexpr int kLeafSegments = 8;

  // The highest node number of the subtree at `node` over lo..hi-1.
  static int lastNode(int node, int lo, int hi) {
    if (hi - lo <= kLeafSegments) return node;
    const int mid = lo + (hi - lo) / 2;
    return std::max(lastNode(2 * node, lo, mid), lastNode(2 * node + 1, mid, hi));
  }

  // Node `node` holds the segments lo..hi-1.
  void build(int node, int lo, int hi) {
    Box& box = m_boxes[static_cast<std::size_t>(node)];
    if (hi - lo <= kLeafSegments) {
      box = {m_points[lo - 1].x, m_points[lo - 1].y, m_points[lo - 1].x, m_points[lo - 1].y};
      for (int i = lo; i < hi; ++i) {
        box.xmin = std::min(box.xmin, m_points[i].x);
        box.ymin = std::min(box.ymin, m_points[i].y);
        box.xmax = std::max(box.xmax, m_points[i].x);
        box.ymax = std::max(box.ymax, m_points[i].y);
      }
      return;
    }
    const int mid = lo + (hi - lo) / 2;
    build(2 * node, lo, mid);
    build(2 * node + 1, mid, hi);
    const Box& a = m_boxes[static_cast<std::size_t>(2 * node)];
    const Box& b = m_boxes[static_cast<std::size_t>(2 * node + 1)];
    box = {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax), std::max(a.ymax, b.ymax)};
  }

  // Whether the line may cross the box: its corners are not all strictly on
  // one side (with a margin wider than the segment test's slack).
  static bool mayCross(const Box& box, const ZcGePoint2d& p, const ZcGeVector2d& n) {
    const double tol = 1e-9 * (1.0 + (box.xmax - box.xmin) + (box.ymax - box.ymin));
    double lowest = 1e300, highest = -1e300;
    for (const double x : {box.xmin, box.xmax})
      for (const double y : {box.ymin, box.ymax}) {
        const double side = n.x * (y - p.y) - n.y * (x - p.x);
        lowest = std::min(lowest, side);
        highest = std::max(highest, side);
      }
    return lowest <= tol && highest >= -tol;
  }

  bool first(int node, int lo, int hi, const ZcGePoint2d& p, const ZcGeVector2d& n, ZcGePoint2d& at,
             double& z) const {
    if (!mayCross(m_boxes[static_cast<std::size_t>(node)], p, n)) return false;
    if (hi - lo <= kLeafSegments) {
      for (int i = lo; i < hi; ++i)
        if (segment(i, p, n, at, z)) return true;
      return false;
    }
    const int mid = lo + (hi - lo) / 2;
    return first(2 * node, lo, mid, p, n, at, z) || first(2 * node + 1, mid, hi, p, n, at, z);
  }

  bool segment(int i, const ZcGePoint2d& p, const ZcGeVector2d& n, ZcGePoint2d& at, double& z) const {
    constexpr double kSlack = 1e-10;
    const ZcGePoint2d a(m_points[i - 1].x, m_points[i - 1].y), b(m_points[i].x, m_points[i].y);
    const ZcGeVector2d e = b - a, w = a - p;
    const double denom = n.x * e.y - n.y * e.x;
    if (std::fabs(denom) <= 1e-12 * std::max(1.0, e.length())) return false;
    const double u = -(n.x * w.y - n.y * w.x) / denom;
    if (u < -kSlack || u > 1.0 + kSlack) return false;
    at = a + e * u;
    z = m_points[i - 1].z + (m_points[i].z - m_points[i - 1].z) * u;
    return true;
  }

  const ZcGePoint3dArray& m_points;
  std::vector<Box> m_boxes;
};

}  // namespace

KxRsCorridorSurface::KxRsCorridorSurface(ZcDbObject* owner)
    : KxRsObject(owner), m_coordinates(0, 8), m_first(0, 8), m_second(0, 8), m_third(0, 8) {}

KxRsCorridorSurface::KxRsCorridorSurface(const KxRsCorridorSurface& other)
    : KxRsObject(nullptr), m_coordinates(0, 8), m_first(0, 8), m_second(0, 8), m_third(0, 8) {
  *this = other;
}

KxRsCorridorSurface& KxRsCorridorSurface::operator=(const KxRsCorridorSurface& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  m_nNumber = other.m_nNumber;
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_coordinates = other.m_coordinates;
  m_first = other.m_first;
  m_second = other.m_second;
  m_third = other.m_third;
  m_bDrawSlope = other.m_bDrawSlope;
  m_startBoundary = other.m_startBoundary;
  m_endBoundary = other.m_endBoundary;
  return *this;
}

KxRsCorridorSurface::~KxRsCorridorSurface() = default;

int KxRsCorridorSurface::number() const {
  assertReadEnabled();
  return m_nNumber;
}
void KxRsCorridorSurface::setNumber(int number) {
  assertWriteEnabled();
  m_nNumber = number;
}
CString KxRsCorridorSurface::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsCorridorSurface::setName(const CString& name) {
  assertWriteEnabled();
  if (m_strName.Compare(name.GetString()) != 0) m_strName = name;
}
CString KxRsCorridorSurface::description() const {
  assertReadEnabled();
  return m_strDescription;
}
void KxRsCorridorSurface::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

void KxRsCorridorSurface::getCoordinate(ZcArray<ZcGePoint3d>& points) const {
  assertReadEnabled();
  points = m_coordinates;
}
void KxRsCorridorSurface::setCoordinate(const ZcArray<ZcGePoint3d>& points) {
  assertWriteEnabled();
  m_coordinates = points;
}
void KxRsCorridorSurface::getFaceIndex(ZcArray<int>& first, ZcArray<int>& second, ZcArray<int>& third) const {
  assertReadEnabled();
  first = m_first;
  second = m_second;
  third = m_third;
}
void KxRsCorridorSurface::setFaceIndex(const ZcArray<int>& first, const ZcArray<int>& second,
                                       const ZcArray<int>& third) {
  assertWriteEnabled();
  m_first = first;
  m_second = second;
  m_third = third;
}
int KxRsCorridorSurface::drawSlope() const {
  assertReadEnabled();
  return m_bDrawSlope;
}
void KxRsCorridorSurface::setDrawSlope(int drawSlope) {
  assertWriteEnabled();
  m_bDrawSlope = drawSlope;
}
ZcGePolyline3d KxRsCorridorSurface::startBoundary() const {
  assertReadEnabled();
  return m_startBoundary;
}
void KxRsCorridorSurface::setStartBoundary(const ZcGePolyline3d& boundary) {
  assertWriteEnabled();
  m_startBoundary = boundary;
}
ZcGePolyline3d KxRsCorridorSurface::endBoundary() const {
  assertReadEnabled();
  return m_endBoundary;
}
void KxRsCorridorSurface::setEndBoundary(const ZcGePolyline3d& boundary) {
  assertWriteEnabled();
  m_endBoundary = boundary;
}

KxDbCorridor* KxRsCorridorSurface::ownerCorridor() const { return KxDbCorridor::cast(ownerDbObject()); }

void KxRsCorridorSurface::draw(ZcGiWorldDraw* wd) const {
  assertReadEnabled();
  if (wd == nullptr || m_pOwnerRegion == nullptr) return;
  KxDbCorridorStyleSet& set = m_pOwnerRegion->styleSet();
  KxRsCorridorStyleSetCode* code = set.surfaceAt(m_strName);
  if (code == nullptr) code = set.surfaceCodeNoCodes();
  if (code->visibility() == 0) return;
  KxDbCorridorStyleSurface* style = nullptr;
  const ZcDbObjectId styleId = code->objectStyleId();
  if (styleId.isNull() || zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return;
  const KxDbCorridor* entity = ownerCorridor();
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  auto drawable = [entity](KxRsDisplayStyle* c) { return c != nullptr && c->visibleForDraw(entity) != 0; };
  KxRsDisplayStyle* border = style->displayBorder(wd);
  KxRsDisplayStyle* surface = style->displaySurface(wd);
  KxRsDisplayStyle* slope = style->displaySlope(wd);
  KxRsDisplayStyle* hatchPen = style->displayHatch(wd);
  KxRsDisplayHatchStyle* pattern = style->displayHatchSurface(wd);
  const ZcGePoint3dArray& start = m_startBoundary.fitPoints();
  const ZcGePoint3dArray& end = m_endBoundary.fitPoints();
  const bool bounded = !start.isEmpty() && !end.isEmpty();
  ZcDbDatabase* db = entity != nullptr ? entity->database() : nullptr;
  if (db == nullptr) {
    ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
    db = services != nullptr ? services->workingDatabase() : nullptr;
  }

  // Faces: 3, first, second, third for every triangle.
  if (drawable(surface)) {
    const int triangles = m_first.length();
    const int n = m_coordinates.length();
    std::vector<Adesk::Int32> faces;
    faces.reserve(static_cast<std::size_t>(4 * triangles));
    for (int i = 0; i < triangles; ++i) {
      // A triangle without its second or third index, or with an index that
      // misses the vertices, is left out: the shell would read outside the
      // arrays and crash.
      if (i >= m_second.length() || i >= m_third.length()) break;
      const int a = m_first[i], b = m_second[i], c = m_third[i];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      faces.insert(faces.end(), {3, a, b, c});
    }
    surface->setSubEntityTraits(traits, entity);
    wd->geometry().shell(static_cast<Adesk::UInt32>(n), m_coordinates.asArrayPtr(),
                         static_cast<Adesk::UInt32>(faces.size()), faces.data());
  }

  // Hatch of the plan outline: the start boundary, the end boundary back,
  // closed at the start; at elevation 0. A style without a surface hatch
  // style (an upgraded older one) has no pattern to read: no hatch, rather
  // than a crash.
  if (drawable(hatchPen) && pattern != nullptr && bounded) {
    ZcGePoint2dArray outline;
    ZcGeDoubleArray bulges;
    for (int i = 0; i < start.length(); ++i) outline.append(ZcGePoint2d(start[i].x, start[i].y));
    for (int i = end.length() - 1; i >= 0; --i) outline.append(ZcGePoint2d(end[i].x, end[i].y));
    outline.append(ZcGePoint2d(start[0].x, start[0].y));
    for (int i = 0; i < outline.length(); ++i) bulges.append(0.0);
    ZcDbHatch hatch;
    hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
    hatch.appendLoop(ZcDbHatch::kPolyline, outline, bulges);
    hatch.setPatternAngle(pattern->angle());
    hatch.setPatternScale(pattern->scale());
    hatch.setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
    hatch.evaluateHatch(true);
    hatchPen->setSubEntityTraits(traits, entity);
    hatchPen->setEntityProperties(&hatch, entity);
    if (kxbsIsDrawPreview()) hatch.worldDraw(wd);
    else wd->geometry().draw(&hatch);
  }

  // Slope strokes across the band, square to the region's plan, every 1.5
  // output-scale units of station, alternately long and short, each from
  // the higher edge towards the lower.
  if (drawable(slope) && bounded) {
    slope->setSubEntityTraits(traits, entity);
    const double spacing = kCsfSlopeSpacing * (db != nullptr ? kxstOutputScale(db) : 1.0);
    const ZcGePoint3dArray& edgeA = style->slopeFromStart() != 0 ? start : end;
    const ZcGePoint3dArray& edgeB = style->slopeFromStart() != 0 ? end : start;
    const CsfEdge meetA(edgeA), meetB(edgeB);
    const KxRsAlignmentPlan& plan = m_pOwnerRegion->alignPlan();
    const double last = plan.endStation();
    // A spacing that is not positive (an output scale of 0 or below) would
    // never reach the plan's end: the host would hang in this loop.
    if (spacing > 0.0 && last > 0.0) {
      bool longTurn = true;
      double s = 0.0;
      do {
        const ZcGePoint2d p = plan.pointLocation(s, 0.0);
        if (!(p.x == KxSt::kNoValue && p.y == KxSt::kNoValue)) {
          const ZcGeVector2d d = plan.direction(s);
          const ZcGeVector2d across(-d.y, d.x);
          ZcGePoint2d g, h;
          double zg = 0.0, zh = 0.0;
          if (meetA.meet(p, across, g, zg) && meetB.meet(p, across, h, zh)) {
            if (zh > zg) {
              std::swap(g, h);
              std::swap(zg, zh);
            }
            const bool byPercent =
                (longTurn ? style->slopeLongLengthByPercent() : style->slopeShortLengthByPercent()) != 0;
            double t = 0.0;
            if (byPercent) {
              // A kind in percent mode draws with its own line type and
              // weight; a kind in length mode keeps the traits in force.
              t = longTurn ? style->slopeLongPercent() : style->slopeShortPercent();
              traits.setLineType(longTurn ? style->slopeLongLineTypeId() : style->slopeShortLineTypeId());
              traits.setLineWeight(longTurn ? style->slopeLongLineWeight() : style->slopeShortLineWeight());
            } else {
              // A stroke at least as long as the slope is wide (on edges
              // that meet in plan, every stroke) stops at the lower edge.
              const double length = longTurn ? style->slopeLongLength() : style->slopeShortLength();
              const double width = g.distanceTo(h);
              t = length < width ? length / width : 1.0;
            }
            const ZcGePoint2d tip = g + (h - g) * t;
            const ZcGePoint3d stroke[2] = {ZcGePoint3d(g.x, g.y, zg), ZcGePoint3d(tip.x, tip.y, zg + (zh - zg) * t)};
            wd->geometry().polyline(2, stroke);
            longTurn = !longTurn;
          }
        }
        s += spacing;
      } while (last > s);
    }
    if (drawable(border)) {
      border->setSubEntityTraits(traits, entity);
      wd->geometry().polyline(static_cast<Adesk::UInt32>(edgeA.length()), edgeA.asArrayPtr());
      wd->geometry().polyline(static_cast<Adesk::UInt32>(edgeB.length()), edgeB.asArrayPtr());
    }
  }

  // Border: both boundaries and the two ends of the band.
  if (drawable(border) && bounded) {
    border->setSubEntityTraits(traits, entity);
    wd->geometry().polyline(static_cast<Adesk::UInt32>(start.length()), start.asArrayPtr());
    wd->geometry().polyline(static_cast<Adesk::UInt32>(end.length()), end.asArrayPtr());
    const ZcGePoint3d first[2] = {start[0], end[0]};
    const ZcGePoint3d lastLine[2] = {start[start.length() - 1], end[end.length() - 1]};
    wd->geometry().polyline(2, first);
    wd->geometry().polyline(2, lastLine);
  }
  style->close();
}

Zcad::ErrorStatus KxRsCorridorSurface::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (m_coordinates.isEmpty()) return Zcad::eInvalidExtents;
  ZcDbExtents box;
  for (int i = 0; i < m_coordinates.length(); ++i) box.addPoint(m_coordinates[i]);
  return extents.set(box.minPoint(), box.maxPoint());
}

Zcad::ErrorStatus KxRsCorridorSurface::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_nNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  ZcGeDwgIO::outFields(filer, m_coordinates);
  ZcGeDwgIO::outFields(filer, m_first);
  ZcGeDwgIO::outFields(filer, m_second);
  ZcGeDwgIO::outFields(filer, m_third);
  filer->writeBoolean(m_bDrawSlope != 0);
  ZcGeDwgIO::outFields(filer, m_startBoundary);
  ZcGeDwgIO::outFields(filer, m_endBoundary);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorSurface::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 holds nothing more.
  if (version < 1) return filer->filerStatus();
  std::int32_t number = m_nNumber;
  filer->readInt32(&number);
  m_nNumber = number;
  filer->readString(m_strName);
  filer->readString(m_strDescription);
  ZcGeDwgIO::inFields(filer, m_coordinates);
  ZcGeDwgIO::inFields(filer, m_first);
  ZcGeDwgIO::inFields(filer, m_second);
  ZcGeDwgIO::inFields(filer, m_third);
  int drawSlope = m_bDrawSlope;
  filer->readBoolean(&drawSlope);
  m_bDrawSlope = drawSlope != 0 ? 1 : 0;
  ZcGeDwgIO::inFields(filer, m_startBoundary);
  ZcGeDwgIO::inFields(filer, m_endBoundary);
  return filer->filerStatus();
}
