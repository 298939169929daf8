// The sample line's place on its alignment, its plan line, positions along
// it and the extents of what is drawn at it.
#include "KxDbSampleLine.h"

#include "KxDbCrossSection.h"
#include "KxDbSections.h"
#include "KxRsSamplePoint.h"
#include "KxScHooks.h"

#include <KxDbAlignment.h>
#include <KxDbNet.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStConversion.h>
#include <db/Extents.h>
#include <dbent/Xline.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>

#include <cmath>

namespace {

// Turns the fields of a sample line into its plan points and answers every offset along the line
// from those points. updateLine settles the crossing (station and coordinate) and its validity,
// then fills m_linePoints and has the polyline rebuilt, so the queries show the state of the last
// update. The queries lay a temporary plan along m_linePoints and take the station of the crossing
// on it as zero: offsets toward the first point are negative, toward the last positive. The
// section boundaries start from these offsets and are replaced or widened by what the sections
// report.
bool LineNoPoint(const ZcGePoint2d& p) { return p.isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)); }

// The temporary plan along the line's points on which offsets along the
// line are measured: stations run from 0 at the first point.
class SampleLinePlan {
public:
  explicit SampleLinePlan(const ZcArray<ZcGePoint2d>& points) {
    ZcDbPolyline polyline;
    for (int i = 0; i < points.length(); ++i)
      polyline.addVertexAt(static_cast<unsigned>(i), points[i], 0.0, -1.0, -1.0);
    m_plan.append(&polyline);
  }
  const KxRsAlignmentPlan* operator->() const { return &m_plan; }
  // The station of a plan point; -1e20 when it has none.
  double station(const ZcGePoint2d& point) const { return m_plan.stationOffset(point).x; }

private:
  KxRsAlignmentPlan m_plan;
};

}  // namespace

// The unit tangent of the alignment at the station, turned counterclockwise by the crossing angle.
// For an alignment running along +X and an angle of pi/2 it is (0, 1), the side of negative
// offsets. A zero tangent stays zero, which puts both ends of a line of widths on the crossing.
ZcGeVector2d KxDbSampleLine::crossDirection(const KxDbAlignment* alignment) const {
  ZcGeVector2d v = alignment->plan().direction(m_station);
  if (v.length() > 0) v.normalize();
  v.rotateBy(m_crossAngle);
  return v;
}

void KxDbSampleLine::updateLine(const KxDbAlignment* alignment) {
  assertWriteEnabled();
  if (alignment == nullptr) return;  // a line without its alignment keeps what it has
  const KxRsAlignmentPlan& plan = alignment->plan();
  // One of the two is the source and the other is derived: by station the coordinate is computed
  // from m_station, by point the station is computed from m_coordinate.
  if (m_type == KxSc::kSampleLineByStation) {
    m_coordinate = plan.pointLocation(m_station, 0.0);
    m_isValid = LineNoPoint(m_coordinate) ? 0 : 1;
  } else if (m_type == KxSc::kSampleLineByPoint) {
    double station = KxSt::kNoValue, offset = 0;
    plan.stationOffset(m_coordinate, station, offset);
    // Called while m_station still holds the old station; moveGripPointsAt keeps the same order.
    moveStationWatch(objectId());
    m_station = station;
    m_isValid = station == KxSt::kNoValue ? 0 : 1;
  }
  updateDynamicName(alignment);
  // Emptied before the validity test, so an invalid line is left without points rather than with
  // those of its last valid state.
  m_linePoints.setLogicalLength(0);
  if (!m_isValid) return;
  if (m_geometryType == KxSc::kGeometryWidths) {
    const ZcGeVector2d v = crossDirection(alignment);
    // The left width is stored negative, hence its magnitude. With v = (0, 1), a left width of -10
    // and a right width of 15, the line runs from 10 above the crossing to 15 below it.
    m_linePoints.append(m_coordinate + v * std::abs(m_leftWidth));
    m_linePoints.append(m_coordinate - v * m_rightWidth);
  } else if (m_geometryType == KxSc::kGeometryPolyline) {
    m_linePoints = m_geometryPoints;
  } else if (m_samplePoints.empty()) {
    // Two equal points give a line of zero length that still has a first and a last point.
    m_linePoints.append(m_coordinate);
    m_linePoints.append(m_coordinate);
  } else {
    const ZcGeVector2d v = crossDirection(alignment);
    for (KxRsSamplePoint* p : m_samplePoints) {
      if (p->m_type == KxSc::kSamplePointByCoordinate) {
        // The point is projected onto the straight line through the crossing along v, and the
        // alignment offset is measured at that foot. With the crossing at (0, 0) and v = (0, 1),
        // the point (3, 4) gives t = 4 and the foot (0, 4). The point's own coordinate is not
        // moved.
        const double t = (p->m_coordinate - m_coordinate).dotProduct(v);
        double station = 0, offset = 0;
        plan.stationOffset(m_coordinate + v * t, station, offset);
        p->m_offset = offset;
      } else if (p->m_type == KxSc::kSamplePointByOffset) {
        p->m_coordinate = p->m_offset < 0 ? m_coordinate + v * std::abs(p->m_offset) : m_coordinate - v * p->m_offset;
      }
      p->m_isValid = 1;
    }
    // Sorts the member list itself by ascending offset; the two ends below rely on front being the
    // smallest and back the largest.
    for (std::size_t i = 0; i + 1 < m_samplePoints.size(); ++i)
      for (std::size_t j = i + 1; j < m_samplePoints.size(); ++j)
        if (m_samplePoints[j]->m_offset < m_samplePoints[i]->m_offset) std::swap(m_samplePoints[i], m_samplePoints[j]);
    // Zero is included so that the crossing always lies on the line: offsets 4 and 9 give a = 0
    // and b = 9, a line that starts at the crossing.
    const double a = std::min(m_samplePoints.front()->m_offset, 0.0);
    const double b = std::max(m_samplePoints.back()->m_offset, 0.0);
    m_linePoints.append(m_coordinate + v * std::abs(a));
    m_linePoints.append(m_coordinate - v * b);
  }
  rebuildPolyline();
}

void KxDbSampleLine::updateLine() {
  assertWriteEnabled();
  KxDbAlignment* owner = alignment(ZcDb::kForRead);
  if (owner == nullptr) return;
  updateLine(owner);
  owner->close();
}

double KxDbSampleLine::lineStation(const ZcGePoint2d& point) const {
  return SampleLinePlan(m_linePoints).station(point);
}

// The distance from the first point to the crossing, negated. For widths of 10 and 15 the crossing
// has station 10 and the end 25, so the left offset is -10 and rightOffset gives 15. A crossing
// without a station counts as lying at the start.
double KxDbSampleLine::leftOffset() const {
  assertReadEnabled();
  if (!m_isValid) return 0.0;
  double s = lineStation(m_coordinate);
  if (s == KxSt::kNoValue) s = 0;
  return -std::abs(s);
}

double KxDbSampleLine::rightOffset() const {
  assertReadEnabled();
  if (!m_isValid) return 0.0;
  const SampleLinePlan plan(m_linePoints);
  double s = plan.station(m_coordinate);
  if (s == KxSt::kNoValue) s = 0;
  return std::abs(plan->endStation() - s);
}

double KxDbSampleLine::width() const { return rightOffset() - leftOffset(); }

ZcGePoint2d KxDbSampleLine::startPoint() const {
  assertReadEnabled();
  return m_isValid && !m_linePoints.isEmpty() ? m_linePoints.first() : ZcGePoint2d(0, 0);
}

ZcGePoint2d KxDbSampleLine::endPoint() const {
  assertReadEnabled();
  return m_isValid && !m_linePoints.isEmpty() ? m_linePoints.last() : ZcGePoint2d(0, 0);
}

ZcGeVector2d KxDbSampleLine::startDirection() const {
  assertReadEnabled();
  return m_isValid ? SampleLinePlan(m_linePoints)->direction(0.0) : ZcGeVector2d(1, 0);
}

ZcGeVector2d KxDbSampleLine::middleDirection() const {
  assertReadEnabled();
  if (!m_isValid) return ZcGeVector2d(1, 0);
  const SampleLinePlan plan(m_linePoints);
  return plan->direction(plan.station(m_coordinate));
}

ZcGeVector2d KxDbSampleLine::endDirection() const {
  assertReadEnabled();
  if (!m_isValid) return ZcGeVector2d(1, 0);
  const SampleLinePlan plan(m_linePoints);
  return plan->direction(plan->endStation());
}

// The inverse of pointOffset. With the crossing at station 10, offset 5 answers the point at
// station 15, while offset -12 falls before the start and answers the no-value point.
ZcGePoint2d KxDbSampleLine::pointLocation(double offset) const {
  assertReadEnabled();
  const SampleLinePlan plan(m_linePoints);
  const double crossing = plan.station(m_coordinate);
  if (crossing == KxSt::kNoValue) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  double station = crossing + offset;
  // A station before the start is outside the plan (its first element would
  // take it as a distance and answer a point inside).
  const double tolerance = ZcGeContext::gTol.equalPoint();
  if (station < -tolerance) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  // A station a rounding error below zero is taken as the start, so passing leftOffset() back in
  // still finds the first point.
  if (station < 0.0) station = 0.0;
  return plan->pointLocation(station, 0.0);
}

double KxDbSampleLine::pointOffset(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const SampleLinePlan plan(m_linePoints);
  const double s = plan.station(point);
  if (s == KxSt::kNoValue) return KxSt::kNoValue;
  return s - plan.station(m_coordinate);
}

int KxDbSampleLine::getProjection(const ZcGePoint3d& point, double& offset) const {
  offset = KxSt::kNoValue;
  offset = pointOffset(ZcGePoint2d(point.x, point.y));
  return offset == KxSt::kNoValue ? 0 : 1;
}

int KxDbSampleLine::getProjection(const ZcDbCurve* curve, ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  if (curve == nullptr) return 0;
  ZcGePoint3dArray hits;
  // The crossing is sought in projection on the XY plane, so a curve at another height than the
  // line is still met.
  const ZcGePlane plane(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1));
  // A network is crossed through its plan polyline.
  const KxDbNet* net = KxDbNet::cast(curve);
  const ZcDbEntity* crossed = curve;
  if (net != nullptr) crossed = net->polyline();
  if (crossed == nullptr || m_linePolyline.intersectWith(crossed, ZcDb::kOnBothOperands, plane, hits) != Zcad::eOk ||
      hits.isEmpty())
    return 0;
  int appended = 0;
  for (int i = 0; i < hits.length(); ++i) {
    double offset = 0;
    if (!getProjection(hits[i], offset)) continue;
    double z = 0;
    if (net != nullptr) {
      if (!net->getZInPoint(ZcGePoint2d(hits[i].x, hits[i].y), z)) continue;
    } else {
      // The height comes from an endless vertical through the hit. Where it meets the curve at
      // several heights, only the first one returned is used.
      ZcDbXline up;
      up.setBasePoint(ZcGePoint3d(hits[i].x, hits[i].y, 0));
      up.setUnitDir(ZcGeVector3d(0, 0, 1));
      ZcGePoint3dArray vertical;
      if (curve->intersectWith(&up, ZcDb::kOnBothOperands, vertical) != Zcad::eOk || vertical.isEmpty()) continue;
      z = vertical[0].z;
    }
    points.append(ZcGePoint2d(offset, z));
    ++appended;
  }
  return appended > 0 ? 1 : 0;
}

int KxDbSampleLine::getSectionBoundaries(double& left, double& right, double& lower, double& upper) const {
  assertReadEnabled();
  left = leftOffset();
  right = rightOffset();
  lower = 0.0;
  upper = 20.0;
  int found = 0;
  for (int i = 0; i < m_sectionIds.length(); ++i) {
    KxDbCrossSection* section = nullptr;
    if (zcdbOpenObject(section, m_sectionIds[i], ZcDb::kForRead) != Zcad::eOk) continue;
    double l = 0, r = 0, lo = 0, hi = 0;
    if (section->getBoundaries(l, r, lo, hi)) {
      // The first section replaces the defaults instead of being merged with them: heights 3 to 8
      // and 5 to 12 give 3 to 12, whereas merging with the default 0 to 20 would hide them.
      if (!found) {
        left = l, right = r, lower = lo, upper = hi;
      } else {
        left = std::min(left, l), right = std::max(right, r);
        lower = std::min(lower, lo), upper = std::max(upper, hi);
      }
      found = 1;
    }
    section->close();
  }
  // The hook may be absent. It affects the heights only; left and right stay as the sections or
  // the line gave them.
  if (KxScBoundsFunc bounds = kxsc::redSectionBoundFunc(); bounds != nullptr) {
    ZcGePoint2d upperLeft, lowerRight;
    if (bounds(m_redSectionId, upperLeft, lowerRight)) {
      if (found) {
        lower = std::min(lower, lowerRight.y);
        upper = std::max(upper, upperLeft.y);
      } else {
        lower = lowerRight.y;
        upper = upperLeft.y;
      }
      found = 1;
    }
  }
  return found;
}

int KxDbSampleLine::getSectionBoundariesView(double& left, double& right, double& lower, double& upper) const {
  int answer = getSectionBoundaries(left, right, lower, upper);
  if (lower == KxSt::kNoValue || upper == KxSt::kNoValue) {
    lower = 0.0;
    upper = 20.0;
    return 0;
  }
  // Rounds outward to multiples of 5 with a margin of 5 to 10. A lower of 12 gives 5 and -3 gives
  // -10; an upper of 12 gives 20 and -3 gives 5. Truncation goes toward zero, which is why
  // negative values need their own correction.
  lower = 5.0 * (std::trunc(lower / 5.0) - 1 - (lower < 0 ? 1 : 0));
  upper = 5.0 * (upper < 0 ? std::trunc(upper / 5.0) + 1 : std::trunc(upper / 5.0) + 2);
  return answer;
}

bool KxDbSampleLine::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  if (!m_isValid) return false;
  auto* poly = new ZcDbPolyline();
  for (int i = 0; i < m_linePoints.length(); ++i)
    poly->addVertexAt(static_cast<unsigned>(i), m_linePoints[i], 0.0, -1.0, -1.0);
  entities.append(poly);
  return true;
}

// --- host protocol ---

Zcad::ErrorStatus KxDbSampleLine::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Only the plan line moves; the next update rebuilds it from the fields.
  return m_linePolyline.transformBy(xform);
}

Zcad::ErrorStatus KxDbSampleLine::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // A line tied to a project reports extents only while that project is current and the line is
  // not erased from it; getGripPoints applies the same test.
  if (hasProject()) {
    int current = 0;
    GUID guid{};
    kxutGetProjectData(current, guid);
    if (current == 0 || guid != projectGUID() || isErasedFromProject())
      return Zcad::eNotImplementedYet;
  }
  return m_linePolyline.getGeomExtents(extents);
}
