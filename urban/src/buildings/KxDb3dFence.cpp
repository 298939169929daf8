// The fence: gates with their clearance and capacity rules, grips, copies,
// splits and offsets, record, and drawing (plan sign and 3D panels).
#include "KxDb3dFence.h"


#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Drops the elevation, so that directions taken between two such points are purely horizontal.
ZcGePoint3d FnPlan(const ZcGePoint3d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

}  // namespace

KxDb3dFence::KxDb3dFence() : KxDb3dPolyline(1.0, 0.0) {}
KxDb3dFence::~KxDb3dFence() = default;

CString KxDb3dFence::typeString() const { return CString(L"Ограждение"); }
KxSt::EntityType KxDb3dFence::entityType() const { return KxSt::kEntityFence; }
Zcad::ErrorStatus KxDb3dFence::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  *pClsid = {0x8E3C1D57, 0x2A6B, 0x4F10, {0xB4, 0x7E, 0x91, 0x0C, 0x5A, 0x33, 0xD2, 0x6F}};
  return Zcad::eOk;
}

// --- settings ---

double KxDb3dFence::lenthLittleLine() const { assertReadEnabled(); return m_tickLength; }
// The plan sizes are stored unscaled; the drawing methods multiply them by linetypeScale().
void KxDb3dFence::setLenthLittleLine(const double& v) { assertWriteEnabled(); m_tickLength = v; }
double KxDb3dFence::distBetWeenLines() const { assertReadEnabled(); return m_tickSpacing; }
// Zero or a negative value is accepted and turns the ticks off, as DrawLittle returns when the
// step is not positive.
void KxDb3dFence::setDistBetWeenLines(const double& v) { assertWriteEnabled(); m_tickSpacing = v; }
double KxDb3dFence::widthGate2d() const { assertReadEnabled(); return m_leafLength; }
// This is the length of the line drawn across the fence at each edge of a gate. The width of the
// opening is kept per gate in m_gateWidths.
void KxDb3dFence::setWidthGate2d(const double& v) { assertWriteEnabled(); m_leafLength = v; }
double KxDb3dFence::lenthSquare() const { assertReadEnabled(); return m_postSide; }
// The post side also enters the clearance rules and the size of the gaps. Gates already placed are
// not tested again here.
void KxDb3dFence::setLenthSqure(const double& v) { assertWriteEnabled(); m_postSide = v; }
double KxDb3dFence::getHeight3d() const { assertReadEnabled(); return m_height; }
double KxDb3dFence::heightFence() const { assertReadEnabled(); return m_height; }
void KxDb3dFence::setHeight3d(double v) { assertWriteEnabled(); m_height = v; }
// Shares m_height with setHeight3d, so the two pairs of accessors cannot disagree.
void KxDb3dFence::SetHeightFence(const double& v) { assertWriteEnabled(); m_height = v; }
double KxDb3dFence::widthLines() const { assertReadEnabled(); return m_lineWidth; }
void KxDb3dFence::setWidthLines(double v) { assertWriteEnabled(); m_lineWidth = v; }

// --- gates ---

ZcArray<ZcGePoint3d> KxDb3dFence::GetPointFromParam(int plan) const {
  // Nonzero plan takes the points from the plan polyline, 0 from the fence curve itself with its
  // elevations. A parameter that gives no point is skipped, so entry i stands for gate i only
  // while every parameter answers.
  ZcArray<ZcGePoint3d> points;
  for (int i = 0; i < m_gateParams.length(); ++i) {
    ZcGePoint3d p;
    const Zcad::ErrorStatus es =
        plan != 0 ? polyline()->getPointAtParam(m_gateParams[i], p) : getPointAtParam(m_gateParams[i], p);
    if (es == Zcad::eOk) points.append(p);
  }
  return points;
}

// m_gateWidths and m_gateParams run in parallel: entry i of both describes gate i. Whatever adds,
// removes or reorders gates must change both arrays together.
int KxDb3dFence::countGates() const {
  assertReadEnabled();
  return m_gateWidths.length();
}
// An index outside the gates answers the no-gate result instead of reading
// past the end of the gate arrays.
double KxDb3dFence::gateWidthByIndex(int i) const {
  assertReadEnabled();
  return i >= 0 && i < m_gateWidths.length() ? m_gateWidths[i] : 0.0;
}
// Sets the width without the clearance test that editGate makes; an index outside the gates is
// ignored.
void KxDb3dFence::setGateByIndex(int i, double width) {
  assertWriteEnabled();
  if (i >= 0 && i < m_gateWidths.length()) m_gateWidths[i] = width;
}
// The point lies on the plan polyline, not at the fence's own elevation. The origin stands for "no
// such gate", so a caller that must tell the two apart has to check the index against countGates.
ZcGePoint3d KxDb3dFence::coordinate(int i) const {
  assertReadEnabled();
  ZcGePoint3d p;
  if (i < 0 || i >= m_gateParams.length() || polyline()->getPointAtParam(m_gateParams[i], p) != Zcad::eOk)
    return ZcGePoint3d::kOrigin;
  return p;
}

namespace {

// The chord midpoint of a gate of width w centred at c on an arc; false when
// the gate is wider than the arc's diameter.
bool FnChordMid(const ZcGeCircArc3d& arc, const ZcGePoint3d& c, double w, ZcGePoint3d& mid) {
  const double r = arc.radius();
  // A half width above the radius would put a negative number under the root. A width of exactly
  // the diameter passes and puts the midpoint at the arc's centre in plan.
  if (w / 2.0 > r) return false;
  ZcGeVector3d n = FnPlan(c) - FnPlan(arc.center());
  if (n.isZeroLength()) return false;
  n.normalize();
  // Moves from the arc point towards the centre by the height of the arc over the chord. With
  // radius 5 and width 6 this is 5 - sqrt(25 - 9) = 1. The normal is horizontal, so the midpoint
  // keeps the elevation of c.
  mid = c - n * (r - std::sqrt(r * r - (w / 2.0) * (w / 2.0)));
  return true;
}

}  // namespace

// Answers 1 when the point is clear of every gate and 0 when it falls into a gate's zone, which
// reaches half the width plus one scaled post side from the middle. With width 4, post 0.5 and
// scale 2 the zone ends 3 units away, its border included.
int KxDb3dFence::IsDrawLittle(ZcGePoint3d point) const {
  const double s = linetypeScale();
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length() && i < m_gateWidths.length(); ++i) {
    // The whole part of a gate's parameter is its segment: 2.4 lies on segment 2.
    const int j = static_cast<int>(m_gateParams[i]);
    const double w = m_gateWidths[i];
    if (polyline()->segType(static_cast<unsigned>(j)) == ZcDbPolyline::kLine) {
      if (point.distanceTo(pts[i]) <= s * m_postSide + w / 2.0) return 0;
    } else if (polyline()->segType(static_cast<unsigned>(j)) == ZcDbPolyline::kArc) {
      // The opening on an arc is a straight chord, so the distance is taken from the chord's
      // midpoint and not from the gate's point on the arc.
      ZcGeCircArc3d arc;
      polyline()->getArcSegAt(static_cast<unsigned>(j), arc);
      ZcGePoint3d mid;
      if (!FnChordMid(arc, pts[i], w, mid)) return 0;  // too wide for its arc: its whole zone is closed
      if (point.distanceTo(mid) <= s * m_postSide + w / 2.0) return 0;
    }
  }
  return 1;
}

// Tells whether the given gate could stand at the point, with its own present place left out so
// that it does not block itself. Two gates need both half widths and two posts between their
// middles. With widths 4 and 2 and post 0.5 the distance must exceed 2 + 1 + 1 = 4.
int KxDb3dFence::TestInsertGate(ZcGePoint3d point, int gate) const {
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  const double wk = m_gateWidths[gate];
  for (int i = 0; i < pts.length(); ++i)
    if (i != gate && point.distanceTo(pts[i]) <= wk / 2.0 + m_gateWidths[i] / 2.0 + 2.0 * m_postSide) return 0;
  // A gate takes its direction from a single segment, so its opening with one post must not reach
  // a vertex. For width 4 and post 0.5 the vertex must be more than 2.5 away.
  for (int v = 0; v < numVerts(); ++v) {
    ZcGePoint3d p;
    polyline()->getPointAt(static_cast<unsigned>(v), p);
    if (point.distanceTo(p) <= wk / 2.0 + m_postSide) return 0;
  }
  return 1;
}

// Checks the fence as a whole and answers 1 only if three tests pass: the gates fit on their
// segments, each gate keeps its distance from the others and from the vertices, and no vertex lies
// in a gate's zone. It reads the stored widths and parameters, so callers apply a change first and
// undo it on 0.
int KxDb3dFence::TestFromMoveGRP() const {
  const ZcDbPolyline* pl = polyline();
  for (int j = 0; j < numVerts(); ++j) {
    // The length the gates on segment j use up: width, two posts and 0.2 each. Gates of 3 and 4
    // with post 0.5 need 4.2 + 5.2 = 9.4, so a segment of length 9 is refused.
    double need = 0.0;
    for (int i = 0; i < m_gateParams.length(); ++i)
      if (static_cast<int>(m_gateParams[i]) == j) need += m_gateWidths[i] + 2.0 * m_postSide + 0.2;
    const ZcDbPolyline::SegType type = pl->segType(static_cast<unsigned>(j));
    if (type == ZcDbPolyline::kLine) {
      ZcGeLineSeg3d seg;
      pl->getLineSegAt(static_cast<unsigned>(j), seg);
      if (need > seg.length()) return 0;
    } else if (type == ZcDbPolyline::kArc) {
      ZcGeCircArc3d arc;
      pl->getArcSegAt(static_cast<unsigned>(j), arc);
      if (need > arc.length()) return 0;
    }
  }
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i)
    if (TestInsertGate(pts[i], i) == 0) return 0;
  // Not a repeat of the vertex test above: IsDrawLittle scales the post side and measures from the
  // chord's midpoint on arcs. A gate too wide for its arc is refused here as well.
  for (int v = 0; v < numVerts(); ++v) {
    ZcGePoint3d p;
    pl->getPointAt(static_cast<unsigned>(v), p);
    if (IsDrawLittle(p) == 0) return 0;
  }
  return 1;
}

int KxDb3dFence::addGate(ZcGePoint3d point, double width, int& ok) {
  assertWriteEnabled();
  ok = 1;
  const double s = linetypeScale();
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i)
    if (point.distanceTo(pts[i]) <= s * 2.0 * m_postSide + m_gateWidths[i] / 2.0 + width / 2.0) {
      ok = 0;
      return 0;
    }
  for (int v = 0; v < numVerts(); ++v) {
    ZcGePoint3d p;
    polyline()->getPointAt(static_cast<unsigned>(v), p);
    if (point.distanceTo(p) <= s * m_postSide + width / 2.0) {
      ok = 0;
      return 0;
    }
  }
  ZcGePoint3d q;
  double t = 0.0;
  // A projection that fails (a fence without segments) leaves the parameter
  // at 0, like every curve query here that fails.
  polyline()->getClosestPointTo(point, q, false);
  polyline()->getParamAtPoint(q, t);
  // Appended in the order of insertion, not along the fence; sortGates puts the gates in order
  // before drawing.
  m_gateWidths.append(width);
  m_gateParams.append(t);
  return 1;
}

// Returns 1 when the width was changed. A result of 0 has two meanings, told apart by ok: 0 means
// that the new width was refused, 1 that no gate lies at the point.
int KxDb3dFence::editGate(ZcGePoint3d point, double width, int& ok) {
  assertWriteEnabled();
  ok = 1;
  for (int v = 0; v < numVerts(); ++v) {
    ZcGePoint3d p;
    polyline()->getPointAt(static_cast<unsigned>(v), p);
    // Measured from the picked point with the new width, before any gate is looked up, so a pick
    // close to a vertex is refused even if it hits no gate.
    if (point.distanceTo(p) <= width / 2.0 + m_postSide) {
      ok = 0;
      return 0;
    }
  }
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i) {
    if (point.distanceTo(pts[i]) > m_gateWidths[i] / 2.0 + m_postSide) continue;
    const double old = m_gateWidths[i];
    // The new width goes in before the test, because TestFromMoveGRP reads the stored widths; the
    // old one is put back if the fence no longer passes.
    m_gateWidths[i] = width;
    if (TestFromMoveGRP() == 1) return 1;
    m_gateWidths[i] = old;
    ok = 0;
    return 0;
  }
  return 0;
}

int KxDb3dFence::removeGate(ZcGePoint3d point) {
  assertWriteEnabled();
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i)
    if (point.distanceTo(pts[i]) <= m_gateWidths[i] / 2.0 + m_postSide) {
      // Both arrays lose the same index, which keeps them parallel. The method returns at once, as
      // the points taken above no longer match the gate indices.
      m_gateWidths.removeAt(i);
      m_gateParams.removeAt(i);
      return 1;
    }
  return 0;
}

// The first gate whose opening or post reaches the point answers. No gate gives -1.0, while
// gateWidthByIndex answers 0.0 for a missing one.
double KxDb3dFence::getWidthGate(ZcGePoint3d point) const {
  assertReadEnabled();
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i)
    if (point.distanceTo(pts[i]) <= m_gateWidths[i] / 2.0 + m_postSide) return m_gateWidths[i];
  return -1.0;
}

// Returns the gates of one segment in ascending order along it and appends their widths to the
// caller's array. Entries already in that array stay untouched, so the width of result i is at the
// old length plus i.
ZcArray<ZcGePoint3d> KxDb3dFence::GetGateForSeg(int segment, ZcArray<double>& widths) const {
  std::vector<double> params;
  ZcArray<ZcGePoint3d> out;
  const int first = widths.length();
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i) {
    double t = 0.0;
    // The whole part decides the segment, so a gate exactly on vertex 3 counts for segment 3, not
    // for segment 2.
    if (polyline()->getParamAtPoint(pts[i], t) != Zcad::eOk || static_cast<int>(t) != segment) continue;
    params.push_back(t);
    out.append(pts[i]);
    widths.append(m_gateWidths[i]);
  }
  // Exchange sort: every later-or-equal entry whose parameter is not greater
  // than the one at i changes place with it.
  const int n = static_cast<int>(params.size());
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j)
      if (params[static_cast<std::size_t>(j)] <= params[static_cast<std::size_t>(i)]) {
        std::swap(params[static_cast<std::size_t>(i)], params[static_cast<std::size_t>(j)]);
        std::swap(out[i], out[j]);
        std::swap(widths[first + i], widths[first + j]);
      }
  return out;
}

// Returns the start, then both ends of each gap, then the end, so that points 0-1, 2-3 and so on
// bound the fence runs. From x = 0 to 10 with a gate of width 2 at 5 and post 0.5 this gives 0,
// 3.5, 6.5, 10. The gates must already be in order along the line, as GetGateForSeg delivers them.
ZcArray<ZcGePoint3d> KxDb3dFence::SetLineSegments(ZcArray<ZcGePoint3d> gatePoints, ZcGePoint3d start,
                                                  ZcGePoint3d end, ZcArray<double> widths) const {
  ZcArray<ZcGePoint3d> out;
  out.append(start);
  ZcGeVector3d d = end - start;
  // With start and end at the same place there is no direction; the zero vector is kept and both
  // ends of a gap fall on the gate's point.
  if (d.length() > 0.0) d.normalize();
  for (int i = 0; i < gatePoints.length() && i < widths.length(); ++i) {
    const double half = widths[i] / 2.0 + m_postSide;
    out.append(gatePoints[i] - d * half);
    out.append(gatePoints[i] + d * half);
  }
  out.append(end);
  return out;
}

// The same sequence of points as in SetLineSegments, but half the gap is measured as length along
// the arc, backwards and then forwards from the gate.
ZcArray<ZcGePoint3d> KxDb3dFence::SetArcSeg(ZcArray<ZcGePoint3d> gatePoints, ZcGeCircArc3d arc,
                                            ZcArray<double> widths) const {
  ZcArray<ZcGePoint3d> out;
  out.append(arc.startPoint());
  for (int i = 0; i < gatePoints.length() && i < widths.length(); ++i) {
    const double half = widths[i] / 2.0 + m_postSide;
    const double t = arc.paramOf(gatePoints[i]);
    out.append(arc.evalPoint(arc.paramAtLength(t, half, false)));
    out.append(arc.evalPoint(arc.paramAtLength(t, half, true)));
  }
  out.append(arc.endPoint());
  return out;
}

// Sorts an index list by parameter and then applies it to both arrays, so each width stays with
// its gate. Parameters 2.5, 0.4, 1.1 give the order 1, 2, 0. Gates with equal parameters keep
// their relative order.
void KxDb3dFence::sortGates() {
  std::vector<int> order(static_cast<std::size_t>(m_gateParams.length()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m_gateParams[a] < m_gateParams[b]; });
  ZcArray<double> w, p;
  for (int i : order) {
    w.append(m_gateWidths[i]);
    p.append(m_gateParams[i]);
  }
  m_gateWidths = w;
  m_gateParams = p;
}

// --- grips ---

Zcad::ErrorStatus KxDb3dFence::getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray& osnapModes,
                                             ZcDbIntArray& geometryIds) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::getGripPoints(points, osnapModes, geometryIds); es != Zcad::eOk)
    return es;
  // The gate grips must follow all of the base's grips: moveGripPointsAt takes every index from
  // the base's count upwards as a gate.
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(0);
  for (int i = 0; i < pts.length(); ++i) points.append(pts[i]);
  return Zcad::eOk;
}

// The shared part of both grip moves: the base's grips move first, then the listed gates slide
// along the fence. Base grips come either as records or, with a null record list, as indices.
void KxDb3dFence::dragGates(const ZcDbIntArray& baseIndices, const ZcDbVoidPtrArray* baseRecords,
                            const std::vector<int>& gates, const ZcGeVector3d& offset, int bitflags) {
  auto moveBase = [&](const ZcGeVector3d& by) {
    if (baseRecords != nullptr) {
      if (baseRecords->length() > 0) KxDb3dPolyline::moveGripPointsAt(*baseRecords, by, bitflags);
    } else if (baseIndices.length() > 0) {
      KxDb3dPolyline::moveGripPointsAt(baseIndices, by);
    }
  };
  moveBase(offset);
  // The base move is made for real and taken back by the opposite offset if the gates no longer
  // fit. The test also runs when only gates are dragged, so a fence that already fails it keeps
  // its gates where they are.
  if (TestFromMoveGRP() == 0) {
    moveBase(-offset);
    return;
  }
  // Taken after the base has moved, so the points lie on the changed polyline.
  ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int k : gates) {
    if (k < 0 || k >= pts.length()) continue;
    ZcGePoint3d q;
    // The dragged point seldom lies on the fence, so it is brought back to the nearest place on
    // it. A gate that may not stand there keeps its point.
    if (polyline()->getClosestPointTo(pts[k] + offset, q, false) != Zcad::eOk) continue;
    if (TestInsertGate(q, k) == 1) pts[k] = q;
  }
  // Parameters are written back for all gates, not just the dragged ones; one whose point gives no
  // parameter keeps its old value.
  for (int i = 0; i < pts.length() && i < m_gateParams.length(); ++i) {
    double t = 0.0;
    if (polyline()->getParamAtPoint(pts[i], t) == Zcad::eOk) m_gateParams[i] = t;
  }
}

Zcad::ErrorStatus KxDb3dFence::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  ZcGePoint3dArray basePoints;
  ZcDbIntArray modes, ids;
  KxDb3dPolyline::getGripPoints(basePoints, modes, ids);
  // The base's grip count is the border between the two kinds of index. With 6 base grips, index 7
  // is gate 1.
  const int n = basePoints.length();
  ZcDbIntArray base;
  std::vector<int> gates;
  for (int i = 0; i < indices.length(); ++i) {
    if (indices[i] < n)
      base.append(indices[i]);
    else
      gates.push_back(indices[i] - n);
  }
  dragGates(base, nullptr, gates, offset, 0);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dFence::getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                             const ZcGeVector3d& curViewDir, int bitflags) const {
  assertReadEnabled();
  const Zcad::ErrorStatus es = KxDb3dPolyline::getGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
  if (es != Zcad::eOk) return es;
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(0);
  for (int i = 0; i < pts.length(); ++i) {
    // The grip holds only a bare pointer to this record. Ownership goes to m_gateGrips, which must
    // keep the record alive until gripStatus reports that the grips are to be deleted.
    auto rec = std::make_unique<KxFenceGripData>();
    // Any kind from 4 up marks a gate for moveGripPointsAt, which casts every record and reads
    // this field before it knows whose record it is.
    rec->kind = 5;
    rec->gateIndex = i;
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(pts[i]);
    grip->setAppData(rec.get());
    grips.append(grip);
    m_gateGrips.push_back(std::move(rec));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dFence::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                                int bitflags) {
  assertWriteEnabled();
  ZcDbVoidPtrArray base;
  std::vector<int> gates;
  for (int i = 0; i < records.length(); ++i) {
    // Every record begins with its kind: the base's are below 4, a gate's 4
    // or more.
    const auto* rec = static_cast<const KxFenceGripData*>(records[i]);
    if (rec != nullptr && rec->kind >= 4)
      gates.push_back(rec->gateIndex);
    else
      base.append(records[i]);
  }
  // A selection that mixes gate grips with base grips moves nothing and still reports success.
  if (!gates.empty() && base.length() > 0) return Zcad::eOk;
  // The record list is passed even when it is empty, which makes dragGates ignore the index list
  // and skip the base move.
  dragGates(ZcDbIntArray(), &base, gates, offset, bitflags);
  return Zcad::eOk;
}

void KxDb3dFence::gripStatus(ZcDb::GripStat status) {
  // The base's vertex and segment grip records are handed out with the gate
  // grips; without the base's own release they would gather, one set per
  // grip query, until the fence is deleted.
  KxDb3dPolyline::gripStatus(status);
  // From here on the pointers stored in the gate grips are no longer valid, so the records may go
  // only on this status.
  if (status == ZcDb::kGripsToBeDeleted) m_gateGrips.clear();
}

Zcad::ErrorStatus KxDb3dFence::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                              const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                              const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                              ZcDbIntArray& geomIds) const {
  // The base gets a marker worked out from the pick point in place of the one passed in: the
  // segment nearest to the point, counted from 1. Parameter 2.7 gives marker 3, and a failed
  // projection leaves parameter 0 and so marker 1.
  assertReadEnabled();
  ZcGePoint3d q;
  double t = 0.0;
  getClosestPointTo(pickPoint, q, false);
  getParamAtPoint(q, t);
  return KxDb3dPolyline::getOsnapPoints(osnapMode, static_cast<Adesk::GsMarker>(static_cast<int>(t) + 1), pickPoint,
                                        lastPoint, viewXform, snapPoints, geomIds);
}

// --- copies, splits, offsets ---

ZcRxObject* KxDb3dFence::clone() const {
  assertReadEnabled();
  // The cast relies on the base's clone creating an object of the fence's own class. The fence's
  // fields are then copied one by one, so a new field must be added here as well. The grip records
  // stay behind, as they belong to the grips of the source.
  auto* copy = static_cast<KxDb3dFence*>(KxDb3dPolyline::clone());
  if (copy == nullptr) return nullptr;
  copy->m_gateWidths = m_gateWidths;
  copy->m_gateParams = m_gateParams;
  copy->m_tickLength = m_tickLength;
  copy->m_tickSpacing = m_tickSpacing;
  copy->m_spareValue1 = m_spareValue1;
  copy->m_leafLength = m_leafLength;
  copy->m_postSide = m_postSide;
  copy->m_spareValue2 = m_spareValue2;
  copy->m_height = m_height;
  copy->m_lineWidth = m_lineWidth;
  return copy;
}

namespace {

// Replaces the base's pieces by fences carrying the source's height, layer
// and colour; with gates, those on a piece are added again.
void FnReplacePieces(const KxDb3dFence& source, ZcDbVoidPtrArray& curves, const ZcArray<ZcGePoint3d>* gates,
                     const ZcArray<double>& widths) {
  // Each piece is deleted and its slot is given to a new fence, which the caller then owns.
  for (int i = 0; i < curves.length(); ++i) {
    auto* piece = static_cast<ZcDbEntity*>(curves[i]);
    auto* fence = new KxDb3dFence();
    if (auto* poly = KxDb3dPolyline::cast(piece)) {
      // The geometry has to be loaded before any gate is added, because addGate measures and
      // projects on the fence's own polyline.
      fence->loadData(*poly);
      if (gates != nullptr)
        for (int g = 0; g < gates->length(); ++g) {
          // A gate is looked up and added at its place on the piece's plan:
          // at its own elevation no piece of a fence off the plan's plane
          // answers a parameter for it, and every gate would be lost.
          ZcGePoint3d at = (*gates)[g];
          at.z = poly->polyline()->elevation();
          double t = 0.0;
          int ok = 0;
          // An error for the parameter means that the gate is not on this piece. addGate can still
          // refuse a gate whose opening reaches a vertex, including the one made by the cut; such
          // a gate is not carried over.
          if (poly->getParamAtPoint(at, t) == Zcad::eOk) fence->addGate(at, widths[g], ok);
        }
    }
    fence->setHeight3d(source.getHeight3d());
    if (!source.layerId().isNull()) fence->setLayer(source.layerId(), true);
    fence->setColor(source.color());
    delete piece;
    curves[i] = fence;
  }
}

}  // namespace

Zcad::ErrorStatus KxDb3dFence::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curves) const {
  // Pieces are gathered in a local array, so the caller's array is unchanged on an error, and
  // entries it already holds are not mistaken for pieces and replaced.
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::getSplitCurves(params, pieces); es != Zcad::eOk) return es;
  const ZcArray<ZcGePoint3d> gates = GetPointFromParam(0);
  FnReplacePieces(*this, pieces, &gates, m_gateWidths);
  for (int i = 0; i < pieces.length(); ++i) curves.append(pieces[i]);
  return Zcad::eOk;
}

// Works as the overload for parameters does, with the cuts given as points; the gates are handed
// out to the pieces in the same way.
Zcad::ErrorStatus KxDb3dFence::getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& curves) const {
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::getSplitCurves(points, pieces); es != Zcad::eOk) return es;
  const ZcArray<ZcGePoint3d> gates = GetPointFromParam(0);
  FnReplacePieces(*this, pieces, &gates, m_gateWidths);
  for (int i = 0; i < pieces.length(); ++i) curves.append(pieces[i]);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dFence::getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const {
  ZcDbVoidPtrArray pieces;
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::getOffsetCurves(distance, pieces); es != Zcad::eOk) return es;
  // No gate list is passed, so offset fences come out without gates; height, layer and colour are
  // still carried over.
  FnReplacePieces(*this, pieces, nullptr, m_gateWidths);
  for (int i = 0; i < pieces.length(); ++i) curves.append(pieces[i]);
  return Zcad::eOk;
}

// --- record ---

Zcad::ErrorStatus KxDb3dFence::writeRecord(ZcDbDwgFiler* filer) const {
  // The order of the fields is the format and must match readRecord. The height is written twice,
  // once after the version and once within the later group, and the reader expects it in both
  // places.
  filer->writeUInt16(kCurrentVersion);
  filer->writeDouble(m_height);
  ZcGeDwgIO::outFields(filer, m_gateParams);
  ZcGeDwgIO::outFields(filer, m_gateWidths);
  for (double v : {m_tickLength, m_tickSpacing, m_spareValue1, m_leafLength, m_postSide, m_spareValue2, m_height,
                   m_lineWidth})
    filer->writeDouble(v);
  return filer->filerStatus();
}

// Reads field by field into the fence: a read that fails keeps the fields
// read before the failure.
Zcad::ErrorStatus KxDb3dFence::readRecord(ZcDbDwgFiler* filer) {
  std::uint16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersion, version); es != Zcad::eOk)
    return es;
  // Version 0 has no fields after it, so the fence keeps the values it had.
  if (version == 0) return filer->filerStatus();
  filer->readDouble(&m_height);
  ZcGeDwgIO::inFields(filer, m_gateParams);
  ZcGeDwgIO::inFields(filer, m_gateWidths);
  // One width per gate parameter, or the record is refused and the gates
  // dropped: a gate without its width would send every gate operation past
  // the end of an array.
  if (m_gateParams.length() != m_gateWidths.length()) {
    m_gateParams.setLogicalLength(0);
    m_gateWidths.setLogicalLength(0);
    return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  }
  // A version 1 record ends with the gate widths, and the plan sizes keep their present values.
  // From version 2 on the height is read a second time and the later value stands.
  if (version >= 2)
    for (double* x : {&m_tickLength, &m_tickSpacing, &m_spareValue1, &m_leafLength, &m_postSide, &m_spareValue2,
                      &m_height, &m_lineWidth})
      filer->readDouble(x);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDb3dFence::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base's record goes first; dwgInFields reads in the same order.
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dwgOutFields(filer); es != Zcad::eOk) return es;
  return writeRecord(filer);
}

Zcad::ErrorStatus KxDb3dFence::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dwgInFields(filer); es != Zcad::eOk) return es;
  return readRecord(filer);
}

// DXF carries the base, the version and the height; the gates and the plan
// parameters stay out of it.
Zcad::ErrorStatus KxDb3dFence::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dxfOutFields(filer); es != Zcad::eOk) return es;
  // The subclass name must be the same text that dxfInFields asks for, otherwise the height is not
  // found again.
  kxob::dxfOutVersion(filer, L"KxDb3dFence", static_cast<std::int16_t>(kCurrentVersion));
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), m_height);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDb3dFence::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dxfInFields(filer); es != Zcad::eOk) return es;
  // Without this subclass section the fence keeps its height, and the read ends with the filer's
  // own status.
  if (!filer->atSubclassData(L"KxDb3dFence")) return filer->filerStatus();
  std::int16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dxfInVersion(
          filer, static_cast<std::int16_t>(kCurrentVersion), version,
          {.missing = kxob::DxfMissingVersion::kObjectVersionNoBreak});
      es != Zcad::eOk)
    return es;
  resbuf item{};
  // The height is taken only if the next item has code 40, the one dxfOutFields writes; with any
  // other item the old height stays.
  if (filer->readItem(&item) == Zcad::eOk && item.restype == 40) m_height = item.resval.rreal;
  return filer->filerStatus();
}

// --- drawing ---

KxDb3dFence::LayoutSwitchFunc KxDb3dFence::s_layoutSwitch = nullptr;

// The function is static and so serves every fence. Null brings back the plain view test in
// IsPlanView.
void KxDb3dFence::setLayoutSwitchFunc(LayoutSwitchFunc func) { s_layoutSwitch = func; }

int KxDb3dFence::IsPlanView(ZcGiWorldDraw* draw) const {
  ZcGeVector3d saved;
  // A nonzero answer from the function means that its vector decides, and only a z of exactly 1.0
  // counts as plan: (0, 0, 1) does, (0, 0.6, 0.8) does not. Otherwise the drawing context is
  // asked.
  if (s_layoutSwitch != nullptr && s_layoutSwitch(saved) != 0) return saved.z == 1.0 ? 1 : 0;
  return kxutIsPlanView(draw);
}

void KxDb3dFence::DrawLittle(ZcGiWorldDraw* draw) const {
  const double s = linetypeScale();
  const double step = s * m_tickSpacing;
  // No spacing: the tick count would divide by zero.
  if (step <= 0.0) return;
  const ZcDbPolyline* pl = polyline();
  const unsigned nv = pl->numVerts();
  // A closed polyline has one more segment, from the last vertex back to the first. The count is
  // unsigned, so at least one vertex is needed; worldDraw returns earlier for a fence with fewer
  // than two.
  const unsigned nseg = pl->isClosed() ? nv : nv - 1;
  for (unsigned i = 0; i < nseg; ++i) {
    std::vector<std::pair<ZcGePoint3d, ZcGeVector3d>> ticks;
    if (pl->segType(i) == ZcDbPolyline::kArc) {
      ZcGeCircArc3d arc;
      pl->getArcSegAt(i, arc);
      // An arc of length 10 with step 3 gives 4 sample points and 3 ticks. The last sample gets
      // none, as the next segment starts there. An arc shorter than one step gives n = 1 and no
      // tick.
      const int n = static_cast<int>(arc.length() / step) + 1;
      ZcGePoint3dArray p;
      arc.getSamplePoints(std::max(n, 2), p);
      for (int j = 1; j < n && j < p.length(); ++j) ticks.emplace_back(p[j - 1], (p[j] - p[j - 1]).perpVector());
    } else if (pl->segType(i) == ZcDbPolyline::kLine) {
      ZcGeLineSeg3d seg;
      pl->getLineSegAt(i, seg);
      const int n = static_cast<int>(seg.length() / step);
      // With n = 1 the division by n - 1 below would be by zero, so a segment shorter than two
      // steps gets no ticks.
      if (n < 2) continue;
      const ZcGeVector3d d = (seg.endPoint() - seg.startPoint()).normal();
      // The ticks are spread evenly rather than set at the exact step. Length 10 with step 2 gives
      // n = 5 and ticks at 0, 2.5, 5 and 7.5; the end is left to the next segment.
      for (int j = 0; j <= n - 2; ++j)
        ticks.emplace_back(seg.startPoint() + (seg.endPoint() - seg.startPoint()) * (double(j) / (n - 1)),
                           d.perpVector());
    }
    for (const auto& [base, normal] : ticks) {
      // Ticks that would stand in a gate's opening or on its post are left out.
      if (IsDrawLittle(base) == 0 || IsPlanView(draw) == 0) continue;
      ZcDbPolyline tick;
      tick.addVertexAt(0, ZcGePoint2d(base.x, base.y));
      const ZcGePoint3d tip = base + normal * (s * m_tickLength);
      tick.addVertexAt(1, ZcGePoint2d(tip.x, tip.y));
      tick.setElevation(pl->elevation());
      // Width 0 gives plain thin lines while the fence is being dragged.
      tick.setConstantWidth(draw->isDragging() ? 0.0 : s * m_lineWidth);
      tick.setPropertiesFrom(this);
      draw->geometry().pline(tick);
    }
  }
}

void KxDb3dFence::DrawSegmetsInPlan(ZcGiWorldDraw* draw) const {
  const double s = linetypeScale();
  const double width = draw->isDragging() ? 0.0 : s * m_lineWidth;
  ZcDbPolyline copy;
  copy.copyFrom(polyline());
  // A closed outline is opened by repeating its first vertex at the end, so that the first piece
  // begins at vertex 0 and the order of fence and gap below holds. The bulge of the closing
  // segment is put back on the vertex that now stands before the last: with 4 vertices, on index 3
  // of 5.
  if (copy.isClosed()) {
    ZcGePoint2d first;
    copy.getPointAt(0, first);
    double bulge = 0.0;
    copy.getBulgeAt(copy.numVerts() - 1, bulge);
    copy.setClosed(false);
    copy.addVertexAt(copy.numVerts(), first);
    copy.setBulgeAt(copy.numVerts() - 2, bulge);
  }
  if (m_gateParams.length() == 0) {
    // The fence's own plan polyline takes the width and the fence's
    // properties, which stay on it, and is drawn whole.
    ZcDbPolyline* own = const_cast<KxDb3dFence*>(this)->polyline();
    own->setConstantWidth(width);
    own->setPropertiesFrom(this);
    draw->geometry().draw(own);
    return;
  }
  double total = 0.0, endParam = 0.0;
  copy.getEndParam(endParam);
  copy.getDistAtParam(endParam, total);
  ZcGePoint3dArray cuts;
  const ZcArray<ZcGePoint3d> gates = GetPointFromParam(1);
  for (int i = 0; i < gates.length() && i < m_gateWidths.length(); ++i) {
    const double w = m_gateWidths[i];
    const unsigned c = static_cast<unsigned>(m_gateParams[i]);
    if (copy.segType(c) == ZcDbPolyline::kArc) {
      ZcGeCircArc3d arc;
      copy.getArcSegAt(c, arc);
      double bulge = 0.0;
      copy.getBulgeAt(c, bulge);
      ZcGePoint3d mid;
      // A gate too wide for its arc gets no cut, so the fence runs through there unbroken.
      if (!FnChordMid(arc, gates[i], w, mid)) continue;
      ZcGeVector3d n = FnPlan(gates[i]) - FnPlan(arc.center());
      n.normalize();
      // Half the opening and one post along the chord. Both chord ends are then projected back
      // onto the polyline to find the cuts.
      const ZcGeVector3d t = n.perpVector() * (s * m_postSide + w / 2.0);
      ZcGePoint3d a, b;
      // A negative bulge is a clockwise arc, so the two ends change places; a must come before b
      // along the polyline or fence and gap would be swapped.
      copy.getClosestPointTo(bulge < 0.0 ? mid + t : mid - t, a, false);
      copy.getClosestPointTo(bulge < 0.0 ? mid - t : mid + t, b, false);
      cuts.append(a);
      cuts.append(b);
    } else {
      double d = 0.0;
      copy.getDistAtParam(m_gateParams[i], d);
      // On a straight segment the cuts are distances along the polyline. A gate at 10 with width
      // 4, post 0.5 and scale 1 is cut at 7.5 and 12.5.
      for (double at : {d - w / 2.0 - s * m_postSide, d + w / 2.0 + s * m_postSide}) {
        ZcGePoint3d q;
        // A gap end beyond an end of the line is cut at that end, not at a
        // point the line does not have.
        copy.getPointAtDist(std::clamp(at, 0.0, total), q);
        cuts.append(q);
      }
    }
  }
  ZcDbVoidPtrArray pieces;
  // The cuts must follow each other along the polyline, which depends on sortGates having run in
  // worldDraw. If the split fails, no line is drawn.
  if (copy.getSplitCurves(cuts, pieces) != Zcad::eOk) return;
  // Pieces alternate: fence, gap, fence, ...
  for (int i = 0; i < pieces.length(); ++i) {
    auto* piece = static_cast<ZcDbEntity*>(pieces[i]);
    if (i % 2 == 0)
      if (auto* pp = ZcDbPolyline::cast(piece)) {
        pp->setConstantWidth(width);
        pp->setPropertiesFrom(this);
        draw->geometry().draw(pp);
      }
    delete piece;
  }
}

// Draws the sign of every gate in plan. A straight segment gives the gate's point and the
// segment's direction, an arc gives the chord's midpoint and the chord's direction. A gate on any
// other kind of segment is skipped.
void KxDb3dFence::CreateGate(ZcGiWorldDraw* draw) const {
  const ZcDbPolyline* pl = polyline();
  const ZcArray<ZcGePoint3d> pts = GetPointFromParam(1);
  for (int i = 0; i < pts.length(); ++i) {
    ZcGePoint3d c;
    double t = 0.0;
    if (pl->getClosestPointTo(pts[i], c, false) != Zcad::eOk || pl->getParamAtPoint(c, t) != Zcad::eOk) continue;
    const unsigned j = static_cast<unsigned>(t);
    ZcGePoint3d p = c;
    ZcGeVector3d d;
    if (pl->segType(j) == ZcDbPolyline::kLine) {
      ZcGeLineSeg3d seg;
      pl->getLineSegAt(j, seg);
      d = seg.endPoint() - seg.startPoint();
    } else if (pl->segType(j) == ZcDbPolyline::kArc) {
      ZcGeCircArc3d arc;
      pl->getArcSegAt(j, arc);
      if (!FnChordMid(arc, c, m_gateWidths[i], p)) continue;
      d = (FnPlan(c) - FnPlan(arc.center())).perpVector();
    } else {
      continue;
    }
    GateDraw(draw, p, d, i);
  }
}

// The point is the middle of the opening, and the direction may have any length, as it is
// flattened and normalized here. The opening keeps its true width, while leaf, post and line width
// follow the linetype scale.
void KxDb3dFence::GateDraw(ZcGiWorldDraw* draw, ZcGePoint3d point, ZcGeVector3d direction, int gate) const {
  // A gate the fence does not have draws nothing rather than reading a
  // width past the end of the gate list.
  if (gate < 0 || gate >= m_gateWidths.length()) return;
  const double s = linetypeScale();
  ZcGeVector3d d = direction;
  d.z = 0.0;
  if (d.isZeroLength()) return;
  d.normalize();
  const ZcGeVector3d n = d.perpVector();
  const double w = m_gateWidths[gate];
  const double elevation = polyline()->elevation();
  // The near edge, then the far one; each post stands outside the opening.
  for (int side : {-1, 1}) {
    // With the middle at x = 0, width 4, post 0.5 and scale 1, the edges are at -2 and 2, and the
    // posts reach from there to -2.5 and 2.5.
    const ZcGePoint3d e = point + d * (side * w / 2.0);
    ZcDbPolyline leaf, post;
    const ZcGePoint3d l0 = e + n * (s * m_leafLength / 2.0), l1 = e - n * (s * m_leafLength / 2.0);
    leaf.addVertexAt(0, ZcGePoint2d(l0.x, l0.y));
    leaf.addVertexAt(1, ZcGePoint2d(l1.x, l1.y));
    const ZcGePoint3d q0 = e + n * (s * m_postSide / 2.0), q3 = e - n * (s * m_postSide / 2.0);
    const ZcGeVector3d out = d * (side * s * m_postSide);
    const ZcGePoint3d q[4] = {q0, q0 + out, q3 + out, q3};
    // The outline of the post stays open: its fourth side lies on the line of the leaf drawn at
    // the same edge.
    for (unsigned k = 0; k < 4; ++k) post.addVertexAt(k, ZcGePoint2d(q[k].x, q[k].y));
    for (ZcDbPolyline* part : {&leaf, &post}) {
      part->setElevation(elevation);
      part->setConstantWidth(draw->isDragging() ? 0.0 : s * m_lineWidth);
      part->setPropertiesFrom(this);
      draw->geometry().pline(*part);
    }
  }
}

namespace {

// One vertical panel of height h between each pair of neighbouring points.
void FnFencePanels(ZcGiWorldDraw* draw, const ZcGePoint3dArray& chain, double h) {
  // The face list is the number of corners followed by their indices, so one panel takes 5
  // entries. A chain of 3 points gives 2 panels, and fewer than 2 points give none.
  const Adesk::Int32 faces[5] = {4, 0, 1, 2, 3};
  const ZcGeVector3d up(0, 0, h);
  for (int i = 0; i + 1 < chain.length(); ++i) {
    const ZcGePoint3d quad[4] = {chain[i], chain[i] + up, chain[i + 1] + up, chain[i + 1]};
    draw->geometry().shell(4, quad, 5, faces);
  }
}

}  // namespace

void KxDb3dFence::DrawSegments3d(ZcGiWorldDraw* draw) const {
  const double h = linetypeScale() * m_height;
  // The gates on the fence, in the ascending order drawing keeps them in.
  ZcGePoint3dArray at;
  const ZcArray<ZcGePoint3d> gates = GetPointFromParam(0);
  for (int i = 0; i < gates.length(); ++i) {
    ZcGePoint3d q;
    if (getClosestPointTo(gates[i], q, false) == Zcad::eOk) at.append(q);
  }
  // Without gates the fence is sampled whole and needs no split.
  if (at.length() == 0) {
    ZcGePoint3dArray chain;
    getSamplePoints(chain);
    FnFencePanels(draw, chain, h);
    return;
  }
  ZcGePoint3dArray cuts = at;
  // A closed fence is cut at its first vertex as well, since the loop below counts on a separate
  // piece on each side of a gate: piece b ends at gate b, and piece b + 1 starts there.
  if (isClosed()) {
    ZcGePoint3d first;
    getPointAt(0, first);
    cuts.append(first);
  }
  // The split runs on the plan polyline: cut at the points' places on it,
  // as at their own elevation the split fails for any fence off the plan
  // polyline's plane and such a fence would lose every panel.
  for (int i = 0; i < cuts.length(); ++i) cuts[i].z = polyline()->elevation();
  ZcDbVoidPtrArray pieces;
  if (KxDb3dPolyline::getSplitCurves(cuts, pieces) != Zcad::eOk) return;
  // The base's split makes 3D polylines only.
  std::vector<std::unique_ptr<KxDb3dPolyline>> owned;
  for (int i = 0; i < pieces.length(); ++i) owned.emplace_back(static_cast<KxDb3dPolyline*>(pieces[i]));
  // The point of a piece at a distance along it, at the fence's elevation
  // there (the nearest point of the fence's plan, then its elevation).
  auto onFence = [&](const KxDb3dPolyline& piece, double dist) {
    ZcGePoint3d p, q;
    piece.getPointAtDist(dist, p);
    polyline()->getClosestPointTo(p, q, false);
    return ZcGePoint3d(p.x, p.y, elevationAtPoint(q));
  };
  const int count = static_cast<int>(owned.size());
  for (int b = 0; b < at.length() && b + 1 < count; ++b) {
    // With width 4 and post 0.5 this is 2.5: a piece of length 10 in front of the gate ends at
    // 7.5, and the next piece starts 2.5 after its old beginning.
    const double half = m_gateWidths[b] / 2.0 + m_postSide;  // the post margin is not scaled here
    KxDb3dPolyline& before = *owned[static_cast<std::size_t>(b)];
    KxDb3dPolyline& after = *owned[static_cast<std::size_t>(b) + 1];
    double endParam = 0.0, length = 0.0;
    before.getEndParam(endParam);
    // Measured anew in each pass, because the piece may have had its start moved by the gate
    // before it.
    before.getDistAtParam(endParam, length);
    before.setPointAt(static_cast<unsigned>(before.numVerts() - 1), onFence(before, length - half));
    ZcGePoint3dArray chain;
    before.getSamplePoints(chain);
    FnFencePanels(draw, chain, h);
    after.setPointAt(0u, onFence(after, half));
    // A piece between two gates is drawn in the next pass, once its end has been moved too. Only
    // the last piece has no such pass: with 2 gates, the first pass draws piece 0 and the second
    // draws pieces 1 and 2.
    if (b == at.length() - 1 || b + 1 == count - 1) {
      ZcGePoint3dArray rest;
      after.getSamplePoints(rest);
      FnFencePanels(draw, rest, h);
      break;
    }
  }
}

bool KxDb3dFence::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  const bool plan = IsPlanView(nullptr) != 0;
  const ZcGiRegenType type = draw->regenType();
  if (type == kZcGiStandardDisplay || type == kZcGiForExplode || type == kZcGiSaveWorldDrawForProxy) {
    draw->subEntityTraits().setLineType(linetypeId());
    draw->subEntityTraits().setTrueColor(entityColor());
    // With fewer than two vertices there is no segment to draw; the drawing steps below count on
    // at least one.
    if (numVerts() < 2) return true;
    // The drawing steps take the gates in ascending order and leave them so.
    sortGates();
    if (plan) {
      DrawLittle(draw);
      DrawSegmetsInPlan(draw);
      CreateGate(draw);
    } else {
      DrawSegments3d(draw);
    }
  } else if (type == kZcGiHideOrShadeCommand || type == kZcGiRenderCommand) {
    // Hiding, shading and rendering show the panels whatever the view direction is.
    draw->subEntityTraits().setLineType(linetypeId());
    draw->subEntityTraits().setTrueColor(entityColor());
    sortGates();
    DrawSegments3d(draw);
  }
  return true;
}

Zcad::ErrorStatus KxDb3dFence::explode(ZcDbVoidPtrArray& entities) const {
  // The drawing runs on a copy, because worldDraw reorders the gates and may set width and
  // properties on the plan polyline. The captured entities follow the current view: lines and gate
  // signs in plan, panels otherwise.
  std::unique_ptr<KxDb3dFence> copy(static_cast<KxDb3dFence*>(clone()));
  if (!copy) return Zcad::eOutOfMemory;
  KxGiWorldDraw capture;
  capture.setInitialProps(copy.get());
  capture.setRegenType(kZcGiForExplode);
  copy->worldDraw(&capture);
  capture.entityArray(entities);
  return Zcad::eOk;
}

// Hands over a plain copy of the plan polyline, without gates or ticks. The result is true even if
// no copy could be made; the array then gets nothing.
bool KxDb3dFence::model2d(ZcDbVoidPtrArray& entities) const {
  auto* copy = static_cast<ZcDbPolyline*>(polyline()->clone());
  if (copy == nullptr) return true;
  if (!layerId().isNull()) copy->setLayer(layerId());
  entities.append(copy);
  return true;
}

bool KxDb3dFence::model3d(ZcDbVoidPtrArray& entities) const {
  ZcGePoint3dArray chain;
  getSamplePoints(chain);
  // The polyline is made closed when the sampled chain returns to its first point, which isEqualTo
  // judges within its tolerance. Gates leave no gap in this model.
  const bool closed = chain.length() > 1 && chain.first().isEqualTo(chain.last());
  auto* poly = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, chain, closed);
  if (!layerId().isNull()) poly->setLayer(layerId());
  entities.append(poly);
  return true;
}
