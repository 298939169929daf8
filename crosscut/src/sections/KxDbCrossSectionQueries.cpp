// Read-only questions of a cross section, in the section plane (x offset,
// y elevation), and its cut and fill against another section.
#include "KxDbCrossSection.h"

#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionPoint.h"
#include "KxScSectionPlane.h"

#include <appearance/KxStConversion.h>
#include <dbent/Polyline.h>
#include <dbent/Xline.h>
#include <ge/GeArrays.h>
#include <ge/Polyline2d.h>

#include <cmath>
#include <memory>

namespace {

// Answers read-only questions about a section: its outline, offsets, elevation and slope at an
// offset, extents, clip outline, and cut and fill areas. The shape questions first copy the points
// into a plain list of (offset, elevation) pairs, with the not visible ones left out when usedOnly
// is set. The extent and existence checks walk m_points directly. getBoundariesView widens what
// getBoundaries finds, and gradeAt measures on the polyline that polyline builds. Results that can
// be missing come back as kNoValue or as a 0 return.
void SectionPlanePointsInto(const KxDbCrossSection& section, int usedOnly, kxsc::plane::Points& points) {
  points.clear();
  points.reserve(static_cast<std::size_t>(section.pointCount()) + 2);
  for (int i = 0; i < section.pointCount(); ++i) {
    const KxRsCrossSectionPoint* p = section.pointAt(i);
    if (usedOnly && !p->visibility()) continue;
    points.push_back(p->position());
  }
}

kxsc::plane::Points SectionPlanePoints(const KxDbCrossSection& section, int usedOnly) {
  kxsc::plane::Points points;
  SectionPlanePointsInto(section, usedOnly, points);
  return points;
}

// 5 times v/5 cut towards zero.
double SectionFifths(double v) { return std::trunc(v / 5.0); }

}  // namespace

int KxDbCrossSection::polyline(ZcArray<ZcGePoint2d>& points, int usedOnly) const {
  assertReadEnabled();
  points.setLogicalLength(0);
  for (const ZcGePoint2d& p : SectionPlanePoints(*this, usedOnly)) points.append(p);
  return points.isEmpty() ? 0 : 1;
}

// Returns a new polyline that this method adds to no database, so the caller owns it, as gradeAt
// does with its unique_ptr. The zero bulge keeps each segment straight. A section without points
// gives null, not an empty polyline.
ZcDbPolyline* KxDbCrossSection::polyline(int usedOnly) const {
  assertReadEnabled();
  const kxsc::plane::Points points = SectionPlanePoints(*this, usedOnly);
  if (points.empty()) return nullptr;
  auto* poly = new ZcDbPolyline();
  for (std::size_t i = 0; i < points.size(); ++i)
    poly->addVertexAt(static_cast<unsigned>(i), points[i], 0.0, -1.0, -1.0);
  return poly;
}

int KxDbCrossSection::getPointOffset(ZcArray<double>& offsets, double tolerance, int usedOnly) const {
  assertReadEnabled();
  std::vector<double> work;
  for (const ZcGePoint2d& p : SectionPlanePoints(*this, usedOnly)) work.push_back(p.x);
  // Thins the offsets by comparing each with the last one kept, not with its neighbour, so a run
  // of small steps cannot vanish whole. With tolerance 1, offsets 0, 0.4, 0.8, 1.2 leave 0 and
  // 1.2. An offset exactly the tolerance away stays, and tolerance 0 skips the step, so duplicates
  // stay too.
  if (tolerance != 0.0 && !work.empty()) {
    std::vector<double> kept{work.front()};
    for (std::size_t i = 1; i < work.size(); ++i)
      if (!(tolerance > std::abs(work[i] - kept.back()))) kept.push_back(work[i]);
    work.swap(kept);
  }
  // Appends after whatever the caller's array already holds; unlike polyline, this method does not
  // empty it first.
  for (double v : work) offsets.append(v);
  return offsets.isEmpty() ? 0 : 1;
}

// Uses all points, visible or not, and gives kNoValue when the vertical line at this offset meets
// nothing.
double KxDbCrossSection::elevationAt(double offset) const {
  assertReadEnabled();
  double y = 0;
  return kxsc::plane::verticalHit(SectionPlanePoints(*this, 0), offset, y) ? y : KxSt::kNoValue;
}

double KxDbCrossSection::gradeAt(double offset) const {
  assertReadEnabled();
  // The slope of the polyline where the vertical line first meets it: at a
  // point of the polyline's own, that of the segment that starts there.
  std::unique_ptr<ZcDbPolyline> poly(polyline(0));
  if (poly == nullptr || poly->numVerts() == 0) return KxSt::kNoValue;
  ZcDbXline vertical;
  vertical.setBasePoint(ZcGePoint3d(offset, 0, 0));
  vertical.setUnitDir(ZcGeVector3d::kYAxis);
  ZcGePoint3dArray hits;
  poly->intersectWith(&vertical, ZcDb::kOnBothOperands, hits);
  if (hits.isEmpty()) return KxSt::kNoValue;
  ZcGeVector3d derivative;
  if (poly->getFirstDeriv(hits[0], derivative) != Zcad::eOk) return KxSt::kNoValue;
  // The tangent of the direction angle is dy/dx, so the drawing direction does not matter:
  // derivatives (4, 1) and (-4, -1) both give 0.25.
  return std::tan(ZcGeVector2d(derivative.x, derivative.y).angle());
}

double KxDbCrossSection::minElevation() const {
  assertReadEnabled();
  if (m_points.empty()) return KxSt::kNoValue;
  double v = 1e10;
  for (const KxRsCrossSectionPoint* p : m_points) v = std::min(v, p->elevation());
  return v;
}

double KxDbCrossSection::maxElevation() const {
  assertReadEnabled();
  if (m_points.empty()) return KxSt::kNoValue;
  double v = -1e10;
  for (const KxRsCrossSectionPoint* p : m_points) v = std::max(v, p->elevation());
  return v;
}

// Takes the first point in list order without searching for the smallest offset. An empty section
// gives 0, not kNoValue, so 0 alone does not tell it from a section that starts at offset 0.
double KxDbCrossSection::startOffset() const {
  assertReadEnabled();
  return m_points.empty() ? 0.0 : m_points.front()->offset();
}

double KxDbCrossSection::endOffset() const {
  assertReadEnabled();
  return m_points.empty() ? 0.0 : m_points.back()->offset();
}

// Left and right come from the sample line, the elevations from the points that have one. A 0
// return has two forms: without a sample line no argument is touched, while without any elevation
// left and right are set and the range becomes 0 to 20.
int KxDbCrossSection::getBoundaries(double& left, double& right, double& minE, double& maxE) const {
  assertReadEnabled();
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return 0;
  left = line->leftOffset();
  right = line->rightOffset();
  line->close();
  double lo = KxSt::kNoValue, hi = KxSt::kNoValue;
  for (const KxRsCrossSectionPoint* p : m_points) {
    const double e = p->elevation();
    if (e == KxSt::kNoValue) continue;
    if (lo == KxSt::kNoValue || !(e > lo)) lo = e;
    if (hi == KxSt::kNoValue || e > hi) hi = e;
  }
  if (lo != KxSt::kNoValue && hi != KxSt::kNoValue) {
    minE = lo;
    maxE = hi;
    return 1;
  }
  minE = 0.0;
  maxE = 20.0;
  return 0;
}

// Widens the range to multiples of 5, with 5 to 10 units to spare on each side. SectionFifths cuts
// towards zero, so negative values need a different step: a minimum of 12 gives 5 * (2 - 1) = 5
// and one of -12 gives 5 * (-2 - 2) = -20; a maximum of 12 gives 20 and one of -12 gives -5.
int KxDbCrossSection::getBoundariesView(double& left, double& right, double& minE, double& maxE) const {
  if (getBoundaries(left, right, minE, maxE) == 0) return 0;
  minE = 5.0 * (minE < 0 ? SectionFifths(minE) - 2 : SectionFifths(minE) - 1);
  maxE = 5.0 * (maxE < 0 ? SectionFifths(maxE) + 1 : SectionFifths(maxE) + 2);
  return 1;
}

int KxDbCrossSection::pointOffsetExist(double offset) const {
  assertReadEnabled();
  for (const KxRsCrossSectionPoint* p : m_points)
    if (std::abs(p->offset() - offset) <= kxsc::plane::kTol) return 1;
  return 0;
}

// Both coordinates must match on the same point, each within kTol, the limit included.
int KxDbCrossSection::pointIsExist(double offset, double elevation) const {
  assertReadEnabled();
  for (const KxRsCrossSectionPoint* p : m_points)
    if (std::abs(p->offset() - offset) <= kxsc::plane::kTol && std::abs(p->elevation() - elevation) <= kxsc::plane::kTol)
      return 1;
  return 0;
}

int KxDbCrossSection::pointIsContains(const CString& code) const {
  assertReadEnabled();
  for (const KxRsCrossSectionPoint* p : m_points)
    if (isStringEqual(p->code(), code, 1)) return 1;
  return 0;
}

// Builds the outline in drawing coordinates: points inside the frame are kept, an outside point
// can be replaced by the place where its segment crosses the left or right edge, and the ends are
// then dropped to the datum. The caller's outline changes only when 1 is returned.
int KxDbCrossSection::getBoundaryForClip(ZcGePolyline2d& outline, KxDbSectionView* view) const {
  assertReadEnabled();
  const kxsc::plane::Points pts = SectionPlanePoints(*this, 0);
  // Without a view there is no frame (it would be read through a null
  // pointer): no outline.
  if (pts.empty() || view == nullptr) return 0;
  const ZcGeBoundBlock2d frame = view->bound();
  const double a = frame.getMinPoint().x, b = frame.getMaxPoint().x;
  auto between = [](double v, double p, double q) { return (v >= p && v <= q) || (v >= q && v <= p); };
  auto drawing = [view](double x, double y) {
    const ZcGePoint3d d = view->transToAcad(x, y, 0);
    return ZcGePoint2d(d.x, d.y);
  };
  std::vector<ZcGePoint2d> out;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ZcGePoint2d& p = pts[i];
    if (frame.contains(p)) {
      out.push_back(drawing(p.x, p.y));
      continue;
    }
    const bool hasNext = i + 1 < n, hasPrev = i > 0;
    // An outside point that shares its x with a neighbour is dropped. This also keeps the
    // divisions below from having a zero width.
    if ((hasNext && pts[i + 1].x == p.x) || (hasPrev && pts[i - 1].x == p.x)) continue;
    if (hasNext && between(a, p.x, pts[i + 1].x)) {
      const ZcGePoint2d& q = pts[i + 1];
      // Interpolates the elevation on the left edge. With a = -10, p = (-15, 100) and q = (-5,
      // 102) the point is 100 + 2 / 10 * 5 = 101.
      out.push_back(drawing(a, p.y + (q.y - p.y) / (q.x - p.x) * (a - p.x)));
    } else if (hasPrev && between(b, pts[i - 1].x, p.x)) {
      const ZcGePoint2d& q = pts[i - 1];
      out.push_back(drawing(b, q.y + (p.y - q.y) / (p.x - q.x) * (b - q.x)));
    }
  }
  if (out.size() < 2) return 0;
  const double datum = view->datumElevation();
  // The outline is already in drawing coordinates, so its ends are turned back into offsets before
  // the datum points below them can be placed.
  const double firstOffset = view->transToOfEl(ZcGePoint3d(out.front().x, out.front().y, 0)).x;
  const double lastOffset = view->transToOfEl(ZcGePoint3d(out.back().x, out.back().y, 0)).x;
  out.insert(out.begin(), drawing(firstOffset, datum));
  out.push_back(drawing(lastOffset, datum));
  ZcGePoint2dArray fit;
  for (const ZcGePoint2d& p : out) fit.append(p);
  outline = ZcGePolyline2d(fit);
  return 1;
}

// Both areas are zeroed before any test, so a 0 return leaves them at 0. The polygons are
// allocated here and appended to the arrays, and the caller must delete them. Either array may be
// null.
int KxDbCrossSection::getVolumeArea(const KxDbCrossSection* other, double& fillArea, double& cutArea,
                                    ZcDbVoidPtrArray* fillPolygons, ZcDbVoidPtrArray* cutPolygons) const {
  assertReadEnabled();
  fillArea = 0.0;
  cutArea = 0.0;
  if (other == nullptr) return 0;
  // Scratch of the calls of this thread (see cutFill).
  thread_local kxsc::plane::Points mine, theirs;
  SectionPlanePointsInto(*this, 0, mine);
  SectionPlanePointsInto(*other, 0, theirs);
  std::vector<kxsc::plane::Region> regions;
  // Outlines are asked for only when at least one array can take them; the areas do not need them.
  if (!kxsc::plane::cutFill(mine, theirs, regions, fillPolygons != nullptr || cutPolygons != nullptr)) return 0;
  for (const kxsc::plane::Region& r : regions) {
    (r.fill ? fillArea : cutArea) += r.area;
    ZcDbVoidPtrArray* target = r.fill ? fillPolygons : cutPolygons;
    if (target == nullptr) continue;
    ZcGePoint2dArray fit;
    for (const ZcGePoint2d& p : r.outline) fit.append(p);
    target->append(new ZcGePolyline2d(fit));
  }
  return 1;
}
