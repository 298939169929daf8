// The diameter, two-line angular and ordinate dimensions: their defining
// points, measurement, graphics and filing.
#include <dbent/Angular2LineDimension.h>
#include <dbent/DiametricDimension.h>
#include <dbent/OrdinateDimension.h>

#include <algorithm>
#include <cmath>

#include "BlockSupport.h"
#include "DimensionGraphics.h"
#include "DimensionKindSupport.h"
#include "EntitySupport.h"

// Measures, draws and files diameter, two-line angular and ordinate dimensions from their stored
// defining points. The base class part of a record is filed first, then the kind's own fields, and
// DWG values pass through locals so that a bad record does not half-fill them. For the angular
// kind one calculation finds the vertex and the sector, and both the value and the graphics use
// it; for the ordinate kind the measuring axis plays that part. One point of each kind is passed
// to the base class as the definition point and is missing from the kind's own DXF groups.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbDiametricDimension, L"AcDbDiametricDimension", ZcDbDimension, L"DIMENSION")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDb2LineAngularDimension, L"AcDb2LineAngularDimension", ZcDbDimension,
                              L"DIMENSION")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbOrdinateDimension, L"AcDbOrdinateDimension", ZcDbDimension, L"DIMENSION")

using namespace kxp::ent;

// --- diametric ---

ZcDbDiametricDimension::ZcDbDiametricDimension() = default;
// A leader length that is negative or not finite is replaced by 0, since a constructor cannot
// report bad input the way setLeaderLength does.
ZcDbDiametricDimension::ZcDbDiametricDimension(const ZcGePoint3d& chordPoint, const ZcGePoint3d& farChordPoint,
                                               double leaderLength, const wchar_t* dimText, ZcDbObjectId dimStyle)
    : mChord(chordPoint), mFarChord(farChordPoint),
      mLeader(std::isfinite(leaderLength) && leaderLength > 0.0 ? leaderLength : 0.0) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDbDiametricDimension::~ZcDbDiametricDimension() = default;

KXP_POINT_ACCESSORS(ZcDbDiametricDimension, chordPoint, setChordPoint, mChord)
KXP_POINT_ACCESSORS(ZcDbDiametricDimension, farChordPoint, setFarChordPoint, mFarChord)

double ZcDbDiametricDimension::leaderLength() const {
  assertReadEnabled();
  return mLeader;
}

// Zero is allowed and means that no leader segment is drawn.
Zcad::ErrorStatus ZcDbDiametricDimension::setLeaderLength(double length) {
  if (!std::isfinite(length) || length < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mLeader = length;
  return Zcad::eOk;
}

// The distance between the two chord points in the dimension's plane; any height difference along
// the normal is left out.
double ZcDbDiametricDimension::computeMeasurement() const {
  return InPlane(mChord - mFarChord, normal()).length();
}

void ZcDbDiametricDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                               ZcGeVector3d& textDir) const {
  const ZcGeVector3d n = normal();
  // The direction runs from the far chord point to the chord point, so the leader extends beyond
  // mChord. Coincident points fall back to the plane's X axis.
  ZcGeVector3d u = mChord - mFarChord;
  u = u.isZeroLength() ? AngleDir(0.0, n) : u.normal();
  g.lines.push_back({mFarChord, mChord});
  if (mLeader > 0.0) g.lines.push_back({mChord, mChord + u * mLeader});
  AddArrow(g, v, mChord, u, n);
  AddArrow(g, v, mFarChord, -u, n);
  // The center is not stored but taken as the midpoint of the two chord points, so moving either
  // of them moves the center mark.
  const ZcGePoint3d center = mFarChord + (mChord - mFarChord) * 0.5;
  if (v.cen > 0.0) {
    const ZcGeVector3d x = AngleDir(0.0, n) * v.cen, y = AngleDir(kHalfPi, n) * v.cen;
    g.lines.push_back({center - x, center + x});
    g.lines.push_back({center - y, center + y});
  }
  // Places the text three quarters of the way to the chord point, clear of the middle. With far
  // point (0,0) and chord point (10,0), the center is (5,0) and the text anchor (7.5,0).
  textAnchor = center + (mChord - center) * 0.5;
  textDir = u;
}

// The far chord point is the definition point, so dxfOutFields adds just the near one and the
// leader length.
ZcGePoint3d ZcDbDiametricDimension::dxfDefinitionPoint() const { return mFarChord; }
void ZcDbDiametricDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mFarChord = p; }

void ZcDbDiametricDimension::definingPoints(std::vector<ZcGePoint3d*>& points) { points = {&mChord, &mFarChord}; }

Zcad::ErrorStatus ZcDbDiametricDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  filer->writePoint3d(mChord);
  filer->writePoint3d(mFarChord);
  filer->writeDouble(mLeader);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDiametricDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  // Locals hold the record until the leader has passed its check, so these three fields change
  // together or not at all.
  ZcGePoint3d c, f;
  double leader = 0.0;
  es = ReadPoints(filer, {&c, &f});
  if (es != Zcad::eOk) return es;
  filer->readDouble(&leader);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!std::isfinite(leader) || leader < 0.0) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mChord = c;
  mFarChord = f;
  mLeader = leader;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDiametricDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbDiametricDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(15), mChord);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), mLeader);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDiametricDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbDiametricDimension");
  if (es != Zcad::eOk) return es;
  return ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 15: mChord = RbPoint(rb); return IsFinite(mChord);
      // A negative or non-finite leader is refused, matching the range that setLeaderLength and
      // dwgInFields enforce.
      case 40: mLeader = rb.resval.rreal; return std::isfinite(mLeader) && mLeader >= 0.0;
      default: return true;
    }
  });
}

// --- two-line angular ---

ZcDb2LineAngularDimension::ZcDb2LineAngularDimension() = default;
ZcDb2LineAngularDimension::ZcDb2LineAngularDimension(const ZcGePoint3d& xLine1Start, const ZcGePoint3d& xLine1End,
                                                     const ZcGePoint3d& xLine2Start, const ZcGePoint3d& xLine2End,
                                                     const ZcGePoint3d& arcPoint, const wchar_t* dimText,
                                                     ZcDbObjectId dimStyle)
    : mX1Start(xLine1Start), mX1End(xLine1End), mX2Start(xLine2Start), mX2End(xLine2End), mArc(arcPoint) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDb2LineAngularDimension::~ZcDb2LineAngularDimension() = default;

KXP_POINT_ACCESSORS(ZcDb2LineAngularDimension, xLine1Start, setXLine1Start, mX1Start)
KXP_POINT_ACCESSORS(ZcDb2LineAngularDimension, xLine1End, setXLine1End, mX1End)
KXP_POINT_ACCESSORS(ZcDb2LineAngularDimension, xLine2Start, setXLine2Start, mX2Start)
KXP_POINT_ACCESSORS(ZcDb2LineAngularDimension, xLine2End, setXLine2End, mX2End)
KXP_POINT_ACCESSORS(ZcDb2LineAngularDimension, arcPoint, setArcPoint, mArc)

bool ZcDb2LineAngularDimension::arcSpan(ZcGePoint3d& vertex, double& start, double& sweep) const {
  // Finds where the two lines cross and which of the four sectors around that point holds the arc
  // point. Returns false, leaving no span to use, when a line has no length or the lines are
  // parallel; callers must test the result before using the outputs.
  const ZcGeVector3d n = normal();
  ZcGeVector3d ex, ey, ez;
  EcsAxes(n, ex, ey, ez);
  // The lines in the plane's coordinates.
  auto flat = [&](const ZcGePoint3d& p) { return ZcGePoint2d(p.asVector().dotProduct(ex), p.asVector().dotProduct(ey)); };
  const ZcGePoint2d a = flat(mX1Start), b = flat(mX1End), c = flat(mX2Start), d = flat(mX2End);
  const ZcGeVector2d u = b - a, w = d - c;
  // The cross product of the directions, equal to the product of their lengths and the sine of the
  // angle between them. Comparing it with the lengths below makes the parallel test independent of
  // the drawing's scale.
  const double den = u.x * w.y - u.y * w.x;
  if (u.length() <= 1e-12 || w.length() <= 1e-12 || std::fabs(den) <= 1e-12 * u.length() * w.length()) return false;
  // The position of the crossing along the first line, in units of its length. It is not limited
  // to 0..1, so the vertex may lie beyond the drawn segments. Lines (0,0)-(2,0) and (5,1)-(5,3)
  // give den = 4, t = 2.5 and the vertex (5,0).
  const double t = ((c.x - a.x) * w.y - (c.y - a.y) * w.x) / den;
  const ZcGePoint2d q = a + u * t;
  // Flattening dropped the heights, so the vertex is put back at the height of the first line's
  // start. The arc and the extension lines follow it there.
  const double h = mX1Start.asVector().dotProduct(ez);
  vertex = ZcGePoint3d::kOrigin + ex * q.x + ey * q.y + ez * h;
  // The four rays from the vertex; the arc point lies in one sector.
  const double a1 = std::atan2(u.y, u.x), a2 = std::atan2(w.y, w.x);
  // Each line gives two opposite rays, so lines at 0 and 60 degrees give 0, 60, 180 and 240 once
  // sorted. Neighbouring rays then bound the sectors.
  double rays[4] = {NormAngle(a1), NormAngle(a1 + kPi), NormAngle(a2), NormAngle(a2 + kPi)};
  std::sort(rays, rays + 4);
  const ZcGePoint2d p = flat(mArc);
  const double ap = NormAngle(std::atan2(p.y - q.y, p.x - q.x));
  for (int i = 0; i < 4; ++i) {
    // The last sector passes through zero, so its upper ray is the first one plus a full turn, and
    // the arc angle is lifted by a turn when it lies below lo. With rays at 30, 90, 210 and 270
    // degrees, an arc point at 10 counts as 370 and falls in the sector 270..390, a sweep of 120.
    const double lo = rays[i], hi = i == 3 ? rays[0] + kTwoPi : rays[i + 1];
    const double at = ap < lo ? ap + kTwoPi : ap;
    // Both bounds are inclusive, so an arc point exactly on a ray goes to the first sector in
    // order that touches it.
    if (at >= lo && at <= hi) {
      start = lo;
      sweep = hi - lo;
      return true;
    }
  }
  return false;
}

double ZcDb2LineAngularDimension::computeMeasurement() const {
  ZcGePoint3d vertex;
  double start = 0.0, sweep = 0.0;
  // Lines without a crossing measure 0.
  return arcSpan(vertex, start, sweep) ? sweep : 0.0;
}

void ZcDb2LineAngularDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                                  ZcGeVector3d& textDir) const {
  const ZcGeVector3d n = normal();
  ZcGeVector3d ex, ey, ez;
  EcsAxes(n, ex, ey, ez);
  ZcGePoint3d vertex;
  double start = 0.0, sweep = 0.0;
  // Without a vertex there is no arc, arrow or extension line. The text still gets a position, at
  // the arc point and along the plane's X axis.
  if (!arcSpan(vertex, start, sweep)) {
    textAnchor = mArc;
    textDir = ex;
    return;
  }
  const double r = InPlane(mArc - vertex, ez).length();
  if (r > 0.0) g.arcs.push_back({vertex, r, ez, AngleDir(start, n), sweep});
  // An extension line from each line out to the arc where the arc lies
  // beyond the line's far end along the bounding ray.
  const ZcGeVector3d rays[2] = {AngleDir(start, n), AngleDir(start + sweep, n)};
  const bool suppressed[2] = {v.se1, v.se2};
  for (int i = 0; i < 2; ++i) {
    // Finds how far the measured lines already reach along this ray. The ends of both lines are
    // tried, because after sorting a bounding ray may belong to either.
    double reach = 0.0;
    for (const ZcGePoint3d* p : {&mX1Start, &mX1End, &mX2Start, &mX2End}) {
      const ZcGeVector3d e = InPlane(*p - vertex, ez);
      // An end at the vertex has no direction and is skipped. Ends on the opposite ray are not
      // codirectional and do not count.
      if (e.length() > 1e-12 && e.normal().isCodirectionalTo(rays[i])) reach = std::max(reach, e.length());
    }
    // With no end on this ray there is nothing to extend from, and a line that already reaches the
    // arc needs no extension. Otherwise, with reach 4, r = 10, exo 0.5 and exe 1, the extension
    // runs from 4.5 to 11.
    if (suppressed[i] || reach <= 0.0 || reach >= r) continue;
    g.extensionLines.push_back(
        {vertex + rays[i] * (reach + std::min(v.exo, r - reach)), vertex + rays[i] * (r + v.exe)});
  }
  if (r > 0.0) {
    // The tangents point out of the sector at both ends: against the sweep at the first ray, with
    // it at the second.
    AddArrow(g, v, vertex + rays[0] * r, -ez.crossProduct(rays[0]), ez);
    AddArrow(g, v, vertex + rays[1] * r, ez.crossProduct(rays[1]), ez);
  }
  const ZcGeVector3d em = AngleDir(start + sweep / 2.0, n);
  textAnchor = vertex + em * r;
  textDir = ez.crossProduct(em);
}

// The end of the second line is the definition point, which leaves the other three line points for
// groups 13 to 15 in dxfOutFields.
ZcGePoint3d ZcDb2LineAngularDimension::dxfDefinitionPoint() const { return mX2End; }
void ZcDb2LineAngularDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mX2End = p; }

void ZcDb2LineAngularDimension::definingPoints(std::vector<ZcGePoint3d*>& points) {
  points = {&mX1Start, &mX1End, &mX2Start, &mX2End, &mArc};
}

Zcad::ErrorStatus ZcDb2LineAngularDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  // This list fixes the record's order; dwgInFields must read the points in the same sequence.
  for (const ZcGePoint3d* p : {&mX1Start, &mX1End, &mX2Start, &mX2End, &mArc}) filer->writePoint3d(*p);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb2LineAngularDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d a, b, c, d, q;
  es = ReadPoints(filer, {&a, &b, &c, &d, &q});
  if (es != Zcad::eOk) return es;
  mX1Start = a;
  mX1End = b;
  mX2Start = c;
  mX2End = d;
  mArc = q;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDb2LineAngularDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDb2LineAngularDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(13), mX1Start);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(14), mX1End);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(15), mX2Start);
  // The arc point is filed in the coordinates of the dimension's plane, unlike the line points,
  // which are written as they are stored.
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(16), WorldToEcs(mArc, normal()));
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDb2LineAngularDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDb2LineAngularDimension");
  if (es != Zcad::eOk) return es;
  // Starting from the current arc point means that a missing group 16 converts back to the same
  // point. It needs the normal, so the base class part must have been read before this.
  ZcGePoint3d arcOcs = WorldToEcs(mArc, normal());
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 13: mX1Start = RbPoint(rb); return IsFinite(mX1Start);
      case 14: mX1End = RbPoint(rb); return IsFinite(mX1End);
      case 15: mX2Start = RbPoint(rb); return IsFinite(mX2Start);
      case 16: arcOcs = RbPoint(rb); return IsFinite(arcOcs);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // The conversion waits until all groups are read without error, so mArc keeps its old value if
  // one of them is refused.
  mArc = EcsToWorldPoint(arcOcs, normal());
  return Zcad::eOk;
}

// --- ordinate ---

ZcDbOrdinateDimension::ZcDbOrdinateDimension() = default;
// The origin is not a parameter: it keeps its initial value until setOrigin or a file supplies
// one, and the measurement counts from it.
ZcDbOrdinateDimension::ZcDbOrdinateDimension(bool useXAxis, const ZcGePoint3d& definingPoint,
                                             const ZcGePoint3d& leaderEndPoint, const wchar_t* dimText,
                                             ZcDbObjectId dimStyle)
    : mXAxis(useXAxis), mDefining(definingPoint), mLeaderEnd(leaderEndPoint) {
  setDimensionText(dimText);
  if (!dimStyle.isNull()) setDimensionStyle(dimStyle);
}
ZcDbOrdinateDimension::~ZcDbOrdinateDimension() = default;

KXP_POINT_ACCESSORS(ZcDbOrdinateDimension, origin, setOrigin, mOrigin)
KXP_POINT_ACCESSORS(ZcDbOrdinateDimension, definingPoint, setDefiningPoint, mDefining)
KXP_POINT_ACCESSORS(ZcDbOrdinateDimension, leaderEndPoint, setLeaderEndPoint, mLeaderEnd)

bool ZcDbOrdinateDimension::isUsingXAxis() const {
  assertReadEnabled();
  return mXAxis;
}
// Read access is asserted inside isUsingXAxis, so it is not repeated here.
bool ZcDbOrdinateDimension::isUsingYAxis() const { return !isUsingXAxis(); }
Zcad::ErrorStatus ZcDbOrdinateDimension::useXAxis() {
  assertWriteEnabled();
  mXAxis = true;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbOrdinateDimension::useYAxis() {
  assertWriteEnabled();
  mXAxis = false;
  return Zcad::eOk;
}

// The measuring direction is the horizontal rotation of the dimension, or a quarter turn further
// for Y. The value and the leader both come from it, so they agree when the rotation changes.
ZcGeVector3d ZcDbOrdinateDimension::axis() const {
  const double a = horizontalRotation();
  return AngleDir(mXAxis ? a : a + kHalfPi, normal());
}

// The distance from the origin along the measuring axis, without sign. From origin (1,1) to
// feature (4,6), unrotated, X gives 3 and Y gives 5.
double ZcDbOrdinateDimension::computeMeasurement() const {
  return std::fabs((mDefining - mOrigin).dotProduct(axis()));
}

void ZcDbOrdinateDimension::buildKindGraphics(const DimVars& v, DimGraphics& g, ZcGePoint3d& textAnchor,
                                              ZcGeVector3d& textDir) const {
  const ZcGeVector3d n = normal();
  // The leader runs across the measuring axis: from the feature towards the
  // leader end, with a jog where the end is off that line.
  const ZcGeVector3d a = axis();
  ZcGeVector3d across = n.crossProduct(a);
  // Flipping the direction makes it head for the leader end, so run, computed afterwards, is not
  // negative and the leader can be built with one set of formulas.
  if ((mLeaderEnd - mDefining).dotProduct(across) < 0.0) across = -across;
  const double run = (mLeaderEnd - mDefining).dotProduct(across);
  const double side = (mLeaderEnd - mDefining).dotProduct(a);
  // The offset from the feature is capped at the run, so a short leader does not start beyond its
  // own end.
  const ZcGePoint3d from = mDefining + across * std::min(v.exo, std::fabs(run));
  // An end straight ahead of the feature, or level with it, leaves no room for a jog, and one line
  // is enough.
  if (std::fabs(side) <= 1e-12 || std::fabs(run) <= 1e-12) {
    g.lines.push_back({from, mLeaderEnd});
  } else {
    // Straight for two thirds, then across to the end's side.
    const ZcGePoint3d k1 = mDefining + across * (run * 2.0 / 3.0);
    // The slanted piece covers the sideways offset within a sixth of the run, and the last sixth
    // is straight again. With the feature at (0,0), the end at (2,6) and X measured, k1 is (0,4)
    // and k2 is (2,5).
    const ZcGePoint3d k2 = k1 + a * side + across * (run / 6.0);
    g.lines.push_back({from, k1});
    g.lines.push_back({k1, k2});
    g.lines.push_back({k2, mLeaderEnd});
  }
  textDir = across.isZeroLength() ? a : across;
  // The anchor lies past the leader end in the direction of the leader, by the sum of gap and txt.
  textAnchor = mLeaderEnd + textDir * (v.gap + v.txt);
}

// The origin travels as the definition point, so dxfOutFields does not write it among its own
// groups.
ZcGePoint3d ZcDbOrdinateDimension::dxfDefinitionPoint() const { return mOrigin; }
void ZcDbOrdinateDimension::setDxfDefinitionPoint(const ZcGePoint3d& p) { mOrigin = p; }

void ZcDbOrdinateDimension::definingPoints(std::vector<ZcGePoint3d*>& points) {
  points = {&mOrigin, &mDefining, &mLeaderEnd};
}

// The axis choice comes from bit 64 of the type flags, and the other bits are masked off: 102
// selects X, 38 selects Y. It is not part of the groups that dxfInFields reads.
void ZcDbOrdinateDimension::dxfInTypeFlags(int flags) { mXAxis = (flags & 64) != 0; }

Zcad::ErrorStatus ZcDbOrdinateDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kDimensionKindVersion);
  filer->writeBool(mXAxis);
  filer->writePoint3d(mOrigin);
  filer->writePoint3d(mDefining);
  filer->writePoint3d(mLeaderEnd);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbOrdinateDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kDimensionKindVersion);
  if (es != Zcad::eOk) return es;
  bool xAxis = true;
  // A failed read of the flag shows up in ReadPoints, which tests the filer's status before any
  // member is changed.
  filer->readBool(&xAxis);
  ZcGePoint3d o, d, l;
  es = ReadPoints(filer, {&o, &d, &l});
  if (es != Zcad::eOk) return es;
  mXAxis = xAxis;
  mOrigin = o;
  mDefining = d;
  mLeaderEnd = l;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbOrdinateDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbDimension::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbOrdinateDimension");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(13), mDefining);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(14), mLeaderEnd);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbOrdinateDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbDimension::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbOrdinateDimension");
  if (es != Zcad::eOk) return es;
  // Groups that are missing leave their points as they were, and unknown ones are skipped.
  return ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 13: mDefining = RbPoint(rb); return IsFinite(mDefining);
      case 14: mLeaderEnd = RbPoint(rb); return IsFinite(mLeaderEnd);
      default: return true;
    }
  });
}
