// Elevations of a net at points and parameters (stored, by kind, top and
// bottom with casings, tray, ground), the grade of a span, the parts of the
// net between body vertices, and small number and text helpers.
#include "KxDbNet.h"

#include "KxDbCase.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtTypes.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <ge/CircArc2d.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Turns a point or parameter into a place on the net and reads elevations, grades and parts from
// the spans and vertices there. Pipe elevations take the net's stored height and let the span's
// segment convert it to the requested kind; the top and bottom queries build on that, while ground
// elevations are interpolated from vertex values. A failed lookup in these queries returns
// KxNt::kNoValue, which callers must test before calculating with the result. The part queries
// share the bounds from partBounds, where neighbouring parts have their dividing vertex in common.
// This tolerance serves both the rim test in getPartOfNet and the rounding in ceil.
constexpr double kNtElevTol = 1e-10;

// The plan length of the span from a to b with a bulge.
double NtSpanLength(const ZcGePoint3d& a, const ZcGePoint3d& b, double bulge) {
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  // Also keeps a zero chord or a straight span out of the division below, where the sine would be
  // zero.
  if (std::fabs(bulge) < 1e-12 || chord <= 0.0) return chord;
  const double sweep = 4.0 * std::atan(std::fabs(bulge));
  // Radius times sweep, the bulge being the tangent of a quarter of the sweep. A chord of 2 with
  // bulge 1 has sweep pi and radius 1, so the length is pi.
  return chord / (2.0 * std::sin(sweep / 2.0)) * sweep;
}

}  // namespace

// --- elevations ---

double KxDbNet::elevation(const ZcGePoint3d& point, int kind) const {
  const ZcGePoint3d onPlan(point.x, point.y, 0.0);
  double param = 0.0, z = 0.0;
  if (getParamAtPoint(onPlan, param) != Zcad::eOk || getZInParam(param, z) == 0) return KxNt::kNoValue;
  const int span = segmentIndex(onPlan);
  // Without a segment to convert it, the stored height is returned as it is, whatever kind was
  // asked for.
  if (span < 0 || span >= m_segments.length()) return z;
  return m_segments[span]->elevationByType(z, kind, 0);
}

double KxDbNet::elevation(double param, int kind) const {
  ZcGePoint3d point;
  if (getPointAtParam(param, point) != Zcad::eOk) return KxNt::kNoValue;
  return elevation(point, kind);
}

namespace {

// Top (up) or bottom of the pipe at a parameter; with casings the casing's
// outer diameter about the axis where one holds the point.
double NtPipeLimit(const KxDbNet& net, double param, int useCases, bool up) {
  ZcGePoint3d point;
  if (net.getPointAtParam(param, point) != Zcad::eOk) return KxNt::kNoValue;
  if (useCases != 0) {
    if (const KxDbCase* casing = net.findCase(point); casing != nullptr) {
      const double axis = net.elevation(point, KxNt::kElevationAxis);
      // Adding half a diameter to kNoValue would turn the failure into something that looks like
      // an elevation.
      if (axis == KxNt::kNoValue) return KxNt::kNoValue;
      const double half = casing->diameterOuter() / 2.0;
      // With the axis at 100.0 and an outer diameter of 0.4, the top is 100.2 and the bottom 99.8.
      return up ? axis + half : axis - half;
    }
  }
  return net.elevation(point, up ? KxNt::kElevationOuterTop : KxNt::kElevationOuterBottom);
}

}  // namespace

double KxDbNet::elevationTop(double param, int useCases) const { return NtPipeLimit(*this, param, useCases, true); }

double KxDbNet::elevationBottom(double param, int useCases) const {
  return NtPipeLimit(*this, param, useCases, false);
}

double KxDbNet::elevationTop(const ZcGePoint3d& point, int useCases) const {
  double param = 0.0;
  // There is no fallback to the closest point here, unlike the ground queries: a point that
  // getParamAtPoint rejects has no top.
  if (getParamAtPoint(ZcGePoint3d(point.x, point.y, 0.0), param) != Zcad::eOk) return KxNt::kNoValue;
  return elevationTop(param, useCases);
}

double KxDbNet::elevationBottom(const ZcGePoint3d& point, int useCases) const {
  double param = 0.0;
  if (getParamAtPoint(ZcGePoint3d(point.x, point.y, 0.0), param) != Zcad::eOk) return KxNt::kNoValue;
  return elevationBottom(param, useCases);
}

double KxDbNet::elevationTray(double param) const {
  // Only self-flowing nets have a tray elevation; for others the answer is kNoValue, not the
  // pipe's height.
  if (!isSelfFlowing()) return KxNt::kNoValue;
  return elevation(param, KxNt::kElevationByNet);
}

double KxDbNet::elevationTray(const ZcGePoint3d& point) const {
  if (!isSelfFlowing()) return KxNt::kNoValue;
  return elevation(point, KxNt::kElevationByNet);
}

namespace {

// Ground elevation by linear interpolation between the vertices around a
// parameter; a net of one vertex answers that vertex's value.
template <class Ground>
double NtGroundAt(const KxDbNet& net, double param, Ground ground) {
  const int n = net.numVerts();
  // NaN and infinity must be stopped before the cast to int below, which is undefined for them.
  if (n == 0 || !std::isfinite(param)) return KxNt::kNoValue;
  if (n == 1) return ground(net.vertex(0));
  int k = static_cast<int>(param);
  // The last vertex has no span of its own, so it is read as the end of the one before: with 4
  // vertices, parameter 3.0 uses span 2 at fraction 1.
  if (k == n - 1) k = n - 2;
  // A parameter that names no span would read vertices that do not exist.
  if (k < 0 || k > n - 2) return KxNt::kNoValue;
  const double g0 = ground(net.vertex(k)), g1 = ground(net.vertex(k + 1));
  // With ground values 10 and 12 at vertices 2 and 3, parameter 2.25 gives 10 + 2 * 0.25 = 10.5.
  return g0 + (g1 - g0) * (param - k);
}

// The parameter of a point, or of its closest point on the net.
bool NtParamNear(const KxDbNet& net, const ZcGePoint3d& point, double& param) {
  const ZcGePoint3d onPlan(point.x, point.y, 0.0);
  if (net.getParamAtPoint(onPlan, param) == Zcad::eOk && param >= 0.0) return true;
  ZcGePoint3d closest;
  if (net.getClosestPointTo(onPlan, closest, false) != Zcad::eOk) return false;
  // The closest point may carry a height, while parameters are looked up here with points at z =
  // 0.
  closest.z = 0.0;
  return net.getParamAtPoint(closest, param) == Zcad::eOk && param >= 0.0;
}

}  // namespace

double KxDbNet::elevationRed(double param) const {
  return NtGroundAt(*this, param, [](const KxDbVertex* v) { return v->zRedTop(); });
}

double KxDbNet::elevationBlack(double param) const {
  return NtGroundAt(*this, param, [](const KxDbVertex* v) { return v->zBlackTop(); });
}

double KxDbNet::elevationRed(const ZcGePoint3d& point) const {
  double param = 0.0;
  // A point beside the net still gets a ground elevation, that of the closest place on the net.
  return NtParamNear(*this, point, param) ? elevationRed(param) : KxNt::kNoValue;
}

double KxDbNet::elevationBlack(const ZcGePoint3d& point) const {
  double param = 0.0;
  return NtParamNear(*this, point, param) ? elevationBlack(param) : KxNt::kNoValue;
}

double KxDbNet::grade(const ZcGePoint3d& point) const {
  const int span = segmentIndex(ZcGePoint3d(point.x, point.y, 0.0));
  if (span < 0) return KxNt::kNoValue;
  ZcGePoint3d s, e;
  double bulge = 0.0;
  if (getSegment(span, s, e, bulge) == 0) return KxNt::kNoValue;
  // The length follows the arc in plan, so a curved span is less steep than its chord would
  // suggest.
  const double length = NtSpanLength(s, e, bulge);
  // A zero direction means the net runs against its vertex order, which swaps rise and fall.
  const double sign = direction() != 0 ? 1.0 : -1.0;
  double a = std::atan2((s.z - e.z) * sign, length);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  // The result is an angle in radians, negative for a fall along the net's direction. A drop of 1
  // over 10 gives a = 0.0997 and returns -0.0997; a rise wraps to 2 pi - 0.0997 and returns
  // 0.0997.
  return a > std::numbers::pi ? 2.0 * std::numbers::pi - a : -a;
}

double KxDbNet::grade(double param) const {
  ZcGePoint3d point;
  if (getPointAtParam(param, point) != Zcad::eOk) return KxNt::kNoValue;
  return grade(point);
}

// --- parts ---

void KxDbNet::partBounds(ZcArray<int>& bounds) const {
  bounds.setLogicalLength(0);
  const int n = numVerts();
  for (int i = 0; i < n; ++i)
    if (m_vertices[i]->isBreakEntity() != 0) bounds.append(i);
  if (n == 0) return;
  if (bounds.isEmpty() || bounds[0] != 0) bounds.insertAt(0, 0);
  // A net of 6 vertices with bodies at 2 and 4 gets the bounds 0, 2, 4, 5, hence three parts. A
  // single vertex is listed twice, so that it still forms one part.
  if (bounds.last() != n - 1 || bounds.length() == 1) bounds.append(n - 1);
}

int KxDbNet::numPartOfNet() const {
  assertReadEnabled();
  const int n = numVerts();
  int bodies = 0;
  for (int i = 0; i < n; ++i)
    if (m_vertices[i]->isBreakEntity() != 0) ++bodies;
  const bool first = n > 0 && m_vertices[0]->isBreakEntity() != 0;
  const bool last = n > 0 && m_vertices[n - 1]->isBreakEntity() != 0;
  // Bodies at the ends of the net divide nothing; each one in between adds a part. This count has
  // to agree with the bounds partBounds builds, since those decide which indexes getPartOfNet
  // accepts.
  if (bodies < 2) return bodies == 1 && !first && !last ? 2 : 1;
  if (first && last) return bodies - 1;
  if (first || last) return bodies;
  return bodies + 1;
}

int KxDbNet::getPartOfNet(int index, KxDb3dPolyline& part, int& first, int& last) const {
  assertReadEnabled();
  ZcArray<int> bounds;
  partBounds(bounds);
  if (index < 0 || index + 1 >= bounds.length()) return 0;
  const int s = bounds[index], e = bounds[index + 1];
  part.reset(0);
  ZcGePoint3d start, end;
  double bulge = 0.0;
  for (int j = s; j < e; ++j) {
    if (getSegment(j, start, end, bulge) == 0) return 0;
    // Each span adds only its start, as its end is the next one's start; the last end is added
    // after the loop.
    part.addVertexAt(part.numVerts(), start, bulge);
  }
  if (e > s) part.addVertexAt(part.numVerts(), end, 0.0);
  // The working indexes of the bounding vertices, moved onto their rim
  // points when the part ends there.
  KxDb3dPolyline working(1.0, 0.0);
  ZcArray<int> flags, pipes;
  get3dPolyline(working, &flags, &pipes);
  first = static_cast<int>(convertParamToLocal(s, working, flags, pipes));
  last = static_cast<int>(convertParamToLocal(e, working, flags, pipes));
  if (e == numVerts() - 1) last = working.numVerts() - 1;
  ZcGePoint2d vs, ve;
  m_polyline.getPointAt(static_cast<unsigned int>(s), vs);
  m_polyline.getPointAt(static_cast<unsigned int>(e), ve);
  ZcGePoint3d ps, pe;
  part.getPointAt(0, ps);
  part.getPointAt(part.numVerts() - 1, pe);
  // A part end that differs in plan from the stored vertex lies on the rim, so its index moves one
  // step inward: 4 and 9 become 5 and 8 when both ends do.
  if (std::hypot(ps.x - vs.x, ps.y - vs.y) > kNtElevTol) ++first;
  if (std::hypot(pe.x - ve.x, pe.y - ve.y) > kNtElevTol) --last;
  return 1;
}

int KxDbNet::getPartOfNetNumber(double param, int& number) const {
  const int n = numVerts();
  // Written as a negation so that NaN is rejected too. When 0 is returned, number is left
  // unchanged.
  if (!(param >= 0.0) || param > n - 1) return 0;
  ZcArray<int> bounds;
  partBounds(bounds);
  const int parts = bounds.length() - 1;
  if (parts < 1) return 0;
  for (int i = 0; i < parts; ++i) {
    // A parameter exactly on a dividing vertex belongs to the part that starts there: with bounds
    // 0, 2, 4, 5, parameter 2.0 is in part 1. The net's end, 5.0, matches no interval and gets the
    // last part below.
    if (bounds[i] <= param && param < bounds[i + 1]) {
      number = i;
      return 1;
    }
  }
  number = parts - 1;
  return 1;
}

KxDbNet* KxDbNet::getPartOfNetDrawing(int a, int b) const {
  assertReadEnabled();
  if (b < a) std::swap(a, b);
  if (b > numVerts() - 1) b = numVerts();
  if (a < 0) a = 0;
  // The caller owns the returned net. Both indexes are inclusive and may come in either order.
  auto* copy = new KxDbNet();
  if (copy->copyFrom(this) != Zcad::eOk) {
    delete copy;
    return nullptr;
  }
  for (int i = 0; i < a; ++i)
    if (copy->removeVertexAt(0) == 0) break;
  const int keep = b - a + 1;
  // A refused removal ends the loop, which would otherwise never finish.
  while (copy->numVerts() > keep)
    if (copy->removeVertexAt(copy->numVerts() - 1) == 0) break;
  return copy;
}

// --- helpers ---

Zcad::ErrorStatus KxDbNet::getTextStyleParam(const CString& name, ZcDbObjectId& id, double& oblique,
                                             double& widthFactor) {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  if (db == nullptr) return Zcad::eNoDatabase;
  ZcDbTextStyleTable* table = nullptr;
  if (const Zcad::ErrorStatus es = db->getTextStyleTable(table, ZcDb::kForRead); es != Zcad::eOk) return es;
  ZcDbTextStyleTableRecord* record = nullptr;
  const Zcad::ErrorStatus es = table->getAt(name.GetString(), record, ZcDb::kForRead);
  // Closed before the status is checked, so that a failed lookup does not leave the table open.
  table->close();
  if (es != Zcad::eOk) return es;
  // Shape file records are treated as not found, and the output arguments keep their values.
  if (record->isShapeFile()) {
    record->close();
    return Zcad::eKeyNotFound;
  }
  id = record->objectId();
  oblique = record->obliquingAngle();
  widthFactor = record->xScale();
  record->close();
  return Zcad::eOk;
}

double KxDbNet::ceil(double value) {
  // The slack absorbs rounding noise: 2.3 gives 3, but 2 plus 1e-12 stays 2 instead of moving on
  // to the next vertex.
  const double k = std::trunc(value);
  // Truncated toward zero, then one more unless the value is whole (within
  // the slack); callers pass parameters, never below -1.
  if (std::fabs(value - k) < kNtElevTol) return k;
  return k + 1.0;
}
